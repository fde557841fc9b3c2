#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "storage/data_directory.h"

namespace storage {

// The flush starts at most this long after the first entry that waits for
// one, so that it is done within the second even on a slow disk; entries
// typed meanwhile share it.
inline constexpr std::chrono::milliseconds JOURNAL_SYNC_DELAY{500};

// Makes the journal durable off the key path: a thread of its own calls
// the file's sync. The key path only marks that an entry waits (a mutex held
// for a few instructions, never across a flush), so no key waits for the
// disk.
class JournalSync {
 public:
  // With a delay a thread flushes; without one only sync_now does.
  explicit JournalSync(std::optional<std::chrono::milliseconds> delay);
  // Flushes what waits, then ends the thread.
  ~JournalSync();
  JournalSync(const JournalSync&) = delete;
  JournalSync& operator=(const JournalSync&) = delete;

  // The file to flush from now on (nullptr: none). Waits for a flush of the
  // old file to end, so that the caller may close it afterwards.
  void attach(DataDirectory::AppendFile* file);
  // An entry was appended to the attached file.
  void appended();
  // Flush the attached file now, on this thread. False when it failed.
  bool sync_now();
  // A flush of the attached file failed, here or on the thread: what was
  // appended may not be on the disk.
  bool failed();

 private:
  void run();
  // With the mutex held: wait for a flush on the thread to end.
  void wait_idle(std::unique_lock<std::mutex>& held);

  std::optional<std::chrono::milliseconds> delay_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  DataDirectory::AppendFile* file_ = nullptr;
  bool waiting_ = false;  // an entry not yet flushed
  bool flushing_ = false;
  bool failed_ = false;
  bool stop_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
};

}  // namespace storage
