// Saves that fail part-way, power cuts and odd files in the data directory.
// Whatever goes wrong, a file keeps its old content or gets its new content
// whole, the edits stay in memory, the user is told, and quitting does not
// drop unsaved edits without asking.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app.h"
#include "grid/class_opening.h"
#include "grid/class_selection.h"
#include "grid/grid_navigation.h"
#include "print/print_entries.h"
#include "print/print_state.h"
#include "shell/handler_stack.h"
#include "shell/key_reader.h"
#include "shell/main_loop.h"
#include "shell/shell_state.h"
#include "storage/backups.h"
#include "storage/class_files.h"
#include "storage/storage_state.h"
#include "support/child_process.h"
#include "support/disk_checks.h"
#include "support/power_loss_directory.h"
#include "support/power_loss_session.h"
#include "support/sample_disk.h"
#include "support/test_app.h"
#include "utilities/combine_averages.h"
#include "utilities/copy_roster.h"

namespace {

namespace fs = std::filesystem;
using testing_support::FaultyDataDirectory;
using Call = testing_support::FaultyDataDirectory::Call;
using testing_support::Keys;
using testing_support::PowerLossDirectory;
using testing_support::PowerLossSession;
using testing_support::ScratchDir;
using testing_support::TempDir;
using testing_support::TestApp;

constexpr const char* NOT_WRITTEN = "FILE NOT WRITTEN, DISK MAY BE FULL";
constexpr const char* DISK_ERROR = "DISK ERROR, TRY AGAIN";
constexpr const char* QUIT_ANYWAY = "NOT ALL SAVED! QUIT ANYWAY? (Y/N)";
constexpr const char* FAREWELL = "DON'T FORGET TO BACK UP YOUR DISK. See you later!";
constexpr int LONG_CLASS = 4;  // its sample file carries 100 bytes after the record

std::string class_file(int n) {
  char name[16];
  storage::class_file_name(n, name);
  return name;
}

std::string message_line(const TestApp& t) {
  std::string text = t.text_at(0, 4, 44);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool holds_record(const std::string& bytes, const storage::ClassRecord& record) {
  return bytes.size() >= sizeof record && std::memcmp(bytes.data(), &record, sizeof record) == 0;
}

std::vector<std::string> temporaries(const std::string& directory) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (name.ends_with(".tmp")) found.push_back(name);
  }
  return found;
}

void clear_faults(FaultyDataDirectory& data) {
  data.disk_full = false;
  data.space_left.reset();
  data.fail_open = false;
  data.fail_rename = false;
  data.fail_flush = false;
  data.writes_before_full.reset();
}

// A sample disk with a program started over it, class `start_class` current
// and a grade typed into its first cell.
struct EditedDisk {
  explicit EditedDisk(int start_class = 1) : t(dir.path()) {
    t.start();
    if (start_class != 1) {
      t.key(KEY_F3);
      for (int n = 1; n < start_class; ++n) t.key(KEY_DOWN);
      t.key(KEY_ENTER);
    }
    t.keys({"77"});
  }
  TempDir dir;
  std::map<int, std::size_t> seeded = testing_support::write_sample_disk(dir.path());
  TestApp t;
};

struct SaveFault {
  const char* name;
  int start_class;
  std::function<void(TestApp&)> inject;
  const char* message;
  std::function<void(TestApp&)> repair = clear_faults_of;
  static void clear_faults_of(TestApp& t) { clear_faults(t.data); }
};

TEST(FaultInjection, AFailedClassSaveKeepsTheOldFileTheEditsAndTheClass) {
  const std::vector<SaveFault> cases = {
      {"disk full", 1, [](TestApp& t) { t.data.disk_full = true; }, NOT_WRITTEN},
      {"room for half the record", 1,
       [](TestApp& t) { t.data.space_left = storage::RECORD_SIZE / 2; }, NOT_WRITTEN},
      {"disk full in the kept tail", LONG_CLASS,
       [](TestApp& t) { t.data.space_left = storage::RECORD_SIZE + 10; }, NOT_WRITTEN},
      {"second write call finds the disk full", LONG_CLASS,
       [](TestApp& t) { t.data.writes_before_full = 1; }, NOT_WRITTEN},
      {"rename fails", 1, [](TestApp& t) { t.data.fail_rename = true; }, NOT_WRITTEN},
      {"flush fails", 1, [](TestApp& t) { t.data.fail_flush = true; }, NOT_WRITTEN},
      {"open fails", 1, [](TestApp& t) { t.data.fail_open = true; }, DISK_ERROR},
      {"a directory where the temporary file goes", 1,
       [](TestApp& t) { fs::create_directory(t.dir() + "/.class.1.tmp"); }, NOT_WRITTEN,
       [](TestApp& t) { fs::remove(t.dir() + "/.class.1.tmp"); }},
      {"class file deleted while current", 1,
       [](TestApp& t) { fs::rename(t.dir() + "/class.1", t.dir() + "/class.1.away"); }, DISK_ERROR,
       [](TestApp& t) { fs::rename(t.dir() + "/class.1.away", t.dir() + "/class.1"); }},
  };
  for (const SaveFault& c : cases) {
    SCOPED_TRACE(c.name);
    EditedDisk disk(c.start_class);
    TestApp& t = disk.t;
    const std::string name = class_file(c.start_class);
    const std::string before = t.file(name);
    const storage::ClassRecord edited = t.app.storage.record;

    c.inject(t);
    t.keys({KEY_F3, KEY_DOWN, KEY_ENTER});  // choosing another class saves this one
    EXPECT_EQ(message_line(t), c.message);
    EXPECT_EQ(t.app.storage.current_class, c.start_class);
    EXPECT_EQ(std::memcmp(&t.app.storage.record, &edited, sizeof edited), 0);
    if (fs::exists(t.dir() + "/" + name)) {
      EXPECT_TRUE(t.file(name) == before) << name << " changed";
    }
    EXPECT_EQ(testing_support::disk_problems(t.dir(), disk.seeded), std::vector<std::string>{});

    // Esc closes the list; Esc y would quit, but the quit asks first.
    t.keys({KEY_ESC, KEY_ESC, 'y', 'n'});
    EXPECT_EQ(t.terminal.messages.back(), QUIT_ANYWAY);
    EXPECT_FALSE(t.app.shell.quit_confirmed);

    c.repair(t);
    t.keys({KEY_ESC, 'y'});
    EXPECT_TRUE(t.app.shell.quit_confirmed);
    const std::string after = t.file(name);
    EXPECT_TRUE(holds_record(after, edited));
    EXPECT_EQ(after.size(),
              before.size() < storage::RECORD_SIZE ? storage::RECORD_SIZE : before.size());
    EXPECT_EQ(after.substr(storage::RECORD_SIZE),
              before.substr(std::min(before.size(), storage::RECORD_SIZE)));
    EXPECT_EQ(temporaries(t.dir()), std::vector<std::string>{});
  }
}

// The quit writes clsdir, diskeq and the long class file (head, then its
// tail). The disk fills at every one of those writes in turn, and at every
// byte boundary between the files: each file is then old or new, never
// torn, and the quit asks before it drops what could not be saved.
TEST(FaultInjection, TheDiskFillingAtEveryWriteOfTheQuitTearsNoFile) {
  struct Fault {
    std::string name;
    std::function<void(FaultyDataDirectory&)> inject;
  };
  std::vector<Fault> faults;
  for (int n = 0; n < 4; ++n) {
    faults.push_back({"write call " + std::to_string(n) + " finds the disk full",
                      [n](FaultyDataDirectory& d) { d.writes_before_full = n; }});
  }
  const std::size_t both_small = storage::CLASS_DIRECTORY_SIZE + storage::DISK_EQUIVALENTS_SIZE;
  for (std::size_t bytes :
       {std::size_t{0}, std::size_t{1}, storage::CLASS_DIRECTORY_SIZE - 1,
        storage::CLASS_DIRECTORY_SIZE, both_small - 1, both_small,
        both_small + storage::RECORD_SIZE - 1, both_small + storage::RECORD_SIZE + 99}) {
    faults.push_back({std::to_string(bytes) + " bytes of room",
                      [bytes](FaultyDataDirectory& d) { d.space_left = bytes; }});
  }
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.name);
    EditedDisk disk(LONG_CLASS);
    TestApp& t = disk.t;
    t.keys({KEY_F6, KEY_UP, KEY_ENTER});  // points averaging: diskeq changes
    t.keys({KEY_CTRL_HOME, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_UP, KEY_LEFT, "Zed"});  // clsdir
    const std::string name = class_file(LONG_CLASS);
    std::map<std::string, std::string> old_files, new_files;
    for (const std::string& f : {std::string("clsdir"), std::string("diskeq"), name}) {
      old_files[f] = t.file(f);
    }
    new_files["clsdir"].assign(reinterpret_cast<const char*>(&t.app.storage.directory),
                               sizeof t.app.storage.directory);
    new_files["diskeq"].assign(reinterpret_cast<const char*>(&t.app.storage.equivalents),
                               sizeof t.app.storage.equivalents);
    new_files[name] =
        std::string(reinterpret_cast<const char*>(&t.app.storage.record), storage::RECORD_SIZE) +
        old_files[name].substr(storage::RECORD_SIZE);

    fault.inject(t.data);
    t.keys({KEY_ESC, 'y', 'n'});
    for (const auto& [f, old_bytes] : old_files) {
      const std::string now = t.file(f);
      EXPECT_TRUE(now == old_bytes || now == new_files[f]) << f << " is torn";
    }
    EXPECT_EQ(temporaries(t.dir()), std::vector<std::string>{});
    EXPECT_EQ(t.terminal.messages.back(), QUIT_ANYWAY);
    EXPECT_FALSE(t.app.shell.quit_confirmed);

    clear_faults(t.data);
    t.keys({KEY_ESC, 'y'});
    EXPECT_TRUE(t.app.shell.quit_confirmed);
    for (const auto& [f, new_bytes] : new_files) EXPECT_TRUE(t.file(f) == new_bytes) << f;
  }
}

std::map<std::string, std::string> data_files(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(directory)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && !name.ends_with(".tmp")) {
      std::ifstream in(entry.path(), std::ios::binary);
      files[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return files;
}

void copy_files(const std::map<std::string, std::string>& files, const std::string& directory) {
  for (const auto& [name, bytes] : files) {
    std::ofstream(directory + "/" + name, std::ios::binary) << bytes;
  }
}

struct Operation {
  const char* name;
  std::vector<Keys> before;  // not under test: the power stays on
  std::vector<Keys> keys;    // the power is cut at every file operation of these
};

// A power cut at every file operation of a save, with the last unflushed
// write lost or torn in half: every data file is left with its old or its
// new content, and the program starts over what is left.
TEST(FaultInjection, APowerCutAtAnyMomentOfASaveLeavesOldOrNewFiles) {
  const std::vector<Operation> operations = {
      {"quit", {"77", KEY_F6, KEY_UP, KEY_ENTER}, {KEY_ESC, 'y'}},
      {"class switch", {"77"}, {KEY_F3, KEY_DOWN, KEY_ENTER}},
      {"quit in a class with a tail",
       {KEY_F3, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER, "77"},
       {KEY_ESC, 'y'}},
      {"copy roster",
       {"77"},
       {KEY_F2, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_DOWN,
        KEY_ENTER, 'y'}},
      {"erase class", {"77"}, {KEY_F2, KEY_UP, KEY_UP, KEY_ENTER, 'y'}},
  };
  for (const Operation& op : operations) {
    SCOPED_TRACE(op.name);
    ScratchDir start;
    testing_support::write_sample_disk(start.path());
    const std::map<std::string, std::string> old_files = data_files(start.path());

    ScratchDir clean;
    copy_files(old_files, clean.path());
    int operation_count = 0;
    std::map<std::string, std::string> new_files;
    {
      PowerLossSession s(clean.path());
      s.start();
      s.keys(op.before);
      s.data.arm(std::nullopt);
      s.keys(op.keys);
      operation_count = s.data.operations();
      new_files = data_files(clean.path());
    }
    ASSERT_GT(operation_count, 0);
    EXPECT_NE(new_files, old_files) << "the operation saved nothing";

    for (int cut = 0; cut < operation_count; ++cut) {
      for (bool torn : {false, true}) {
        SCOPED_TRACE("power cut before operation " + std::to_string(cut) +
                     (torn ? ", last write torn" : ""));
        ScratchDir run;
        copy_files(old_files, run.path());
        std::map<std::string, std::string> left;
        {
          PowerLossSession s(run.path());
          s.start();
          s.keys(op.before);
          s.data.arm(cut);
          EXPECT_THROW(s.keys(op.keys), PowerLossDirectory::PowerCut);
          left = s.data.after_power_cut(torn);
        }
        std::set<std::string> names;
        for (const auto& [name, bytes] : old_files) names.insert(name);
        for (const auto& [name, bytes] : new_files) names.insert(name);
        for (const std::string& name : names) {
          const auto now = left.find(name);
          const auto was = old_files.find(name);
          const auto will = new_files.find(name);
          const bool as_old = now == left.end()
                                  ? was == old_files.end()
                                  : was != old_files.end() && now->second == was->second;
          const bool as_new = now == left.end()
                                  ? will == new_files.end()
                                  : will != new_files.end() && now->second == will->second;
          if (name == "history") {
            // A log only grows: what is left is the start of what it became.
            const std::string kept = now == left.end() ? "" : now->second;
            EXPECT_TRUE(will != new_files.end() && will->second.starts_with(kept))
                << "history was rewritten";
            continue;
          }
          EXPECT_TRUE(as_old || as_new) << name << " is torn";
        }
        ScratchDir after;
        copy_files(left, after.path());
        TestApp again(after.path());
        again.start();
        EXPECT_TRUE(again.at_grid());
      }
    }
  }
}

// The double itself: a write that is not flushed is lost at a power cut, or
// torn with the last write.
TEST(FaultInjection, ThePowerLossDoubleLosesWhatWasNotFlushed) {
  ScratchDir dir;
  std::ofstream(dir.path() + "/clsdir", std::ios::binary) << "old!";
  struct Careless : PowerLossDirectory {
    using PowerLossDirectory::PowerLossDirectory;
    void overwrite_in_place(const std::string& text) {
      const int fd = open_file(directory() + "/clsdir", O_WRONLY);
      write_bytes(fd, text.data(), text.size());
      ::close(fd);
    }
  } careless(dir.path());
  careless.arm(std::nullopt);
  careless.overwrite_in_place("new!");
  EXPECT_EQ(careless.after_power_cut(false).at("clsdir"), "old!");
  EXPECT_EQ(careless.after_power_cut(true).at("clsdir"), "ned!");
  EXPECT_EQ(careless.write_whole("diskeq", "x", 1), storage::DataDirectory::WriteResult::ok);
  EXPECT_EQ(careless.after_power_cut(false).at("diskeq"), "x");
}

// Choosing another class from class 1 to class 2 and back, then quitting;
// what the user was told along the way, or what went wrong.
struct OddFileRun {
  std::vector<std::string> messages;
  bool quit_asked_again = false;
  bool quit = false;
  int class_after_save = 0;
};

OddFileRun visit_class_two_and_quit(const std::string& directory) {
  TestApp t(directory);
  t.start();
  t.keys({"77", KEY_F3, KEY_DOWN, KEY_ENTER, "12", KEY_F3, KEY_UP, KEY_ENTER});
  OddFileRun run;
  run.class_after_save = t.app.storage.current_class;
  t.keys({KEY_ESC, KEY_ESC, 'y', 'n'});
  run.quit_asked_again = !t.terminal.messages.empty() && t.terminal.messages.back() == QUIT_ANYWAY;
  t.keys({KEY_ESC, 'y', 'y'});
  run.quit = t.app.shell.quit_confirmed && t.row_text(0).starts_with(FAREWELL);
  run.messages = t.terminal.messages;
  return run;
}

bool shown(const OddFileRun& run, const std::string& message) {
  return std::find(run.messages.begin(), run.messages.end(), message) != run.messages.end();
}

// A class file that is not a plain file is never taken for an empty class:
// choosing its class says what it is and stays in the class that was
// current, whose edits are saved as usual. Nothing is written over the odd
// file and nothing hangs on the FIFO.
TEST(FaultInjection, AClassFileThatIsNotAPlainFileIsReportedAndLeftAlone) {
  struct OddFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    std::function<bool(const std::string& path)> unchanged;
    const char* message;
  };
  const std::string outside_text = "not a class file";
  const std::vector<OddFile> cases = {
      {"directory", [](const std::string& p) { fs::create_directory(p); },
       [](const std::string& p) { return fs::is_directory(p); },
       "CANNOT READ class.2: IS A DIRECTORY"},
      {"symbolic link",
       [](const std::string& p) {
         std::ofstream(p + ".target") << "not a class file";
         fs::create_symlink(p + ".target", p);
       },
       [&](const std::string& p) {
         std::ifstream in(p + ".target");
         const std::string text((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
         return fs::is_symlink(p) && text == outside_text;
       },
       "CANNOT READ class.2: IS A SYMBOLIC LINK"},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); },
       [](const std::string& p) { return fs::is_fifo(p); },
       "CANNOT READ class.2: NOT A REGULAR FILE"},
  };
  for (const OddFile& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    testing_support::write_sample_disk(dir.path());
    const std::string path = dir.path() + "/class.2";
    fs::remove(path);
    c.make(path);
    ::alarm(30);  // a hang fails the test run instead of stopping CI
    const OddFileRun run = visit_class_two_and_quit(dir.path());
    ::alarm(0);
    EXPECT_TRUE(shown(run, c.message));
    EXPECT_FALSE(shown(run, "NEW FILE"));
    EXPECT_EQ(run.class_after_save, 1);
    EXPECT_FALSE(run.quit_asked_again);
    EXPECT_TRUE(run.quit);
    EXPECT_TRUE(c.unchanged(path));
  }
}

std::string bytes_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(FaultInjection, AReadOnlyClassFileOrDirectoryIsNeverOverwritten) {
  struct ReadOnly {
    const char* name;
    const char* made_read_only;  // inside the data directory; "." for the directory itself
    const char* message;         // shown when the class cannot be saved
    int stays_in;                // the class whose save fails first
  };
  const std::vector<ReadOnly> cases = {
      {"class file", "class.2", DISK_ERROR, 2},
      {"data directory", ".", NOT_WRITTEN, 1},
  };
  for (const ReadOnly& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    testing_support::write_sample_disk(dir.path());
    const std::map<std::string, std::string> before = data_files(dir.path());
    const std::string problems = testing_support::as_unprivileged(dir.path(), [&] {
      ::chmod((dir.path() + "/" + c.made_read_only).c_str(), 0555);
      const OddFileRun run = visit_class_two_and_quit(dir.path());
      std::string found;
      if (!shown(run, c.message)) found += "no save failure shown; ";
      if (run.class_after_save != c.stays_in) found += "left the class that was not saved; ";
      if (!run.quit_asked_again) found += "quit without asking; ";
      if (!run.quit) found += "did not quit; ";
      if (bytes_of(dir.path() + "/class.2") != before.at("class.2")) found += "class.2 changed; ";
      ::chmod((dir.path() + "/" + c.made_read_only).c_str(), 0755);
      return found;
    });
    EXPECT_EQ(problems, "");
  }
}

// A class file that can be read but not written loads and says so; left
// unchanged it is left and quit without a word. Once edited, leaving it
// fails as a save does, and the second try lets the teacher leave without
// the save. The file is never written.
TEST(FaultInjection, AReadOnlyClassFileLoadsSaysSoAndCanBeLeft) {
  constexpr const char* READ_ONLY = "CLASS FILE IS READ-ONLY";
  constexpr const char* LEAVE_ANYWAY = "CLASS NOT SAVED! LEAVE IT ANYWAY? (Y/N)";
  ScratchDir dir;
  testing_support::write_sample_disk(dir.path());
  const std::string class_2 = bytes_of(dir.path() + "/class.2");
  const std::string problems = testing_support::as_unprivileged(dir.path(), [&] {
    ::chmod((dir.path() + "/class.2").c_str(), 0444);
    TestApp t(dir.path());
    t.start();
    std::string found;
    const auto expect = [&](bool ok, const char* what) {
      if (!ok) found += std::string(what) + "; ";
    };
    const auto count = [&](const char* message) {
      return std::count(t.terminal.messages.begin(), t.terminal.messages.end(), message);
    };
    t.keys({KEY_F3, KEY_DOWN, KEY_ENTER});
    expect(t.app.storage.current_class == 2, "class 2 not loaded");
    expect(message_line(t) == READ_ONLY, "no read-only note after loading");
    t.keys({KEY_F3, KEY_UP, KEY_ENTER});
    expect(t.app.storage.current_class == 1, "an unchanged read-only class could not be left");
    expect(count(DISK_ERROR) == 0, "a save failed with nothing to save");

    t.keys({KEY_F3, KEY_DOWN, KEY_ENTER, "12", KEY_F3, KEY_UP, KEY_ENTER});
    expect(message_line(t) == DISK_ERROR, "leaving an edited read-only class did not fail");
    expect(t.app.storage.current_class == 2, "left at the first failed save");
    t.keys({KEY_ENTER});
    expect(message_line(t) == LEAVE_ANYWAY, "the second try did not ask");
    t.keys({'n'});
    expect(t.app.storage.current_class == 2, "left after no");
    t.keys({KEY_ENTER, 'y'});
    expect(t.app.storage.current_class == 1, "did not leave after yes");
    expect(count(READ_ONLY) == 2, "the read-only note not shown once per load");
    t.keys({KEY_ESC, 'y'});
    expect(t.app.shell.quit_confirmed && count(QUIT_ANYWAY) == 0, "quit did not end at once");
    expect(bytes_of(dir.path() + "/class.2") == class_2, "class.2 changed");
    return found;
  });
  EXPECT_EQ(problems, "");
}

// The data directory removed while the program runs: every save fails with
// the message, nothing crashes, and the quit asks before it ends.
TEST(FaultInjection, TheDataDirectoryRemovedMidSession) {
  auto dir = std::make_unique<ScratchDir>();
  testing_support::write_sample_disk(dir->path());
  TestApp t(dir->path());
  t.start();
  t.keys({"77"});
  fs::remove_all(dir->path());
  t.keys({KEY_F3, KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(message_line(t), DISK_ERROR);
  EXPECT_EQ(t.app.storage.current_class, 1);
  t.keys({KEY_ESC, KEY_ESC, 'y', 'n'});
  EXPECT_EQ(t.terminal.messages.back(), QUIT_ANYWAY);
  EXPECT_FALSE(t.app.shell.quit_confirmed);
  t.keys({KEY_F7, KEY_ESC, KEY_F4, KEY_ENTER, KEY_ESC, KEY_ESC, 'y', 'y'});
  EXPECT_TRUE(t.app.shell.quit_confirmed);
}

// Reads of this file fail with EIO: every one, or only the next.
void fail_reads_of(TestApp& t, const std::string& file, bool persistent, int after = 0) {
  t.data.faults.push_back({Call::read, file, after, persistent, EIO});
}

std::string record_bytes(const storage::ClassRecord& record) {
  return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// A data file that is there but cannot be read at start-up stops the program
// before it writes anything: no file is created or changed, and keys typed
// after the title (an edit, then a quit that would save) are never taken.
TEST(FaultInjection, AFileThatCannotBeReadAtStartUpStopsTheProgramBeforeAnyWrite) {
  const struct {
    const char* name;
    FaultyDataDirectory::CallFault fault;
    const char* removed;  // a missing file that a start-up going on would create
  } cases[] = {
      {"clsdir read fails", {Call::read, "clsdir"}, "diskeq"},
      {"diskeq read fails", {Call::read, "diskeq"}, "class.1"},
      {"class.1 read fails", {Call::read, "class.1"}, nullptr},
      {"class.1 open fails with an I/O error", {Call::open, "class.1"}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    testing_support::write_sample_disk(dir.path());
    if (c.removed) fs::remove(dir.path() + "/" + c.removed);
    const std::map<std::string, std::string> before = data_files(dir.path());
    TestApp t(dir.path());
    t.data.faults.push_back(c.fault);
    for (KeyCode key : {KEY_BLANK, KeyCode{'7'}, KeyCode{'7'}, KEY_ESC, KeyCode{'y'}}) {
      t.terminal.push(testing_support::raw_key_of(key));
    }
    EXPECT_EQ(shell::run(t.app), 1);
    EXPECT_FALSE(t.app.shell.data_started);
    EXPECT_EQ(t.app.storage.unreadable_error, EIO);
    EXPECT_EQ(t.app.storage.unreadable_file, c.fault.file);
    EXPECT_TRUE(data_files(dir.path()) == before);
  }
}

// A class whose file cannot be read is not chosen: the list stays open on the
// class that was current, with its edits, and nothing is written over the
// unread file. Once the file reads again, Enter chooses it.
TEST(FaultInjection, AClassThatCannotBeReadIsNotChosenAndTheCurrentOneStays) {
  EditedDisk disk;
  TestApp& t = disk.t;
  const storage::ClassRecord edited = t.app.storage.record;
  const std::string class_2 = t.file("class.2");
  fail_reads_of(t, "class.2", true);
  t.keys({KEY_F3, KEY_DOWN, KEY_ENTER});
  for (int attempt = 0; attempt < 2; ++attempt) {
    SCOPED_TRACE(attempt);
    EXPECT_EQ(message_line(t), "CANNOT READ class.2: INPUT/OUTPUT ERROR");
    EXPECT_EQ(t.app.storage.current_class, 1);
    EXPECT_TRUE(record_bytes(t.app.storage.record) == record_bytes(edited));
    EXPECT_EQ(shell::active_handler(t.app), grid::class_selection_handler);
    EXPECT_TRUE(holds_record(t.file("class.1"), edited));
    EXPECT_TRUE(t.file("class.2") == class_2);
    t.keys({KEY_ENTER});
  }
  t.data.faults.clear();
  t.keys({KEY_ENTER});
  EXPECT_EQ(t.app.storage.current_class, 2);
  EXPECT_STREQ(t.app.storage.record.names[1],
               class_2.c_str() + offsetof(storage::ClassRecord, names[1]));
  EXPECT_EQ(shell::active_handler(t.app), grid::grid_handler);
}

void choose_print_entry(TestApp& t, int entry) {
  t.key(KEY_F4);
  while (t.app.print.selected_report != entry) t.key(KEY_DOWN);
  t.key(KEY_ENTER);
}

// Every way of visiting other classes from class 1 (edited) meets a class
// file that cannot be read: the visit ends saying which and why, in
// the class it came from where that one reads, and the unread file is never
// written. Where the visit writes nothing itself, the next save writes
// nothing but the class it ends in.
TEST(FaultInjection, AClassThatCannotBeReadEndsAVisitOfOtherClassesWithNothingLost) {
  const struct {
    const char* name;
    std::function<void(TestApp&)> visit;
    const char* unreadable;
    int after;  // reads of the file that still pass
    int ends_in;
    Handler active;
    bool visit_writes = false;  // sorts and saves each class before the unread one
  } cases[] = {
      {"all class averages",
       [](TestApp& t) { choose_print_entry(t, print::ENTRY_ALL_CLASS_AVERAGES); }, "class.3", 0, 1,
       grid::grid_handler},
      {"auto grade posting",
       [](TestApp& t) { choose_print_entry(t, print::ENTRY_AUTO_GRADE_POSTING); }, "class.3", 0, 1,
       grid::grid_handler, true},
      {"low averages of all classes",
       [](TestApp& t) {
         choose_print_entry(t, print::ENTRY_LOW_ALL_CLASSES);
         t.key(KEY_ENTER);
       },
       "class.3", 0, 1, grid::grid_handler},
      {"report card", [](TestApp& t) { choose_print_entry(t, print::ENTRY_REPORT_CARD); },
       "class.3", 0, 1, grid::grid_handler},
      {"all report cards", [](TestApp& t) { choose_print_entry(t, print::ENTRY_ALL_REPORT_CARDS); },
       "class.3", 0, 1, grid::grid_handler},
      {"copy roster to the class",
       [](TestApp& t) {
         t.keys({KEY_F2, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_DOWN, KEY_ENTER});
       },
       "class.2", 0, 1, utilities::copy_roster_handler},
      {"combine the class's averages",
       [](TestApp& t) {
         t.keys({KEY_F2, KEY_UP, KEY_ENTER, KEY_DOWN, KEY_ENTER});
       },
       "class.2", 0, 1, utilities::combine_handler},
      // The save of class 1 before the visit reads past its record once. No
      // column may go into class 2, which stays current as it is on disk.
      {"combine, class 1 unreadable on the way back",
       [](TestApp& t) {
         t.keys({KEY_F2, KEY_UP, KEY_ENTER, KEY_DOWN, KEY_ENTER});
       },
       "class.1", 1, 2, utilities::combine_handler},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditedDisk disk;
    TestApp& t = disk.t;
    const storage::ClassRecord edited = t.app.storage.record;
    const std::map<std::string, std::string> before = data_files(t.dir());
    fail_reads_of(t, c.unreadable, true, c.after);
    c.visit(t);
    EXPECT_EQ(message_line(t), "CANNOT READ " + std::string(c.unreadable) + ": INPUT/OUTPUT ERROR");
    EXPECT_EQ(t.app.storage.current_class, c.ends_in);
    EXPECT_EQ(shell::active_handler(t.app), c.active);
    // The class it ends in holds its file's content (its name as clsdir has
    // it): class 1 as saved before the visit, another class as it was.
    const std::string current = class_file(c.ends_in);
    storage::ClassRecord expected_record = edited;
    if (c.ends_in != 1) {
      std::memcpy(&expected_record, before.at(current).data(), sizeof expected_record);
      std::memcpy(expected_record.names[0], t.app.storage.record.names[0],
                  sizeof expected_record.names[0]);
    }
    if (!c.visit_writes) {
      EXPECT_TRUE(record_bytes(t.app.storage.record) == record_bytes(expected_record));
    }
    t.data.faults.clear();
    EXPECT_EQ(grid::save_class(t.app), 0);
    std::map<std::string, std::string> expected = before;
    expected["class.1"] = record_bytes(edited);
    expected[current] = record_bytes(expected_record);
    EXPECT_TRUE(t.file(c.unreadable) == expected.at(c.unreadable));
    if (!c.visit_writes) {
      // The history log only grows with each step; the data files are what
      // the visit must leave as they were.
      std::map<std::string, std::string> after = data_files(t.dir());
      after.erase("history");
      expected.erase("history");
      EXPECT_TRUE(after == expected);
    }
  }
}

// What a session showed before it was killed: the grades on screen and the
// message line.
struct KilledSession {
  storage::ClassRecord shown{};
  std::string message;
  bool fault_hit = false;
};

// Runs the session in a child process that SIGKILLs itself when it is done,
// as a crash would end it. What it showed comes back through a pipe.
KilledSession run_and_kill(const std::function<KilledSession()>& session) {
  const testing_support::ChildOutcome child = testing_support::run_in_child(
      [&] {
        const KilledSession shown = session();
        return std::string(reinterpret_cast<const char*>(&shown.shown), sizeof shown.shown) +
               char(shown.fault_hit) + shown.message;
      },
      true);
  KilledSession shown;
  const std::string& bytes = child.output;
  if (!WIFSIGNALED(child.status) || WTERMSIG(child.status) != SIGKILL ||
      bytes.size() <= sizeof shown.shown) {
    return shown;
  }
  std::memcpy(&shown.shown, bytes.data(), sizeof shown.shown);
  shown.fault_hit = bytes[sizeof shown.shown] != 0;
  shown.message = bytes.substr(sizeof shown.shown + 1);
  return shown;
}

}  // namespace

// Every file operation of a journaled session's save (with the journal's
// checkpoint after it), start-up backup and journal append, failed in turn
// (once, or for good) with each error a disk gives; the program is killed
// right after, the fault still set. At the next start, after Y, the class
// file holds every grade the screen showed, or the screen said that the
// edits were not protected.
TEST(FaultInjection, EveryFailedOperationOfASaveBackupOrJournalAppendLosesNoEditUntold) {
  struct Operation {
    const char* name;
    bool typed_under_fault;  // the grade is typed while the fault is set
    std::function<void(TestApp&)> run;
  };
  const Operation operations[] = {
      {"journal append", true,
       [](TestApp& t) {
         t.keys({"77", KEY_DOWN});
       }},
      {"save and checkpoint", false,
       [](TestApp& t) {
         t.keys({KEY_F3, KEY_DOWN, KEY_ENTER});
       }},
      {"start-up backup", false,
       [](TestApp& t) {
         storage::back_up_data(t.data, {2026, 12, 22, 9, 30, 5});
       }},
  };
  const Call calls[] = {Call::open,   Call::read,           Call::write,  Call::flush,
                        Call::rename, Call::make_directory, Call::unlink, Call::link};
  for (const Operation& operation : operations) {
    int tried = 0;
    int lost = 0;
    int told = 0;
    for (const Call call : calls) {
      for (const int error : {ENOSPC, EIO, EROFS}) {
        for (const bool persistent : {false, true}) {
          for (int after = 0;; ++after) {
            TempDir dir;
            testing_support::write_sample_disk(dir.path());
            const KilledSession killed = run_and_kill([&] {
              TestApp t(dir.path());
              t.data.room_per_reservation = 1;  // every journal entry needs room
              t.keep_journal();
              t.start();
              t.keys({"8", KEY_DOWN});
              if (!operation.typed_under_fault) t.keys({"77", KEY_DOWN});
              t.data.faults.push_back({call, "", after, persistent, error});
              KilledSession shown;
              // Class 1's grades as the screen showed them last.
              if (!operation.typed_under_fault) shown.shown = t.app.storage.record;
              operation.run(t);
              if (operation.typed_under_fault) shown.shown = t.app.storage.record;
              shown.fault_hit = t.data.faults.front().seen > after;
              shown.message = message_line(t);
              return shown;
            });
            if (!killed.fault_hit) break;
            ++tried;
            TestApp next(dir.path());
            next.keep_journal();
            next.start_answering({"y"});
            if (holds_record(next.file(class_file(1)), killed.shown)) continue;
            ++lost;
            if (killed.message.starts_with("EDITS NOT PROTECTED")) {
              ++told;
              continue;
            }
            ADD_FAILURE() << operation.name << ", call " << static_cast<int>(call) << " number "
                          << after + 1 << " failing " << (persistent ? "for good" : "once")
                          << " with " << std::strerror(error)
                          << ": class.1 lacks a grade shown, and the screen said '"
                          << killed.message << "'";
          }
        }
      }
    }
    std::printf(
        "%s faults, killed right after: tried %d, survived %d, lost %d (%d of them told "
        "on the screen)\n",
        operation.name, tried, tried - lost, lost, told);
    EXPECT_GT(tried, 0) << operation.name;
  }
}
