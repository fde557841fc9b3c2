/*
 * Finds a student while the name is being typed. ask_find_student saves the grid's whole place in
 * before_find and opens the prompt; find_typed then searches again from the first student with the
 * answer so far and moves the grid cursor. Return therefore has nothing left to do, while
 * cancelling goes back to the saved place, as does an answer without a name in it.
 */
#include "grid/find_student.h"

#include "app.h"
#include "grid/grid_drawing.h"
#include "grid/grid_navigation.h"
#include "grid/grid_state.h"
#include "screen/field_editor.h"
#include "screen/screen_state.h"
#include "shell/line_prompt.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"
#include "utilities/name_matching.h"

namespace grid {

namespace {

constexpr const char* FIND_QUESTION = "FIND STUDENT: ";
constexpr const char* NO_SUCH_STUDENT = "NO SUCH STUDENT";

// The scroll comparison must come before the assignments, or it would see no change and leave the
// old window drawn. The origin is set last because redrawing headers or the student column moves
// it, and select_region needs it to tell date, title, weight and points apart.
void go_to(App& app, const GridPlace& place) {
  GridState& g = app.grid;
  const bool scrolled = g.first_visible_student != place.first_visible_student ||
                        g.first_visible_assignment != place.first_visible_assignment;
  g.current_student = place.student;
  g.current_assignment = place.assignment;
  g.first_visible_student = place.first_visible_student;
  g.first_visible_assignment = place.first_visible_assignment;
  make_visible(app, scrolled);
  app.screen.origin_row = place.origin_row;
  app.screen.origin_col = place.origin_col;
}

// An answer that names nothing is caught first, since it would match every name. When no one
// matches, the cursor stays on the student found last: if "SM" found student 4 and "SMX" finds
// none, student 4 stays current under the note.
void find_typed(App& app) {
  const char* typed = shell::line_prompt_answer(app);
  if (utilities::names_nothing(utilities::name_match(typed, shell::LINE_PROMPT_ANSWER))) {
    shell::set_line_prompt_note(app, nullptr);
    go_to(app, app.grid.before_find);
    return;
  }
  const int s = first_student_named(app, typed);
  shell::set_line_prompt_note(app, s == 0 ? NO_SUCH_STUDENT : nullptr);
  if (s == 0) return;
  GridState& g = app.grid;
  g.current_student = static_cast<std::int16_t>(s);
  // From the names column or the class name, the first assignment's cell.
  if (g.current_assignment == 0) g.current_assignment = 1;
  make_visible(app, false);
}

void find_answered(App&) {}

void find_cancelled(App& app) {
  go_to(app, app.grid.before_find);
}

// On the student found, the cell's cursor; before that, the answer's.
bool place_find_cursor(App& app) {
  if (app.grid.current_student == 0 || app.grid.current_assignment == 0) return false;
  place_grade_cursor(app);
  return true;
}

constexpr shell::LinePrompt FIND_PROMPT = {
    .answer_length = shell::LINE_PROMPT_ANSWER,
    .filter = screen::accepts_printable,
    .typed = find_typed,
    .answered = find_answered,
    .cancelled = find_cancelled,
    .place_cursor = place_find_cursor,
};

}  // namespace

void ask_find_student(App& app) {
  const GridState& g = app.grid;
  // Student and assignment numbers alone don't fix the place, as the header lines share student 0,
  // so the origin is saved too.
  app.grid.before_find = {g.current_student,       g.current_assignment,
                          g.first_visible_student, g.first_visible_assignment,
                          app.screen.origin_row,   app.screen.origin_col};
  shell::open_line_prompt(app, FIND_PROMPT, FIND_QUESTION);
}

// Makes two full passes over the students, so a name that starts with the text wins even if it
// stands later: student 9 matching at the start beats student 2 matching on a second word. Number
// 0 is free to mean none because names[0] holds the class name.
int first_student_named(const App& app, const char* typed) {
  const utilities::NameMatch wanted = utilities::name_match(typed, shell::LINE_PROMPT_ANSWER);
  const storage::ClassRecord& record = app.storage.record;
  const int students = storage::number_of_students(record);
  // A name that starts so comes first, then one with a word that does.
  for (const bool at_word_start : {false, true}) {
    for (int s = 1; s <= students; ++s) {
      const utilities::NameMatch name =
          utilities::name_match(record.names[s], sizeof record.names[s]);
      if (utilities::begins(name, wanted, at_word_start)) return s;
    }
  }
  return 0;
}

}  // namespace grid
