/*
 * Commits the files of each save in the background. saved() queues a list and starts the thread if
 * none runs, and work() commits the lists in order. finish() or the destructor sets stopping_ and
 * joins the thread; finish() then commits the shared files itself.
 */
#include "sync/save_commits.h"

#include "sync/repository.h"

namespace syncing {

namespace {

// Commits made while the teacher works: no prompt, out of the terminal's
// way.
const GitCall BACKGROUND = {{}, true};

}  // namespace

SaveCommits::SaveCommits(std::string folder) : folder_(std::move(folder)) {}

SaveCommits::~SaveCommits() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SaveCommits::saved(const std::vector<std::string>& files) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (stopping_) return;
    queue_.push_back(files);
    if (!thread_.joinable()) thread_ = std::thread(&SaveCommits::work, this);
  }
  wake_.notify_all();
}

void SaveCommits::work() {
  std::unique_lock<std::mutex> hold(mutex_);
  for (;;) {
    wake_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
    // Stopping alone does not end the loop: lists still queued are committed first.
    if (queue_.empty()) return;
    const std::vector<std::string> files = std::move(queue_.front());
    queue_.pop_front();
    // Unlocked while git runs, so that saved() can queue without waiting for it.
    hold.unlock();
    commit_files(folder_, files, BACKGROUND);
    hold.lock();
  }
}

std::optional<std::string> SaveCommits::finish() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  const GitRun run = commit_files(folder_, shared_files(), BACKGROUND);
  if (run.ok()) return std::nullopt;
  return run.reason();
}

}  // namespace syncing
