// Curving an assignment: the computation by its hand-computed cases, the
// Ctrl-K window and korva curve.
#include "averaging/curve.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "averaging_test_class.h"
#include "class_files_fixture.h"
#include "cli/subcommands.h"
#include "support/command_outcome.h"

using namespace averaging;
using namespace testing_support;

namespace {

// The cells of assignment 1 after the curve, students 1..n.
std::vector<std::string> curved(const std::vector<std::string>& grades, const std::string& points,
                                const CurveRequest& request, CurveResult* out = nullptr,
                                std::uint64_t withdrawn = 0) {
  // Value-initialised, so cells that make_class does not fill start out as zero bytes.
  storage::ClassRecord record{};
  make_class(record, {Column{points, 10, grades}});
  AverageInputs inputs{
      record,
      {MODE_PERCENTAGE, storage::built_in_disk_equivalents().standard_letter_to_percent},
      1,
      1};
  // One bit per student number: 1u << 2 marks student 2 as having left. The default 0 leaves
  // everybody in.
  inputs.options.withdrawn = withdrawn;
  const CurveResult result = curve_assignment(inputs, 1, request);
  // The whole result is copied out so that a test can also check the refusal, the change count and
  // the means, which the returned cells do not carry.
  if (out != nullptr) *out = result;
  std::vector<std::string> cells;
  // Students count from 1, so cells[0] is skipped and grades[0] answers to cells[1].
  for (std::size_t s = 1; s <= grades.size(); ++s) cells.emplace_back(result.cells[s]);
  return cells;
}

// The percent stays 0 here, as the add method is given only points. Without extra credit a raised
// score stops at full points.
CurveRequest add(int points, bool extra_credit = false) {
  return {CurveMethod::add, points, 0, extra_credit};
}

// The target is a whole percent, while CurveResult reports its means in tenths: mean(80) aims at a
// mean_after of 800.
CurveRequest mean(int percent, bool extra_credit = false) {
  return {CurveMethod::mean, 0, percent, extra_credit};
}

// Needs neither points nor percent, because the factor follows from the highest score: 8 of 20
// gives 20 / 8 = 2.5.
const CurveRequest TOP{CurveMethod::top, 0, 0, false};

// A quiz of 20 points with every kind of cell: scores, points missed, a
// letter, excused, a makeup, a blank, an error.
const std::vector<std::string> QUIZ = {"15", "-5", "B+", "X", "*12", "", "19", "20", "9A"};

}  // namespace

// Each case compares every cell, so marks, letters, blanks and the unreadable 9A must come back
// unchanged. The change count covers only cells whose text differs: with add(2) the 20 is already
// full and stays, while 15, -5 and 19 change, which makes 3.
TEST(Curve, HandComputedCases) {
  const struct {
    const char* what;
    std::vector<std::string> grades;
    std::string points;
    CurveRequest request;
    std::vector<std::string> after;
    int changed;
  } cases[] = {
      {"add: points missed stay points missed, capped at full points",
       QUIZ,
       "20",
       add(2),
       {"17", "-3", "B+", "X", "*12", "", "20", "20", "9A"},
       3},
      {"add with extra credit passes full points, but not points missed",
       QUIZ,
       "20",
       add(6, true),
       {"21", "-0", "B+", "X", "*12", "", "25", "26", "9A"},
       4},
      {"add never lowers a grade already above full points",
       {"22", "18"},
       "20",
       add(3),
       {"22", "20"},
       1},
      // Highest 8 of 20: 3 becomes 7.5, rounded up to 8; -14 is 6, which becomes 15.
      {"top: halves round up", {"3", "8", "-14", "A"}, "20", TOP, {"8", "20", "-5", "A"}, 3},
      // 60, 70, 80 and B+ (89): the mean 74.8 reaches 80.0 first at the factor
      // 1.094 (66, 77, 88), and 99.0 at 1.459 (88, 102, 117).
      {"mean", {"60", "70", "80", "B+", "X"}, "100", mean(80), {"66", "77", "88", "B+", "X"}, 3},
      {"mean with extra credit",
       {"60", "70", "80", "B+"},
       "100",
       mean(99, true),
       {"88", "102", "117", "B+"},
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CurveResult result;
    EXPECT_EQ(curved(c.grades, c.points, c.request, &result), c.after);
    EXPECT_EQ(result.refusal, CurveRefusal::none);
    EXPECT_EQ(result.changed, c.changed);
  }
  // The loop does not look at the means, so the mean case runs once more for them. The excused X
  // is left out, and B+ counts as 89 before and after.
  CurveResult result;
  curved({"60", "70", "80", "B+", "X"}, "100", mean(80), &result);
  // (60 + 70 + 80 + 89) / 4 = 74.75, rounded to 74.8 and held in tenths.
  EXPECT_EQ(result.mean_before, 748);
  // (66 + 77 + 88 + 89) / 4 = 80.0, so the rounded grades count here, not the exact products.
  EXPECT_EQ(result.mean_after, 800);
}

// Each refusal has its own reason code. A target equal to the present mean is refused too: 90 and
// 80 average exactly 85. Zero scores give the top method nothing to scale, whether written as 0 or
// as 20 points missed of 20.
TEST(Curve, WhatCannotBeCurvedIsRefused) {
  const struct {
    const char* what;
    std::vector<std::string> grades;
    std::string points;
    CurveRequest request;
    CurveRefusal refusal;
  } cases[] = {
      {"no possible points", {"5"}, "0", add(1), CurveRefusal::no_possible_points},
      {"nothing but letters, marks and blanks",
       {"A", "X", "*", ""},
       "20",
       add(1),
       CurveRefusal::no_grades},
      {"the top grade has full points", QUIZ, "20", TOP, CurveRefusal::top_is_full},
      {"every score is zero", {"0", "-20"}, "20", TOP, CurveRefusal::no_grades},
      {"the mean is that high", {"90", "80"}, "100", mean(85), CurveRefusal::mean_reached},
      // At most 100, 100, 100 and 89: 97.3 %.
      {"full points do not give the mean",
       {"60", "70", "80", "B+"},
       "100",
       mean(98),
       CurveRefusal::mean_unreachable},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CurveResult result;
    // The expected cells are the input itself: a refused curve still returns the cells, unchanged.
    EXPECT_EQ(curved(c.grades, c.points, c.request, &result), c.grades);
    EXPECT_EQ(result.refusal, c.refusal);
  }
}

// Student 2 keeps the 90, and both means come from student 1 alone: 50.0 and then 55.0. Counting
// the 90 would give 70.0 before the curve.
TEST(Curve, AStudentWhoLeftIsNeitherCurvedNorInTheMean) {
  CurveResult result;
  EXPECT_EQ(curved({"50", "90"}, "100", add(5), &result, 1u << 2),
            (std::vector<std::string>{"55", "90"}));
  EXPECT_EQ(result.mean_before, 500);
  EXPECT_EQ(result.mean_after, 550);
}

namespace {

// Class 2 "Physics": a 20-point quiz, Ann 15, Bob -5, Cy B+, Di blank.
void write_physics(const TempDir& dir) {
  write_class_directory(dir, {{2, "Physics"}});
  storage::ClassRecord r = new_class_record();
  // Index 0 of names holds the class name, so the students start at 1, in step with the rows of
  // cells[1].
  put(r.names[0], "Physics");
  // The date and title put assignment 1 in use. Assignment 2 gets neither, which the command test
  // below relies on for its last refusal.
  put(r.headers[1].date, "10/01/26");
  put(r.headers[1].title, "Quiz 3");
  put(r.headers[1].points, "20");
  const char* students[][2] = {{"Ann", "15"}, {"Bob", "-5"}, {"Cy", "B+"}, {"Di", ""}};
  for (int s = 1; s <= 4; ++s) {
    put(r.names[s], students[s - 1][0]);
    put(r.cells[1][s], students[s - 1][1]);
  }
  write_class_file(dir, 2, r);
}

Outcome curve_command(const TempDir& dir, std::vector<std::string> arguments) {
  return run_command(dir.path(), "curve", arguments);
}

}  // namespace

TEST(Curve, CtrlKCurvesTheAssignmentInOneUndoableStep) {
  TempDir dir;
  write_physics(dir);
  TestApp t(dir.path());
  t.start();
  // F3 opens the class list, and Down and Return pick class 2. Ctrl-K then opens the window for
  // the assignment under the cursor.
  t.keys({KEY_F3, KEY_DOWN, KEY_ENTER, KEY_CTRL_K});
  EXPECT_EQ(t.text_at(6, 27, 15), "CURVE #1  Quiz ");
  EXPECT_EQ(t.text_at(8, 27, 40), "ADD POINTS    0 POINTS TO EVERY GRADE   ");
  EXPECT_EQ(t.attr_at(8, 27), screen::ATTR_REVERSE);
  // Ann 75 %, Bob 75 %, Cy 89 %: 79.7 %.
  EXPECT_EQ(t.text_at(13, 27, 20), "MEAN NOW      79.7 %");
  EXPECT_EQ(t.text_at(14, 41, 16), "NOTHING CHANGES ");
  t.keys({"2"});
  // The preview follows each typed digit: 17 of 20 is 85 %, so (85 + 85 + 89) / 3 = 86.3. Cy's
  // letter and Di's blank are not among the changes.
  EXPECT_EQ(t.text_at(14, 27, 40), "MEAN AFTER    86.3 %   2 GRADES CHANGE  ");
  t.keys({KEY_DOWN});
  // Top turns the highest score, 15, into 20. Ann and Bob both reach 100 %, and (100 + 100 + 89) /
  // 3 = 96.3.
  EXPECT_EQ(t.text_at(9, 41, 17), "BECOMES 20 POINTS");
  EXPECT_EQ(t.text_at(14, 41, 30), "96.3 %   2 GRADES CHANGE      ");
  // Going back up finds the typed 2 still in place, and Return applies it and closes the window.
  t.keys({KEY_UP, KEY_ENTER});
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.text_at(0, 4, 38), "CURVED 2 GRADES, MEAN 79.7 -> 86.3 %  ");
  EXPECT_EQ(t.text_at(5, 27, 3), "17 ");
  EXPECT_EQ(t.text_at(7, 27, 3), "-3 ");
  EXPECT_EQ(t.text_at(9, 27, 3), "B+ ");
  // A line of the history for each grade; Ctrl-R on Bob's finds it.
  t.keys({KEY_DOWN, KEY_CTRL_R});
  EXPECT_NE(t.screen_text().find("-5 -> -3"), std::string::npos) << t.screen_text();
  // Esc leaves the history view first. A single Ctrl-Z then takes back both grades, and its
  // message names the first one and counts the rest.
  t.keys({KEY_ESC, KEY_CTRL_Z});
  EXPECT_EQ(t.text_at(0, 4, 37), "UNDONE: Ann #1 15 -> 17 AND 1 MORE   ");
  EXPECT_EQ(t.text_at(5, 27, 3), "15 ");
  EXPECT_EQ(t.text_at(7, 27, 3), "-5 ");
  // The log keeps the lines of the curve even after the undo.
  const std::string history = t.history();
  EXPECT_NE(history.find("\tAnn\t#1 Quiz 3\t15 -> 17\trow 1\n"), std::string::npos) << history;
  EXPECT_NE(history.find("\tBob\t#1 Quiz 3\t-5 -> -3\trow 2\n"), std::string::npos) << history;

  // A refusal keeps the window open; Esc leaves everything as it was.
  t.keys({KEY_CTRL_K, KEY_DOWN, KEY_DOWN, "99", KEY_ENTER});
  // With Ann and Bob at 100 % and Cy at 89 %, the mean cannot pass 96.3 %, so 99 is out of reach.
  EXPECT_EQ(t.text_at(0, 4, 32), "FULL POINTS DON'T GIVE THAT MEAN");
  EXPECT_FALSE(t.at_grid());
  t.keys({KEY_UP, KEY_UP, "5", KEY_ESC});
  EXPECT_TRUE(t.at_grid());
  EXPECT_EQ(t.text_at(5, 27, 3), "15 ");
  EXPECT_EQ(t.file("class.2"), dir.read("class.2"));
}

TEST(Curve, TheCommandCurvesUnderTheLockAndSaysSo) {
  TempDir dir;
  write_physics(dir);
  const Outcome added = curve_command(dir, {"--class", "2", "--assignment", "1", "--add", "2"});
  EXPECT_EQ(added.code, 0) << added.err;
  EXPECT_EQ(added.out, "Curved 2 grades of class 2, assignment 1 Quiz 3 (mean 79.7 -> 86.3 %)\n");
  // Read back from disk, so the check covers what the command saved and not just what it printed.
  const storage::ClassRecord r = read_class_file(dir, 2);
  EXPECT_EQ(std::string(r.cells[1][1]), "17");
  EXPECT_EQ(std::string(r.cells[1][2]), "-3");
  // The history line carries the command and its option, which tells this change from one made at
  // the screen.
  EXPECT_NE(dir.read("history").find("\tAnn\t#1 Quiz 3 (korva curve --add 2)\t15 -> 17\trow 1\n"),
            std::string::npos);

  // This works on the grades the first command saved, with their mean of 86.3 %, so a target of 80
  // is already passed. A refused curve exits with 1, a wrong command line below with 2.
  const Outcome full = curve_command(dir, {"--class", "2", "--assignment", "1", "--mean=80"});
  EXPECT_EQ(full.code, 1);
  EXPECT_EQ(full.err, "korva: the mean of assignment 1 of class 2 is 86.3 % already\n");
  // Taken after the successful curve, so the comparison at the end shows that none of the commands
  // below writes a file.
  const auto before = all_files(dir);
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } bad[] = {
      {{"--class", "2", "--assignment", "1"}, "curve takes one of --add N, --top and --mean P"},
      {{"--class", "2", "--assignment", "1", "--top", "--add", "2"},
       "curve takes one of --add N, --top and --mean P"},
      {{"--class", "2", "--assignment", "1", "--add", "0"},
       "option '--add' must be 1 to 999, not '0'"},
      {{"--class", "2", "--top"}, "option '--assignment' is needed"},
  };
  for (const auto& c : bad) {
    const Outcome outcome = curve_command(dir, c.arguments);
    EXPECT_EQ(outcome.code, 2) << c.error;
    EXPECT_EQ(outcome.err, "korva: " + c.error + "\n");
  }
  EXPECT_EQ(curve_command(dir, {"--class", "2", "--assignment", "2", "--top"}).err,
            "korva: assignment 2 of class 2 is not in use (it has no date and no title)\n");
  EXPECT_EQ(all_files(dir), before);
}
