// Two machines' data folders cloned from one bare repository, with the real
// program and the real git: what each types, sorts, imports and deletes
// reaches both through korva sync, and what both changed differently is a
// conflict of the machine that merged.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "storage/class_files.h"
#include "storage/disk_files.h"
#include "storage/identities_file.h"
#include "storage/options_file.h"
#include "support/test_app.h"
#include "sync/conflicts_file.h"
#include "sync/git_command.h"
#include "sync/save_commits.h"
#include "sync_fixture.h"

extern char** environ;

using namespace sync_fixture;
using testing_support::TempDir;

namespace {

struct Ran {
  int code = -1;
  std::string out;
  std::string err;
};

// Starts a program, its output in files of the folder.
pid_t start(const std::vector<std::string>& words, const std::string& folder) {
  std::vector<char*> argv;
  std::vector<std::string> copy = words;
  for (std::string& w : copy) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (folder + "/out").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, (folder + "/err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = 0;
  posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

Ran finish(pid_t pid, const TempDir& scratch) {
  int status = 0;
  waitpid(pid, &status, 0);
  Ran ran;
  ran.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.out = scratch.read("out");
  ran.err = scratch.read("err");
  return ran;
}

// A git that knows no one's settings: no system or user configuration.
class QuietGit {
 public:
  QuietGit() : home_(std::getenv("HOME") != nullptr ? std::getenv("HOME") : "") {
    ::setenv("HOME", home_dir_.path().c_str(), 1);
    ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
    ::setenv("LC_ALL", "C", 1);
  }
  ~QuietGit() { ::setenv("HOME", home_.c_str(), 1); }

 private:
  TempDir home_dir_;
  std::string home_;
};

// A data folder of one machine.
class Machine {
 public:
  const std::string& path() const { return dir_.path(); }

  Ran korva(std::vector<std::string> words) {
    words.insert(words.begin(), KORVA_PROGRAM);
    words.insert(words.end(), {"--dir", path(), "--no-backup"});
    return finish(start(words, scratch_.path()), scratch_);
  }
  Ran sync() { return korva({"sync"}); }

  ClassVersion read(int n) const {
    ClassVersion v;
    syncing::read_class_file(dir_.read(file(n)), v);
    return v;
  }
  void write(int n, const ClassVersion& v) const {
    dir_.write(file(n), syncing::class_file_bytes(v));
  }
  std::string bytes(int n) const { return dir_.read(file(n)); }
  // The class with its identities, as the program saves both.
  void write_with_identities(int n, const ClassVersion& v) const {
    write(n, v);
    dir_.write(storage::identities_file_name(n), syncing::identities_file_bytes(v));
  }
  void write_options(int n, const averaging::GradingOptions& options) const {
    dir_.write(storage::options_file_name(n), averaging::options_text(options));
  }
  averaging::GradingOptions options(int n) const {
    ClassVersion v;
    syncing::read_options_file(dir_.read(storage::options_file_name(n)), v);
    return v.options;
  }
  ClassVersion read_with_identities(int n) const {
    ClassVersion v = read(n);
    syncing::read_identities_file(dir_.read(storage::identities_file_name(n)), v);
    return v;
  }
  void write_directory(const storage::ClassDirectory& directory) const {
    dir_.write(storage::CLASS_DIRECTORY_FILE,
               std::string(reinterpret_cast<const char*>(&directory), sizeof directory));
  }
  std::vector<syncing::ConflictEntry> conflicts() const {
    platform::PosixDataDirectory data(path());
    return syncing::read_conflicts(data).entries;
  }
  std::string git(const std::vector<std::string>& words) const {
    return syncing::run_git(path(), words).out;
  }
  TempDir& scratch() { return scratch_; }

 private:
  static std::string file(int n) {
    char name[16];
    storage::class_file_name(n, name);
    return name;
  }
  TempDir dir_;
  TempDir scratch_;
};

// A remote and two machines that share one gradebook through it.
class TwoMachines : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(syncing::run_git(remote_dir.path(), {"init", "-q", "--bare", "remote.git"}).ok());
    remote = remote_dir.path() + "/remote.git";
  }
  // Machine a holds these classes and sends them; machine b takes them.
  void share(const std::vector<ClassVersion>& classes) {
    storage::ClassDirectory directory{};
    for (std::size_t i = 0; i < classes.size(); ++i) {
      a.write(static_cast<int>(i) + 1, classes[i]);
      std::memcpy(directory.entries[i], classes[i].record.names[0], sizeof directory.entries[i]);
    }
    a.write_directory(directory);
    const Ran sent = a.korva({"sync", "init", remote});
    ASSERT_EQ(sent.code, 0) << sent.err;
    const Ran taken = b.korva({"sync", "init", remote});
    ASSERT_EQ(taken.code, 0) << taken.err;
    ASSERT_EQ(taken.out.substr(0, 23), "Took the gradebook from") << taken.out;
  }

  // a sends its changes, b merges them with its own, a takes the merge:
  // both then hold the same gradebook. b's sync, as it said.
  Ran exchange() {
    EXPECT_EQ(a.sync().code, 0);
    const Ran merged = b.sync();
    EXPECT_EQ(merged.code, 0) << merged.err;
    EXPECT_EQ(a.sync().code, 0);
    return merged;
  }

  QuietGit quiet;
  TempDir remote_dir;
  std::string remote;
  Machine a;
  Machine b;
};

void grade_of(ClassVersion& v, const std::string& student, int a, const std::string& g) {
  set_grade(v, slot_named(v, student), a, g);
}

std::vector<std::string> open_conflicts(const Machine& m) {
  std::vector<std::string> fields;
  for (const syncing::ConflictEntry& e : m.conflicts()) {
    fields.push_back(e.conflict.file + " " + e.conflict.student + " " + e.conflict.field + " " +
                     e.conflict.here + "/" + e.conflict.there);
  }
  return fields;
}

}  // namespace

TEST_F(TwoMachines, EachMachinesEditsReachBothAndConflictsAreListed) {
  const ClassVersion grades = class_of({{"Adams, Ann", {{1, "85"}}},
                                        {"Cole, Cy", {{1, "70"}}},
                                        {"Baker, Bo", {{1, "92"}}},
                                        {"Dunn, Di", {{1, "60"}}}});
  const ClassVersion roster = class_of({{"Ek, Eva"}, {"Fox, Flo"}, {"Gil, Gus"}});
  const ClassVersion leaving = class_of({{"Jo, Al", {{1, "50"}}}, {"Kay, Bea"}, {"Lu, Cam"}});
  share({grades, roster, leaving});

  // Machine a: grades, a sort, a roster import and a deletion.
  ClassVersion a1 = a.read(1);
  grade_of(a1, "Cole, Cy", 2, "77");
  grade_of(a1, "Cole, Cy", 1, "75");
  grade_of(a1, "Adams, Ann", 3, "88");
  sort_by_name(a1);
  a.write(1, a1);
  a.scratch().write("roster.txt", "Ek, Eva\nFox, Flo\nGil, Gus\nHall, Hal\nIves, Ida\n");
  const Ran imported =
      a.korva({"import-roster", "--class", "2", "--replace", a.scratch().file("roster.txt")});
  ASSERT_EQ(imported.code, 0) << imported.err;
  ClassVersion a3 = a.read(3);
  delete_student(a3, 2);
  a.write(3, a3);
  // Machine b: grades, one of them in the cell a changed, the same grade in
  // another, and a grade for the student a deleted.
  ClassVersion b1 = b.read(1);
  grade_of(b1, "Dunn, Di", 2, "-5");
  grade_of(b1, "Cole, Cy", 1, "80");
  grade_of(b1, "Adams, Ann", 3, "88");
  b.write(1, b1);
  ClassVersion b2 = b.read(2);
  grade_of(b2, "Fox, Flo", 1, "90");
  grade_of(b2, "Gil, Gus", 1, "81");
  b.write(2, b2);
  ClassVersion b3 = b.read(3);
  grade_of(b3, "Kay, Bea", 2, "95");
  b.write(3, b3);

  const Ran first = a.sync();
  ASSERT_EQ(first.code, 0) << first.err;
  EXPECT_EQ(first.out, "Nothing new from the other machine\nSynced with " + remote + "\n");
  const Ran second = b.sync();
  ASSERT_EQ(second.code, 0) << second.err;
  EXPECT_EQ(second.out,
            "class 1: 1 grade, new order from the other machine\n"
            "class 2: 2 new students from the other machine\n"
            "conflict: class 1  Cole, Cy  #1 QUIZ 1  this machine: 80  the other: 75\n"
            "conflict: class 3  Kay, Bea  STUDENT  this machine: changed  the other: deleted\n"
            "2 conflicts: this machine's values are kept until you decide; korva shows them "
            "when it starts ('korva sync --conflicts' lists them)\n"
            "Synced with " +
                remote + "\n");
  const Ran third = a.sync();
  ASSERT_EQ(third.code, 0) << third.err;

  // The merge by hand: a's order, everyone's grades, b's value where both
  // changed a cell (b merged), Kay kept with b's grade.
  ClassVersion want1 = grades;
  grade_of(want1, "Cole, Cy", 2, "77");
  grade_of(want1, "Adams, Ann", 3, "88");
  grade_of(want1, "Dunn, Di", 2, "-5");
  grade_of(want1, "Cole, Cy", 1, "80");
  sort_by_name(want1);
  ClassVersion want2 = a.read(2);
  EXPECT_EQ(names_of(want2), (std::vector<std::string>{"Ek, Eva", "Fox, Flo", "Gil, Gus",
                                                       "Hall, Hal", "Ives, Ida"}));
  EXPECT_EQ(grade(want2, 2, 1), "90");
  EXPECT_EQ(grade(want2, 3, 1), "81");
  for (int n = 1; n <= 3; ++n) EXPECT_EQ(a.bytes(n), b.bytes(n)) << "class " << n;
  EXPECT_EQ(a.bytes(1), syncing::class_file_bytes(want1));
  EXPECT_EQ(b.bytes(3), syncing::class_file_bytes(b3));
  EXPECT_EQ(open_conflicts(b),
            (std::vector<std::string>{"class.1 Cole, Cy grade 1 80/75",
                                      "class.3 Kay, Bea student changed/deleted"}));
  EXPECT_TRUE(open_conflicts(a).empty());
  const Ran listed = b.korva({"sync", "--conflicts"});
  EXPECT_EQ(listed.out,
            "class 1  Cole, Cy  #1 QUIZ 1  this machine: 80  the other: 75\n"
            "class 3  Kay, Bea  STUDENT  this machine: changed  the other: deleted\n");
  // Both histories hold both machines' lines; nothing is left to commit.
  EXPECT_EQ(a.git({"status", "--porcelain"}), "");
  EXPECT_EQ(a.git({"show", "HEAD:history"}), b.git({"show", "HEAD:history"}));
}

// Students of one name told apart by their identities, reordered and
// deleted on one machine and graded on the other: each identity stays with
// its student in both files, though git takes one side's identities file
// whole.
TEST_F(TwoMachines, IdentitiesStayWithTheMergedStudents) {
  a.write_with_identities(1, class_of({{"Lee, Sam", {{1, "90"}}, "u-1"},
                                       {"Lee, Sam", {{1, "40"}}, "u-2"},
                                       {"Kay, Bea", {}, "u-3"}}));
  share({a.read(1)});
  ClassVersion a1 = a.read_with_identities(1);
  const StudentSlot first = syncing::slot_of(a1, 1);
  syncing::put_slot(a1, 1, syncing::slot_of(a1, 2));
  syncing::put_slot(a1, 2, first);
  delete_student(a1, 3);
  a.write_with_identities(1, a1);
  ClassVersion b1 = b.read_with_identities(1);
  set_grade(b1, 2, 2, "55");
  set_grade(b1, 3, 2, "66");
  b.write(1, b1);
  exchange();
  for (const Machine* m : {&a, &b}) {
    const ClassVersion v = m->read_with_identities(1);
    // a's order, and Kay after the student b had before her.
    EXPECT_EQ(names_of(v), (std::vector<std::string>{"Lee, Sam", "Kay, Bea", "Lee, Sam"}));
    EXPECT_STREQ(v.identities.students[1], "u-2");
    EXPECT_EQ(grade(v, 1, 2), "55");
    EXPECT_STREQ(v.identities.students[2], "u-3");
    EXPECT_EQ(grade(v, 2, 2), "66");
    EXPECT_STREQ(v.identities.students[3], "u-1");
    EXPECT_EQ(grade(v, 3, 1), "90");
  }
  EXPECT_EQ(open_conflicts(b),
            std::vector<std::string>{"class.1 Kay, Bea student changed/deleted"});
}

// A student marked as left on one machine (the options file only) while the
// other sorts the class (the class file only): git takes each file whole
// from its side, and the mark then follows the student, not the slot.
TEST_F(TwoMachines, AWithdrawalFollowsTheStudentTheOtherMachineMoved) {
  share({class_of({{"Cole, Cy"}, {"Adams, Ann"}, {"Baker, Bo"}})});
  averaging::GradingOptions left;
  left.set_withdrawn(1, true);  // Cole
  a.write_options(1, left);
  ClassVersion b1 = b.read(1);
  sort_by_name(b1);
  b.write(1, b1);
  exchange();
  for (const Machine* m : {&a, &b}) {
    EXPECT_EQ(names_of(m->read(1)),
              (std::vector<std::string>{"Adams, Ann", "Baker, Bo", "Cole, Cy"}));
    EXPECT_EQ(m->options(1).withdrawn, std::uint64_t{1} << 3) << "Cole is in slot 3 now";
  }
  EXPECT_EQ(a.git({"status", "--porcelain"}), "");
}

TEST_F(TwoMachines, FaultsAreReportedInGitsWordsAndLoseNothing) {
  share({class_of({{"Adams, Ann", {{1, "85"}}}, {"Cole, Cy"}})});
  const std::string shared = a.bytes(1);

  // No git on PATH; a folder not kept in git.
  const std::string path = std::getenv("PATH");
  ::setenv("PATH", "/nonexistent", 1);
  const Ran no_git = a.sync();
  ::setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(no_git.code, 1);
  EXPECT_EQ(no_git.err,
            "korva: korva sync needs git 2.28 or later: git is not installed (no git on PATH)\n");
  Machine plain;
  const Ran not_kept = plain.sync();
  EXPECT_EQ(not_kept.code, 1);
  EXPECT_EQ(not_kept.err, "korva: '" + plain.path() +
                              "' is not kept in git; 'korva sync init [REMOTE]' sets it up\n");

  // A remote that is not there: the folder is kept in git all the same.
  Machine lone;
  lone.write(1, class_of({{"Ek, Eva"}}));
  const Ran unreachable = lone.korva({"sync", "init", "/nonexistent/remote.git"});
  EXPECT_EQ(unreachable.code, 1);
  EXPECT_NE(
      unreachable.err.find("nothing came from /nonexistent/remote.git: fatal: "
                           "'/nonexistent/remote.git' does not appear to be a git repository"),
      std::string::npos)
      << unreachable.err;
  EXPECT_EQ(names_of(lone.read(1)), std::vector<std::string>{"Ek, Eva"});

  // A class file damaged on one machine: the other's merge refuses it and
  // keeps its own.
  a.write(1, class_of({{"Adams, Ann"}}));
  syncing::run_git(a.path(), {"add", "class.1"});
  TempDir& scratch = a.scratch();
  scratch.write("damaged", shared.substr(0, 5000));
  std::filesystem::copy_file(scratch.file("damaged"), a.path() + "/class.1",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(a.sync().code, 0);
  ClassVersion b1 = b.read(1);
  set_grade(b1, 2, 1, "66");
  b.write(1, b1);
  const std::string b_before = b.bytes(1);
  const Ran damaged = b.sync();
  EXPECT_EQ(damaged.code, 1);
  EXPECT_NE(damaged.err.find("korva: merge-file: the other machine's class.1: 5000 bytes long, "
                             "not a class file"),
            std::string::npos)
      << damaged.err;
  EXPECT_NE(damaged.err.find("nothing was changed here"), std::string::npos);
  EXPECT_EQ(b.bytes(1), b_before);
  EXPECT_EQ(b.git({"status", "--porcelain"}), "");
  EXPECT_FALSE(std::filesystem::exists(b.path() + "/.git/MERGE_HEAD"));
}

TEST_F(TwoMachines, ForeignFilesUnrelatedHistoriesAndRefusedPushes) {
  share({class_of({{"Adams, Ann"}, {"Cole, Cy"}})});
  // The teacher's own notes in the repository: korva commits none of them,
  // and a conflict in them is git's to report.
  std::ofstream(a.path() + "/notes.txt") << "school\n";
  syncing::run_git(a.path(), {"add", "notes.txt"});
  syncing::run_git(a.path(), {"commit", "-q", "-m", "notes"});
  ASSERT_EQ(a.sync().code, 0);
  ASSERT_EQ(b.sync().code, 0);
  std::ofstream(a.path() + "/notes.txt") << "school: room 12\n";
  syncing::run_git(a.path(), {"commit", "-q", "-am", "room"});
  std::ofstream(b.path() + "/notes.txt") << "school: room 14\n";
  syncing::run_git(b.path(), {"commit", "-q", "-am", "room"});
  std::ofstream(b.path() + "/private.txt") << "mine\n";
  ClassVersion b1 = b.read(1);
  set_grade(b1, 1, 1, "91");
  b.write(1, b1);
  ASSERT_EQ(a.sync().code, 0);
  const Ran foreign = b.sync();
  EXPECT_EQ(foreign.code, 1);
  EXPECT_NE(foreign.err.find("CONFLICT (content): Merge conflict in notes.txt"), std::string::npos)
      << foreign.err << foreign.out;
  EXPECT_EQ(grade(b.read(1), 1, 1), "91");
  EXPECT_EQ(b.git({"status", "--porcelain"}), "?? private.txt\n");

  // A gradebook of its own meets the shared one: no common ancestor.
  Machine c;
  c.write(1, class_of({{"Ek, Eva"}}));
  ASSERT_EQ(c.korva({"sync", "init"}).code, 0);
  ASSERT_EQ(c.korva({"sync", "init", remote}).code, 0);
  const Ran unrelated = c.sync();
  EXPECT_EQ(unrelated.code, 1);
  EXPECT_NE(unrelated.err.find("fatal: refusing to merge unrelated histories"), std::string::npos)
      << unrelated.err;
  EXPECT_EQ(names_of(c.read(1)), std::vector<std::string>{"Ek, Eva"});

  // The remote refuses the push: the merge stays here for the next sync.
  const std::string hook = remote + "/hooks/pre-receive";
  std::ofstream(hook) << "#!/bin/sh\necho pushes are closed >&2\nexit 1\n";
  std::filesystem::permissions(hook, std::filesystem::perms::owner_all);
  ClassVersion a1 = a.read(1);
  set_grade(a1, 2, 2, "72");
  a.write(1, a1);
  const Ran refused = a.sync();
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.err.find("remote: pushes are closed"), std::string::npos) << refused.err;
  EXPECT_NE(refused.err.find("it is kept here, and 'korva sync' tries again"), std::string::npos);
  EXPECT_EQ(grade(a.read(1), 2, 2), "72");
  EXPECT_EQ(a.git({"status", "--porcelain"}), "");
}

// A sync killed at any moment, then run again on both machines: every
// grade of both is there.
TEST_F(TwoMachines, ASyncKilledAtAnyMomentLosesNothing) {
  share({class_of({{"Adams, Ann"}, {"Cole, Cy"}, {"Dunn, Di"}})});
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const std::string g = std::to_string(10 + round);
    ClassVersion a1 = a.read(1);
    set_grade(a1, 1, 1 + round, g);
    a.write(1, a1);
    ClassVersion b1 = b.read(1);
    set_grade(b1, 3, 1 + round, g);
    b.write(1, b1);
    ASSERT_EQ(a.sync().code, 0);
    // b's sync is killed after 0, 10, 20 ... ms: in its commit, fetch,
    // merge or push.
    const pid_t pid =
        start({KORVA_PROGRAM, "sync", "--dir", b.path(), "--no-backup"}, b.scratch().path());
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * round));
    ::kill(pid, SIGKILL);
    finish(pid, b.scratch());
    const Ran again = b.sync();
    ASSERT_EQ(again.code, 0) << again.err;
    ASSERT_EQ(a.sync().code, 0);
    for (const Machine* m : {&a, &b}) {
      const ClassVersion v = m->read(1);
      for (int r = 0; r <= round; ++r) {
        EXPECT_EQ(grade(v, 1, 1 + r), std::to_string(10 + r));
        EXPECT_EQ(grade(v, 3, 1 + r), std::to_string(10 + r));
      }
    }
    EXPECT_EQ(a.bytes(1), b.bytes(1));
  }
}

// The program's commits: a save only queues one (the key does not wait for
// git); the end of the run commits the rest.
TEST(SaveCommits, ASaveIsCommittedOffTheKeyPathAndTheRestAtTheEnd) {
  const QuietGit quiet;
  TempDir dir;
  ASSERT_TRUE(syncing::run_git(dir.path(), {"init", "-q", "-b", "main"}).ok());
  syncing::run_git(dir.path(), {"config", "user.email", "t@example.invalid"});
  syncing::run_git(dir.path(), {"config", "user.name", "t"});
  ClassVersion v = class_of({{"Adams, Ann", {{1, "85"}}}, {"Cole, Cy"}});
  dir.write("class.1", syncing::class_file_bytes(v));
  syncing::SaveCommits commits(dir.path());
  const auto before = std::chrono::steady_clock::now();
  commits.saved({"class.1", "class.1.ids", "class.1.options"});
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(5));
  dir.write("history",
            "2026-12-22 10:00:00\tclass 1 BIOLOGY\tAdams, Ann\t#1 QUIZ 1\tblank -> 85\n");
  EXPECT_EQ(commits.finish(), std::nullopt);
  EXPECT_EQ(syncing::run_git(dir.path(), {"log", "--format=%s"}).out,
            "history: 1 line\nclass 1 BIOLOGY: 2 new students, 4 headings, 1 class name\n");
  EXPECT_EQ(syncing::run_git(dir.path(), {"status", "--porcelain"}).out, "");
}

// A machine set up with git's own clone: korva sync init adopts it and takes
// the gradebook, though the bare repository's first branch is not the one
// the first machine sent.
TEST_F(TwoMachines, ACloneOfTheRemoteIsAdoptedAndTakesTheGradebook) {
  share({class_of({{"Adams, Ann"}, {"Cole, Cy"}})});
  TempDir place;
  syncing::run_git(place.path(), {"clone", "-q", remote, "laptop"});
  const std::string laptop = place.path() + "/laptop";
  const Ran adopted = finish(
      start({KORVA_PROGRAM, "sync", "init", "--dir", laptop, "--no-backup"}, place.path()), place);
  ASSERT_EQ(adopted.code, 0) << adopted.err;
  EXPECT_EQ(adopted.out.substr(0, 23), "Took the gradebook from");
  EXPECT_EQ(place.read("laptop/class.1"), a.bytes(1));
  ClassVersion v = a.read(1);
  set_grade(v, 1, 1, "93");
  a.write(1, v);
  ASSERT_EQ(a.sync().code, 0);
  const Ran synced =
      finish(start({KORVA_PROGRAM, "sync", "--dir", laptop, "--no-backup"}, place.path()), place);
  ASSERT_EQ(synced.code, 0) << synced.err;
  EXPECT_EQ(synced.out.substr(0, 39), "class 1: 1 grade from the other machine");
  EXPECT_EQ(place.read("laptop/class.1"), a.bytes(1));
}
