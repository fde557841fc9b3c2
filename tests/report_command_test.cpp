/*
 * Checks that a report run from the command line matches the same report chosen in the print menu.
 * For each case, one prepared directory is driven by keystrokes and a second by cli::run_report;
 * then the printed bytes and the files left behind are compared. Both start from the same fixture
 * data but in separate directories, so a report that changes files, as the automatic posting does,
 * cannot disturb its counterpart. A second test sends refused and malformed requests to one
 * directory and checks exit codes, messages and that no file changed.
 */
#include "cli/report_command.h"

#include <gtest/gtest.h>

#include <sstream>

#include "averaging/averaging_state.h"
#include "class_files_fixture.h"

using namespace testing_support;

namespace {

// Class 1 "Biology": three students and three assignments, not in name
// order, so the automatic posting re-sorts it; class 3 "Art": two students.
void write_fixture(const TempDir& dir) {
  // Number 2 is left out on purpose of both the directory and the files: the refusal test asks for
  // class 2 and expects to hear that it has no file.
  write_class_directory(dir, {{1, "Biology"}, {3, "Art"}});
  write_averaging_mode(dir, 0);
  storage::ClassRecord r = new_class_record();
  const char* names[] = {"Cole, Cy", "Adams, Ann", "Baker, Bo"};
  const char* grades[3][3] = {{"90", "80", "B+"}, {"100", "-5", "X"}, {"55", "9A", "72"}};
  for (int s = 1; s <= 3; ++s) {
    put(r.student_numbers[s], " " + std::to_string(s));
    put(r.names[s], names[s - 1]);
    put(r.secret_codes[s], "C" + std::to_string(s));
    // The table is laid out by assignment, then student, both from 0, while the record counts from
    // 1: cells[2][1] takes grades[1][0], so Cole's second grade is "100".
    for (int a = 1; a <= 3; ++a) put(r.cells[a][s], grades[a - 1][s - 1]);
  }
  put(r.headers[1].date, "09/01/26");
  put(r.headers[1].title, "Quiz");
  put(r.headers[2].date, "09/08/26");
  put(r.headers[2].title, "*Midterm");
  put(r.headers[3].date, "10/02/26");
  put(r.headers[3].title, "Lab");
  r.headers[3].weight.set(25);
  write_class_file(dir, 1, r);
  storage::ClassRecord art = new_class_record();
  put(art.names[1], "Dee");
  put(art.names[2], "Eve");
  put(art.headers[1].title, "Sketch");
  put(art.cells[1][1], "88");
  put(art.cells[1][2], "61");
  write_class_file(dir, 3, art);
}

// The options and the keys must describe the same request; a mismatch between them shows up as
// differing printer bytes.
struct Case {
  const char* what;
  cli::ReportOptions options;
  std::vector<Keys> keys;  // the same report chosen in the print menu
};

// Entries count from 0, the line the menu opens on: entry 2 becomes F4, Down, Down, Enter,
// followed by the keys that answer the report's own prompts.
std::vector<Keys> menu_entry(int entry, std::vector<Keys> after = {}) {
  std::vector<Keys> keys = {KEY_F4};
  for (int i = 0; i < entry; ++i) keys.push_back(KEY_DOWN);
  keys.push_back(KEY_ENTER);
  keys.insert(keys.end(), after.begin(), after.end());
  return keys;
}

cli::ReportOptions report(const std::string& entry) {
  cli::ReportOptions options;
  options.entry = entry;
  return options;
}

}  // namespace

TEST(ReportCommand, PrintsTheBytesOfTheMenuEntryAndLeavesTheSameFiles) {
  std::vector<Case> cases = {
      {"class averages", report("class-averages"), menu_entry(0)},
      {"all class averages", report("1"), menu_entry(1)},
      {"grade sheet from 2", report("grade-sheet"), menu_entry(2, {" 2", KEY_ENTER})},
      {"grade posting, term 2", report("grade-posting"), menu_entry(3, {KEY_ENTER})},
      {"auto grade posting", report("auto-grade-posting"), menu_entry(4)},
      {"one student", report("student-grades"), menu_entry(5, {KEY_DOWN, KEY_DOWN, KEY_ENTER})},
      {"low students at 85.0", report("low-students"), menu_entry(7, {"0850", KEY_ENTER})},
      {"low grades, all classes", report("low-all-classes"), menu_entry(8, {KEY_ENTER})},
      {"report card", report("report-card"), menu_entry(9, {KEY_DOWN, KEY_ENTER})},
      {"all report cards", report("report-cards"), menu_entry(10)},
      {"roster and codes", report("roster-and-codes"), menu_entry(11)},
      {"blank page", report("12"), menu_entry(12)},
  };
  // These indexes are positions in the list above, not menu entries: cases[6] is menu entry 7.
  // Inserting a case earlier in the list means renumbering them. Each value repeats what the keys
  // choose, such as 850 for the typed "0850", or two Downs from row 1 for student 3.
  cases[2].options.first_assignment = 2;
  cases[3].options.term = 2;
  cases[5].options.student = 3;
  cases[6].options.low_average = 850;
  cases[8].options.student = 2;

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir on_screen_dir;
    write_fixture(on_screen_dir);
    TestApp t(on_screen_dir.path());
    t.start();
    // The term goes straight into the averaging state, since no key list types one.
    t.app.averaging.selected_term = static_cast<std::int16_t>(c.options.term);
    for (const Keys& k : c.keys) t.keys({k});
    // Without this, two runs that both printed nothing would compare as equal.
    ASSERT_FALSE(t.printer.bytes.empty());

    TempDir command_dir;
    write_fixture(command_dir);
    cli::ReportOptions options = c.options;
    options.dir = command_dir.path();
    FixedClock clock;
    std::ostringstream out, err;
    EXPECT_EQ(cli::run_report(options, clock, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), t.printer.bytes);
    // The history files differ: the screen run's holds its steps too.
    std::map<std::string, std::string> on_screen_files = all_files(on_screen_dir);
    std::map<std::string, std::string> command_files = all_files(command_dir);
    on_screen_files.erase("history");
    command_files.erase("history");
    EXPECT_EQ(command_files, on_screen_files);
  }
}

TEST(ReportCommand, RefusalsAndBadOptionsAreErrors) {
  TempDir dir;
  write_fixture(dir);
  const auto before = all_files(dir);
  FixedClock clock;
  // The options come in by value, so setting the directory here leaves the caller's copy alone.
  const auto run = [&](cli::ReportOptions options) {
    options.dir = dir.path();
    std::ostringstream out, err;
    const int code = cli::run_report(options, clock, out, err);
    return std::make_tuple(code, out.str(), err.str());
  };

  // Exit code 1 means the request was understood but refused; 2, in the next cases, means the
  // options themselves were wrong.
  cli::ReportOptions term_9 = report("class-averages");
  term_9.term = 9;
  EXPECT_EQ(run(term_9),
            std::make_tuple(1, std::string(), std::string("korva: TOO MANY TERMS SELECTED\n")));
  EXPECT_EQ(run(report("averages")),
            std::make_tuple(2, std::string(),
                            std::string("korva: unknown report 'averages' (0 to 12, or a "
                                        "name in --help)\n")));
  EXPECT_EQ(run(report("report-card")),
            std::make_tuple(2, std::string(),
                            std::string("korva: report report-card needs --student S\n")));
  cli::ReportOptions class_2 = report("0");
  class_2.class_number = 2;
  EXPECT_EQ(std::get<2>(run(class_2)), "korva: class 2 has no file in '" + dir.path() + "'\n");
  cli::ReportOptions student_4 = report("5");
  student_4.student = 4;
  EXPECT_EQ(std::get<2>(run(student_4)), "korva: class 1 has no student in row 4\n");
  // One comparison covers all the runs above, as they share the directory.
  EXPECT_EQ(all_files(dir), before);
}
