/*
 * Remembers the grade cell typed into and, once the cursor has moved on within the same class,
 * compares its score with the possible points. note_typed_grade sets typed_cell in the grid state,
 * and warn_when_typed_cell_left reads and clears it.
 */
#include "grid/points_warning.h"

#include <string>

#include "app.h"
#include "averaging/grade_values.h"
#include "grid/grid_state.h"
#include "screen/message_line.h"
#include "storage/edit_journal.h"
#include "storage/storage_state.h"

namespace grid {

void note_typed_grade(App& app) {
  app.grid.typed_cell = {app.storage.current_class, app.grid.current_student,
                         app.grid.current_assignment};
}

void warn_when_typed_cell_left(App& app) {
  const TypedCell cell = app.grid.typed_cell;
  if (cell.class_number == 0) return;
  if (cell.class_number == app.storage.current_class && cell.student == app.grid.current_student &&
      cell.assignment == app.grid.current_assignment) {
    return;
  }
  // Forgotten before the checks below, so a warning held back by another message is not made up
  // for later.
  app.grid.typed_cell = {};
  // After a change of class the record holds other grades, and these numbers would point at the
  // wrong one.
  if (cell.class_number != app.storage.current_class) return;
  const storage::ClassRecord& record = app.storage.record;
  const std::int16_t possible = averaging::possible_points(record, cell.assignment);
  // Valued as points: a score is itself, points missed never exceed.
  const averaging::GradeScale points{averaging::MODE_POINTS, {}};
  const std::int16_t score =
      averaging::value_of_cell(points, record.cells[cell.assignment][cell.student], possible);
  if (possible <= 0 || score <= possible || !screen::shown_message(app).empty()) return;
  // The note that the edits are not protected matters more and keeps the line.
  if (app.journal != nullptr && !app.journal->protecting()) return;
  const std::string warning =
      std::to_string(score) + " IS MORE THAN THE " + std::to_string(possible) + " POINTS";
  screen::show_message(app, warning.c_str());
}

}  // namespace grid
