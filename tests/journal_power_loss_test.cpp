// Power cuts at every file operation of a session that keeps the edit
// journal: typing, a class name, a class switch (a save and its
// checkpoint), flushes of the journal now and then, and the quit. Whatever
// the cut leaves, restoring the journal gives the files of one moment of
// the session, never a mixture, and no earlier than the last key made
// durable before the cut.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/posix_data_directory.h"
#include "shell/shell_state.h"
#include "storage/journal_format.h"
#include "storage/journal_recovery.h"
#include "storage/storage_state.h"
#include "support/power_loss_session.h"
#include "support/sample_disk.h"
#include "support/test_app.h"

namespace {

using testing_support::Keys;
using testing_support::PowerLossDirectory;
using testing_support::PowerLossSession;
using testing_support::regular_files;
using testing_support::ScratchDir;
using Files = std::map<std::string, std::string>;

void write_files(const Files& files, const std::string& directory) {
  for (const auto& [name, bytes] : files) {
    std::ofstream(directory + "/" + name, std::ios::binary) << bytes;
  }
}

// The data files only; a missing file reads as the empty one the program
// would make of it.
Files data_files(const Files& all) {
  Files files;
  for (int f = 0; f < storage::JOURNAL_FILES; ++f) {
    const std::string name = storage::journal_file_name(f);
    const auto found = all.find(name);
    files[name] = found == all.end() ? std::string() : found->second;
  }
  return files;
}

// What the files would hold if the program saved everything now: its
// images over the files as they are (a class file keeps its tail).
Files state_of(const PowerLossSession& s) {
  Files files = data_files(regular_files(s.data.directory()));
  const storage::StorageState& st = s.app.storage;
  files[storage::CLASS_DIRECTORY_FILE].assign(reinterpret_cast<const char*>(&st.directory),
                                              sizeof st.directory);
  files[storage::DISK_EQUIVALENTS_FILE].assign(reinterpret_cast<const char*>(&st.equivalents),
                                               sizeof st.equivalents);
  std::string& record =
      files[storage::journal_file_name(storage::journal_file_of_class(st.current_class))];
  const std::string tail = record.size() > sizeof st.record ? record.substr(sizeof st.record) : "";
  record.assign(reinterpret_cast<const char*>(&st.record), sizeof st.record);
  record += tail;
  return files;
}

struct Step {
  std::vector<Keys> keys;  // one key, or one with the answer it asks for
  bool flush = false;      // the journal is flushed after the key
};

// Class 1: grades, the class's name (clsdir), its last letter not yet
// flushed when the class is left; class 4 (a file with bytes after the
// record): grades; then the quit.
const std::vector<Step> SCRIPT = {
    {{"7"}, true}, {{"5"}},       {{KEY_LEFT}},  {{KEY_UP}},   {{KEY_UP}},       {{"G"}, true},
    {{"e"}},       {{KEY_ENTER}}, {{KEY_F3}},    {{KEY_DOWN}}, {{KEY_DOWN}},     {{KEY_DOWN}},
    {{KEY_ENTER}}, {{"9"}},       {{"6"}, true}, {{"4"}},      {{KEY_ESC, "y"}},
};

// The session, key by key. After start-up and after each key: done(step)
// with step 0 for start-up.
template <typename Done>
void play(PowerLossSession& s, Done done) {
  s.start();
  done(0);
  for (std::size_t i = 0; i < SCRIPT.size(); ++i) {
    s.keys(SCRIPT[i].keys);
    if (SCRIPT[i].flush) s.journal->sync_now();
    if (s.app.shell.quit_confirmed) s.journal->finish();
    done(static_cast<int>(i) + 1);
  }
}

TEST(JournalPowerLoss, APowerCutAtAnyStepRestoresOneMomentNoEarlierThanTheLastDurableKey) {
  // Files as the program itself wrote them, so that loading a class changes
  // nothing: every difference from them is an edit.
  ScratchDir start;
  testing_support::write_sample_disk(start.path());
  {
    PowerLossSession plain(start.path());
    plain.start();
    plain.keys({KEY_F3, KEY_DOWN, KEY_DOWN, KEY_DOWN, KEY_ENTER, KEY_F3, KEY_ENTER, KEY_ESC, "y"});
    ASSERT_TRUE(plain.app.shell.quit_confirmed);
  }
  const Files old_files = regular_files(start.path());

  // The reference: each moment's state, where its operations end, and
  // whether the key saved a file.
  std::vector<Files> states;
  std::vector<int> ends;
  std::vector<bool> saved;
  {
    ScratchDir ref;
    write_files(old_files, ref.path());
    PowerLossSession s(ref.path());
    s.keep_journal();
    s.data.arm(std::nullopt);
    Files on_disk = data_files(regular_files(ref.path()));
    play(s, [&](int) {
      states.push_back(state_of(s));
      ends.push_back(s.data.operations());
      const Files now = data_files(regular_files(ref.path()));
      saved.push_back(now != on_disk);
      on_disk = now;
    });
    EXPECT_EQ(s.data.kind_of(storage::JOURNAL_FILE), storage::DataDirectory::EntryKind::none);
  }
  const int moments = static_cast<int>(states.size());
  ASSERT_NE(states.front(), states.back());
  // Where each moment is durable: at the next flush after it, or once a
  // later key saved (the journal is flushed before every save).
  std::vector<int> durable(moments, ends.back());
  durable[0] = 0;
  for (int m = 1; m < moments; ++m) {
    for (int later = m; later < moments; ++later) {
      const bool flushed = SCRIPT[later - 1].flush || (later > m && saved[later]);
      if (flushed) {
        durable[m] = ends[later];
        break;
      }
    }
  }

  int restored = 0;
  for (int cut = 0; cut < ends.back(); ++cut) {
    for (const bool torn : {false, true}) {
      SCOPED_TRACE("power cut before operation " + std::to_string(cut) +
                   (torn ? ", last write torn" : ""));
      ScratchDir run;
      write_files(old_files, run.path());
      Files left;
      {
        PowerLossSession s(run.path());
        s.keep_journal();
        s.data.arm(cut);
        EXPECT_THROW(play(s, [](int) {}), PowerLossDirectory::PowerCut);
        left = s.data.after_power_cut(torn);
      }
      ScratchDir after;
      write_files(left, after.path());
      platform::PosixDataDirectory data(after.path());
      const storage::JournalCheck check = storage::check_journal(data);
      ASSERT_NE(check.state, storage::JournalState::mismatched);
      if (check.state == storage::JournalState::unsaved) {
        ASSERT_TRUE(storage::restore_journal(data, check.images));
        ++restored;
      }
      const Files files = data_files(regular_files(after.path()));

      int last_durable = 0;
      int in_progress = 0;
      for (int m = 0; m < moments; ++m) {
        if (durable[m] <= cut) last_durable = m;
      }
      while (in_progress < moments - 1 && ends[in_progress] <= cut) ++in_progress;
      std::optional<int> moment;
      for (int m = last_durable; m <= in_progress && !moment; ++m) {
        if (files == states[m]) moment = m;
      }
      EXPECT_TRUE(moment.has_value())
          << "the files are of no moment from " << last_durable << " to " << in_progress;
    }
  }
  // Most cuts find edits to restore, not only files already saved.
  EXPECT_GT(restored, ends.back() / 2);
}

}  // namespace
