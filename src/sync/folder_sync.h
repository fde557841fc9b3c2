#pragma once
#include <string>
#include <vector>

#include "storage/data_directory.h"

// korva sync: the data folder kept in git and shared through a remote, the
// steps of setting it up and of one exchange with the other machine.
namespace syncing {

struct SyncOutcome {
  std::vector<std::string> lines;  // what the teacher is told, for standard output
  std::string failure;             // why it failed, in git's words where git said no
  int code = 0;                    // 0, or 1 with the failure
};

// What korva sync works with: the folder, the data directory over it, and
// the program git is to run as the merge driver.
struct SyncPlace {
  std::string folder;
  storage::DataDirectory& data;
  std::string korva_program;
};

// korva sync init [REMOTE]: makes the folder a git repository (or adopts
// the one it is), writes korva's lines into .gitattributes and .gitignore,
// registers the merge driver in the repository's config, and commits the
// gradebook; with a remote, takes the gradebook the remote already holds
// into a folder that has none, or sends this one there.
SyncOutcome init_sync(const SyncPlace& place, const std::string& remote);
// korva sync: commits what is pending, fetches, merges with the driver,
// and pushes; says per class what came in and which fields conflicted. A
// sync killed before it ended is rolled back to the last commit first.
SyncOutcome run_sync(const SyncPlace& place);
// korva sync --conflicts: the conflicts the teacher has not decided.
SyncOutcome list_conflicts(const SyncPlace& place);

}  // namespace syncing
