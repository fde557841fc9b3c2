#pragma once
#include <cstddef>
#include <string>

namespace print {

// The printer as a byte sink. A print job is one report.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual bool begin_job() { return true; }
  // False when the bytes could not be delivered.
  virtual bool write(const void* data, std::size_t size) = 0;
  virtual bool end_job() { return true; }
  // After a call that returned false: why, in a few words ("cannot open
  // 'x': Permission denied"); empty when the printer cannot say.
  virtual std::string failure() const { return {}; }
};

}  // namespace print
