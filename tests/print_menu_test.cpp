/*
 * Drives the print menu with keys, reading its windows back from the screen by row and column and
 * its reports from the bytes at the printer. The same reports are then started through
 * print_request, without any window, and must give the same bytes and class files. The last tests
 * make the printer stall or fail to see how the menu and the request end.
 */
#include "print/print_menu.h"

#include <gtest/gtest.h>

#include "grid/grid_state.h"
#include "print/print_entries.h"
#include "print/print_request.h"
#include "print/print_state.h"
#include "print_fixture.h"
#include "storage/storage_state.h"

using namespace print_fixture;

TEST(PrintMenu, WindowAndWrappingHighlight) {
  TestApp t;
  t.start();
  t.key(KEY_F4);
  EXPECT_EQ(t.text_at(6, 28, 20), "       PRINT REPORTS");
  // Entry n stands in row 8 + n, so the thirteen entries fill rows 8 to 20.
  EXPECT_EQ(t.text_at(8, 28, 22), " PRINT CLASS AVERAGES ");
  EXPECT_EQ(t.text_at(20, 28, 19), " FEED A BLANK PAGE ");
  EXPECT_EQ(t.attr_at(8, 28), screen::ATTR_REVERSE);
  t.key(KEY_UP);
  EXPECT_EQ(t.app.print.selected_report, 12);
  EXPECT_EQ(t.attr_at(8, 28), screen::ATTR_NORMAL);
  EXPECT_EQ(t.attr_at(20, 28), screen::ATTR_REVERSE);
  t.key(KEY_DOWN);
  EXPECT_EQ(t.app.print.selected_report, 0);

  // F4 reopens the window on the last entry used.
  t.keys({KEY_DOWN, KEY_DOWN, KEY_ESC, KEY_F4});
  EXPECT_EQ(t.attr_at(10, 28), screen::ATTR_REVERSE);
  EXPECT_EQ(t.attr_at(8, 28), screen::ATTR_NORMAL);
}

TEST(PrintMenu, RosterAndCodesAndBlankPage) {
  TestApp t;
  t.start();
  set_student(t.app, 1, " 1", "Abcdefghijklmnopqrst", "K1");
  set_student(t.app, 2, " 2", "Bo", "K22");
  // Two steps up from entry 0 wrap to 12 and then to 11, the roster with codes.
  t.keys({KEY_F4, KEY_UP, KEY_UP, KEY_ENTER});
  // The code starts at column 24: a full name of 20 characters gets 4 blanks and "Bo" gets 22.
  // These lines end at the code and are not filled to 80 columns.
  EXPECT_EQ(t.printer.bytes,
            "Abcdefghijklmnopqrst    K1\r\nBo" + std::string(22, ' ') + "K22\r\n\f");
  EXPECT_EQ(t.active(), print::print_menu_handler);  // the menu stays
  t.printer.bytes.clear();
  t.keys({KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(t.printer.bytes, "\f");
  // Each report is a print job of its own, even one that sends a single form feed.
  EXPECT_EQ(t.printer.jobs, 2);
}

TEST(PrintMenu, StudentSelectionWindow) {
  TestApp t;
  t.start();
  fill_class(t.app, 3, 1, [](int, int) { return std::string("85"); });
  t.key(KEY_F4);
  for (int i = 0; i < 5; ++i) t.key(KEY_DOWN);
  t.key(KEY_ENTER);
  // The heading starts two columns further left than in the menu alone, at 33 instead of 35.
  EXPECT_EQ(t.text_at(6, 26, 20), "       PRINT REPORTS");
  EXPECT_EQ(t.text_at(12, 28, 26), " PRINT AUTO GRADE POSTING ");
  // The two lines of instructions cover entries 5 and 6 of the menu, so Esc has to draw those rows
  // again.
  EXPECT_EQ(t.text_at(13, 28, 31), " SELECT NAME USING CURSOR KEYS ");
  EXPECT_EQ(t.text_at(14, 28, 31), "      PRESS ENTER TO PRINT     ");
  EXPECT_EQ(t.attr_at(14, 28), screen::ATTR_REVERSE);
  EXPECT_EQ(t.text_at(16, 37, 31), "\xDA" + std::string(29, '\xC4') + "\xBF");
  EXPECT_EQ(t.text_at(17, 40, 26), " 1) Student 1             ");
  t.key(KEY_UP);  // the last before the first
  EXPECT_EQ(t.text_at(17, 40, 26), " 3) Student 3             ");
  t.key(KEY_DOWN);
  // Down from the last student wraps to the first. The selection is the grid's own current
  // student, not a copy kept by the window.
  EXPECT_EQ(t.app.grid.current_student, 1);
  t.key(KEY_ESC);  // back to the print menu
  EXPECT_EQ(t.active(), print::print_menu_handler);
  EXPECT_EQ(t.text_at(13, 28, 28), " PRINT ONE STUDENT'S GRADES ");
}

TEST(PrintMenu, StartAssignmentPrompt) {
  TestApp t;
  t.start();
  t.keys({KEY_F4, KEY_DOWN, KEY_DOWN, KEY_ENTER});
  EXPECT_EQ(t.text_at(15, 39, 27), " Print grade sheet starting");
  EXPECT_EQ(t.text_at(17, 39, 26), "      with assignment   1)");
  EXPECT_EQ(t.text_at(19, 39, 27), "   PRESS ENTER TO PRINT    ");
  EXPECT_EQ(t.attr_at(19, 39), screen::ATTR_REVERSE);
  EXPECT_EQ(t.cursor_row(), 17);
  // The cursor starts on the first of two places, shown blank before the 1. Typing 5 replaces that
  // blank and keeps the 1, which makes 51.
  EXPECT_EQ(t.cursor_col(), 62);
  t.keys({"5"});
  EXPECT_EQ(std::string(t.app.print.start_field), "51");
  EXPECT_EQ(t.cursor_col(), 63);
  t.key(KEY_ESC);  // closes the prompt: the menu again
  EXPECT_EQ(t.active(), print::print_menu_handler);
  EXPECT_EQ(t.text_at(10, 28, 19), " PRINT GRADE SHEET ");
}

// Every entry printed through print_request gives the bytes the menu gave
// for the same class and options, and leaves the same files.
TEST(PrintMenu, RequestPrintsWhatTheMenuPrints) {
  struct Case {
    print::PrintRequest request;
    std::vector<testing_support::Keys> keys;  // after F4 on entry 0
  };
  // Moves down n entries from entry 0, presses Enter and then adds the keys for the window or
  // prompt that the entry opens.
  const auto downs = [](int n, std::vector<testing_support::Keys> then) {
    std::vector<testing_support::Keys> keys(static_cast<std::size_t>(n), KEY_DOWN);
    keys.push_back(KEY_ENTER);
    keys.insert(keys.end(), then.begin(), then.end());
    return keys;
  };
  // Each pair has to mean the same options. The low average is in tenths in the request but whole
  // percent at the prompt, so 850 goes with "085". Student 3 is reached by one Up, which wraps
  // from the first of three students.
  const std::vector<Case> cases = {
      {{.entry = 0}, downs(0, {})},
      {{.entry = 1}, downs(1, {})},
      {{.entry = 2, .first_assignment = 2}, downs(2, {" 2", KEY_ENTER})},
      {{.entry = 3}, downs(3, {KEY_ENTER})},
      {{.entry = 4}, downs(4, {})},
      {{.entry = 5, .student = 2}, downs(5, {KEY_DOWN, KEY_ENTER})},
      {{.entry = 6}, downs(6, {})},
      {{.entry = 7, .low_average = 850}, downs(7, {"085", KEY_ENTER})},
      {{.entry = 8}, downs(8, {KEY_ENTER})},
      {{.entry = 9, .student = 3}, downs(9, {KEY_UP, KEY_ENTER})},
      {{.entry = 10}, downs(10, {})},
      {{.entry = 11}, downs(11, {})},
      {{.entry = 12}, downs(12, {})},
  };
  const auto fixture = [](TestApp& t) {
    t.start();
    clear_record(t.app);
    set_text(t.app.storage.directory.entries[1], "Two");
    // In class 2 the later student has the better grades, in class 1 the earlier one, so rank
    // order differs from the order of entry in one class only.
    fill_class(t.app, 2, 3, [](int a, int s) { return std::to_string(60 + 10 * s + a); });
    write_class_file(t, 2);
    clear_record(t.app);
    name_class(t.app, "One");
    // The students average 88, 78 and 68, so the limit of 85 used for entry 7 falls between the
    // first two.
    fill_class(t.app, 3, 5, [](int a, int s) { return std::to_string(95 - 10 * s + a); });
  };
  for (const Case& c : cases) {
    // Both ways get a fresh app, because a report may save class files or reorder students, and
    // the second run would start from what the first left.
    TestApp by_menu;
    fixture(by_menu);
    by_menu.key(KEY_F4);
    for (const testing_support::Keys& k : c.keys) by_menu.keys({k});
    TestApp by_request;
    fixture(by_request);
    EXPECT_EQ(print::print_request(by_request.app, c.request), print::RequestResult::done);
    // Two empty outputs would also be equal, so the menu's must hold something.
    EXPECT_FALSE(by_menu.printer.bytes.empty()) << c.request.entry;
    EXPECT_EQ(by_request.printer.bytes, by_menu.printer.bytes) << "entry " << c.request.entry;
    EXPECT_EQ(by_request.file("class.1"), by_menu.file("class.1")) << c.request.entry;
    EXPECT_EQ(by_request.file("class.2"), by_menu.file("class.2")) << c.request.entry;
    EXPECT_TRUE(by_request.at_grid());
  }
}

// Esc gives up a report whose printer takes nothing, whichever report it is,
// and the keys typed while it waited are taken by the wait, not by the
// screens after it.
TEST(PrintMenu, EscGivesUpAStalledPrinterAndTheKeysTypedMeanwhileGoNowhere) {
  for (int entry : {print::ENTRY_CLASS_AVERAGES, print::ENTRY_ROSTER_AND_CODES}) {
    SCOPED_TRACE(entry);
    TestApp t;
    t.start();
    set_student(t.app, 1, " 1", "Bo", "K1");
    t.printer.stall = true;
    // The first Esc already gives up the report; the second shows that keys behind it are taken as
    // well.
    for (KeyCode key : {KeyCode{'7'}, KEY_ESC, KEY_ESC}) {
      t.terminal.polled_keys.push_back(testing_support::raw_key_of(key));
    }
    t.key(KEY_F4);
    while (t.app.print.selected_report != entry) t.key(KEY_DOWN);
    t.key(KEY_ENTER);
    // The wait ended through Esc, before the printer's own limit of rounds.
    EXPECT_LT(t.printer.stalled_rounds, testing_support::MemoryPrinter::STALL_ROUNDS);
    EXPECT_TRUE(t.terminal.polled_keys.empty());
    EXPECT_EQ(t.text_at(0, 4, 24), "ABORTING PRINT OPERATION");
    t.printer.stall = false;
    t.printer.stalled_rounds = 0;
    t.key(KEY_ENTER);  // the next report prints as usual
    EXPECT_EQ(t.printer.stalled_rounds, 0);
    EXPECT_FALSE(t.printer.bytes.empty());
  }
}

TEST(PrintMenu, RequestRefusesOptionsOutOfRangeAndReportsThePrinter) {
  TestApp t;
  t.start();
  // The last entry is 12. Both bad requests are refused before a print job is started, so the job
  // count stays 0.
  EXPECT_EQ(print::print_request(t.app, {.entry = 13}), print::RequestResult::bad_option);
  EXPECT_EQ(print::print_request(t.app, {.entry = 0, .class_number = 21}),
            print::RequestResult::bad_option);
  EXPECT_EQ(t.printer.jobs, 0);
  t.printer.fail = true;
  EXPECT_EQ(print::print_request(t.app, {.entry = 12}), print::RequestResult::printer_failed);
  t.printer.fail = false;
  EXPECT_EQ(print::print_request(t.app, {.entry = 12, .class_number = 3}),
            print::RequestResult::done);
  // The class named in a request stays the current one after the report.
  EXPECT_EQ(t.app.storage.current_class, 3);
}
