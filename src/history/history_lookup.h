#pragma once
#include <string>
#include <vector>

#include "storage/data_directory.h"

// The lines of one student, found through the history's index and read
// from the history where they stand: the time and memory a lookup takes do
// not grow with the history, only with the student's own lines.
namespace history {

struct StudentQuery {
  // A student's row now (Ctrl-R on a grid row), with the class: the lines
  // of whoever is in that row now, from every row and name the student had.
  // Without a row: every student of the class (0: of any class) who ever had
  // the name.
  int class_number = 0;
  int row = 0;
  std::string name;    // UTF-8: the row's student's name now, or the name looked up
  int assignment = 0;  // only the lines of this grade; 0: every line of the student
};

// The lines found, oldest first, as they stand in the file (without line
// ends and zero bytes). An index that is missing, damaged or far behind the
// history is written anew on the way, when it can be.
std::vector<std::string> find_student_lines(storage::DataDirectory& data,
                                            const StudentQuery& query);

}  // namespace history
