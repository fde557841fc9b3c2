#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "storage/save_listener.h"

namespace syncing {

// The commits of a running program in a data folder kept in git: the files
// of each save are committed on a thread of its own, so that no key ever
// waits for git; at the end of the run the rest (the history, the class
// list and the equivalents) follow. Made only for a folder that is a
// repository: elsewhere no thread and no process is ever started.
class SaveCommits : public storage::SaveListener {
 public:
  explicit SaveCommits(std::string folder);
  ~SaveCommits() override;
  SaveCommits(const SaveCommits&) = delete;
  SaveCommits& operator=(const SaveCommits&) = delete;

  // Queues the commit of the files and returns.
  void saved(const std::vector<std::string>& files) override;
  // At the end of the run: waits for the queued commits, then commits every
  // shared file that changed. git's reason when that failed.
  std::optional<std::string> finish();

 private:
  void work();

  std::string folder_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::vector<std::string>> queue_;
  bool stopping_ = false;
  std::thread thread_;  // started by the first save
};

}  // namespace syncing
