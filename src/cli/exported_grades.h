#pragma once
#include <string>

#include "cli/grade_rows.h"

namespace cli {

// The grades of class class_number in a file korva export wrote, as a
// spreadsheet may save it back (a byte order mark, CR LF, ';' between
// fields, columns moved). The assignment columns are found by their
// headings (1 to 64) on the line of column names; the other columns (code,
// average, letter, values) are ignored, and so is the class average row.
// A file of several classes (export --class all) gives the block of that
// class.
GradeList read_exported_grades(const std::string& file_text, int class_number);

}  // namespace cli
