/*
 * Flips the withdrawn mark of the student on the grid's current row and records the flip as an
 * undo step of its own. The mark is changed in a copy of the class options, which takes effect
 * through set_class_options; the step is named and the message shown after that has succeeded.
 */
#include "utilities/withdraw_student.h"

#include <string>

#include "app.h"
#include "averaging/class_options_state.h"
#include "grid/class_opening.h"
#include "grid/grid_drawing.h"
#include "grid/grid_state.h"
#include "screen/message_line.h"
#include "storage/class_record.h"
#include "storage/options_file.h"
#include "storage/storage_state.h"
#include "undo/field_text.h"
#include "undo/step_recorder.h"

namespace utilities {

namespace {

constexpr const char* WITHDRAWN = "WITHDRAWN: ";
constexpr const char* REINSTATED = "REINSTATED: ";

}  // namespace

void withdraw_or_reinstate(App& app) {
  const int s = app.grid.current_student;
  if (s < 1 || s > storage::number_of_students(app.storage.record)) return;
  // What was typed so far is a step before this one.
  undo::close_step(app);
  averaging::GradingOptions options = app.class_options.options;
  // This is the state after the flip; it also picks the wording of the step and the message.
  const bool leaving = !options.is_withdrawn(s);
  options.set_withdrawn(s, leaving);
  // A damaged or unwritable options file refuses with its message; nothing
  // changes.
  if (!grid::set_class_options(app, options)) return;
  const std::string name =
      undo::slot_text(app.storage.record.names[s], sizeof app.storage.record.names[0]);
  const std::string brief = (leaving ? WITHDRAWN : REINSTATED) + name;
  undo::name_step(app, leaving ? "withdrew the student" : "reinstated the student", name, brief);
  // Closed at once, so that later typing does not join this step.
  undo::close_step_now(app);
  grid::redraw_grid_screen(app);
  screen::show_message(app, brief.c_str());
}

}  // namespace utilities
