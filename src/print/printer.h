#pragma once
#include <cstddef>

namespace print {

// The printer as a byte sink. A print job is one report.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual bool begin_job() { return true; }
  // False when the bytes could not be delivered.
  virtual bool write(const void* data, std::size_t size) = 0;
  virtual bool end_job() { return true; }
};

}  // namespace print
