/*
 * Stands between the data folder and its git repository: it lists the files that are shared, keeps
 * korva's lines in the two git settings files, reads files as a commit or the index holds them,
 * and commits what changed. commit_files stages the files, asks git which of them really differ,
 * has changes_between describe the difference class by class, and commits with that text as the
 * message. The descriptions rest on class_at and read_blob, which take a revision: a commit, ":"
 * for the index, or empty for no commit yet. Nothing is remembered between calls; the state lies
 * in the folder and in git.
 */
#include "sync/repository.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "history/history_line.h"
#include "platform/cp437.h"
#include "platform/printable_text.h"
#include "storage/class_files.h"
#include "storage/disk_files.h"
#include "storage/identities_file.h"
#include "storage/options_file.h"
#include "sync/change_summary.h"
#include "sync/class_version.h"
#include "sync/three_way.h"

namespace syncing {

namespace {

constexpr const char* ATTRIBUTES_FILE = ".gitattributes";
constexpr const char* IGNORE_FILE = ".gitignore";

// The leading slash ties a pattern to the folder of this file. "/class.[0-9]" covers class.7 and
// the next line class.12, but neither covers class.12.ids, which has its own line. -text keeps git
// from converting line endings, which would corrupt binary files. merge=korva works only where a
// driver of that name is registered in git's config.
const char* const ATTRIBUTE_LINES[] = {
    "# How korva's files merge: field by field (korva merge-file), the history by lines",
    "/clsdir merge=korva -text -diff",
    "/diskeq merge=korva -text -diff",
    "/class.[0-9] merge=korva -text -diff",
    "/class.[0-9][0-9] merge=korva -text -diff",
    "/class.*.ids merge=korva",
    "/class.*.options merge=korva",
    "/history merge=union",
};

// No pattern here may match a name from shared_files: git add refuses an untracked file that is
// ignored, and commit_files would fail with it.
const char* const IGNORE_LINES[] = {
    "# What korva keeps on this machine only",
    "/lock",
    "/journal",
    "/printout.txt",
    "/*.pdf",
    "/backups/",
    "/conflicts",
    "/history.index",
    "/.*.tmp",
};

// Adds the lines the file lacks at its end.
template <std::size_t N>
bool add_lines(storage::DataDirectory& data, const char* name, const char* const (&lines)[N]) {
  std::string text;
  const storage::DataDirectory::ReadResult read =
      data.read_whole(name, text, storage::DataDirectory::NO_LIMIT);
  // A file that exists but cannot be read must not be taken for an empty one, or the write below
  // would replace its owner's lines.
  if (read.status == storage::DataDirectory::ReadStatus::failed) return false;
  const std::string before = text;
  // Without this the first added line would be glued to an unfinished last line. before was copied
  // earlier, so the added newline alone also causes a write.
  if (!text.empty() && text.back() != '\n') text += '\n';
  for (const char* line : lines) {
    // Newlines on both sides make it a match of whole lines: "/lock" is not found in "/lockfile",
    // and the one put before the text lets the first line match as well.
    if (("\n" + text).find("\n" + std::string(line) + "\n") == std::string::npos) {
      text += std::string(line) + "\n";
    }
  }
  if (text == before) return true;
  return data.write_whole(name, text.data(), text.size()) ==
         storage::DataDirectory::WriteResult::ok;
}

// lstat does not follow links, so a symbolic link is not a file here and commit_files passes it
// over.
bool is_file(const std::string& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// Trims the blanks around the name and turns it from code page 437 into printable UTF-8. For a
// name of blanks only, the first erase gets npos and empties it, and the second then starts at
// npos + 1, which is 0, so the result is empty.
std::string class_name_of(const ClassVersion& version) {
  std::string name(text_of(version.record.names[0], sizeof version.record.names[0]));
  name.erase(0, name.find_first_not_of(' '));
  name.erase(name.find_last_not_of(' ') + 1);
  return platform::printable(platform::cp437_to_utf8(name));
}

// Empty parts leave no stray separator: "" and "a" joined with ", " give "a". If all are empty the
// result is empty, which callers use as the sign of no change.
std::string join(const std::vector<std::string>& parts, const char* between) {
  std::string text;
  for (const std::string& part : parts) {
    if (part.empty()) continue;
    if (!text.empty()) text += between;
    text += part;
  }
  return text;
}

}  // namespace

// An entry of whatever kind counts, as git also allows its folder to be replaced by a file that
// points elsewhere.
bool is_repository(storage::DataDirectory& data) {
  return data.kind_of(GIT_FOLDER) != storage::DataDirectory::EntryKind::none;
}

// Names every file that could exist, three for each class number up to MAX_CLASSES;
// present_shared_files narrows the list to those on disk.
std::vector<std::string> shared_files() {
  std::vector<std::string> files = {storage::CLASS_DIRECTORY_FILE, storage::DISK_EQUIVALENTS_FILE};
  for (int n = 1; n <= storage::MAX_CLASSES; ++n) {
    char name[16];
    storage::class_file_name(n, name);
    files.push_back(name);
    files.push_back(storage::identities_file_name(n));
    files.push_back(storage::options_file_name(n));
  }
  files.push_back(history::HISTORY_FILE);
  files.push_back(ATTRIBUTES_FILE);
  files.push_back(IGNORE_FILE);
  return files;
}

std::vector<std::string> present_shared_files(storage::DataDirectory& data) {
  std::vector<std::string> present;
  for (const std::string& name : shared_files()) {
    if (data.kind_of(name) == storage::DataDirectory::EntryKind::file) present.push_back(name);
  }
  return present;
}

// The ignore file is not touched when the attributes could not be written. On a second run the
// lines are already there and nothing is written.
bool write_git_files(storage::DataDirectory& data) {
  return add_lines(data, ATTRIBUTES_FILE, ATTRIBUTE_LINES) &&
         add_lines(data, IGNORE_FILE, IGNORE_LINES);
}

std::optional<std::string> read_blob(const std::string& folder, const std::string& revision,
                                     const std::string& path, const GitCall& call) {
  // An empty revision stands for a repository without commits: each file then reads as absent, and
  // git is not run.
  if (revision.empty()) return std::nullopt;
  // Git writes the staged version of a file as ":history" and a commit's as "HEAD:history", so the
  // lone ":" must not get a second colon.
  const std::string object = revision == ":" ? ":" + path : revision + ":" + path;
  GitRun run = run_git(folder, {"cat-file", "blob", object}, call);
  // A path the revision does not hold and a git that failed look the same to the caller: nullopt.
  if (!run.ok()) return std::nullopt;
  return std::move(run.out);
}

// Reads the three files of class n into one ClassVersion. A file the revision lacks goes to its
// reader as empty bytes; the first reader to report a problem ends the chain, and no half-read
// class is returned.
std::optional<ClassVersion> class_at(const std::string& folder, const std::string& revision, int n,
                                     const GitCall& call) {
  char name[16];
  storage::class_file_name(n, name);
  ClassVersion version;
  if (read_class_file(read_blob(folder, revision, name, call).value_or(""), version) ||
      read_identities_file(
          read_blob(folder, revision, storage::identities_file_name(n), call).value_or(""),
          version) ||
      read_options_file(
          read_blob(folder, revision, storage::options_file_name(n), call).value_or(""), version)) {
    return std::nullopt;
  }
  return version;
}

// Returns 0 for a file of no class, which is free because classes count from 1; changes_between
// uses it as false.
int class_of_file(const std::string& path) {
  for (int n = 1; n <= storage::MAX_CLASSES; ++n) {
    char name[16];
    storage::class_file_name(n, name);
    if (path == name || path == storage::identities_file_name(n) ||
        path == storage::options_file_name(n)) {
      return n;
    }
  }
  return 0;
}

std::vector<std::string> changes_between(const std::string& folder, const std::string& before,
                                         const std::string& after,
                                         const std::vector<std::string>& paths, bool with_names,
                                         const GitCall& call) {
  // Grouped by class number, so a class with several changed files gets one line, and the lines
  // come in order of number.
  std::map<int, std::vector<std::string>> classes;
  bool directory = false;
  bool equivalents = false;
  for (const std::string& path : paths) {
    if (const int n = class_of_file(path)) classes[n].push_back(path);
    directory = directory || path == storage::CLASS_DIRECTORY_FILE;
    equivalents = equivalents || path == storage::DISK_EQUIVALENTS_FILE;
  }
  std::vector<std::string> lines;
  for (const auto& [n, files] : classes) {
    // A class that is missing or cannot be read on one side is compared as an empty one, so a new
    // class shows up as all additions.
    const ClassVersion old_class = class_at(folder, before, n, call).value_or(ClassVersion{});
    const ClassVersion new_class = class_at(folder, after, n, call).value_or(ClassVersion{});
    const std::string options = storage::options_file_name(n);
    const std::string changes =
        join({class_changes(old_class, new_class),
              options_changes(read_blob(folder, before, options, call).value_or(""),
                              read_blob(folder, after, options, call).value_or(""))},
             ", ");
    if (changes.empty()) continue;
    std::string line = "class " + std::to_string(n);
    const std::string name = class_name_of(new_class);
    if (with_names && !name.empty()) line += " " + name;
    lines.push_back(line + ": " + changes);
  }
  // One way for both settings files: read each side, with a missing file as empty, and add a line
  // only if the given function finds a change.
  const auto settings = [&](const char* file, const char* what, auto changes_of) {
    const std::string changes = changes_of(read_blob(folder, before, file, call).value_or(""),
                                           read_blob(folder, after, file, call).value_or(""));
    if (!changes.empty()) lines.push_back(std::string(what) + ": " + changes);
  };
  if (directory) settings(storage::CLASS_DIRECTORY_FILE, "class list", directory_changes);
  if (equivalents)
    settings(storage::DISK_EQUIVALENTS_FILE, "disk equivalents", equivalents_changes);
  return lines;
}

// Returns the first git run that failed, or the commit's own. Files not on disk are left out, and
// with nothing to commit the result is a made-up run of status 0, so callers see success.
GitRun commit_files(const std::string& folder, const std::vector<std::string>& files,
                    const GitCall& call) {
  std::vector<std::string> present;
  for (const std::string& file : files) {
    if (is_file(folder + "/" + file)) present.push_back(file);
  }
  GitRun done;
  done.status = 0;
  if (present.empty()) return done;
  std::vector<std::string> add = {"add", "--"};
  add.insert(add.end(), present.begin(), present.end());
  GitRun added = run_git(folder, add, call);
  if (!added.ok()) return added;
  // Staging a file does not mean it changed, so git is asked what differs from the last commit.
  // With -z the names come unquoted, each ended by a zero byte.
  std::vector<std::string> diff = {"diff", "--cached", "--name-only", "-z", "--"};
  diff.insert(diff.end(), present.begin(), present.end());
  const GitRun staged = run_git(folder, diff, call);
  if (!staged.ok()) return staged;
  std::vector<std::string> changed;
  // For "clsdir\0history\0" the ends are found at 6 and 14, at moves from 0 to 7 to 15, and 15 is
  // the size, so no empty name is added.
  for (std::size_t at = 0; at < staged.out.size();) {
    const std::size_t end = staged.out.find('\0', at);
    changed.push_back(staged.out.substr(at, end - at));
    at = end == std::string::npos ? staged.out.size() : end + 1;
  }
  if (changed.empty()) return done;
  // Before the first commit there is no HEAD to compare with; the empty revision passed on instead
  // makes all old versions read as absent.
  const bool has_head = run_git(folder, {"rev-parse", "--verify", "-q", "HEAD"}, call).ok();
  std::vector<std::string> lines =
      changes_between(folder, has_head ? "HEAD" : "", ":", changed, true, call);
  if (std::find(changed.begin(), changed.end(), history::HISTORY_FILE) != changed.end()) {
    // "3\t0\thistory": the lines the history gained.
    const GitRun counted =
        run_git(folder, {"diff", "--cached", "--numstat", "--", history::HISTORY_FILE}, call);
    // atoi stops at the tab, so "3\t0\thistory" gives 3. Empty output from a failed run gives 0,
    // and the message then goes without a history line.
    const int new_lines = std::atoi(counted.out.c_str());
    if (new_lines > 0) {
      lines.push_back("history: " + std::to_string(new_lines) +
                      (new_lines == 1 ? " line" : " lines"));
    }
  }
  std::string message = join(lines, "; ");
  // Files can differ in bytes without a change the summaries speak of; the message then lists
  // their names, since git refuses an empty one.
  if (message.empty()) message = "korva saved " + join(changed, ", ");
  // The user's own git setup must not stop the commit: signing could ask for a passphrase, and
  // hooks could reject it. Naming the paths after "--" keeps other files the user has staged out
  // of this commit.
  std::vector<std::string> commit = {"-c",          "commit.gpgsign=false",
                                     "-c",          "core.hooksPath=/dev/null",
                                     "commit",      "-q",
                                     "--no-verify", "-m",
                                     message,       "--"};
  commit.insert(commit.end(), changed.begin(), changed.end());
  return run_git(folder, commit, call);
}

// Reads only the first two numbers: "git version 2.39.2" gives 2 and 39, and the rest is ignored.
// Output of another form counts as too old. The minor number matters only when the major ones are
// equal.
bool git_is_new_enough(const std::string& version_output) {
  int major = 0;
  int minor = 0;
  if (std::sscanf(version_output.c_str(), "git version %d.%d", &major, &minor) != 2) return false;
  return major > GIT_NEEDED_MAJOR || (major == GIT_NEEDED_MAJOR && minor >= GIT_NEEDED_MINOR);
}

}  // namespace syncing
