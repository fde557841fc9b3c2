/*
 * Makes up classes by formula in the app's single class record and writes them out as class files.
 * For each class number the record is filled, optionally stripped of its first column of grades,
 * and written as raw bytes; one save_at_quit follows the last class. Whatever the record held
 * before is overwritten.
 */
#include "support/full_classes.h"

#include <cstdio>
#include <cstring>

#include "grid/class_opening.h"
#include "storage/class_files.h"
#include "storage/data_directory.h"
#include "storage/storage_state.h"

namespace bench_support {

void fill_full_class(App& app, int n) {
  static const char* const GRADES[] = {"85", "-5", "B+", "*90", "X", "100",
                                       "a-", "",   "7",  "-12", "C", "93"};
  storage::ClassRecord& r = app.storage.record;
  std::snprintf(app.storage.directory.entry(n), 21, "Class %02d", n);
  std::memcpy(r.names[0], app.storage.directory.entry(n), 21);
  for (int s = 1; s <= 48; ++s) {
    std::snprintf(r.student_numbers[s], sizeof r.student_numbers[s], "%2d", s);
    std::snprintf(r.names[s], sizeof r.names[s], "Student %02d", s);
    std::snprintf(r.secret_codes[s], sizeof r.secret_codes[s], "CODE%02d", s);
  }
  for (int a = 1; a <= 64; ++a) {
    std::snprintf(r.headers[a].date, sizeof r.headers[a].date, "09/%02d/26", a % 28 + 1);
    std::snprintf(r.headers[a].title, sizeof r.headers[a].title, "Assignment %02d", a);
    r.headers[a].weight.set(static_cast<std::int16_t>(5 + a % 20));
    std::snprintf(r.headers[a].points, sizeof r.headers[a].points, "%d", 20 + a % 5 * 20);
    // Class 1, assignment 1, student 1 gives index 8, the grade "7". In class 12 the student term
    // vanishes modulo 12, so a whole column shares one grade.
    for (int s = 1; s <= 48; ++s) std::strcpy(r.cells[a][s], GRADES[(a * 7 + s * n) % 12]);
  }
}

void write_full_classes(App& app, bool first_assignment_ungraded) {
  // Counts down so that class 1 is filled last and is still in the record for save_at_quit.
  for (int n = storage::MAX_CLASSES; n >= 1; --n) {
    fill_full_class(app, n);
    if (first_assignment_ungraded) {
      std::memset(app.storage.record.cells[1], 0, sizeof app.storage.record.cells[1]);
    }
    char name[16];
    storage::class_file_name(n, name);
    app.data.write_whole(name, &app.storage.record, sizeof app.storage.record);
  }
  grid::save_at_quit(app);
}

}  // namespace bench_support
