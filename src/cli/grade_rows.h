#pragma once
#include <string>
#include <vector>

namespace cli {

// A grade a file gives for one assignment, as it would be typed in the cell;
// "" leaves the cell alone.
struct FileGrade {
  int assignment = 0;
  std::string grade;
};

// One row of a grade file that names a student.
struct GradeRow {
  int line = 0;
  std::string name;    // as the file has it, UTF-8
  std::string number;  // as the file has it
  std::vector<FileGrade> grades;
};

// The rows a grade file names students in, or why it cannot be read.
struct GradeList {
  std::vector<GradeRow> rows;
  std::vector<std::string> problems;
};

}  // namespace cli
