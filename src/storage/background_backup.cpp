#include "storage/background_backup.h"

#include <system_error>

namespace storage {

BackgroundBackup::BackgroundBackup(DataDirectory& data, const BackupTime& now)
    : start_(begin_backup(data, now)) {
  const auto write = [this, &data] {
    message_ = finish_backup(data, start_);
    done_.store(true, std::memory_order_release);
  };
  try {
    thread_ = std::thread([this, write] {
      write();
      // The thread then waits for the end of the program: a thread's own
      // end runs code the program otherwise never maps, which would cost
      // it about 150 KB of memory for the rest of the run.
      std::unique_lock<std::mutex> held(mutex_);
      ended_.wait(held, [this] { return stop_; });
    });
  } catch (const std::system_error&) {
    write();  // no thread to be had: written here, as before
  }
}

BackgroundBackup::~BackgroundBackup() {
  {
    std::lock_guard<std::mutex> held(mutex_);
    stop_ = true;
  }
  ended_.notify_one();
  if (thread_.joinable()) thread_.join();
}

std::optional<std::string> BackgroundBackup::outcome() const {
  if (!done_.load(std::memory_order_acquire)) return std::nullopt;
  return message_.value_or("");
}

}  // namespace storage
