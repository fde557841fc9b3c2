#pragma once

namespace print {

// The thirteen print-menu entries, in menu order.
enum PrintEntry {
  ENTRY_CLASS_AVERAGES = 0,
  ENTRY_ALL_CLASS_AVERAGES = 1,
  ENTRY_GRADE_SHEET = 2,
  ENTRY_GRADE_POSTING = 3,
  ENTRY_AUTO_GRADE_POSTING = 4,
  ENTRY_ONE_STUDENT = 5,
  ENTRY_ALL_STUDENTS = 6,
  ENTRY_LOW_STUDENTS = 7,
  ENTRY_LOW_ALL_CLASSES = 8,
  ENTRY_REPORT_CARD = 9,
  ENTRY_ALL_REPORT_CARDS = 10,
  ENTRY_ROSTER_AND_CODES = 11,
  ENTRY_BLANK_PAGE = 12,
};
inline constexpr int PRINT_ENTRY_COUNT = 13;

// How a report of the current class ended.
enum class ReportEnd {
  printed,
  out_of_range,  // the selected term is beyond the class's terms; the message line says so
  refused,       // compute averages refused; the grid shows its message
};

// Shown one a row from row 8, column 28, by the print window and (entries
// 0 to 6) by the student selection window.
inline constexpr const char* PRINT_ENTRY_TEXTS[PRINT_ENTRY_COUNT] = {
    " PRINT CLASS AVERAGES ",
    " PRINT ALL CLASS AVERAGES ",
    " PRINT GRADE SHEET ",
    " PRINT GRADE POSTING ",
    " PRINT AUTO GRADE POSTING ",
    " PRINT ONE STUDENT'S GRADES ",
    " PRINT ALL STUDENT'S GRADES ",
    " PRINT LOW STUDENT'S GRADES ",
    " PRINT LOW GRADES, ALL CLASSES ",
    " PRINT REPORT CARD ",
    " PRINT ALL REPORT CARDS ",
    " PRINT ROSTER AND CODES ",
    " FEED A BLANK PAGE ",
};

}  // namespace print
