#include "undo/undo_redo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "averaging/averaging_state.h"
#include "averaging/class_options_state.h"
#include "averaging/grading_options.h"
#include "grid/grid_state.h"
#include "storage/storage_state.h"
#include "support/test_app.h"
#include "undo/step_recorder.h"
#include "undo/undo_state.h"
#include "utilities/utilities_menu.h"
#include "utilities/utilities_state.h"
#include "utilities_fixture.h"

using testing_support::Keys;
using testing_support::TestApp;

namespace {

// Every byte a step may change: the record, the students' identities, the
// class directory, the disk equivalents and the averaging settings.
struct State {
  // Raw bytes are compared rather than shown text, so a leftover after a string's end counts as a
  // difference too.
  std::string bytes;
  bool operator==(const State&) const = default;
};

State state_of(const TestApp& t) {
  const App& app = t.app;
  State s;
  s.bytes.append(reinterpret_cast<const char*>(&app.storage.record), sizeof app.storage.record);
  s.bytes.append(reinterpret_cast<const char*>(&app.storage.identities),
                 sizeof app.storage.identities);
  s.bytes.append(reinterpret_cast<const char*>(&app.storage.directory),
                 sizeof app.storage.directory);
  s.bytes.append(reinterpret_cast<const char*>(&app.storage.equivalents),
                 sizeof app.storage.equivalents);
  s.bytes += std::to_string(app.averaging.mode) + "/" + std::to_string(app.averaging.selected_term);
  return s;
}

// Takes the message from columns 4 to 47 of the top row and drops the trailing blanks. On a blank
// row the search returns npos, and npos + 1 wraps to 0, so the result is empty.
std::string message(const TestApp& t) {
  std::string text = t.row_text(0).substr(4, 44);
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The history file's lines without their time: class, who, what, change.
std::vector<std::string> history_lines(TestApp& t) {
  std::vector<std::string> lines;
  const std::string text = t.history();
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    lines.push_back(line.substr(line.find('\t') + 1));
    at = end + 1;
  }
  return lines;
}

// Four students in class 1 "Biology", at the grid on Dover's grade of #1.
void start_with_class(TestApp& t) {
  t.start();
  utilities_fixture::four_students(t.app);
  utilities_fixture::set_class_name(t.app, 1, "Biology");
  // Weights count in tenths: 10 is the 1.0 that the weight case starts from.
  t.app.storage.record.headers[1].weight.set(10);
  // Tracking starts after the fixture's direct writes, so they are the starting point and not a
  // step that Ctrl-Z could take back.
  undo::start_tracking(t.app);
}

struct StepCase {
  const char* kind;
  std::vector<Keys> before;  // moves and settings that are not the step
  std::vector<Keys> step;    // the step and the key that ends it
  int menu_selection;        // utilities or averaging entry the step opens, or -1
  const char* brief;         // after "UNDONE: " and "REDONE: "
  int student, assignment;   // where the cursor is after undo
  const char* history;       // the step's first history line after the time
};

using utilities::MenuEntry;

const StepCase STEP_CASES[] = {
    {"grade",
     {},
     {"85", KEY_DOWN},
     -1,
     "Dover, Ben #1 70 -> 85",
     1,
     1,
     "class 1 Biology\tDover, Ben\t#1 Quiz\t70 -> 85\trow 1"},
    {"name",
     {KEY_LEFT},
     {"X", KEY_DOWN},
     -1,
     "NAME Dover, Ben -> Xover, Ben",
     1,
     0,
     "class 1 Biology\tXover, Ben\tname\tDover, Ben -> Xover, Ben\trow 1"},
    {"student number",
     {KEY_LEFT, KEY_LEFT},
     {"7", KEY_DOWN},
     -1,
     "Dover, Ben NUMBER 1 -> 71",
     1,
     0,
     "class 1 Biology\tDover, Ben\tnumber\t\" 1\" -> 71\trow 1"},
    {"date",
     {KEY_UP},
     {"10", KEY_DOWN},
     -1,
     "#1 DATE 09/01/26 -> 10/01/26",
     0,
     1,
     "class 1 Biology\t\t#1 date\t09/01/26 -> 10/01/26"},
    {"title",
     {KEY_UP, KEY_ENTER},
     {"Exam", KEY_DOWN},
     -1,
     "#1 TITLE Quiz -> Exam",
     0,
     1,
     "class 1 Biology\t\t#1 title\tQuiz -> Exam"},
    {"weight",
     {KEY_UP, KEY_ENTER, KEY_ENTER},
     {"2", KEY_DOWN},
     -1,
     "#1 WEIGHT 1.0 -> 21.0",
     0,
     1,
     "class 1 Biology\t\t#1 weight\t1.0 -> 21.0"},
    {"points",
     {KEY_UP, KEY_ENTER, KEY_ENTER, KEY_ENTER},
     {" 50", KEY_DOWN},
     -1,
     "#1 POINTS 100 -> 50",
     0,
     1,
     "class 1 Biology\t\t#1 points\t100 -> \" 50\""},
    {"class name",
     {KEY_LEFT, KEY_UP},
     {"Chem", KEY_DOWN},
     -1,
     "CLASS NAME Biology -> Chemogy",
     0,
     0,
     "class 1 Chemogy\t\tclass name\tBiology -> Chemogy"},
    {"fill numbers",
     {},
     {KEY_F2, KEY_ENTER, "5", KEY_ENTER, "4", KEY_ENTER},
     utilities::MENU_FILL_NUMBERS,
     "FILLED IN STUDENT NUMBERS",
     1,
     1,
     "class 1 Biology\t\tfilled in student numbers\t"},
    {"secret codes",
     {},
     {KEY_F2, KEY_ENTER},
     utilities::MENU_ASSIGN_CODES,
     "ASSIGNED SECRET CODES",
     1,
     1,
     "class 1 Biology\t\tassigned secret codes\t"},
    {"insert",
     {KEY_DOWN},
     {KEY_F2, KEY_ENTER, KEY_ENTER},
     utilities::MENU_INSERT_STUDENT,
     "INSERTED A STUDENT AT ROW 2",
     2,
     1,
     "class 1 Biology\t\tinserted a student at row 2\t"},
    {"delete",
     {},
     {KEY_F2, KEY_ENTER, KEY_ENTER},
     utilities::MENU_DELETE_STUDENT,
     "DELETED Dover, Ben",
     1,
     1,
     "class 1 Biology\tDover, Ben\tdeleted student Dover, Ben with 3 grades\t\trow 1"},
    {"sort by name",
     {},
     {KEY_F2, KEY_ENTER},
     utilities::MENU_SORT_ALPHABETICAL,
     "SORTED BY NAME",
     1,
     1,
     "class 1 Biology\t\tsorted by name\t"},
    {"sort by rank",
     {},
     {KEY_F2, KEY_ENTER},
     utilities::MENU_SORT_BY_RANK,
     "SORTED BY GRADE RANK",
     1,
     1,
     "class 1 Biology\t\tsorted by grade rank\t"},
    {"erase",
     {},
     {KEY_F2, KEY_ENTER, 'y'},
     utilities::MENU_ERASE_CLASS,
     "ERASED ASSIGNMENTS AND GRADES",
     1,
     1,
     "class 1\t\terased assignments and grades\t"},
    {"averaging mode",
     {},
     {KEY_F6, KEY_ENTER},
     106,
     "AVERAGING MODE percent -> points",
     1,
     1,
     "class 1 Biology\t\taveraging mode\tpercent -> points"},
    {"term",
     {},
     {KEY_F6, KEY_ENTER, "2", KEY_ENTER},
     104,
     "TERM all -> 2",
     1,
     1,
     "class 1 Biology\t\tterm\tall -> 2"},
    {"equivalents table",
     {KEY_F6, KEY_DOWN, KEY_ENTER, KEY_ENTER},
     {"0950", KEY_ENTER},
     -1,
     "DISK LETTER A+ 100.0 -> 95.0",
     1,
     1,
     "class 1 Biology\t\tdisk letter-to-percent A+\t100.0 -> 95.0"},
};

// Every kind of step: made, undone (the bytes as before, the cursor on its
// field, the message), redone (the bytes as after), and its history lines.
TEST(UndoRedo, EveryKindOfStepIsUndoneAndRedoneWhole) {
  for (const StepCase& c : STEP_CASES) {
    SCOPED_TRACE(c.kind);
    TestApp t;
    start_with_class(t);
    for (const Keys& k : c.before) t.keys({k});
    if (c.menu_selection >= 100) {
      t.app.averaging.menu_selection = static_cast<std::int16_t>(c.menu_selection - 100);
    } else if (c.menu_selection >= 0) {
      t.app.utilities.menu_selection = static_cast<std::int16_t>(c.menu_selection);
    }
    const State before = state_of(t);
    const std::size_t lines_before = history_lines(t).size();
    for (const Keys& k : c.step) t.keys({k});
    EXPECT_TRUE(t.at_grid());
    const State after = state_of(t);
    EXPECT_FALSE(after == before);
    const std::vector<std::string> made = history_lines(t);
    ASSERT_GT(made.size(), lines_before);
    const std::size_t step_lines = made.size() - lines_before;
    EXPECT_EQ(made[lines_before], c.history);

    t.key(KEY_CTRL_Z);
    EXPECT_TRUE(after != state_of(t) && before == state_of(t));
    EXPECT_EQ(message(t), std::string("UNDONE: ") + c.brief);
    EXPECT_EQ(t.app.grid.current_student, c.student);
    EXPECT_EQ(t.app.grid.current_assignment, c.assignment);
    EXPECT_TRUE(t.at_grid());

    t.key(KEY_CTRL_Y);
    EXPECT_TRUE(after == state_of(t));
    EXPECT_EQ(message(t), std::string("REDONE: ") + c.brief);
    // Undo and redo write as many lines as the step.
    const std::vector<std::string> all = history_lines(t);
    if (all.size() != lines_before + 3 * step_lines) {
      ADD_FAILURE() << all.size() << " history lines";
      continue;
    }
    for (std::size_t i = 0; i < step_lines; ++i) {
      EXPECT_NE(all[lines_before + step_lines + i].find("\tundo "), std::string::npos)
          << all[lines_before + step_lines + i];
      EXPECT_NE(all[lines_before + 2 * step_lines + i].find("\tredo "), std::string::npos)
          << all[lines_before + 2 * step_lines + i];
    }
  }
}

// Class 2 with two students and grades, then back in class 1.
void prepare_class_two(TestApp& t) {
  // F3 opens the class list, and Down with Enter picks class 2. The fixture fills whichever class
  // is open, so class 1 gets its roster after the switch back.
  t.keys({KEY_F3, KEY_DOWN, KEY_ENTER});
  utilities_fixture::set_class_name(t.app, 2, "Art");
  utilities_fixture::set_student(t.app, 1, " 1", "Ames, Al", "");
  utilities_fixture::set_student(t.app, 2, " 2", "Berg, Bea", "");
  utilities_fixture::set_grade(t.app, 1, 1, "90");
  utilities_fixture::set_grade(t.app, 1, 2, "80");
  t.keys({KEY_F3, KEY_UP, KEY_ENTER});
  utilities_fixture::four_students(t.app);
  // Called once both classes are filled, so Ctrl-Z has nothing to take back yet.
  undo::start_tracking(t.app);
}

TEST(UndoRedo, CombineIsOneStepAndTheRosterCopyIsNeverUndone) {
  TestApp t;
  t.start();
  prepare_class_two(t);
  const State before = state_of(t);
  t.app.utilities.menu_selection = utilities::MENU_COMBINE_AVERAGES;
  t.keys({KEY_F2, KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_ESC, KEY_ESC});
  ASSERT_TRUE(t.at_grid());
  // Stops the test if the combine did nothing, as the undo check would then pass by itself.
  ASSERT_FALSE(before == state_of(t));
  t.key(KEY_CTRL_Z);
  EXPECT_EQ(message(t), "UNDONE: COMBINED AVERAGES OF CLASS 2 AS #3");
  EXPECT_TRUE(before == state_of(t));

  // The copy wrote class 2's file: undo stops there, in both classes.
  t.key('7');
  t.app.utilities.menu_selection = utilities::MENU_COPY_ROSTER;
  // The list starts on class 1, so that one Down lands on class 2 wherever the combine left the
  // cursor.
  t.app.storage.list_cursor = 1;
  t.keys({KEY_F2, KEY_ENTER, KEY_DOWN, KEY_ENTER, KEY_ESC, KEY_ESC});
  ASSERT_TRUE(t.at_grid());
  // This image includes the 7 typed just before the copy. Ctrl-Z must leave that in place too: it
  // may not skip the copy and undo the older step beneath it.
  const State copied = state_of(t);
  t.key(KEY_CTRL_Z);
  EXPECT_EQ(message(t), undo::CANT_UNDO_ROSTER_COPY);
  EXPECT_TRUE(copied == state_of(t));
  t.app.storage.list_cursor = 1;
  t.keys({KEY_F3, KEY_DOWN, KEY_ENTER, KEY_CTRL_Z});
  EXPECT_EQ(t.app.storage.current_class, 2);
  EXPECT_EQ(message(t), undo::CANT_UNDO_ROSTER_COPY);
  // The copy is still the last line, so the two refused undos wrote no history.
  EXPECT_EQ(history_lines(t).back(), "class 1\t\tcopied the roster to class 2\t");
}

// Each class keeps its own steps across switches; a new edit drops what
// could be redone; in a window the keys do nothing.
TEST(UndoRedo, StepsBelongToTheirClassAndANewEditDropsTheRedo) {
  TestApp t;
  start_with_class(t);
  const State start = state_of(t);
  t.keys({"8", "5", KEY_DOWN});  // one field, one step
  const State first = state_of(t);
  // The field is still open when Ctrl-Z arrives, so undo has to close the typed 60 into a step
  // before taking it back.
  t.keys({KEY_F3, KEY_DOWN, KEY_ENTER, "60"});  // class 2, still typing
  t.key(KEY_CTRL_Z);
  EXPECT_EQ(message(t), "UNDONE: #1 blank -> 60");
  t.key(KEY_CTRL_Z);
  // Class 1 still has its grade step, but undo in class 2 does not reach it.
  EXPECT_EQ(message(t), undo::NOTHING_TO_UNDO);
  t.keys({KEY_F3, KEY_UP, KEY_ENTER});
  EXPECT_TRUE(first == state_of(t));
  t.key(KEY_CTRL_Z);
  EXPECT_TRUE(start == state_of(t));
  EXPECT_EQ(message(t), "UNDONE: Dover, Ben #1 70 -> 85");
  EXPECT_EQ(t.cursor_row(), 5);

  // A redo is available at this point, so the unchanged state shows that the open menu blocks the
  // key.
  t.keys({KEY_F2, KEY_CTRL_Y});
  EXPECT_TRUE(start == state_of(t));
  EXPECT_EQ(t.active(), utilities::utilities_menu_handler);
  // Right closes the new 9 as a step, and that discards the redo of 70 -> 85.
  t.keys({KEY_ESC, "9", KEY_RIGHT, KEY_CTRL_Y});
  EXPECT_EQ(message(t), undo::NOTHING_TO_REDO);
  t.key(KEY_CTRL_Z);
  EXPECT_TRUE(start == state_of(t));
}

// A change in the options window is a step; undo and redo write the
// options file again, as every change of the options is written.
TEST(UndoRedo, AGradingOptionsChangeIsUndoneAndRedoneInItsFile) {
  TestApp t;
  start_with_class(t);
  t.keys({KEY_CTRL_O, KEY_DOWN, KEY_ENTER, "1", KEY_ENTER, KEY_ESC});
  const std::string dropping = t.file("class.1.options");
  ASSERT_EQ(t.app.class_options.options.drop_lowest, 1);

  t.key(KEY_CTRL_Z);
  EXPECT_EQ(message(t), "UNDONE: OPTIONS NONE -> DROP 1");
  EXPECT_EQ(t.app.class_options.options.drop_lowest, 0);
  // Undo writes the default options as text; it does not remove the file or leave the old one.
  EXPECT_EQ(t.file("class.1.options"), averaging::options_text({}));
  t.key(KEY_CTRL_Y);
  EXPECT_EQ(message(t), "REDONE: OPTIONS NONE -> DROP 1");
  EXPECT_EQ(t.file("class.1.options"), dropping);

  const std::vector<std::string> lines = history_lines(t);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(
      lines[0],
      "class 1 Biology\t\tgrading options\tblanks = zero; drop = 0 -> blanks = zero; drop = 1");
}

TEST(UndoRedo, TenThousandStepsAreKeptInBoundedMemory) {
  TestApp t;
  start_with_class(t);
  // A step is written into the history file as it closes; these do not need it.
  for (int i = 0; i < 10000; ++i) {
    // Alternating 55 and 66 makes each pass a real change. Down closes the step and Up returns to
    // the same grade.
    t.keys({i % 2 == 0 ? "55" : "66", KEY_DOWN, KEY_UP});
  }
  EXPECT_EQ(undo::steps_of(t.app, 1).done.size(), 10000u);
  // 4 MiB over 10000 steps leaves about 419 bytes for each, far less than a copy of the record
  // would need.
  EXPECT_LT(t.app.undo.memory, 4u * 1024 * 1024);
  // With a full class, sorts change most of the record: the oldest steps go.
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    // Names run backwards, "Student 99" in row 1 and "Student 98" in row 2, so sorting by name has
    // to move rows.
    const std::string name = "Student " + std::to_string(100 - s);
    utilities_fixture::set_student(t.app, s, " 1", name.c_str(), "");
    for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
      // The grades are scattered, for assignment 1 as 38, 75, 12 in rows 1 to 3, so rank order
      // differs from name order and each alternating sort moves rows again.
      utilities_fixture::set_grade(t.app, a, s, std::to_string((s * 37 + a) % 100).c_str());
    }
  }
  for (int i = 0; i < 200; ++i) {
    t.app.utilities.menu_selection = static_cast<std::int16_t>(
        i % 2 == 0 ? utilities::MENU_SORT_ALPHABETICAL : utilities::MENU_SORT_BY_RANK);
    t.keys({KEY_F2, KEY_ENTER});
  }
  EXPECT_LE(t.app.undo.memory, undo::MEMORY_BOUND);
  // The 200 sorts added steps, yet fewer than 10000 remain, so old ones were dropped to keep the
  // bound.
  EXPECT_LT(undo::steps_of(t.app, 1).done.size(), 10000u);
  t.key(KEY_CTRL_Z);
  // The last pass, i = 199, is odd and so sorts by rank. The newest step must still undo after the
  // dropping.
  EXPECT_EQ(message(t), "UNDONE: SORTED BY GRADE RANK");
}

}  // namespace

// A message that does not fit its 44 characters shortens the names and
// titles in it, each cut marked with "...", and keeps the label, the arrow
// and the count whole.
TEST(UndoRedo, LongMessagesShortenTheirTextsWithAMark) {
  const struct {
    const char* kind;
    const char* title;
    std::vector<Keys> step;
    const char* brief;
  } cases[] = {
      {"a name typed in full",
       "Quiz",
       {KEY_LEFT, "ABCDEFGHIJKLMNOPQRST", KEY_DOWN},
       "NAME Dover, Ben -> ABCDEFGHIJKLMN..."},
      // "*" first in a title marks the grades of the column excused too,
      // once the question is answered.
      {"a term marker over a long title",
       "Projects and essays",
       {KEY_UP, KEY_ENTER, "*y", KEY_DOWN},
       "#1 TITLE Pro... -> *ro... AND 4 MORE"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    TestApp t;
    t.start();
    utilities_fixture::four_students(t.app);
    utilities_fixture::set_assignment(t.app, 1, "09/01/26", c.title);
    undo::start_tracking(t.app);
    for (const Keys& k : c.step) t.keys({k});
    t.key(KEY_CTRL_Z);
    EXPECT_EQ(message(t), std::string("UNDONE: ") + c.brief);
    t.key(KEY_CTRL_Y);
    EXPECT_EQ(message(t), std::string("REDONE: ") + c.brief);
  }
}
