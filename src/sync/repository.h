#pragma once
#include <optional>
#include <string>
#include <vector>

#include "storage/data_directory.h"
#include "sync/class_version.h"
#include "sync/git_command.h"

// The data folder kept in git: which files are shared, how they merge, and
// the commits korva makes.
namespace syncing {

inline constexpr const char* GIT_FOLDER = ".git";
// The oldest git korva's sync uses (git init -b).
inline constexpr int GIT_NEEDED_MAJOR = 2;
inline constexpr int GIT_NEEDED_MINOR = 28;
inline constexpr const char* GIT_NEEDED = "2.28";

// Whether the data folder is a git repository of its own (holds .git),
// found without running git.
bool is_repository(storage::DataDirectory& data);

// The files of the gradebook that the machines share: clsdir, diskeq,
// class.1..class.20 with their identities and options, the history, and
// korva's .gitattributes and .gitignore.
std::vector<std::string> shared_files();
// Those of them that are in the folder.
std::vector<std::string> present_shared_files(storage::DataDirectory& data);

// Adds korva's lines to .gitattributes (the merge driver for the class
// files, clsdir, diskeq and the sidecars; the union merge for the history)
// and to .gitignore (what stays on this machine), keeping what else they
// hold. False when a file could not be written.
bool write_git_files(storage::DataDirectory& data);

// A file as a revision holds it ("HEAD", ":" for the index); nothing when
// it holds none.
std::optional<std::string> read_blob(const std::string& folder, const std::string& revision,
                                     const std::string& path, const GitCall& call = {});

// A class as a revision holds its three files (a missing file: a new class,
// no identities, no options); nothing when one of them cannot be read.
std::optional<ClassVersion> class_at(const std::string& folder, const std::string& revision, int n,
                                     const GitCall& call = {});
// The class a file of the folder belongs to (class.N, class.N.ids,
// class.N.options), or 0.
int class_of_file(const std::string& path);

// What changed in each of the files between two revisions, a line per
// class ("class 2 BIOLOGY: 12 grades, 1 name"), then the class list and the
// disk equivalents. with_names false leaves the class's name out
// ("class 2: 12 grades").
std::vector<std::string> changes_between(const std::string& folder, const std::string& before,
                                         const std::string& after,
                                         const std::vector<std::string>& paths, bool with_names,
                                         const GitCall& call = {});

// Stages the files given (those in the folder) and commits them, with a
// message of what changed. A commit with nothing to commit is no commit
// and no failure. Hooks and signing are left out: the commit is the
// gradebook's, made without anyone at git's prompts.
GitRun commit_files(const std::string& folder, const std::vector<std::string>& files,
                    const GitCall& call = {});

// "2.39.5" of "git version 2.39.5", and whether it is new enough.
bool git_is_new_enough(const std::string& version_output);

}  // namespace syncing
