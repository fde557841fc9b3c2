/*
 * Merges three versions of one gradebook file and writes the result over this machine's version.
 * The file's name decides the way: the class list and the disk equivalents merge on their own,
 * while a class's record, identities and options are merged as one class, with the two files git
 * did not hand over read from each side's commit. When those cannot be had, the options merge
 * alone and the identities stay as they are. Conflicts are recorded before the result is written,
 * and each refusal returns 1 with its reason on err before ours is touched.
 */
#include "sync/merge_driver.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/posix_data_directory.h"
#include "platform/printable_text.h"
#include "storage/class_files.h"
#include "storage/disk_files.h"
#include "storage/identities_file.h"
#include "storage/options_file.h"
#include "sync/class_merge.h"
#include "sync/conflicts_file.h"
#include "sync/repository.h"
#include "sync/settings_merge.h"

namespace syncing {

namespace {

// More than any file of the gradebook.
constexpr std::size_t MAX_MERGED_FILE = 2 * 1024 * 1024;
// Indexed by side, in the order used throughout: 0 the common version, 1 this machine, 2 the other
// machine. The versions, the commit variables in partner_of and the classes to merge follow the
// same order.
constexpr const char* SIDES[] = {"the common version of ", "this machine's ",
                                 "the other machine's "};

// The first three kinds belong to a class and are merged together; directory and equivalents stand
// alone; other is refused.
enum class Kind { class_file, identities, options, directory, equivalents, other };

struct Target {
  Kind kind = Kind::other;
  int class_number = 0;
  std::string folder;  // PATH's folder in the work tree
  std::string name;    // the file's name in it
};

// Splits the path and sorts the file by its name alone: "a/b" gives folder "a" and name "b", and a
// bare "b" gives folder ".". A kind left at other makes run_merge_driver refuse the file.
Target target_of(const std::string& path) {
  Target target;
  const std::size_t slash = path.rfind('/');
  target.folder = slash == std::string::npos ? "." : path.substr(0, slash);
  target.name = slash == std::string::npos ? path : path.substr(slash + 1);
  // Paths come from git, relative to the top of the work tree.
  if (path.empty() || path.front() == '/' || ("/" + path + "/").find("/../") != std::string::npos) {
    return target;
  }
  if (target.name == storage::CLASS_DIRECTORY_FILE) target.kind = Kind::directory;
  if (target.name == storage::DISK_EQUIVALENTS_FILE) target.kind = Kind::equivalents;
  // Compares with the names each class number would produce instead of parsing digits, so only the
  // exact spelling the storage code writes is accepted.
  for (int n = 1; n <= storage::MAX_CLASSES; ++n) {
    char name[16];
    storage::class_file_name(n, name);
    const Kind kind = target.name == name                               ? Kind::class_file
                      : target.name == storage::identities_file_name(n) ? Kind::identities
                      : target.name == storage::options_file_name(n)    ? Kind::options
                                                                        : Kind::other;
    if (kind != Kind::other) {
      target.kind = kind;
      target.class_number = n;
    }
  }
  return target;
}

// For "/x" the folder must be "/", since cutting before the slash would leave it empty; "a/x"
// gives "a", and "x" gives ".".
std::pair<std::string, std::string> split_path(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {".", path};
  return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Asks for one byte more than the limit, so that a file too large shows itself: at 2097153 bytes
// it is refused, not merged in a shortened form.
std::optional<std::string> read_file(const std::string& path) {
  const auto [folder, name] = split_path(path);
  platform::PosixDataDirectory data(folder);
  std::string bytes;
  const storage::DataDirectory::ReadResult read = data.read_whole(name, bytes, MAX_MERGED_FILE + 1);
  if (read.status != storage::DataDirectory::ReadStatus::ok || bytes.size() > MAX_MERGED_FILE) {
    return std::nullopt;
  }
  return bytes;
}

// A variable that is set but empty counts as not set.
const char* variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && value[0] != '\0' ? value : nullptr;
}

// The other file of a class (its record for the identities, its identities
// for the record) as the side's commit holds it: the commits korva sync
// named, or HEAD for this machine. Nothing when no commit is known or the
// commit's version of the file merged is not this one (an inner merge of
// ancestors): the side is then matched by names only.
std::optional<std::string> partner_of(const std::string& merged_path,
                                      const std::string& partner_path, int side,
                                      const std::string& content) {
  const char* names[] = {BASE_COMMIT_VARIABLE, OURS_COMMIT_VARIABLE, THEIRS_COMMIT_VARIABLE};
  const char* commit = variable(names[side]);
  // Only this machine's side has a fallback. Without their variables the common and the other side
  // have no commit, so their partners stay unknown.
  if (commit == nullptr && side == 1 && variable(OURS_COMMIT_VARIABLE) == nullptr) commit = "HEAD";
  if (commit == nullptr) return std::nullopt;
  // A file missing from the commit compares as empty, so an empty version still matches a side
  // that lacked the file.
  if (read_blob(".", commit, merged_path).value_or("") != content) return std::nullopt;
  // A partner the commit does not hold comes back as empty bytes, which counts as known; nullopt
  // is kept for a side whose commit cannot be relied on.
  return read_blob(".", commit, partner_path).value_or("");
}

// Adds the conflicts to the conflicts file korva sync named, or to the data
// folder's; false with the reason on err when that file is damaged or
// cannot be written.
bool record_conflicts(const std::string& data_folder, const std::vector<Conflict>& conflicts,
                      std::ostream& err) {
  if (conflicts.empty()) return true;
  // With the variable set, conflicts go to the file it names, which may lie outside the data
  // folder; otherwise to the data folder's own conflicts file.
  const char* gathered = variable(CONFLICTS_VARIABLE);
  const auto [folder, name] =
      gathered != nullptr ? split_path(gathered)
                          : std::pair<std::string, std::string>(data_folder, CONFLICTS_FILE);
  platform::PosixDataDirectory data(folder);
  ConflictsReading reading = read_conflicts(data, name);
  // A file that cannot be read properly is left as it is, as writing now would lose the conflicts
  // it already holds.
  if (reading.problem) {
    err << "korva: merge-file: " << platform::printable(*reading.problem) << "\n";
    return false;
  }
  add_conflicts(reading.entries, conflicts);
  if (write_conflicts(data, reading.entries, name) != storage::DataDirectory::WriteResult::ok) {
    err << "korva: merge-file: could not write " << platform::quoted(folder + "/" + name) << "\n";
    return false;
  }
  return true;
}

// Returns the driver's failure code, so that a caller can report and leave in one statement.
int refuse(std::ostream& err, const std::string& why) {
  err << "korva: merge-file: " << platform::printable(why) << "\n";
  return 1;
}

}  // namespace

int run_merge_driver(const std::string& base, const std::string& ours, const std::string& theirs,
                     const std::string& path, const std::string& data_folder, std::ostream& err) {
  const Target target = target_of(path);
  if (target.kind == Kind::other) {
    return refuse(err, platform::quoted(path) + " is not a file korva merges");
  }
  std::string versions[3];
  const std::string* paths[] = {&base, &ours, &theirs};
  for (int side = 0; side < 3; ++side) {
    const std::optional<std::string> bytes = read_file(*paths[side]);
    if (!bytes) return refuse(err, "cannot read " + platform::quoted(*paths[side]));
    versions[side] = *bytes;
  }
  std::string merged;
  std::vector<Conflict> conflicts;
  std::optional<std::string> problem;
  if (target.kind == Kind::class_file || target.kind == Kind::identities ||
      target.kind == Kind::options) {
    // The three files of the class merge together: each keeps marks by
    // student slot that go where the students go.
    const std::string folder = target.folder == "." ? "" : target.folder + "/";
    char class_name[16];
    storage::class_file_name(target.class_number, class_name);
    // The part numbers are fixed here: 0 the record, 1 the identities, 2 the options. merged_part,
    // bytes, names and files all index by them, so a change of order has to be made in each.
    const std::string parts[] = {folder + class_name,
                                 folder + storage::identities_file_name(target.class_number),
                                 folder + storage::options_file_name(target.class_number)};
    const int merged_part = target.kind == Kind::class_file   ? 0
                            : target.kind == Kind::identities ? 1
                                                              : 2;
    ClassVersion classes[3];
    bool all_known = true;
    for (int side = 0; side < 3 && !problem; ++side) {
      std::string bytes[3];
      for (int part = 0; part < 3; ++part) {
        if (part == merged_part) {
          bytes[part] = versions[side];
          continue;
        }
        const std::optional<std::string> partner =
            partner_of(parts[merged_part], parts[part], side, versions[side]);
        // Stays false once one partner of one side is unknown: the joint merge of identities or
        // options needs all three sides complete.
        all_known = all_known && partner.has_value();
        bytes[part] = partner.value_or("");
      }
      // Identities and options have their own way out below and need no parsed classes. The record
      // goes on with empty bytes for the unknown partners.
      if (!all_known && merged_part != 0) break;
      const std::string names[] = {class_name, storage::identities_file_name(target.class_number),
                                   storage::options_file_name(target.class_number)};
      std::optional<std::string> why = read_class_file(bytes[0], classes[side]);
      // part is set inside the next two calls, so when one fails it still names the file at fault:
      // a problem in the identities leaves it at 1, and names[1] goes into the message.
      int part = 0;
      if (!why) why = read_identities_file(bytes[part = 1], classes[side]);
      if (!why) why = read_options_file(bytes[part = 2], classes[side]);
      if (why) problem = SIDES[side] + names[part] + ": " + *why;
    }
    if (problem) return refuse(err, *problem);
    if (!all_known && merged_part == 1) {
      // Without the class they belong to, the identities stay this
      // machine's; loading matches them to the merged class by name.
      return 0;
    }
    // Options can be merged without the class around them, so here only the three versions git
    // handed over are used.
    if (!all_known && merged_part == 2) {
      FileMerge alone =
          merge_grading_options(target.class_number, versions[0], versions[1], versions[2]);
      if (alone.problem) return refuse(err, *alone.problem);
      merged = std::move(alone.merged);
      conflicts = std::move(alone.conflicts);
    } else {
      ClassMerge merge = merge_class(target.class_number, classes[0], classes[1], classes[2]);
      if (merge.problem) return refuse(err, *merge.problem);
      // The merge yields the whole class, but git asked for one path, so one part is kept. For the
      // class's other changed files git runs the driver again, and each run picks its own part.
      const std::string files[] = {class_file_bytes(merge.merged),
                                   identities_file_bytes(merge.merged),
                                   options_file_bytes(merge.merged)};
      merged = files[merged_part];
      conflicts = std::move(merge.conflicts);
    }
  } else {
    FileMerge merge = target.kind == Kind::directory
                          ? merge_class_directory(versions[0], versions[1], versions[2])
                          : merge_disk_equivalents(versions[0], versions[1], versions[2]);
    if (merge.problem) return refuse(err, *merge.problem);
    merged = std::move(merge.merged);
    conflicts = std::move(merge.conflicts);
  }
  // Conflicts go first: if they cannot be recorded, ours stays unmerged and git is told so, rather
  // than a merged file standing without its conflicts.
  if (!record_conflicts(data_folder, conflicts, err)) return 1;
  // Git takes the merge result from the file it passed as ours, not from the path in the work
  // tree.
  const auto [folder, name] = split_path(ours);
  platform::PosixDataDirectory data(folder);
  if (data.write_whole(name, merged.data(), merged.size()) !=
      storage::DataDirectory::WriteResult::ok) {
    return refuse(err, "could not write the merged " + target.name);
  }
  return 0;
}

}  // namespace syncing
