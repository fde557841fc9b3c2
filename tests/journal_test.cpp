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

#include "shell/shell_state.h"
#include "storage/class_files.h"
#include "storage/crc32c.h"
#include "storage/edit_journal.h"
#include "storage/journal_format.h"
#include "storage/journal_recovery.h"
#include "storage/storage_state.h"
#include "storage/unprotected_edits.h"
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

std::string class_file_name(int n) {
  char name[16];
  storage::class_file_name(n, name);
  return name;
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

  // What a crash leaves (a torn tail) counts no damaged entry; anything
  // else counts the bad entry and each good one found after it.
  struct Damage {
    const char* what;
    std::string bytes;
    std::size_t good;
    std::size_t damaged;
  };
  const std::string third = journal.substr(second.size());
  std::vector<Damage> damages = {
      {"a byte flipped in the second entry",
       first + char(journal[first.size()] ^ 1) + journal.substr(first.size() + 1), 1, 2},
      {"a byte flipped in the second entry's count of ranges",
       first + journal.substr(first.size(), 4) + char(journal[first.size() + 4] ^ 8) +
           journal.substr(first.size() + 5),
       1, 2},
      {"a byte flipped in the last entry's bytes",
       second + third.substr(0, 14) + char(third[14] ^ 1) + third.substr(15), 2, 1},
      {"the second entry's sequence number repeated",
       first + entry_of(chain, 1, {{CLASS_1, 3581, "85"}}), 1, 1},
      {"a first range of a file that is not its whole image",
       second + entry_of(chain, 3, {{storage::JOURNAL_DISK_EQUIVALENTS, 0, "x"}}), 2, 1},
      {"a file number beyond the data files",
       second + entry_of(chain, 3, {{storage::JOURNAL_FILES, 0, "x"}}), 2, 1},
      {"bytes beyond the file's image",
       second + entry_of(chain, 3, {{CLASS_1, storage::RECORD_SIZE - 1, "xy"}}), 2, 1},
      {"an entry of a journal with another header",
       second + entry_of(chain + 1, 3, {{CLASS_1, 0, "x"}}), 2, 1},
      {"zeros after the second entry", second + std::string(4096, '\0'), 2, 0},
      {"the last entry's end zeros, then more zeros",
       second + third.substr(0, 9) + std::string(4096, '\0'), 2, 0},
      {"garbage after the zeros that follow the second entry",
       second + std::string(64, '\0') + "garbage", 2, 1},
  };
  // Cut short anywhere in the second entry (between its two ranges too) or
  // in the third.
  for (std::size_t end = first.size() + 1; end < journal.size(); end += 53) {
    if (end != second.size()) {
      damages.push_back({"cut short", journal.substr(0, end), end < second.size() ? 1u : 2u, 0});
    }
  }
  for (const Damage& d : damages) {
    SCOPED_TRACE(std::string(d.what) + ", " + std::to_string(d.bytes.size()) + " bytes");
    const storage::ReadJournal read = storage::read_journal(d.bytes);
    ASSERT_TRUE(read.header_good);
    EXPECT_EQ(read.entries.size(), d.good);
    EXPECT_EQ(read.damaged_entries, d.damaged);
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

// The disk filling before the start, while typing, during a save (the
// checkpoint after it) and during the quit, on both ways of appending. After
// each the message line and the journal on disk agree: either the journal
// replays to what the program holds, or the line says the edits are not
// protected. Once there is room again the next key writes the journal
// whole, the note goes, and a crash then loses nothing that was shown.
TEST(EditJournal, ADiskFullIsToldAndEveryEditShownComesBackOnceThereIsRoom) {
  using Call = testing_support::FaultyDataDirectory::Call;
  const auto fill = [](TestApp& t) {
    t.data.disk_full = true;
    t.data.reported_free_space = 0;
  };
  const auto free = [](TestApp& t) {
    t.data.disk_full = false;
    t.data.reported_free_space.reset();
    t.data.faults.clear();
  };
  struct Moment {
    const char* what;
    std::function<void(TestApp&)> before_start;
    std::function<void(TestApp&)> run;  // the fault and the keys under it
    const char* shown;                  // on the message line after them
    bool asked = false;                 // shown as a question, answered N
  };
  const std::vector<Moment> moments = {
      {"full before the start", fill, [](TestApp& t) { t.keys({"77"}); },
       storage::EDITS_NOT_PROTECTED_DISK_FULL},
      {"full while typing", nullptr,
       [&](TestApp& t) {
         t.keys({"8", KEY_DOWN});
         fill(t);
         t.keys({"7"});
       },
       storage::EDITS_NOT_PROTECTED_DISK_FULL},
      {"full at the save's checkpoint", nullptr,
       [](TestApp& t) {
         t.keys({"8", KEY_DOWN});
         t.data.faults.push_back({Call::write, ".journal.tmp", 0, true, ENOSPC});
         t.keys({KEY_F3, KEY_DOWN, KEY_ENTER, "5"});
       },
       storage::EDITS_NOT_PROTECTED},
      {"full during the save itself: the journal still holds the edits", nullptr,
       [&](TestApp& t) {
         t.keys({"8", KEY_DOWN});
         fill(t);
         t.keys({KEY_F3, KEY_DOWN, KEY_ENTER, KEY_ESC, KEY_DOWN});
       },
       ""},
      {"full at the quit", nullptr,
       [&](TestApp& t) {
         t.keys({"8", KEY_DOWN});
         fill(t);
         t.keys({KEY_ESC, "y", "n"});
       },
       "NOT ALL SAVED! QUIT ANYWAY? (Y/N)", true},
      {"full while typing, then the quit", nullptr,
       [&](TestApp& t) {
         t.keys({"8", KEY_DOWN});
         fill(t);
         t.keys({"7", KEY_ESC, "y", "n"});
       },
       "NOT SAVED, EDITS WOULD BE LOST! QUIT? (Y/N)", true},
      {"full while typing, then leaving the class after two failed saves", nullptr,
       [&](TestApp& t) {
         t.keys({"8", KEY_DOWN});
         fill(t);
         t.keys({"7", KEY_F3, KEY_DOWN, KEY_ENTER, KEY_ENTER, "n"});
       },
       "NOT SAVED, EDITS WOULD BE LOST! LEAVE? (Y/N)", true},
  };
  for (const bool mapped : {true, false}) {
    for (const Moment& m : moments) {
      SCOPED_TRACE(std::string(m.what) + (mapped ? ", mapped appends" : ", written appends"));
      TempDir dir;
      testing_support::write_sample_disk(dir.path());
      storage::ClassRecord shown{};
      int shown_class = 0;
      {
        TestApp t(dir.path());
        t.data.room_per_reservation = 1;
        t.data.map_appends = mapped;
        t.keep_journal();
        if (m.before_start) m.before_start(t);
        t.start();
        m.run(t);
        EXPECT_EQ(m.asked ? t.terminal.messages.back() : message_line(t), m.shown);
        const bool kept = t.journal->unsaved_edits_kept();
        EXPECT_EQ(kept, std::string(m.shown).find("NOT PROTECTED") == std::string::npos &&
                            std::string(m.shown).find("LOST") == std::string::npos);
        if (kept) {
          const storage::JournalCheck check = storage::check_journal(t.data);
          ASSERT_TRUE(check.images[storage::journal_file_of_class(t.app.storage.current_class)]);
        }
        free(t);
        t.keys({KEY_DOWN, KEY_UP});
        EXPECT_EQ(message_line(t), "");
        EXPECT_TRUE(t.journal->unsaved_edits_kept());
        shown = t.app.storage.record;
        shown_class = t.app.storage.current_class;
      }  // the program is gone without a quit
      TestApp next(dir.path());
      next.keep_journal();
      next.start_answering({"y"});
      EXPECT_TRUE(message_line(next).starts_with("RESTORED "));
      EXPECT_TRUE(dir.read(class_file_name(shown_class)) == bytes_of(&shown, sizeof shown));
    }
  }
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
  // One entry for each key that changed something.
  const std::string restored_note = "RESTORED 9 EDITS";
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
      EXPECT_EQ(message_line(t), restored_note);
    } else {
      EXPECT_EQ(data_files(dir), before);
      EXPECT_EQ(set_aside(dir).size(), 1u);
      EXPECT_EQ(message_line(t), "EDITS KEPT IN BACKUPS");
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

// A restore that cannot write the files (a full disk) keeps the journal:
// the teacher may try again, or stop, and the next start asks again. Where
// the journal cannot be moved into backups/ (N, or files that do not
// match), the note says it stayed, and it is still there.
TEST(JournalRecovery, AFailedRestoreOrMoveLeavesTheJournalAndSaysSo) {
  using Call = testing_support::FaultyDataDirectory::Call;
  constexpr const char* RETRY = "NOT RESTORED, DISK MAY BE FULL. RETRY? (Y/N)";
  struct Case {
    const char* what;
    std::vector<testing_support::FaultyDataDirectory::CallFault> faults;
    std::vector<Keys> answers;
    bool started;
    const char* note;  // when started
  };
  const std::vector<Case> cases = {
      {"the disk full once, then Y again",
       {{Call::write, "", 0, false, ENOSPC}},
       {"y", "y"},
       true,
       "RESTORED 9 EDITS"},
      {"the disk full for good, then N",
       {{Call::write, "", 0, true, ENOSPC}},
       {"y", "n"},
       false,
       nullptr},
      {"N, and backups/ cannot be made",
       {{Call::make_directory, "backups", 0, true, ENOSPC}},
       {"n"},
       true,
       "EDITS NOT RESTORED, LEFT IN THE JOURNAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    testing_support::write_sample_disk(dir.path());
    const std::map<std::string, std::string> before = data_files(dir);
    const storage::ClassRecord typed = interrupted_run(dir, TYPING);
    const std::string journal = dir.read(storage::JOURNAL_FILE);
    {
      TestApp t(dir.path());
      t.keep_journal();
      t.data.faults = c.faults;
      t.start_answering(c.answers);
      EXPECT_EQ(t.app.shell.data_started, c.started);
      EXPECT_EQ(was_shown(t, RETRY), c.answers.size() == 2);
      if (c.started) {
        EXPECT_EQ(message_line(t), c.note);
      }
      if (!c.started || c.answers.size() == 1) {
        EXPECT_TRUE(dir.read(storage::JOURNAL_FILE) == journal);
        EXPECT_EQ(data_files(dir), before);
        // This run has no journal of its own: the old one is not replaced.
        if (c.started) {
          t.keys({"5"});
          EXPECT_EQ(message_line(t), storage::EDITS_NOT_PROTECTED);
          EXPECT_TRUE(dir.read(storage::JOURNAL_FILE) == journal);
        }
      }
    }
    if (c.answers.size() == 2 && c.started) {
      EXPECT_TRUE(dir.read("class.1") == bytes_of(&typed, sizeof typed));
      continue;
    }
    TestApp again(dir.path());
    again.keep_journal();
    again.start_answering({"y"});
    EXPECT_TRUE(was_shown(again, RESTORE_QUESTION));
    EXPECT_TRUE(dir.read("class.1") == bytes_of(&typed, sizeof typed));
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

// Sixteen edits of one run, each key its own entry.
const std::vector<Keys> SIXTEEN_EDITS = {"1", "2", "3", KEY_DOWN, "4", "5", "6", KEY_DOWN,
                                         "7", "8", "9", KEY_DOWN, "1", "2", "3", KEY_DOWN,
                                         "4", "5", "6", KEY_DOWN, "7", "8"};

// Where each entry of a journal starts, and where the last one ends.
std::vector<std::size_t> entry_bounds(const std::string& journal) {
  const storage::ReadJournal read = storage::read_journal(journal);
  std::vector<std::size_t> bounds{storage::JOURNAL_HEADER_SIZE};
  for (const storage::JournalEntry& e : read.entries) {
    std::size_t size = 6 + 4;
    for (const storage::JournalRange& r : e.ranges) size += 6 + r.bytes.size();
    bounds.push_back(bounds.back() + size);
  }
  return bounds;
}

// A journal damaged in every place: what is asked, what comes back into
// the files, and that the whole original is in backups/ before anything is
// replayed or replaced. A torn tail (cut, zeros) is what a crash leaves and
// is replayed without a word of damage.
TEST(JournalRecovery, ADamagedJournalSaysWhatItCanRestoreAndKeepsTheOriginal) {
  TempDir source;
  testing_support::write_sample_disk(source.path());
  const std::map<std::string, std::string> before = data_files(source);
  interrupted_run(source, SIXTEEN_EDITS);
  const std::string journal = source.read(storage::JOURNAL_FILE);
  const std::vector<std::size_t> bounds = entry_bounds(journal);
  ASSERT_EQ(bounds.size(), 17u);
  const auto flipped = [&](std::size_t at) {
    std::string bytes = journal;
    bytes[at] ^= 0x10;
    return bytes;
  };
  struct Case {
    const char* what;
    std::string bytes;
    const char* question;  // nullptr: none
    const char* answer;
    int restored;  // entries that come back; -1: none, the files as they were
    const char* message;
    bool copy_in_backups;  // the original journal byte for byte
  };
  const std::vector<Case> cases = {
      {"a byte flipped in the header", flipped(20), nullptr, "", -1, NOT_MATCHING, true},
      {"a byte flipped in the first entry (the class image)", flipped(bounds[0] + 900), nullptr, "",
       -1, "JOURNAL DAMAGED, 16 EDITS KEPT IN BACKUPS", true},
      {"a byte flipped in a middle entry", flipped(bounds[6] + 8), "RESTORE 6 OF 16 EDITS? (Y/N)",
       "y", 6, "RESTORED 6 OF 16 EDITS, ALL IN BACKUPS", true},
      {"the same, answered N", flipped(bounds[6] + 8), "RESTORE 6 OF 16 EDITS? (Y/N)", "n", -1,
       "EDITS KEPT IN BACKUPS", true},
      {"a byte flipped in the last entry", flipped(bounds[15] + 13),
       "RESTORE 15 OF 16 EDITS? (Y/N)", "y", 15, "RESTORED 15 OF 16 EDITS, ALL IN BACKUPS", true},
      {"cut in the middle of an entry", journal.substr(0, bounds[10] + 7), RESTORE_QUESTION, "y",
       10, "RESTORED 10 EDITS", false},
      {"cut in the last entry", journal.substr(0, bounds[16] - 1), RESTORE_QUESTION, "y", 15,
       "RESTORED 15 EDITS", false},
      {"zeros after the last entry", journal + std::string(65536, '\0'), RESTORE_QUESTION, "y", 16,
       "RESTORED 16 EDITS", false},
      {"the last entry's end zeroed", journal.substr(0, bounds[15] + 9) + std::string(8000, '\0'),
       RESTORE_QUESTION, "y", 15, "RESTORED 15 EDITS", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    for (const auto& [name, bytes] : before) dir.write(name, bytes);
    dir.write(storage::JOURNAL_FILE, c.bytes);
    // What the files hold when the journal's first entries come back.
    storage::ClassRecord expected{};
    if (c.restored >= 0) {
      const storage::JournalImages images =
          storage::replayed_images(storage::read_journal(journal.substr(0, bounds[c.restored])));
      ASSERT_TRUE(images[CLASS_1].has_value());
      std::memcpy(&expected, images[CLASS_1]->data(), sizeof expected);
    }
    TestApp t(dir.path());
    t.keep_journal();
    t.start_answering({c.answer});
    EXPECT_TRUE(t.at_grid());
    std::vector<std::string> asked;
    for (const std::string& m : t.terminal.messages) {
      if (m.ends_with("(Y/N)")) asked.push_back(m);
    }
    EXPECT_EQ(asked, c.question == nullptr ? std::vector<std::string>{}
                                           : std::vector<std::string>{c.question});
    EXPECT_EQ(message_line(t), c.message);
    if (c.restored >= 0) {
      EXPECT_TRUE(dir.read("class.1") == bytes_of(&expected, sizeof expected));
    } else {
      EXPECT_EQ(data_files(dir), before);
    }
    const std::vector<std::string> aside = set_aside(dir);
    ASSERT_EQ(aside.size(), c.copy_in_backups ? 1u : 0u);
    if (c.copy_in_backups) {
      EXPECT_TRUE(dir.read("backups/" + aside[0]) == c.bytes);
    }
    EXPECT_EQ(storage::check_journal(t.data).state, JournalState::in_files);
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

  for (const bool movable : {false, true}) {
    SCOPED_TRACE(movable ? "moved" : "cannot be moved");
    TestApp t(dir.path());
    using Call = testing_support::FaultyDataDirectory::Call;
    if (!movable) t.data.faults.push_back({Call::rename, "journal", 0, true, EIO});
    t.keep_journal();
    t.start();
    EXPECT_FALSE(was_shown(t, RESTORE_QUESTION));
    EXPECT_EQ(data_files(dir), before);
    if (!movable) {
      EXPECT_EQ(message_line(t), "EDITS DID NOT MATCH FILES, LEFT IN PLACE");
      EXPECT_TRUE(set_aside(dir).empty());
      EXPECT_EQ(storage::check_journal(t.data).state, JournalState::mismatched);
      continue;
    }
    EXPECT_EQ(message_line(t), NOT_MATCHING);
    EXPECT_EQ(set_aside(dir).size(), 1u);
    EXPECT_EQ(storage::check_journal(t.data).state, JournalState::in_files);
  }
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
