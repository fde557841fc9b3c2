#include "storage/background_backup.h"

#include <system_error>

namespace storage {

BackgroundBackup::BackgroundBackup(DataDirectory& data, const BackupTime& now)
    : content_(read_backup_content(data)) {
  const auto write = [this, &data, now] {
    message_ = write_backup(data, content_, now);
    content_ = {};
    done_.store(true, std::memory_order_release);
  };
  try {
    thread_ = std::thread(write);
  } catch (const std::system_error&) {
    write();  // no thread to be had: written here, as before
  }
}

BackgroundBackup::~BackgroundBackup() {
  if (thread_.joinable()) thread_.join();
}

std::optional<std::string> BackgroundBackup::outcome() const {
  if (!done_.load(std::memory_order_acquire)) return std::nullopt;
  return message_.value_or("");
}

}  // namespace storage
