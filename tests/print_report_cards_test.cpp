/*
 * Drives entries 9 and 10 of the print menu, report cards for one chosen student and for the whole
 * class, and compares the printer's bytes with pages built from card_head and card_line.
 * disk_of_classes writes class files whose students are tied together by name alone, so a card has
 * to gather its lines by visiting the other classes. The tests then check what such visits leave
 * behind: the current class and student, the files on disk and the screen.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "averaging/averaging_state.h"
#include "grid/grid_state.h"
#include "print_fixture.h"
#include "storage/storage_state.h"

using namespace print_fixture;

namespace {

struct Student {
  std::string name;
  std::string grade;
};

// Class n with one assignment and these students, written as its file.
void write_class(TestApp& t, int n, const std::string& name, const std::vector<Student>& students) {
  // The one record in memory serves for every class, so it is emptied first; otherwise students of
  // the class written before would end up in this file too.
  clear_record(t.app);
  // Class numbers start at 1 and entries at 0: class 5 has its name in entries[4].
  set_text(t.app.storage.directory.entries[n - 1], name);
  set_assignment(t.app, 1, "09/01/26", "Test");
  for (std::size_t i = 0; i < students.size(); ++i) {
    const int s = static_cast<int>(i) + 1;
    set_student(t.app, s, " " + std::to_string(s), students[i].name);
    set_grade(t.app, 1, s, students[i].grade);
  }
  write_class_file(t, n);
}

// Class 1 is current; class 3 has no file and class 4 no students.
void disk_of_classes(TestApp& t) {
  write_class(t, 2, "Science", {{"OBRIEN, PAT", "95"}, {"Smith John", "60"}});
  write_class(t, 4, "Art", {});
  write_class(t, 5, "Gym", {{"Smith,John", "200"}, {"o'brien, pat", ""}});
  write_class(t, 6, "Long names", {{"Abcdefghijklmnopqrsy", "50"}});
  // Written last because each write_class replaces the record in memory, and Math's students must
  // be the ones left there as the current class.
  write_class(t, 1, "Math",
              {{"O'Brien, Pat", "90"},
               {"Smith, John", "80"},
               {"Lonely", "70"},
               {"Abcdefghijklmnopqrsx", "60"}});
  t.app.storage.record.names[0][0] = '\0';
  name_class(t.app, "Math");
}

std::string card_head(const std::string& name) {
  return line_ends(2) + Line().whole() +
         Line()
             .at(0, "GRADE REPORT FOR:")
             .at(18, name)
             .at(40, "PRINTED")
             .at(49, "12-22-26")
             .at(60, "AVERAGE ALL GRADES")
             .whole(4) +
         Line().at(5, "SUBJECT            GRADE AVERAGE        GRADE").whole() +
         Line()
             .at(3, std::string(12, '-'))
             .at(25, std::string(13, '-'))
             .at(46, std::string(5, '-'))
             .whole();
}

// The average comes padded to five characters, so " 90.0" and "200.0" both fill columns 31 to 35
// and the percent sign lands in column 36.
std::string card_line(const std::string& class_name, const std::string& average,
                      const std::string& grade) {
  return Line().at(4, class_name).at(31, average + "%").at(46, grade).whole(2);
}

}  // namespace

TEST(PrintReportCards, MatchedByNameKeyAcrossClasses) {
  TestApp t;
  t.start();
  disk_of_classes(t);
  choose_print_entry(t, 9);
  t.key(KEY_ENTER);
  // Case, blanks and the apostrophe do not count; no graded work in Gym
  // gives a blank average and no grade.
  EXPECT_EQ(t.printer.bytes, card_head("O'Brien, Pat") + card_line("Math", " 90.0", "  A-") +
                                 card_line("Science", " 95.0", "  A") +
                                 Line().at(4, "Gym").at(31, "   .").cut(35, 2) + FORM_FEED);

  // The comma is kept: "Smith John" is someone else. 200.0 % is a real average.
  t.printer.bytes.clear();
  t.keys({KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(t.printer.bytes, card_head("Smith, John") + card_line("Math", " 80.0", "  B-") +
                                 card_line("Gym", "200.0", "  A+") + FORM_FEED);

  // Only the first 19 characters of a name count.
  t.printer.bytes.clear();
  // From student 2 the first Up reaches student 1 and the second wraps round to the last of the
  // four.
  t.keys({KEY_UP, KEY_UP, KEY_ENTER});
  EXPECT_EQ(t.printer.bytes, card_head("Abcdefghijklmnopqrsx") +
                                 card_line("Math", " 60.0", "  D-") +
                                 card_line("Long names", " 50.0", "  F") + FORM_FEED);

  EXPECT_EQ(t.app.storage.current_class, 1);
  // Looking through the classes must not create files for numbers that have none.
  EXPECT_FALSE(std::filesystem::exists(t.dir() + "/class.3"));
  EXPECT_FALSE(std::filesystem::exists(t.dir() + "/class.7"));
}

TEST(PrintReportCards, AllCardsInRosterOrderAndAbort) {
  TestApp t;
  t.start();
  disk_of_classes(t);
  choose_print_entry(t, 10);
  EXPECT_EQ(count_of(t.printer.bytes, '\f'), 4);
  EXPECT_NE(
      t.printer.bytes.find(card_head("Lonely") + card_line("Math", " 70.0", "  C-") + FORM_FEED),
      std::string::npos);
  EXPECT_LT(t.printer.bytes.find("FOR: O'Brien"), t.printer.bytes.find("FOR: Smith"));
  EXPECT_TRUE(t.at_grid());

  // Esc between the cards: the first card stays printed.
  t.printer.bytes.clear();
  // Not 1, so that a run that moved the current student without putting it back would show.
  t.app.grid.current_student = 3;
  // The 'x' is polled first and must not stop the run; only the Esc does, before the second card.
  t.terminal.polled_keys = {{'x', 0}, {KEY_ESC, 1}};
  choose_print_entry(t, 10);
  EXPECT_EQ(count_of(t.printer.bytes, '\f'), 1);
  EXPECT_EQ(t.app.grid.current_student, 3);
  EXPECT_TRUE(t.at_grid());
}

TEST(PrintReportCards, LetterGradeUnderPointsInAVisitedClass) {
  TestApp t;
  t.start();
  write_class(t, 2, "Letters", {{"Ann", "B+"}});
  write_class(t, 1, "Math", {{"Ann", "90"}});
  name_class(t.app, "Math");
  t.app.averaging.mode = 1;
  choose_print_entry(t, 10);
  // The letter in class 2 stops the card before even Ann's Math line reaches the printer.
  EXPECT_EQ(t.printer.bytes, "");
  EXPECT_EQ(t.text_at(0, 4, 30), "NO LETTER GRADES WITH POINTS!!");
  // The visited class stays current here, whereas a finished card goes back to class 1.
  EXPECT_EQ(t.app.storage.current_class, 2);
}
