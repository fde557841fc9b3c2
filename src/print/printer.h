#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace print {

// The printer as a byte sink. A print job is one report.
class Printer {
 public:
  // Asked again and again while the printer waits for its destination (a
  // slow command, a full pipe, a busy device); true gives the job up.
  using GiveUp = std::function<bool()>;

  virtual ~Printer() = default;
  virtual bool begin_job() { return true; }
  // False when the bytes could not be delivered.
  virtual bool write(const void* data, std::size_t size) = 0;
  virtual bool end_job() { return true; }
  // After a call that returned false: why, in a few words ("cannot open
  // 'x': Permission denied"); empty when the printer cannot say.
  virtual std::string failure() const { return {}; }
  // The check asked while waiting, until the next call; none never gives up.
  virtual void while_waiting(GiveUp give_up) { give_up_ = std::move(give_up); }

 protected:
  const GiveUp& give_up() const { return give_up_; }

 private:
  GiveUp give_up_;
};

}  // namespace print
