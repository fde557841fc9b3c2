#pragma once
#include <cstddef>

struct App;

namespace print {

// Longest texts of the class record's slots; a slot read from a damaged
// file may lack its terminating zero, so no text is read beyond these.
inline constexpr std::size_t NUMBER_LENGTH = 2;
inline constexpr std::size_t NAME_LENGTH = 20;
inline constexpr std::size_t CODE_LENGTH = 12;
inline constexpr std::size_t CELL_LENGTH = 3;

struct PrintLine;

// "AVERAGE FOR TERM" and the term's digit, or "AVERAGE ALL GRADES", from
// start column + 3. The caller sends the line.
void place_term_line(App& app, PrintLine& line, int start_column);
// Class name, print date and page number (page 0 shows none); sent with
// 2 line ends.
void print_page_header(App& app, int page);
// Three whole lines describing `count` (1..4) assignments from `first`:
// number and date, title, weight and possible points; the groups start at
// `start_column`, `step` columns apart.
void print_assignment_headers(App& app, int count, int first, int start_column, int step);
// The class name (names slot 0) placed at the column.
void place_class_name(App& app, PrintLine& line, int column);
// Points averaging is on (the class averages show points totals).
bool points_averaging(const App& app);
// "PRINTED " at column 40 and the print date at column 49.
void place_print_date(App& app, PrintLine& line);
// The mark of the class's active grading options ("DROP 1, CATEGORIES")
// at the column; with dropped_legend followed by what marks a dropped
// grade. Nothing for a class without options; true when placed.
bool place_options_mark(App& app, PrintLine& line, int column, bool dropped_legend = false);
// Whether grade a of student s was dropped from the averages last computed.
bool grade_dropped(const App& app, int a, int s);
// Printed right after a dropped grade.
inline constexpr const char* DROPPED_GRADE_MARK = "#";
// Whether the blank of assignment a of student s counted as missing work
// (zero) in the averages last computed.
bool grade_missing(const App& app, int a, int s);
// Printed in the place of such a blank, which the cell's three characters
// leave room for.
inline constexpr const char* MISSING_GRADE_MARK = "  M";
// Printed after the name of a student who has left.
inline constexpr const char* WITHDRAWN_MARK = "W";
// The marks a page showed, for the lines that say what they mean.
struct PageMarks {
  bool missing = false;
  bool withdrawn = false;
};
// An empty line, then a line for each mark the page shows; nothing for a
// page without marks.
void print_legends(App& app, PageMarks marks);
// Set the averaging range for a report. When the selected term does not
// exist in the class, says so on the message line and answers false: the
// report prints nothing for this class.
bool set_report_range(App& app);

}  // namespace print
