#pragma once
#include <ostream>
#include <string>

// korva's merge driver, as git runs it for a file whose attributes name it
// (korva merge-file %O %A %B %P): the three versions of one file of the
// gradebook merged field by field, the result written over OURS, and each
// conflict added to the conflicts file, so that git never leaves conflict
// markers in a binary file.
namespace syncing {

// Set by korva sync around the merge it runs: the commits of the common
// ancestor, of this machine and of the other, so that a class file and its
// identities are merged together; and where the conflicts are gathered
// until the merge is committed. Without them (a merge by hand) the driver
// takes this machine's side from HEAD and writes the conflicts file itself.
inline constexpr const char* BASE_COMMIT_VARIABLE = "KORVA_SYNC_BASE";
inline constexpr const char* OURS_COMMIT_VARIABLE = "KORVA_SYNC_OURS";
inline constexpr const char* THEIRS_COMMIT_VARIABLE = "KORVA_SYNC_THEIRS";
inline constexpr const char* CONFLICTS_VARIABLE = "KORVA_SYNC_CONFLICTS";

// PATH is the file's path in the work tree, where git runs the driver; the
// data folder is where the conflicts file lies (the top of the work tree).
// Exit code 0 when merged (conflicts or not); 1, with the reason on err,
// when the versions cannot be merged (a damaged file, a class that cannot
// hold both sides' students), and OURS is then left as it was.
int run_merge_driver(const std::string& base, const std::string& ours, const std::string& theirs,
                     const std::string& path, const std::string& data_folder, std::ostream& err);

}  // namespace syncing
