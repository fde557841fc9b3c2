#include "undo/undo_redo.h"

#include <string>

#include "app.h"
#include "averaging/averaging_settings.h"
#include "grid/grid_drawing.h"
#include "grid/grid_layout.h"
#include "grid/grid_navigation.h"
#include "grid/grid_regions.h"
#include "grid/grid_state.h"
#include "history/history_file.h"
#include "screen/message_line.h"
#include "screen/screen_state.h"
#include "screen/shortened_text.h"
#include "shell/handler_stack.h"
#include "storage/storage_state.h"
#include "undo/step_ranges.h"
#include "undo/step_recorder.h"
#include "undo/step_text.h"
#include "undo/tracked_state.h"
#include "undo/undo_state.h"

namespace undo {

namespace {

constexpr std::size_t MESSAGE_WIDTH = 44;

// The tracked state with the step's old (or new) bytes; it is the state the
// next step starts from. No step is open: the snapshot is the state.
void put_step(App& app, const Step& step, bool to_new) {
  Tracker& t = app.undo.tracker;
  apply_ranges(step.ranges(), t.snapshot, to_new);
  write_spans(app, t.snapshot, spans_of(step.ranges()));
}

// The grid as it is now, the cursor on the step's field.
void show_result(App& app, const Step& step, const std::vector<screen::TextPart>& brief,
                 const char* lead) {
  Place place = step.place;
  if (grid::is_compressed(app) && (place.student == 0 || place.assignment == 0)) {
    // That layout has neither header lines nor a names column.
    place = {static_cast<std::uint8_t>(place.student == 0 ? 1 : place.student), 1,
             grid::Region::grade};
  }
  app.grid.current_student = place.student;
  app.grid.current_assignment = place.assignment;
  app.screen.edit_position = 0;
  grid::redraw_grid_screen(app);
  averaging::show_averaging_status(app);
  std::vector<screen::TextPart> parts{screen::whole(lead)};
  parts.insert(parts.end(), brief.begin(), brief.end());
  const std::string message = screen::fit_parts(parts, MESSAGE_WIDTH);
  screen::show_message(app, message.c_str());
  grid::region_handler(place.region)(app, KEY_REFRESH);
  app.grid.handled_student = app.grid.current_student;
  app.grid.handled_assignment = app.grid.current_assignment;
  app.grid.handled_edit_position = 0;
  app.undo.tracker.last_grid_place = place;
}

}  // namespace

namespace {

// Undo (the last step done) or redo (the last step undone).
void replay(App& app, bool redo) {
  close_step(app);
  ClassSteps& steps = steps_of(app, app.storage.current_class);
  std::deque<Step>& from = redo ? steps.undone : steps.done;
  std::deque<Step>& to = redo ? steps.done : steps.undone;
  if (from.empty()) {
    screen::show_message(app, redo ? NOTHING_TO_REDO : NOTHING_TO_UNDO);
    return;
  }
  if (from.back().roster_copy) {
    screen::show_message(app, CANT_UNDO_ROSTER_COPY);
    return;
  }
  Step step = std::move(from.back());
  from.pop_back();
  const StepText described = describe_step(app, step, redo);
  put_step(app, step, redo);
  show_result(app, step, described.brief, redo ? REDONE : UNDONE);
  history::write_history(
      app, history_lines(app, described.text, redo ? history::REDO_PREFIX : history::UNDO_PREFIX,
                         !redo));
  to.push_back(std::move(step));
}

}  // namespace

void undo_step(App& app) {
  replay(app, false);
}

void redo_step(App& app) {
  replay(app, true);
}

std::optional<KeyCode> undo_key(App& app, KeyCode) {
  if (shell::is_active(app, grid::grid_handler)) undo_step(app);
  return std::nullopt;
}

std::optional<KeyCode> redo_key(App& app, KeyCode) {
  if (shell::is_active(app, grid::grid_handler)) redo_step(app);
  return std::nullopt;
}

}  // namespace undo
