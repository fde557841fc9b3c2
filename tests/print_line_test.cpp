#include "print/print_line.h"

#include <gtest/gtest.h>

#include "averaging/averaging_state.h"
#include "print/print_date.h"
#include "print/printer_channel.h"
#include "print/report_blocks.h"
#include "print_fixture.h"

using namespace print_fixture;

namespace {

// The bytes one piece of a report sends.
template <typename Print>
std::string printed(TestApp& t, Print print) {
  // Emptied first so that repeated calls on one TestApp each return the bytes of their own job.
  t.printer.bytes.clear();
  print::start_print_job(t.app);
  print(t.app);
  print::finish_print_job(t.app);
  return t.printer.bytes;
}

}  // namespace

TEST(PrintLine, SendsEightyColumnsAndItsLineEnds) {
  TestApp t;
  t.start();
  const std::string bytes = printed(t, [](App& app) {
    print::PrintLine line;
    line.place(0, "AB");
    print::send_line(app, line, 2);
    print::send_line(app, line, 1);  // sending blanks the line again
  });
  EXPECT_EQ(bytes, Line().at(0, "AB").whole(2) + Line().whole());
}

// A long report costs the printer a write per piece, not per line, and its
// last piece is written when the job ends.
TEST(PrintLine, ALongReportReachesThePrinterInPiecesWithNothingLost) {
  TestApp t;
  t.start();
  constexpr int LINES = 1000;
  const std::string bytes = printed(t, [](App& app) {
    print::PrintLine line;
    for (int i = 0; i < LINES; ++i) {
      line.place(0, std::to_string(i).c_str());
      print::send_line(app, line, 1);
    }
  });
  std::string expected;
  for (int i = 0; i < LINES; ++i) expected += Line().at(0, std::to_string(i)).whole();
  EXPECT_EQ(bytes, expected);
  const std::size_t pieces =
      (expected.size() + print::PRINT_BUFFER_SIZE - 1) / print::PRINT_BUFFER_SIZE;
  EXPECT_EQ(t.printer.writes, static_cast<int>(pieces));
  EXPECT_EQ(t.printer.jobs, 1);
}

TEST(PrintLine, PlacingKeepsTheLineWholeAndCutNumbersEndIt) {
  print::PrintLine line;
  line.place(0, "CLASS AVERAGE IS    %");
  line.place(0, "XY");  // its terminator turns into a blank over the old text
  EXPECT_EQ(std::string(line.text), Line().at(0, "XY SS AVERAGE IS    %").whole(0));

  line.blank();
  // A zero prints as "   ." with no tenths digit, so the text stops at column 30; 875 prints as "
  // 87.5" and stops at 31.
  line.put_number_cut(26, 0, 4, 1);
  EXPECT_EQ(std::string(line.text), Line().cut(30, 0).substr(0, 26) + "   .");
  line.put_number_cut(26, 875, 4, 1);
  line.place(31, "%");  // placed over the terminator: whole again
  EXPECT_EQ(std::string(line.text), Line().at(26, " 87.5%").whole(0));

  line.blank();
  // Column 63 leaves 17 of the 80 columns, so the last three of the 20 characters are dropped.
  line.place(63, "A title of twenty ch");
  EXPECT_EQ(std::string(line.text), Line().at(63, "A title of twenty").whole(0));
}

TEST(PrintDate, MonthBlankedDayAndYearKeepTheirZeros) {
  struct Case {
    platform::Date date;
    const char* text;
  };
  // Dates are given as day, month, year but printed month first: {7, 3, 1988} becomes " 3-07-88".
  const Case cases[] = {
      {{7, 3, 1988}, " 3-07-88"},
      {{1, 1, 2000}, " 1-01-00"},
      {{12, 11, 1999}, "11-12-99"},
      {{22, 12, 2026}, "12-22-26"},
  };
  TestApp t;
  for (const Case& c : cases) {
    t.clock.date = c.date;
    char text[print::DATE_TEXT_SIZE];
    print::date_text(t.app, text);
    EXPECT_STREQ(text, c.text) << c.date.day << "." << c.date.month << "." << c.date.year;
  }
}

TEST(PrintBlocks, PageHeaderEndsAfterThePageNumber) {
  TestApp t;
  t.start();
  name_class(t.app, "Biology 2");
  const Line header =
      Line().at(0, "CLASS NAME: Biology 2").at(40, "PRINTED").at(49, "12-22-26").at(65, "PAGE");
  // at() changes the line it is called on, so the page number goes on a copy and header stays as
  // it was for page 0.
  EXPECT_EQ(printed(t, [](App& app) { print::print_page_header(app, 7); }),
            Line(header).at(71, " 7").cut(73, 2));
  // Page 0 shows no number: the blank number text still stands there.
  EXPECT_EQ(printed(t, [](App& app) { print::print_page_header(app, 0); }), header.cut(74, 2));
}

TEST(PrintBlocks, TermLine) {
  TestApp t;
  t.start();
  const auto term_line = [&t](int start) {
    return printed(t, [start](App& app) {
      print::PrintLine line;
      print::place_term_line(app, line, start);
      print::send_line(app, line, 1);
    });
  };
  EXPECT_EQ(term_line(0), Line().at(3, "AVERAGE ALL GRADES").whole());
  t.app.averaging.selected_term = 3;
  EXPECT_EQ(term_line(57), Line().at(60, "AVERAGE FOR TERM 3").whole());
}

// The numbers passed are group count, first assignment, first column and column step: 3, 1, 19, 22
// puts groups at columns 19, 41 and 63.
TEST(PrintBlocks, AssignmentHeaderBlock) {
  TestApp t;
  t.start();
  // Weights are in tenths: 10 prints as 1.0, 215 as 21.5 and 5 as .5.
  set_assignment(t.app, 1, "09/01/26", "Quiz on cells", 10, "20");
  set_assignment(t.app, 2, "09/08/26", "A title nineteen ch", 215, "100");
  set_assignment(t.app, 3, "", "Lab", 5, "");
  // One assignment fills only the first column group.
  EXPECT_EQ(printed(t, [](App& app) { print::print_assignment_headers(app, 1, 1, 0, 20); }),
            Line().at(0, " 1 )   09/01/26").whole() + Line().at(0, "Quiz on cells").whole() +
                Line().at(0, "wt  1.0  pts 20").whole());
  // The third group of a grade sheet starts at column 63: the title is cut
  // at the end of the line.
  EXPECT_EQ(printed(t, [](App& app) { print::print_assignment_headers(app, 3, 1, 19, 22); }),
            Line().at(19, " 1 )   09/01/26").at(41, " 2 )   09/08/26").at(63, " 3 )").whole() +
                Line().at(19, "Quiz on cells").at(41, "A title nineteen ch").at(63, "Lab").whole() +
                Line()
                    .at(19, "wt  1.0  pts 20")
                    .at(41, "wt 21.5  pts 100")
                    .at(63, "wt   .5  pts")
                    .whole());
}
