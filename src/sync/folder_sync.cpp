/*
 * Keeps the data folder in a git repository and exchanges it with a remote by running git
 * commands. init_sync sets up the repository, takes or sends a first gradebook and can be run
 * again; run_sync commits, fetches, merges and pushes, in that order, so this machine's work is
 * committed before anything from outside touches it. A marker file in .git records how far a sync
 * has come, and the next run_sync reads it to clean up after one that was killed. Conflicts travel
 * from the merge to this code through a second file in .git, and from there into the data folder's
 * own list.
 */
#include "sync/folder_sync.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "history/history_line.h"
#include "platform/printable_text.h"
#include "storage/class_files.h"
#include "storage/disk_files.h"
#include "storage/identities_file.h"
#include "storage/options_file.h"
#include "sync/class_merge.h"
#include "sync/conflict_text.h"
#include "sync/conflicts_file.h"
#include "sync/merge_driver.h"
#include "sync/repository.h"

namespace syncing {

namespace {

constexpr const char* REMOTE_NAME = "origin";
constexpr const char* FIRST_BRANCH = "main";
// Inside .git: what a sync that was killed left, and the conflicts of the
// merge it runs until the merge is committed.
constexpr const char* RUNNING_MARKER = ".git/korva-sync";
// Named relative to the data folder, as DataDirectory takes it; the merge itself is given the
// absolute path.
constexpr const char* GATHERED_CONFLICTS = ".git/korva-conflicts";
// The marker's first word with its space; recover_killed_sync cuts off exactly this length to
// reach the commit names.
constexpr const char* MERGING = "merging ";
// The locks a git killed with korva sync can leave: NAME.lock beside the
// file it stands for, in .git and below .git/refs.
constexpr const char* GIT_FOLDER_PATH = ".git";
constexpr const char* INDEX_LOCK = ".git/index.lock";
constexpr const char* REFS_FOLDER = ".git/refs";
constexpr const char* LOCK_SUFFIX = ".lock";
constexpr int REFS_DEPTH = 4;  // refs/remotes/origin/main.lock, a branch name with a slash
constexpr auto LOCK_WAIT = std::chrono::seconds(2);

// Removes the locks in the folder (and, depth > 0, in the folders below).
void remove_locks(storage::DataDirectory& data, const std::string& folder, int depth) {
  std::vector<storage::DataDirectory::Entry> entries;
  // A folder that cannot be listed, such as one that does not exist, is passed over.
  if (data.list(folder, entries) != 0) return;
  for (const storage::DataDirectory::Entry& e : entries) {
    const std::string name = folder + "/" + e.name;
    if (e.kind == storage::DataDirectory::EntryKind::file && e.name.ends_with(LOCK_SUFFIX)) {
      data.remove_file(name);
    } else if (e.kind == storage::DataDirectory::EntryKind::folder && depth > 0) {
      // Called on .git/refs with depth 4, the walk lists refs/remotes/origin with 2 left, so the
      // lock of a branch named a/b/c is still reached.
      remove_locks(data, name, depth - 1);
    }
  }
}

// lines stays empty here; a caller with something to report beside the failure adds it, as
// run_sync does after a refused push.
SyncOutcome failed(std::string why) {
  SyncOutcome outcome;
  outcome.failure = std::move(why);
  outcome.code = 1;
  return outcome;
}

GitRun git(const SyncPlace& place, const std::vector<std::string>& arguments,
           const std::vector<std::string>& environment = {}) {
  return run_git(place.folder, arguments, {environment, false});
}

// git's words for a network command: a transport that runs commands is
// never allowed, whatever the remote says.
std::vector<std::string> network(std::vector<std::string> arguments) {
  // git takes -c only ahead of the subcommand, so the pair goes in front: "fetch -q origin"
  // becomes "-c protocol.ext.allow=never fetch -q origin".
  arguments.insert(arguments.begin(), {"-c", "protocol.ext.allow=never"});
  return arguments;
}

std::string first_line(const std::string& text) {
  // Drops the line feed git ends its answers with. Without one, find gives npos and the whole text
  // is returned; an empty text stays empty.
  return text.substr(0, text.find('\n'));
}

std::string shell_quoted(const std::string& text) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Returns the text of the problem, or nullopt when git can be used. Both init_sync and run_sync
// ask this before any other git command.
std::optional<std::string> git_problem(const SyncPlace& place) {
  const GitRun version = git(place, {"--version"});
  const std::string needed = std::string("korva sync needs git ") + GIT_NEEDED + " or later";
  if (!version.ok()) return needed + ": " + version.reason();
  if (!git_is_new_enough(version.out)) return needed + "; this is " + first_line(version.out);
  return std::nullopt;
}

std::optional<std::string> config(const SyncPlace& place, const std::string& key) {
  const GitRun run = git(place, {"config", "--get", key});
  // git exits with an error for a key that is not set, so nullopt covers both an unset key and a
  // failed read; a key set to nothing gives an empty string.
  if (!run.ok()) return std::nullopt;
  return first_line(run.out);
}

// The merge driver as git runs it, and an author for the commits where git
// knows none.
std::optional<std::string> configure(const SyncPlace& place) {
  // git fills in %O, %A and %B with files holding the base, this side and the other side, and %P
  // with the path being merged. These settings live in the repository's own config, which git does
  // not carry to other clones, so each machine writes them. Since run_sync writes them every time,
  // the driver follows a korva program that has moved.
  const std::vector<std::vector<std::string>> settings = {
      {"merge.korva.name", "korva: the gradebook's files, field by field"},
      {"merge.korva.driver", shell_quoted(place.korva_program) + " merge-file %O %A %B %P"},
  };
  for (const auto& setting : settings) {
    const GitRun run = git(place, {"config", setting[0], setting[1]});
    if (!run.ok()) return "could not set " + setting[0] + ": " + run.reason();
  }
  // An author already known to git, from whatever config level, is left alone; a commit without
  // one could be refused.
  if (!config(place, "user.email")) {
    // gethostname may leave out the ending zero when it cuts a name short. It is told of one byte
    // less than the array has, so the last byte stays zero.
    char host[HOST_NAME_MAX + 1] = "localhost";
    ::gethostname(host, sizeof host - 1);
    git(place, {"config", "user.name", std::string("korva on ") + host});
    git(place, {"config", "user.email", std::string("korva@") + host});
  }
  return std::nullopt;
}

std::string branch_of(const SyncPlace& place) {
  // Works on a branch without commits too, which init_sync needs right after "git init". A
  // detached HEAD gives an empty string, and both callers stop there.
  const GitRun run = git(place, {"symbolic-ref", "-q", "--short", "HEAD"});
  return run.ok() ? first_line(run.out) : "";
}

bool has_commit(const SyncPlace& place, const std::string& revision) {
  // "^{commit}" makes git check that the revision leads to an existing commit, not just that the
  // name is well formed. HEAD of a new repository fails this.
  return git(place, {"rev-parse", "-q", "--verify", revision + "^{commit}"}).ok();
}

std::string commit_of(const SyncPlace& place, const std::string& revision) {
  // Empty when there is no such commit, as -q keeps git silent and nothing reaches the output.
  return first_line(git(place, {"rev-parse", "-q", "--verify", revision + "^{commit}"}).out);
}

// The remote and its branch this branch follows: its upstream, else origin
// and a branch of the same name.
struct Upstream {
  std::string remote;
  std::string branch;
  // The local copy of the remote's branch as of the last fetch, for example
  // refs/remotes/origin/main; it says nothing newer than that.
  std::string ref() const { return "refs/remotes/" + remote + "/" + branch; }
};

std::optional<Upstream> upstream_of(const SyncPlace& place, const std::string& branch) {
  Upstream upstream;
  upstream.remote = config(place, "branch." + branch + ".remote").value_or("");
  const std::string merge = config(place, "branch." + branch + ".merge").value_or("");
  // 11 is the length of "refs/heads/", so "refs/heads/main" gives "main". With no such setting the
  // remote's branch is taken to have this branch's name.
  upstream.branch = merge.starts_with("refs/heads/") ? merge.substr(11) : branch;
  // git writes "." for a branch that follows another one in the same repository; that is no other
  // machine, so origin is tried instead.
  if (upstream.remote.empty() || upstream.remote == ".") {
    if (!git(place, {"remote", "get-url", REMOTE_NAME}).ok()) return std::nullopt;
    upstream.remote = REMOTE_NAME;
  }
  return upstream;
}

std::string remote_url(const SyncPlace& place, const std::string& remote) {
  const GitRun run = git(place, {"remote", "get-url", remote});
  // For messages only: where git knows no address, the remote's name stands in.
  return platform::printable(run.ok() ? first_line(run.out) : remote);
}

// After a fetch, the remote's branch to follow when the one set (or of this
// branch's name) is not there: the remote's default one, else its only one
// (a clone of a bare repository whose own first branch was never pushed).
void choose_remote_branch(const SyncPlace& place, Upstream& upstream) {
  if (has_commit(place, upstream.ref())) return;
  const std::string prefix = "refs/remotes/" + upstream.remote + "/";
  const GitRun head = git(place, {"symbolic-ref", "-q", prefix + "HEAD"});
  // The remote's HEAD can name a branch that has no commit here, so its target is checked as well.
  if (head.ok() && has_commit(place, first_line(head.out))) {
    upstream.branch = first_line(head.out).substr(prefix.size());
    return;
  }
  const GitRun listed = git(place, {"for-each-ref", "--format=%(refname)", prefix});
  std::vector<std::string> branches;
  for (std::size_t at = 0; at < listed.out.size();) {
    const std::size_t end = listed.out.find('\n', at);
    // Without a last line feed, end is npos and the count still reaches to the end of the text;
    // the line below then ends the loop.
    const std::string ref = listed.out.substr(at, end - at);
    if (!ref.empty() && ref != prefix + "HEAD") branches.push_back(ref.substr(prefix.size()));
    at = end == std::string::npos ? listed.out.size() : end + 1;
  }
  // With no branch, or several and no default, upstream keeps its name. The callers then find no
  // commit at its ref and push it as a new branch.
  if (branches.size() == 1) upstream.branch = branches.front();
}

SyncOutcome git_failure(const std::string& what, const GitRun& run) {
  return failed(what + ": " + run.reason());
}

std::optional<std::string> push(const SyncPlace& place, const std::string& branch,
                                const Upstream& upstream) {
  // The two branch names may differ, so both are spelled out, the remote's in full because it may
  // not exist yet. -u records the pair in the config, where upstream_of finds it next time. The
  // push is not forced: if the other machine sent something after our fetch, git refuses and the
  // next sync merges it first.
  const GitRun run = git(place, network({"push", "-q", "-u", upstream.remote,
                                         branch + ":refs/heads/" + upstream.branch}));
  if (run.ok()) return std::nullopt;
  return "could not send the gradebook to " + remote_url(place, upstream.remote) + ": " +
         run.reason() + "; it is kept here, and 'korva sync' tries again";
}

std::vector<std::string> split_zero(const std::string& text) {
  std::vector<std::string> parts;
  // For the -z output of git, which ends each name with a zero and leaves unusual characters
  // unquoted. "a" and "b", each with its zero, give two parts and no empty third.
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\0', at);
    parts.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return parts;
}

bool exists(const SyncPlace& place, const std::string& name) {
  return place.data.kind_of(name) != storage::DataDirectory::EntryKind::none;
}

// A run that ended without giving back the room reserved at the history's
// end left zero bytes there; they are no lines and would make git take the
// file for binary.
void give_back_history_room(const SyncPlace& place) {
  if (place.data.kind_of(history::HISTORY_FILE) != storage::DataDirectory::EntryKind::file) return;
  // Nothing is appended: opening the log and letting it go at once is the whole work. Callers do
  // this before commit_files, so that git sees a plain text file.
  place.data.open_append(history::HISTORY_FILE, storage::DataDirectory::LogKind::text_lines)
      .reset();
}

// The conflicts gathered by the merge, added to the data folder's list.
std::optional<std::string> keep_gathered_conflicts(const SyncPlace& place,
                                                   std::vector<Conflict>* found) {
  const ConflictsReading gathered = read_conflicts(place.data, GATHERED_CONFLICTS);
  // found is left untouched here, so the caller's list stays empty.
  if (gathered.entries.empty()) {
    place.data.remove_file(GATHERED_CONFLICTS);
    return std::nullopt;
  }
  ConflictsReading kept = read_conflicts(place.data);
  // Returns before anything is removed, so the gathered conflicts stay in their file while the
  // data folder's list cannot be used.
  if (kept.problem) return *kept.problem;
  std::vector<Conflict> conflicts;
  for (const ConflictEntry& e : gathered.entries) conflicts.push_back(e.conflict);
  // git merges the files in an order of its own: by class, as the driver
  // found them within each.
  const auto class_of = [](const Conflict& c) {
    // "class.12" gives 12. Conflicts of files that belong to no class get a number above the
    // highest class and so come last.
    return c.file.starts_with("class.") ? std::atoi(c.file.c_str() + 6) : storage::MAX_CLASSES + 1;
  };
  // The sort has to be stable: conflicts of one class compare equal and must keep the driver's
  // order.
  std::stable_sort(conflicts.begin(), conflicts.end(),
                   [&](const Conflict& x, const Conflict& y) { return class_of(x) < class_of(y); });
  add_conflicts(kept.entries, conflicts);
  if (write_conflicts(place.data, kept.entries) != storage::DataDirectory::WriteResult::ok) {
    return std::string("could not write ") + CONFLICTS_FILE;
  }
  // Removed only once the list is written; the other way round, a failed write would lose the
  // conflicts.
  place.data.remove_file(GATHERED_CONFLICTS);
  if (found != nullptr) *found = std::move(conflicts);
  return std::nullopt;
}

// The sidecars of the classes the merge touched, as the merge of the whole
// class (merge_class) has them, put into the merge commit where git's own
// result differs: git takes a sidecar whole when only one side changed it,
// and its marks by student slot (identities, withdrawals) then do not
// follow a class whose students the other side moved.
std::optional<std::string> align_sidecars(const SyncPlace& place, const std::string& base,
                                          const std::string& before, const std::string& theirs) {
  // Collects each class that either side changed since the base, once and in ascending order,
  // however many of its files were touched.
  std::set<int> classes;
  for (const std::string& side : {before, theirs}) {
    for (const std::string& path :
         split_zero(git(place, {"diff", "--name-only", "-z", base, side}).out)) {
      // class_of_file gives 0 for a path of no class, which skips it.
      if (const int n = class_of_file(path)) classes.insert(n);
    }
  }
  std::vector<std::string> changed;
  for (const int n : classes) {
    const std::optional<ClassVersion> versions[] = {class_at(place.folder, base, n),
                                                    class_at(place.folder, before, n),
                                                    class_at(place.folder, theirs, n)};
    // A class that one of the three commits does not hold is left as git merged it.
    if (!versions[0] || !versions[1] || !versions[2]) continue;
    const ClassMerge merge = merge_class(n, *versions[0], *versions[1], *versions[2]);
    char name[16];
    storage::class_file_name(n, name);
    std::string merged_class;
    // The data folder now holds git's merge result, so this reads what was just committed.
    place.data.read_whole(name, merged_class, storage::DataDirectory::NO_LIMIT);
    // Where git's class is not this merge's, its sidecars are git's too.
    if (merge.problem || class_file_bytes(merge.merged) != merged_class) continue;
    const std::pair<std::string, std::string> sidecars[] = {
        {storage::identities_file_name(n),
         merge.merged.has_identities ? identities_file_bytes(merge.merged) : ""},
        {storage::options_file_name(n),
         merge.merged.has_options ? options_file_bytes(merge.merged) : ""}};
    for (const auto& [file, bytes] : sidecars) {
      std::string now;
      place.data.read_whole(file, now, storage::DataDirectory::NO_LIMIT);
      // Empty bytes stand for a sidecar the merged class does not have: none is written, and one
      // already there is not removed. A file that already matches is skipped too, so a merge git
      // got right is not amended.
      if (bytes.empty() || bytes == now) continue;
      if (place.data.write_whole(file, bytes.data(), bytes.size()) !=
          storage::DataDirectory::WriteResult::ok) {
        return "could not write " + file;
      }
      changed.push_back(file);
    }
  }
  if (changed.empty()) return std::nullopt;
  std::vector<std::string> add = {"add", "--"};
  add.insert(add.end(), changed.begin(), changed.end());
  const GitRun added = git(place, add);
  // Amending keeps both parents, so the result is still a merge commit. run_sync calls this before
  // its push, while the commit is not yet sent. Hooks and signing are turned off for this commit,
  // so neither can stop it or ask for input.
  const GitRun amended =
      added.ok() ? git(place, {"-c", "core.hooksPath=/dev/null", "-c", "commit.gpgsign=false",
                               "commit", "-q", "--amend", "--no-edit", "--no-verify"})
                 : added;
  if (!amended.ok()) return "could not commit the merged sidecars: " + amended.reason();
  return std::nullopt;
}

// Undoes what a killed sync left half done: git's stale locks, a merge
// begun and not committed (the files as the commit before it, which holds
// everything of this machine), and keeps the conflicts of a merge that was
// committed.
void recover_killed_sync(const SyncPlace& place) {
  std::string marker;
  // Without the marker no korva sync was cut short, and locks or merges found in the repository
  // belong to someone else. The longest marker fits the limit: with commit names of 64 digits it
  // has 8 + 3 * 64 + 2 spaces + a line feed = 203 bytes.
  if (place.data.read_whole(RUNNING_MARKER, marker, 256).status !=
      storage::DataDirectory::ReadStatus::ok) {
    return;
  }
  // A git that ended with it may still be going away.
  const auto deadline = std::chrono::steady_clock::now() + LOCK_WAIT;
  // Waits for the index lock to go by itself, looking every 20 ms for at most two seconds; after
  // that it counts as stale.
  while (exists(place, INDEX_LOCK) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Depth 0 keeps to the files directly in .git; below it only refs is searched.
  remove_locks(place.data, GIT_FOLDER_PATH, 0);
  remove_locks(place.data, REFS_FOLDER, REFS_DEPTH);
  // A marker that says "running" means the kill came outside the merge, and removing the locks was
  // all there was to do.
  if (marker.starts_with(MERGING)) {
    // "merging BEFORE THEIRS BASE".
    std::istringstream words(first_line(marker.substr(std::string(MERGING).size())));
    std::string before;
    std::string theirs;
    std::string base;
    // base stays empty if the two histories had no common commit; the call of align_sidecars below
    // depends on that check.
    words >> before >> theirs >> base;
    if (exists(place, ".git/MERGE_HEAD")) git(place, {"merge", "--abort"});
    // HEAD still where it was before the merge means that the merge was not committed, so its
    // changes to the files are undone.
    if (commit_of(place, "HEAD") == before) {
      std::vector<std::string> restore = {"checkout", "-q", before, "--"};
      const GitRun tracked = git(place, {"ls-tree", "-z", "--name-only", before});
      const std::vector<std::string> names = split_zero(tracked.out);
      for (const std::string& name : shared_files()) {
        // git refuses the whole checkout if one path is unknown to the commit, so only names that
        // its tree holds are passed on.
        if (std::find(names.begin(), names.end(), name) != names.end()) restore.push_back(name);
      }
      // The first four words are the command itself. With no file after them, git would check out
      // the commit and leave the branch instead of restoring files.
      if (restore.size() > 4) git(place, restore);
      // Sets the index back to the commit without touching the files, which the checkout has just
      // restored.
      git(place, {"reset", "-q", before});
      // The next merge finds these conflicts again, so those of the undone one must not reach the
      // list.
      place.data.remove_file(GATHERED_CONFLICTS);
    } else {
      // The merge was committed: what it found is kept.
      keep_gathered_conflicts(place, nullptr);
      if (!base.empty()) align_sidecars(place, base, before, theirs);
    }
  }
  // Removed last: if this cleanup is killed too, the next run still finds the marker and starts it
  // again.
  place.data.remove_file(RUNNING_MARKER);
}

void mark(const SyncPlace& place, const std::string& text) {
  // Replaces the earlier text, so the marker tells only the latest stage: "running", then
  // "merging" with the three commits.
  place.data.write_whole(RUNNING_MARKER, text.data(), text.size());
}

// The merge's reason: what the driver and git said on standard error, else
// git's conflict lines.
std::string merge_reason(const GitRun& run) {
  if (run.err.find_first_not_of(" \n") != std::string::npos) return run.reason();
  GitRun shown = run;
  // git prints its conflict lines on standard output; they are put where reason() can take them
  // from.
  shown.err = run.out;
  return shown.reason();
}

std::string absolute(const std::string& folder) {
  char resolved[PATH_MAX];
  // The path is handed to the merge driver, and an absolute one does not depend on the folder the
  // driver runs in. If realpath fails, the folder is used as given.
  return ::realpath(folder.c_str(), resolved) != nullptr ? resolved : folder;
}

// The data files that a first start makes empty, which a gradebook taken
// from the remote replaces.
void remove_empty_data_files(const SyncPlace& place) {
  std::vector<std::string> names = {storage::CLASS_DIRECTORY_FILE, storage::DISK_EQUIVALENTS_FILE};
  for (int n = 1; n <= storage::MAX_CLASSES; ++n) {
    char name[16];
    storage::class_file_name(n, name);
    names.push_back(name);
  }
  for (const std::string& name : names) {
    char byte;
    const storage::DataDirectory::ReadResult read = place.data.read(name, &byte, 1);
    // One byte is enough to tell an empty file from a filled one. Files with content stay, and
    // git's checkout then refuses to overwrite them, which init_sync reports as a gradebook of the
    // folder's own.
    if (read.status == storage::DataDirectory::ReadStatus::ok && read.size == 0) {
      place.data.remove_file(name);
    }
  }
}

}  // namespace

SyncOutcome init_sync(const SyncPlace& place, const std::string& remote) {
  if (const auto problem = git_problem(place)) return failed(*problem);
  // git would read such a name as an option.
  if (!remote.empty() && remote.front() == '-') {
    return failed("a remote cannot start with '-': " + platform::quoted(remote));
  }
  SyncOutcome outcome;
  if (!is_repository(place.data)) {
    const GitRun made = git(place, {"init", "-q", "-b", FIRST_BRANCH});
    if (!made.ok()) return git_failure("could not make the folder a git repository", made);
  }
  if (!config(place, "core.sharedRepository")) {
    // Makes git create the repository's own files readable and writable by the owner only. A value
    // set before is respected.
    git(place, {"config", "core.sharedRepository", "0600"});
  }
  if (const auto problem = configure(place)) return failed(*problem);
  const std::string branch = branch_of(place);
  if (branch.empty()) return failed("the repository's HEAD is on no branch; check one out first");
  if (!remote.empty()) {
    const bool has_origin = git(place, {"remote", "get-url", REMOTE_NAME}).ok();
    // Running init again with another remote changes the address of origin, where "add" would fail
    // on the existing name.
    const GitRun set = git(place, {"remote", has_origin ? "set-url" : "add", REMOTE_NAME, remote});
    if (!set.ok()) return git_failure("could not name the remote", set);
    // Makes upstream_of choose origin even if the branch followed another remote before.
    git(place, {"config", "branch." + branch + ".remote", REMOTE_NAME});
  }
  // A clone, or a remote named now: what it holds is fetched.
  std::optional<Upstream> upstream = upstream_of(place, branch);
  // Without any remote the folder is still kept in git: the steps below commit it and send
  // nothing.
  if (upstream) {
    const GitRun fetched = git(place, network({"fetch", "-q", upstream->remote}));
    if (!fetched.ok()) {
      return git_failure(
          "the folder is kept in git, but nothing came from " + remote_url(place, upstream->remote),
          fetched);
    }
    choose_remote_branch(place, *upstream);
    // Only a folder without commits takes the remote's gradebook here. Where both sides have
    // commits nothing is merged; that is left to run_sync.
    if (!has_commit(place, "HEAD") && has_commit(place, upstream->ref())) {
      // The other machine's gradebook, into a folder that has none yet.
      remove_empty_data_files(place);
      // -B puts the branch on the remote's commit. Without a force option, git stops at an
      // untracked file that is in the way and overwrites nothing.
      const GitRun taken = git(place, {"checkout", "-q", "-B", branch, upstream->ref()});
      if (!taken.ok()) {
        return git_failure("could not take the gradebook of " +
                               remote_url(place, upstream->remote) +
                               " (this folder holds one of its own)",
                           taken);
      }
      git(place, {"branch", "-q", "--set-upstream-to=" + upstream->ref()});
      outcome.lines.push_back("Took the gradebook from " + remote_url(place, upstream->remote));
    }
  }
  // Comes after the checkout: as untracked files, these two would stand in the way of the ones the
  // remote's commit brings.
  if (!write_git_files(place.data)) return failed("could not write .gitattributes or .gitignore");
  give_back_history_room(place);
  const GitRun committed = commit_files(place.folder, shared_files());
  if (!committed.ok()) return git_failure("could not commit the gradebook", committed);
  // Pushes only where the remote has no such branch yet; an existing one may hold changes that
  // have to be merged first.
  if (upstream && !has_commit(place, upstream->ref())) {
    if (const auto problem = push(place, branch, *upstream)) return failed(*problem);
    outcome.lines.push_back("Sent the gradebook to " + remote_url(place, upstream->remote));
  }
  std::string kept = "The data folder is kept in git";
  if (upstream) kept += ", shared through " + remote_url(place, upstream->remote);
  outcome.lines.push_back(kept + "; 'korva sync' exchanges it with the other machine");
  return outcome;
}

SyncOutcome run_sync(const SyncPlace& place) {
  if (const auto problem = git_problem(place)) return failed(*problem);
  if (!is_repository(place.data)) {
    return failed(platform::quoted(place.folder) +
                  " is not kept in git; 'korva sync init [REMOTE]' sets it up");
  }
  // Goes before the check for MERGE_HEAD: a merge that a killed sync left is ended here, so one
  // still under way after this was started by hand.
  recover_killed_sync(place);
  if (exists(place, ".git/MERGE_HEAD")) {
    return failed("a merge of git's is under way in " + platform::quoted(place.folder) +
                  "; finish it or end it with 'git merge --abort'");
  }
  // An unreadable list is found before anything is committed or merged, while there are no new
  // conflicts that would need a place in it.
  if (const ConflictsReading kept = read_conflicts(place.data); kept.problem) {
    return failed(*kept.problem + "; move it away, then sync again");
  }
  const std::string branch = branch_of(place);
  if (branch.empty()) return failed("the repository's HEAD is on no branch; check one out first");
  std::optional<Upstream> upstream = upstream_of(place, branch);
  if (!upstream) return failed("no remote to sync with; name one with 'korva sync init REMOTE'");
  mark(place, "running\n");
  // Whatever way this run ends, unless it is killed.
  struct Unmark {
    const SyncPlace& place;
    // Runs at each return below. Only a kill skips it, and the marker that then stays behind is
    // what recover_killed_sync looks for.
    ~Unmark() { place.data.remove_file(RUNNING_MARKER); }
  } unmark{place};
  if (const auto problem = configure(place)) return failed(*problem);
  give_back_history_room(place);
  // The commit has to precede the merge: git merges commits, and a merge that fails is undone by
  // restoring the files from this one.
  const GitRun committed = commit_files(place.folder, shared_files());
  if (!committed.ok()) return git_failure("could not commit the gradebook", committed);

  const std::string url = remote_url(place, upstream->remote);
  const GitRun fetched = git(place, network({"fetch", "-q", upstream->remote}));
  if (!fetched.ok()) return git_failure("could not fetch from " + url, fetched);
  choose_remote_branch(place, *upstream);
  SyncOutcome outcome;
  std::vector<Conflict> conflicts;
  const bool theirs_there = has_commit(place, upstream->ref());
  // Exit code 0 means that HEAD already contains the remote's commit, so there is nothing to merge
  // and only the push remains.
  if (theirs_there && !git(place, {"merge-base", "--is-ancestor", upstream->ref(), "HEAD"}).ok()) {
    const std::string before = commit_of(place, "HEAD");
    const std::string theirs = commit_of(place, upstream->ref());
    const std::string base = first_line(git(place, {"merge-base", "HEAD", theirs}).out);
    // Written before git starts, so a kill at whatever point of the merge leaves the three commit
    // names behind. Comparing HEAD with the first tells whether the merge was committed.
    mark(place, MERGING + before + " " + theirs + " " + base + "\n");
    // Conflicts left from an earlier merge would otherwise be counted with those of this one.
    place.data.remove_file(GATHERED_CONFLICTS);
    // The driver gets only the files of one path from git, so the environment tells it the three
    // whole commits and where to gather conflicts. theirs is a commit name, so this is the very
    // commit the marker records.
    const GitRun merged = git(
        place, {"merge", "--no-edit", "-q", "-m", "korva sync: the changes from " + url, theirs},
        {std::string(BASE_COMMIT_VARIABLE) + "=" + base,
         std::string(OURS_COMMIT_VARIABLE) + "=" + before,
         std::string(THEIRS_COMMIT_VARIABLE) + "=" + theirs,
         std::string(CONFLICTS_VARIABLE) + "=" + absolute(place.folder) + "/" + GATHERED_CONFLICTS,
         "GIT_MERGE_AUTOEDIT=no"});
    if (!merged.ok()) {
      const std::string reason = merge_reason(merged);
      // The marker still says "merging" and HEAD has not moved, so this takes the path that aborts
      // the merge and restores the files.
      recover_killed_sync(place);
      return failed("could not merge the changes from " + url + ": " + reason +
                    "; nothing was changed here");
    }
    if (const auto problem = keep_gathered_conflicts(place, &conflicts)) {
      return failed(*problem + "; the conflicts of this merge are in " + GATHERED_CONFLICTS);
    }
    if (const auto problem = align_sidecars(place, base, before, theirs)) {
      return failed(*problem);
    }
    // Compared after align_sidecars, so that the sidecars it put into the merge commit are
    // reported as well.
    const std::vector<std::string> changed =
        split_zero(git(place, {"diff", "--name-only", "-z", before, "HEAD"}).out);
    for (const std::string& line : changes_between(place.folder, before, "HEAD", changed, false)) {
      outcome.lines.push_back(line + " from the other machine");
    }
  }
  // Tested before the conflict lines are added, so it speaks only of changes that were taken over.
  if (outcome.lines.empty()) outcome.lines.push_back("Nothing new from the other machine");
  for (const Conflict& c : conflicts) outcome.lines.push_back("conflict: " + conflict_line(c));
  if (!conflicts.empty()) {
    outcome.lines.push_back(std::to_string(conflicts.size()) +
                            (conflicts.size() == 1 ? " conflict" : " conflicts") +
                            ": this machine's values are kept until you decide; korva shows "
                            "them when it starts ('korva sync --conflicts' lists them)");
  }
  // Also runs when nothing was merged: the commit made above, or one that an earlier failed push
  // kept here, still has to go out.
  if (const auto problem = push(place, branch, *upstream)) {
    SyncOutcome refused = failed(*problem);
    // The merge is already committed here, so its changes and conflicts are shown even though
    // sending failed.
    refused.lines = outcome.lines;
    return refused;
  }
  outcome.lines.push_back("Synced with " + url);
  return outcome;
}

SyncOutcome list_conflicts(const SyncPlace& place) {
  // Reads the conflicts file without running git, so it needs neither a repository nor a remote.
  const ConflictsReading reading = read_conflicts(place.data);
  if (reading.problem) return failed(*reading.problem);
  SyncOutcome outcome;
  for (const ConflictEntry& e : reading.entries) {
    if (e.decision == Decision::open) outcome.lines.push_back(conflict_line(e.conflict));
  }
  return outcome;
}

}  // namespace syncing
