/*
 * Blanks the loaded class's name, assignment headers and grades in memory, then redraws the grid
 * and saves the class. The prompt handler stays in place until it gets an answer: y runs the
 * erase, n only redraws, and both then return to the grid. The edits go straight into the shared
 * record, directory and identities, so they are marked with the change detector before the undo
 * step is named.
 */
#include "utilities/erase_class.h"

#include <cstring>

#include "app.h"
#include "grid/class_opening.h"
#include "grid/grid_drawing.h"
#include "screen/message_line.h"
#include "shell/handler_stack.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "storage/storage_state.h"
#include "undo/step_recorder.h"

namespace utilities {

namespace {

constexpr const char* ERASE_QUESTION = "DO YOU WANT TO ERASE THIS CLASS? (y,n)";
// memcpy takes the field's size, not the text's, so this literal must be no shorter than a name or
// title slot.
constexpr const char* BLANK_NAME = "                    ";  // 20 blanks
constexpr const char* BLANK_DATE = "  /  /  ";
constexpr const char* BLANK_POINTS = "   ";
constexpr const char* BLANK_GRADE = "   ";

}  // namespace

void erase_class(App& app) {
  storage::ClassRecord& record = app.storage.record;
  std::memcpy(record.names[0], BLANK_NAME, sizeof record.names[0]);
  // The name is held both in the record and in the class directory; blanking one alone would leave
  // the two disagreeing.
  std::memcpy(app.storage.directory.entry(app.storage.current_class), BLANK_NAME,
              sizeof record.names[0]);
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
    storage::AssignmentHeader& header = record.headers[a];
    std::memcpy(header.date, BLANK_DATE, sizeof header.date);
    std::memcpy(header.title, BLANK_NAME, sizeof header.title);
    std::memcpy(header.points, BLANK_POINTS, sizeof header.points);
    for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
      std::memcpy(record.cells[a][s], BLANK_GRADE, sizeof(storage::GradeCell));
    }
  }
  storage::set_new_record_defaults(record);
  // The class is ready for another term: only its students keep their
  // identities (undo brings the others back with the record).
  storage::ClassIdentities& ids = app.storage.identities;
  std::memset(ids.class_id, 0, sizeof ids.class_id);
  std::memset(ids.assignments, 0, sizeof ids.assignments);
  app.changes.mark(record);
  app.changes.mark(app.storage.directory.entry(app.storage.current_class), sizeof record.names[0]);
  app.changes.mark(ids.class_id);
  app.changes.mark(ids.assignments);
  undo::name_step(app, "erased assignments and grades");
  // Drawn before the save, so that a failed save's message stays on screen.
  grid::redraw_grid_screen(app);
  grid::save_class(app);
}

void erase_prompt(App& app, KeyCode key) {
  screen::show_message(app, ERASE_QUESTION);
  if (key >= 'A' && key <= 'Z') key = static_cast<KeyCode>(key - 'A' + 'a');
  if (key == 'y') {
    erase_class(app);
  } else if (key == 'n') {
    grid::redraw_grid_screen(app);
  } else {
    // Another key changes nothing and skips the return below, so the question stays up for the
    // next key.
    return;
  }
  shell::return_to_grid(app);
}

void erase_step_back_handler(App& app, KeyCode) {
  shell::close_top(app);
}

}  // namespace utilities
