// The edit journal: its byte format read back up to the first damage, the
// live journal that follows every key and each save, and the recovery of an
// interrupted run at the next start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "storage/class_files.h"
#include "storage/crc32c.h"
#include "storage/edit_journal.h"
#include "storage/journal_format.h"
#include "storage/journal_recovery.h"
#include "support/sample_disk.h"
#include "support/test_app.h"

namespace {

namespace fs = std::filesystem;
using storage::JournalState;
using testing_support::Keys;
using testing_support::TempDir;
using testing_support::TestApp;

constexpr const char* RESTORE_QUESTION = "UNSAVED EDITS FOUND. RESTORE THEM? (Y/N)";
constexpr const char* NOT_MATCHING = "EDITS DID NOT MATCH FILES, KEPT IN BACKUPS";
const int CLASS_1 = storage::journal_file_of_class(1);

std::string bytes_of(const void* data, std::size_t size) {
  return std::string(static_cast<const char*>(data), size);
}

std::string message_line(const TestApp& t) {
  const std::string text = t.text_at(0, 4, 44);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

bool was_shown(const TestApp& t, const std::string& text) {
  for (const std::string& m : t.terminal.messages) {
    if (m == text) return true;
  }
  return false;
}

// The journals set aside in backups/.
std::vector<std::string> set_aside(const TempDir& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir.file("backups"), ec), end; !ec && it != end; ++it) {
    const std::string name = it->path().filename().string();
    if (name.starts_with("journal-")) names.push_back(name);
  }
  return names;
}

// The data files (not the journal, the lock or the backups) and their bytes.
std::map<std::string, std::string> data_files(const TempDir& dir) {
  std::map<std::string, std::string> files;
  for (int f = 0; f < storage::JOURNAL_FILES; ++f) {
    const std::string name = storage::journal_file_name(f);
    if (dir.exists(name)) files[name] = dir.read(name);
  }
  return files;
}

// A sample disk with a run that typed into class 1 and was interrupted:
// the program is gone without a quit, its journal left behind. Returns the
// record as the run held it.
storage::ClassRecord interrupted_run(const TempDir& dir, const std::vector<Keys>& keys) {
  TestApp t(dir.path());
  t.keep_journal();
  t.start();
  for (const Keys& k : keys) t.keys({k});
  return t.app.storage.record;
}

const std::vector<Keys> TYPING = {"9", "3", KEY_DOWN, "A-", KEY_LEFT, "Quinn"};

// ---------------------------------------------------------------- format

TEST(JournalFormat, Crc32cOfTheCheckString) {
  EXPECT_EQ(storage::crc32c("123456789", 9), 0xE3069283u);
  // Continued in pieces, as the entries are checked.
  EXPECT_EQ(storage::crc32c("56789", 5, storage::crc32c("1234", 4)), 0xE3069283u);
}

// A journal of three keys' entries, damaged in every way the disk or a stray
// write can: it is read up to the entry before the first damage, and a
// key's changes to several files come back together or not at all.
TEST(JournalFormat, EntriesAreReadUpToTheFirstDamage) {
  storage::Fingerprints begun_on{};
  begun_on[CLASS_1] = {0x12345678, 17068};
  const std::string header = storage::journal_header(begun_on);
  ASSERT_EQ(header.size(), storage::JOURNAL_HEADER_SIZE);
  const std::uint32_t chain = storage::journal_chain(header);
  const std::string record(storage::RECORD_SIZE, 'r');
  const std::string names(storage::CLASS_DIRECTORY_SIZE, 'n');
  struct Range {
    int file;
    std::size_t offset;
    std::string bytes;
  };
  auto entry_of = [&](std::uint32_t chain_of, std::uint32_t sequence,
                      const std::vector<Range>& ranges) {
    std::string out;
    storage::JournalEntryWriter entry(out, chain_of, sequence);
    for (const Range& r : ranges) entry.add(r.file, r.offset, r.bytes.data(), r.bytes.size());
    entry.end();
    return out;
  };
  const std::string first = header + entry_of(chain, 1, {{CLASS_1, 0, record}});
  const std::string second =
      first +
      entry_of(chain, 2, {{CLASS_1, 3581, "85"}, {storage::JOURNAL_CLASS_DIRECTORY, 0, names}});
  const std::string journal =
      second + entry_of(chain, 3, {{storage::JOURNAL_CLASS_DIRECTORY, 21, "Biology"}});

  const storage::ReadJournal whole = storage::read_journal(journal);
  ASSERT_TRUE(whole.header_good);
  EXPECT_EQ(whole.begun_on, begun_on);
  ASSERT_EQ(whole.entries.size(), 3u);
  EXPECT_EQ(whole.good_size, journal.size());
  const storage::JournalImages images = storage::replayed_images(whole);
  std::string patched = record;
  patched.replace(3581, 2, "85");
  std::string renamed = names;
  renamed.replace(21, 7, "Biology");
  EXPECT_EQ(images[CLASS_1], patched);
  EXPECT_EQ(images[storage::JOURNAL_CLASS_DIRECTORY], renamed);
  EXPECT_FALSE(images[storage::JOURNAL_DISK_EQUIVALENTS].has_value());

  struct Damage {
    const char* what;
    std::string bytes;
    std::size_t good;
  };
  std::vector<Damage> damages = {
      {"a byte flipped in the second entry",
       first + char(journal[first.size()] ^ 1) + journal.substr(first.size() + 1), 1},
      {"the second entry's sequence number repeated",
       first + entry_of(chain, 1, {{CLASS_1, 3581, "85"}}), 1},
      {"a first range of a file that is not its whole image",
       second + entry_of(chain, 3, {{storage::JOURNAL_DISK_EQUIVALENTS, 0, "x"}}), 2},
      {"a file number beyond the data files",
       second + entry_of(chain, 3, {{storage::JOURNAL_FILES, 0, "x"}}), 2},
      {"bytes beyond the file's image",
       second + entry_of(chain, 3, {{CLASS_1, storage::RECORD_SIZE - 1, "xy"}}), 2},
      {"an entry of a journal with another header",
       second + entry_of(chain + 1, 3, {{CLASS_1, 0, "x"}}), 2},
      {"zeros after the second entry", second + std::string(4096, '\0'), 2},
  };
  // Cut short anywhere in the second entry (between its two ranges too) or
  // in the third.
  for (std::size_t end = first.size() + 1; end < journal.size(); end += 53) {
    if (end != second.size()) {
      damages.push_back({"cut short", journal.substr(0, end), end < second.size() ? 1u : 2u});
    }
  }
  for (const Damage& d : damages) {
    SCOPED_TRACE(std::string(d.what) + ", " + std::to_string(d.bytes.size()) + " bytes");
    const storage::ReadJournal read = storage::read_journal(d.bytes);
    ASSERT_TRUE(read.header_good);
    EXPECT_EQ(read.entries.size(), d.good);
    EXPECT_EQ(read.good_size, d.good == 1 ? first.size() : second.size());
    const storage::JournalImages replayed = storage::replayed_images(read);
    EXPECT_EQ(replayed[CLASS_1], d.good == 1 ? record : patched);
    EXPECT_EQ(replayed[storage::JOURNAL_CLASS_DIRECTORY].has_value(), d.good == 2);
  }

  for (const std::string& bad_header :
       {std::string(), header.substr(0, 100), std::string(header.size(), '\0'),
        char(header[0] ^ 0x20) + journal.substr(1),
        journal.substr(0, 20) + char(journal[20] ^ 1) + journal.substr(21)}) {
    const storage::ReadJournal read = storage::read_journal(bad_header);
    EXPECT_FALSE(read.header_good);
    EXPECT_TRUE(read.entries.empty());
  }
}

// ---------------------------------------------------------- live journal

// After every key the journal, replayed, gives what the program holds; a
// key is one write at most and never waits for a flush.
TEST(EditJournal, AfterEveryKeyTheJournalReplaysToWhatTheProgramHolds) {
  TempDir dir;
  testing_support::write_sample_disk(dir.path());
  TestApp t(dir.path());
  t.keep_journal();
  t.start();
  EXPECT_EQ(storage::check_journal(t.data).state, JournalState::in_files);
  const std::vector<Keys> script = {"7",      "5",      KEY_DOWN, "A",    KEY_DEL,  KEY_RIGHT,
                                    "X",      KEY_LEFT, KEY_LEFT, "Zed",  KEY_HOME, KEY_UP,
                                    KEY_UP,   "Pre",    KEY_F8,   KEY_F8, KEY_F2,   KEY_DOWN,
                                    KEY_DOWN, KEY_DOWN, KEY_ENTER};
  for (const Keys& k : script) {
    for (const char c : k.text) {
      SCOPED_TRACE("after key " + std::to_string(static_cast<int>(static_cast<unsigned char>(c))));
      const int writes = t.data.write_calls;
      const int flushes = t.data.flushes_here;
      t.key(static_cast<KeyCode>(static_cast<unsigned char>(c)));
      EXPECT_LE(t.data.write_calls - writes, 1);
      EXPECT_EQ(t.data.flushes_here, flushes);

      const storage::JournalCheck check = storage::check_journal(t.data);
      ASSERT_EQ(check.state, JournalState::unsaved);
      ASSERT_TRUE(check.images[CLASS_1].has_value());
      EXPECT_TRUE(*check.images[CLASS_1] == bytes_of(&t.app.storage.record, storage::RECORD_SIZE));
      const auto& names = check.images[storage::JOURNAL_CLASS_DIRECTORY];
      if (names) {
        EXPECT_TRUE(*names == bytes_of(&t.app.storage.directory, storage::CLASS_DIRECTORY_SIZE));
      }
    }
  }
}

// A save drops the entries of the file it wrote and keeps the others; a
// quit that saved everything leaves no journal.
TEST(EditJournal, EachSaveDropsWhatItCoversAndAQuitLeavesNoJournal) {
  TempDir dir;
  testing_support::write_sample_disk(dir.path());
  TestApp t(dir.path());
  storage::EditJournal& journal = t.keep_journal();
  t.start();
  // A grade in class 1, the class's name (clsdir too), then class 2.
  t.keys({"8", KEY_LEFT, KEY_UP, KEY_UP, "Geometry", KEY_ENTER});
  t.keys({KEY_F3, KEY_DOWN, KEY_ENTER});
  ASSERT_EQ(t.app.storage.current_class, 2);
  storage::JournalCheck check = storage::check_journal(t.data);
  EXPECT_EQ(check.state, JournalState::unsaved);
  EXPECT_FALSE(check.images[CLASS_1].has_value());
  ASSERT_TRUE(check.images[storage::JOURNAL_CLASS_DIRECTORY].has_value());
  EXPECT_EQ(check.images[storage::JOURNAL_CLASS_DIRECTORY]->substr(0, 8), "Geometry");
  std::string journal_bytes;
  ASSERT_EQ(t.data.read_whole(storage::JOURNAL_FILE, journal_bytes, 1 << 20).status,
            storage::DataDirectory::ReadStatus::ok);
  const storage::ReadJournal read = storage::read_journal(journal_bytes);
  for (const storage::JournalEntry& e : read.entries) {
    for (const storage::JournalRange& r : e.ranges) EXPECT_NE(r.file, CLASS_1);
  }

  t.keys({"6", KEY_ESC, "y"});
  ASSERT_TRUE(t.app.shell.quit_confirmed);
  journal.finish();
  EXPECT_EQ(t.data.kind_of(storage::JOURNAL_FILE), storage::DataDirectory::EntryKind::none);
  // The run ended normally: the files are exactly those of a run without
  // a journal.
  TempDir plain;
  testing_support::write_sample_disk(plain.path());
  {
    TestApp p(plain.path());
    p.start();
    p.keys({"8", KEY_LEFT, KEY_UP, KEY_UP, "Geometry", KEY_ENTER});
    p.keys({KEY_F3, KEY_DOWN, KEY_ENTER});
    p.keys({"6", KEY_ESC, "y"});
  }
  EXPECT_EQ(data_files(dir), data_files(plain));
}

// The journal is flushed by a thread of its own within a second of the
// first entry that waits, while the keys themselves never flush.
TEST(EditJournal, ATypedKeyIsOnDiskWithinASecondWithoutTheKeyWaiting) {
  TempDir dir;
  testing_support::write_sample_disk(dir.path());
  TestApp t(dir.path());
  t.keep_journal(storage::JOURNAL_SYNC_DELAY);
  t.start();
  const int flushes = t.data.flushes_here;
  const auto typed = std::chrono::steady_clock::now();
  for (const char* k : {"1", "2", "3"}) t.keys({k, KEY_DOWN});
  EXPECT_EQ(t.data.flushes_here, flushes);
  while (t.data.flushes_elsewhere == 0 &&
         std::chrono::steady_clock::now() - typed < std::chrono::seconds(2)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(t.data.flushes_elsewhere, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - typed, std::chrono::seconds(1));
}

// ---------------------------------------------------------------- recovery

// Y restores the edits, N sets the journal aside in backups/; other keys
// are ignored until one of them comes.
// A class whose saves keep failing can be left after the second try; its
// edits stay in the journal, the quit keeps the journal, and the next start
// offers them again.
TEST(EditJournal, AClassLeftUnsavedKeepsItsEditsForTheNextStart) {
  TempDir dir;
  testing_support::write_sample_disk(dir.path());
  const std::string class_1 = dir.read("class.1");
  storage::ClassRecord typed;
  {
    TestApp t(dir.path());
    t.keep_journal();
    t.start();
    for (const Keys& k : TYPING) t.keys({k});
    typed = t.app.storage.record;
    using Call = testing_support::FaultyDataDirectory::Call;
    t.data.faults.push_back({Call::rename, ".class.1.tmp", 0, true, EIO});
    t.keys({KEY_F3, KEY_DOWN, KEY_ENTER});  // the save fails: class 1 stays
    EXPECT_EQ(t.app.storage.current_class, 1);
    t.keys({KEY_ENTER, "y"});  // fails again; leave it anyway
    EXPECT_EQ(t.app.storage.current_class, 2);
    t.keys({KEY_ESC, "y"});
    EXPECT_TRUE(t.app.shell.quit_confirmed);
    t.journal->finish();
    EXPECT_TRUE(t.journal->has_unsaved_edits());
  }
  EXPECT_EQ(dir.read("class.1"), class_1);
  TestApp next(dir.path());
  next.keep_journal();
  next.start_answering({"y"});
  EXPECT_TRUE(was_shown(next, RESTORE_QUESTION));
  EXPECT_TRUE(dir.read("class.1") == bytes_of(&typed, sizeof typed));
}

TEST(JournalRecovery, TheRestoreQuestionAtTheNextStart) {
  struct Case {
    const char* what;
    std::vector<Keys> answers;
    bool restored;
  };
  const std::vector<Case> cases = {
      {"y", {"y"}, true},
      {"other keys, then Y", {"x", KEY_ENTER, KEY_ESC, KEY_F3, "Y"}, true},
      {"n", {"n"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testing_support::write_sample_disk(dir.path());
    const std::map<std::string, std::string> before = data_files(dir);
    const storage::ClassRecord typed = interrupted_run(dir, TYPING);

    TestApp t(dir.path());
    t.keep_journal();
    t.start_answering(c.answers);
    EXPECT_TRUE(was_shown(t, RESTORE_QUESTION));
    EXPECT_TRUE(t.at_grid());
    EXPECT_EQ(t.app.storage.current_class, 1);
    const std::string class_1 = dir.read("class.1");
    if (c.restored) {
      EXPECT_TRUE(class_1 == bytes_of(&typed, sizeof typed));
      EXPECT_TRUE(std::memcmp(&t.app.storage.record, &typed, sizeof typed) == 0);
      EXPECT_TRUE(set_aside(dir).empty());
    } else {
      EXPECT_EQ(data_files(dir), before);
      EXPECT_EQ(set_aside(dir).size(), 1u);
    }
    // This run's journal is a fresh one, with nothing to restore.
    EXPECT_EQ(storage::check_journal(t.data).state, JournalState::in_files);
    // The answer is a line of the history.
    const std::string history = dir.read("history");
    EXPECT_NE(history.find(c.restored ? "\trecovery Y: the journal's edits were applied\t"
                                      : "\trecovery N: journal kept as backups/journal-"),
              std::string::npos)
        << history;
  }
}

// A journal cut short, or followed by a long run of zeros, gives back every
// key up to its last good entry.
TEST(JournalRecovery, ATornJournalIsReplayedUpToItsLastGoodEntry) {
  TempDir dir;
  testing_support::write_sample_disk(dir.path());
  const std::map<std::string, std::string> before = data_files(dir);
  const std::vector<Keys> three_cells = {"1", KEY_DOWN, "2", KEY_DOWN, "3"};
  interrupted_run(dir, three_cells);
  const std::string journal = dir.read(storage::JOURNAL_FILE);
  const std::size_t last_entry = 6 + 6 + 1 + 4;  // head, range head, a character, CRC

  struct Tear {
    std::string bytes;
    const char* third_cell;  // what the third student's first grade starts with
  };
  std::vector<Tear> tears;
  for (std::size_t cut = 1; cut <= last_entry; ++cut) {
    tears.push_back({journal.substr(0, journal.size() - cut), nullptr});
  }
  tears.push_back({journal + std::string(1 << 20, '\0'), "3"});
  for (const Tear& tear : tears) {
    SCOPED_TRACE(std::to_string(tear.bytes.size()) + " bytes");
    for (const auto& [name, bytes] : before) dir.write(name, bytes);
    dir.write(storage::JOURNAL_FILE, tear.bytes);
    TestApp t(dir.path());
    t.keep_journal();
    t.start_answering({"y"});
    const storage::ClassRecord& r = t.app.storage.record;
    EXPECT_EQ(r.cells[1][1][0], '1');
    EXPECT_EQ(r.cells[1][2][0], '2');
    const storage::ClassRecord old = [&] {
      storage::ClassRecord o;
      std::memcpy(&o, before.at("class.1").data(), sizeof o);
      return o;
    }();
    EXPECT_EQ(r.cells[1][3][0], tear.third_cell ? tear.third_cell[0] : old.cells[1][3][0]);
  }
}

// Files that changed since the journal was begun (a snapshot copied back,
// an edit by hand) are never overwritten with it: the journal goes into
// backups/ and the grid says so.
TEST(JournalRecovery, AJournalThatDoesNotMatchTheFilesIsKeptInBackups) {
  TempDir dir;
  testing_support::write_sample_disk(dir.path());
  interrupted_run(dir, TYPING);
  std::string changed = dir.read("class.1");
  changed[200] ^= 1;
  dir.write("class.1", changed);
  const std::map<std::string, std::string> before = data_files(dir);

  TestApp t(dir.path());
  t.keep_journal();
  t.start();
  EXPECT_FALSE(was_shown(t, RESTORE_QUESTION));
  EXPECT_EQ(message_line(t), NOT_MATCHING);
  EXPECT_EQ(data_files(dir), before);
  EXPECT_EQ(set_aside(dir).size(), 1u);
  EXPECT_EQ(storage::check_journal(t.data).state, JournalState::in_files);
}

// Whatever lies in the journal's place, start-up goes on: nothing is
// replayed, and anything that could hold edits is set aside with the note.
TEST(JournalRecovery, WhatIsNoJournalIsNeverReplayed) {
  std::mt19937 random(12);
  std::string noise(5000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  struct Odd {
    const char* what;
    std::function<void(const TempDir&)> make;
    bool set_aside;
  };
  const std::vector<Odd> odds = {
      {"an empty file", [](const TempDir& d) { d.write("journal", ""); }, false},
      {"zeros", [](const TempDir& d) { d.write("journal", std::string(4096, '\0')); }, true},
      {"random bytes", [&](const TempDir& d) { d.write("journal", noise); }, true},
      {"a header cut short",
       [](const TempDir& d) { d.write("journal", storage::journal_header({}).substr(0, 100)); },
       true},
      {"a huge file",
       [](const TempDir& d) {
         d.write("journal", "");
         fs::resize_file(d.file("journal"), std::uintmax_t{200} << 20);
       },
       true},
      {"a folder", [](const TempDir& d) { fs::create_directory(d.file("journal")); }, true},
      {"a link to a class file",
       [](const TempDir& d) { fs::create_symlink("class.1", d.file("journal")); }, true},
      {"a FIFO", [](const TempDir& d) { ::mkfifo(d.file("journal").c_str(), 0600); }, true},
  };
  for (const Odd& odd : odds) {
    SCOPED_TRACE(odd.what);
    TempDir dir;
    testing_support::write_sample_disk(dir.path());
    const std::map<std::string, std::string> before = data_files(dir);
    odd.make(dir);
    TestApp t(dir.path());
    t.keep_journal();
    t.start();
    EXPECT_FALSE(was_shown(t, RESTORE_QUESTION));
    EXPECT_TRUE(t.at_grid());
    EXPECT_EQ(data_files(dir), before);
    EXPECT_EQ(message_line(t) == NOT_MATCHING, odd.set_aside);
    EXPECT_EQ(set_aside(dir).size(), odd.set_aside ? 1u : 0u);
    EXPECT_EQ(storage::check_journal(t.data).state, JournalState::in_files);
  }
}

}  // namespace
