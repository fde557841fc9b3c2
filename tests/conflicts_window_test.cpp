/*
 * Drives the application by keystrokes over a data folder laid out as a sync would leave it, and
 * checks how the listed conflicts are settled. The tests write the files before starting the
 * application, because the conflict count is announced at the start. Between them they follow a
 * decision through the screen, the record in memory, the conflict file and the history. Return
 * takes the other machine's value and Esc keeps this one's, both as undo steps, while L postpones.
 * A conflict file that cannot be parsed has to survive a run byte for byte.
 */
#include "sync/conflicts_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "averaging/averaging_state.h"
#include "platform/posix_data_directory.h"
#include "shell/main_loop.h"
#include "storage/class_files.h"
#include "storage/disk_files.h"
#include "storage/storage_state.h"
#include "support/test_app.h"
#include "sync/conflict_decisions.h"
#include "sync/conflicts_file.h"
#include "sync_fixture.h"

using namespace sync_fixture;
using syncing::Conflict;
using syncing::ConflictEntry;
using syncing::Decision;
using testing_support::TestApp;

namespace {

// Reads 44 columns of the top row and drops the padding. On an all-blank row the search gives
// npos, and npos + 1 wraps to 0, so the result is empty.
std::string message(const TestApp& t) {
  std::string text = t.row_text(0).substr(4, 44);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The window's list line of a conflict, from its text column.
std::string list_line(const TestApp& t, int i) {
  // The list starts on screen row 9, so i counts visible lines, not entries of the conflict file:
  // a decided conflict leaves the list and the later ones move up.
  std::string text = t.text_at(9 + i, 27, 50);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The slot is the student's row in the record, counted from 1, and has to match the order in
// synced_folder: Cole is 2, Dunn is 3. The base of 70 differs from both sides in the callers here,
// so both machines count as having changed the grade.
Conflict grade_conflict(const std::string& student, int slot, const std::string& here,
                        const std::string& there) {
  Conflict c;
  c.file = "class.1";
  c.field = "grade 1";
  c.label = "#1 QUIZ 1";
  c.student = student;
  c.slot = slot;
  c.base = "70";
  c.here = here;
  c.there = there;
  return c;
}

// Class 1 BIOLOGY of three students and class 2 ART, as the last sync left
// them, with the conflicts it listed.
void synced_folder(TestApp& t, const std::vector<Conflict>& conflicts) {
  // These grades are the "here" side of the conflicts: a test that passes another value for this
  // machine would contradict the file.
  ClassVersion biology =
      class_of({{"Adams, Ann", {{1, "85"}}}, {"Cole, Cy", {{1, "75"}}}, {"Dunn, Di", {{1, "60"}}}});
  ClassVersion art = class_of({{"Ek, Eva"}});
  set_text(art.record.names[0], 21, "ART");
  storage::ClassDirectory directory{};
  set_text(directory.entry(1), 21, "BIOLOGY");
  set_text(directory.entry(2), 21, "ART");
  t.data.write_whole("class.1", syncing::class_file_bytes(biology).data(), storage::RECORD_SIZE);
  t.data.write_whole("class.2", syncing::class_file_bytes(art).data(), storage::RECORD_SIZE);
  t.data.write_whole(storage::CLASS_DIRECTORY_FILE, &directory, sizeof directory);
  std::vector<ConflictEntry> entries;
  // Every entry starts open, in the order given, which is also the order the window lists them in
  // and decisions_on_disk returns them in.
  for (const Conflict& c : conflicts) entries.push_back({c, Decision::open});
  syncing::write_conflicts(t.data, entries);
}

// Reads the file again on each call, so it shows what has been written so far, without waiting for
// the application to quit.
std::vector<Decision> decisions_on_disk(TestApp& t) {
  std::vector<Decision> out;
  for (const ConflictEntry& e : syncing::read_conflicts(t.data).entries) out.push_back(e.decision);
  return out;
}

std::string cell(const TestApp& t, int s, int a = 1) {
  return std::string(t.app.storage.record.cells[a][s]);
}

}  // namespace

TEST(ConflictsWindow, DecidesEachConflictAsAnUndoStepAndAHistoryLine) {
  TestApp t;
  synced_folder(
      t, {grade_conflict("Cole, Cy", 2, "75", "80"), grade_conflict("Dunn, Di", 3, "60", "65")});
  t.start();
  EXPECT_EQ(message(t), "SYNC CONFLICTS: 2 CELLS. CTRL-R SHOWS THEM");

  t.key(KEY_CTRL_R);
  EXPECT_EQ(t.text_at(6, 26, 52).find("SYNC CONFLICTS"), 18u);
  EXPECT_EQ(list_line(t, 0), " 1 Cole, Cy           #1 QUIZ 1     75     80");
  EXPECT_EQ(t.attr_at(9, 27), 112);
  EXPECT_EQ(list_line(t, 1), " 1 Dunn, Di           #1 QUIZ 1     60     65");
  EXPECT_EQ(t.text_at(18, 27, 16), "THIS MACHINE: 75");
  EXPECT_EQ(t.text_at(19, 27, 16), "THE OTHER:    80");

  // Return takes the other machine's value.
  t.key(KEY_ENTER);
  EXPECT_EQ(cell(t, 2), "80");
  EXPECT_EQ(message(t), "COLE, CY #1 75 -> 80");
  // The decided conflict is gone from the list but stays in the file with its decision, so that an
  // undo can open it again.
  EXPECT_EQ(list_line(t, 0), " 1 Dunn, Di           #1 QUIZ 1     60     65");
  EXPECT_EQ(decisions_on_disk(t), (std::vector<Decision>{Decision::other, Decision::open}));
  // Esc keeps this one; the last decision closes the window.
  t.key(KEY_ESC);
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(cell(t, 3), "60");
  EXPECT_EQ(message(t), syncing::NO_CONFLICTS_LEFT);
  EXPECT_EQ(decisions_on_disk(t), (std::vector<Decision>{Decision::other, Decision::kept}));
  EXPECT_NE(t.history().find("class 1 BIOLOGY\tCole, Cy\t#1 QUIZ 1 sync conflict: took the other "
                             "machine's 80 for 75\t\n"),
            std::string::npos)
      << t.history();
  EXPECT_NE(t.history().find("\tDunn, Di\t#1 QUIZ 1 sync conflict: kept this machine's 60, not "
                             "65\t\n"),
            std::string::npos);

  // Undone, a decision is open again, and Ctrl-R shows it.
  t.key(KEY_CTRL_Z);
  // Keeping a value changes no grade, yet it is a step of its own: this undo only reopens Dunn's
  // conflict, and the next one reaches Cole's and puts 75 back.
  EXPECT_EQ(message(t), "UNDONE: DUNN, DI #1 KEPT 60");
  EXPECT_EQ(decisions_on_disk(t), (std::vector<Decision>{Decision::other, Decision::open}));
  t.key(KEY_CTRL_Z);
  EXPECT_EQ(cell(t, 2), "75");
  EXPECT_EQ(decisions_on_disk(t), (std::vector<Decision>{Decision::open, Decision::open}));
  t.key(KEY_CTRL_Y);
  EXPECT_EQ(cell(t, 2), "80");
  t.key(KEY_CTRL_R);
  // Redo has decided Cole's conflict again along with the grade, so Dunn's is the only one listed.
  EXPECT_EQ(list_line(t, 0), " 1 Dunn, Di           #1 QUIZ 1     60     65");
  EXPECT_EQ(list_line(t, 1), "");
  // L leaves it for later; Ctrl-R opens the window again.
  t.key('l');
  EXPECT_TRUE(t.at_grid());
  t.key(KEY_CTRL_R);
  EXPECT_FALSE(t.at_grid());
}

TEST(ConflictsWindow, ConflictsOfOtherClassesStudentsAndTheDiskAreDecidedWhereTheyLie) {
  Conflict art_name;
  art_name.file = "clsdir";
  art_name.field = "class name 2";
  art_name.label = "CLASS 2 NAME";
  art_name.here = "ART";
  art_name.there = "ART 2";
  Conflict mode;
  mode.file = "diskeq";
  mode.field = "word 27";
  mode.label = "AVERAGING MODE";
  mode.base = mode.here = "0";
  mode.there = "1";
  Conflict eva = grade_conflict("Ek, Eva", 1, "", "91");
  eva.file = "class.2";
  Conflict deleted;
  deleted.file = "class.1";
  deleted.field = "student";
  deleted.label = "STUDENT";
  deleted.student = "Adams, Ann";
  deleted.slot = 1;
  deleted.here = "deleted";
  deleted.there = "changed";
  TestApp t;
  synced_folder(t, {art_name, mode, deleted, eva});
  t.start();
  // The noun depends on what is open: grades alone are cells, a mixture is fields. The last start
  // in this test finds only Eva's grade and says 1 CELL.
  EXPECT_EQ(message(t), "SYNC CONFLICTS: 4 FIELDS. CTRL-R SHOWS THEM");
  t.key(KEY_CTRL_R);
  EXPECT_EQ(list_line(t, 0), "                      CLASS 2 NAME  ART    ART 2");
  // The columns cut their text: 13 characters for the label, 6 for each value. "AVERAGING MODE"
  // loses its E, "deleted" becomes "delete", and the stored modes 0 and 1 appear as words.
  EXPECT_EQ(list_line(t, 1), "                      AVERAGING MOD percen points");
  EXPECT_EQ(list_line(t, 2), " 1 Adams, Ann         STUDENT       delete change");
  t.keys({KEY_ENTER, KEY_ENTER});
  EXPECT_STREQ(t.app.storage.directory.entry(2), "ART 2");
  EXPECT_EQ(t.app.averaging.mode, 1);
  // Esc keeps what this machine did: the student it deleted goes.
  t.key(KEY_ESC);
  // The file still held Adams, so keeping the deletion has to remove her from the record; Cole and
  // Dunn move up a row.
  EXPECT_EQ(names_of_record(t.app.storage.record),
            (std::vector<std::string>{"Cole, Cy", "Dunn, Di"}));
  // Return on a grade of class 2 makes class 2 current, the step its own.
  t.key(KEY_ENTER);
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.app.storage.current_class, 2);
  EXPECT_EQ(cell(t, 1), "91");
  EXPECT_EQ(std::string(t.app.storage.record.names[0]), "ART 2");
  t.key(KEY_CTRL_Z);
  EXPECT_EQ(cell(t, 1), "");
  // The three decisions made while class 1 was current cannot be undone from class 2.
  t.key(KEY_CTRL_Z);
  EXPECT_EQ(message(t), "NOTHING TO UNDO");
  // Class 1 was saved without Adams before class 2 was loaded.
  ClassVersion biology;
  syncing::read_class_file(t.file("class.1"), biology);
  EXPECT_EQ(names_of(biology), (std::vector<std::string>{"Cole, Cy", "Dunn, Di"}));

  // The next start leaves out what this run decided.
  t.keys({KEY_ESC, 'y'});
  TestApp next(t.dir());
  next.start();
  // Eva's decision was undone before quitting, so hers is the one conflict of the four that is
  // still open.
  EXPECT_EQ(message(next), "SYNC CONFLICTS: 1 CELL. CTRL-R SHOWS THEM");
  EXPECT_EQ(syncing::read_conflicts(next.data).entries.size(), 1u);
}

TEST(ConflictsWindow, ADamagedFileIsNamedAndNeverWrittenOver) {
  TestApp t;
  synced_folder(t, {});
  const std::string damaged = "korva sync conflicts 1\nopen\tclass.1\n";
  t.data.write_whole(syncing::CONFLICTS_FILE, damaged.data(), damaged.size());
  t.start();
  // The message fills all 44 columns that message() reads, which is why the reason breaks off
  // after "no".
  EXPECT_EQ(message(t), "SYNC CONFLICTS IGNORED: conflicts line 2: no");
  t.key(KEY_CTRL_R);  // the history, as without conflicts
  // The first Esc closes the history, the second with y quits. The file is compared only
  // afterwards, so a write on the way out would be caught too.
  t.keys({KEY_ESC, KEY_ESC, 'y'});
  EXPECT_EQ(t.file(syncing::CONFLICTS_FILE), damaged);
}
