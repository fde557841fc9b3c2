/*
 * Flushes an appended file from a background thread. An append marks data as waiting and sets a
 * deadline; the thread sleeps until then, drops the mutex for the flush and records a failure.
 * Attaching a file or flushing directly first waits out a flush in progress.
 */
#include "storage/journal_sync.h"

#include <pthread.h>
#include <signal.h>

namespace storage {

JournalSync::JournalSync(std::optional<std::chrono::milliseconds> delay) : delay_(delay) {
  if (!delay_) return;
  // Signals stay with the main thread, which turns them into a clean end.
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  // A new thread inherits its creator's signal mask, so everything is blocked before the thread
  // starts and the old mask put back after.
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  thread_ = std::thread([this] { run(); });
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

JournalSync::~JournalSync() {
  {
    std::lock_guard<std::mutex> held(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
  if (waiting_) sync_now();
}

void JournalSync::wait_idle(std::unique_lock<std::mutex>& held) {
  idle_.wait(held, [this] { return !flushing_; });
}

void JournalSync::attach(DataDirectory::AppendFile* file) {
  std::unique_lock<std::mutex> held(mutex_);
  wait_idle(held);
  file_ = file;
  waiting_ = false;
  failed_ = false;
}

void JournalSync::appended() {
  std::lock_guard<std::mutex> held(mutex_);
  // The first waiting entry fixes the deadline: with a 500 ms delay, entries at 0 and 300 ms are
  // both due at 500.
  if (waiting_ || !delay_) {
    waiting_ = true;
    return;
  }
  waiting_ = true;
  deadline_ = std::chrono::steady_clock::now() + *delay_;
  wake_.notify_one();
}

bool JournalSync::sync_now() {
  std::unique_lock<std::mutex> held(mutex_);
  wait_idle(held);
  waiting_ = false;
  if (file_ != nullptr && !file_->sync()) failed_ = true;
  // A failure sticks: later successful flushes still return false until attach clears it.
  return !failed_;
}

bool JournalSync::failed() {
  std::lock_guard<std::mutex> held(mutex_);
  return failed_;
}

void JournalSync::run() {
  std::unique_lock<std::mutex> held(mutex_);
  while (!stop_) {
    if (!waiting_) {
      wake_.wait(held);
      continue;
    }
    if (wake_.wait_until(held, deadline_, [this] { return stop_; })) break;
    // A sync_now during the wait may have flushed already, or a later entry set a new deadline.
    if (!waiting_ || std::chrono::steady_clock::now() < deadline_) continue;
    waiting_ = false;
    flushing_ = true;
    DataDirectory::AppendFile* file = file_;
    // Entries appended during the flush mark the journal waiting again.
    held.unlock();
    const bool synced = file == nullptr || file->sync();
    held.lock();
    if (!synced) failed_ = true;
    flushing_ = false;
    idle_.notify_all();
  }
}

}  // namespace storage
