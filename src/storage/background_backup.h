#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "storage/backups.h"

namespace storage {

// The start-up backup, kept off the key path. It is begun at once, before
// this run writes anything, so the snapshot holds the files as they were
// (see begin_backup); comparing them with the newest snapshot and writing
// the new one, where the copies and the flushes to disk take their time,
// run on a thread of their own, so that the first key never waits for
// them. Saves meanwhile replace the data files, never the snapshot's, which
// is still complete or absent. The destructor waits for the snapshot and
// ends the thread.
class BackgroundBackup {
 public:
  BackgroundBackup(DataDirectory& data, const BackupTime& now);
  ~BackgroundBackup();
  BackgroundBackup(const BackgroundBackup&) = delete;
  BackgroundBackup& operator=(const BackgroundBackup&) = delete;

  // Nothing while the snapshot is being written; then its message, empty
  // when it succeeded (see back_up_data).
  std::optional<std::string> outcome() const;

 private:
  BackupStart start_;
  std::optional<std::string> message_;  // written by the thread before done_
  std::atomic<bool> done_{false};
  std::mutex mutex_;
  std::condition_variable ended_;
  bool stop_ = false;  // the destructor lets the thread end
  std::thread thread_;
};

}  // namespace storage
