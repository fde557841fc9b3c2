#include "grid/fill_down.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app.h"
#include "averaging/grade_values.h"
#include "averaging/settings_in_force.h"
#include "grid/grid_drawing.h"
#include "grid/grid_navigation.h"
#include "grid/grid_regions.h"
#include "grid/grid_state.h"
#include "screen/field_editor.h"
#include "screen/message_line.h"
#include "shell/line_prompt.h"
#include "storage/change_detector.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"
#include "undo/step_recorder.h"

namespace grid {

namespace {

constexpr const char* FILL_QUESTION = "FILL BLANK CELLS OF #%d WITH: ";
constexpr const char* FILLED_ONE = "FILLED 1 CELL";
constexpr const char* FILLED_CELLS = "FILLED %d CELLS";

constexpr char MAKEUP_MARK = '*';

// Nothing typed: a makeup mark still waiting for its grade is kept.
bool holds_nothing(const char* text) {
  return text[0] != MAKEUP_MARK && averaging::is_blank_cell(text);
}

void fill_answered(App& app) {
  const int a = app.grid.current_assignment;
  const int filled = fill_blank_cells(app, a, shell::line_prompt_answer(app));
  char message[24];
  // FILLED_ONE has no place for the number; snprintf ignores the spare argument.
  std::snprintf(message, sizeof message, filled == 1 ? FILLED_ONE : FILLED_CELLS, filled);
  // With nothing filled there is no undo step and no redraw, but the message still says FILLED 0
  // CELLS.
  if (filled > 0) {
    // One step for undo and one line of the history, however many cells.
    undo::name_step(
        app, "filled blanks of #" + std::to_string(a) + " with " + shell::line_prompt_answer(app));
    draw_cells(app);
  }
  screen::show_message(app, message);
}

void fill_cancelled(App&) {}

constexpr shell::LinePrompt FILL_PROMPT = {
    .answer_length = LAST_GRADE_INDEX + 1,
    .filter = screen::accepts_grade_char,
    .typed = nullptr,
    .answered = fill_answered,
    .cancelled = fill_cancelled,
    .place_cursor = nullptr,
};

}  // namespace

void ask_fill_down(App& app) {
  const GridState& g = app.grid;
  if (g.current_student == 0 || g.current_assignment == 0) return;
  char question[shell::LINE_PROMPT_TEXT + 1];
  std::snprintf(question, sizeof question, FILL_QUESTION, g.current_assignment);
  shell::open_line_prompt(app, FILL_PROMPT, question);
}

int fill_blank_cells(App& app, int a, const char* grade) {
  if (holds_nothing(grade)) return 0;
  storage::ClassRecord& record = app.storage.record;
  const int students = storage::number_of_students(record);
  int filled = 0;
  const averaging::GradingOptions& options = averaging::grading_options(app);
  for (int s = 1; s <= students; ++s) {
    char* cell = record.cells[a][s];
    // A student who has left is graded no more.
    if (!holds_nothing(cell) || options.is_withdrawn(s)) continue;
    // The three places the grid types in; the fourth byte stays as it is.
    std::strncpy(cell, grade, LAST_GRADE_INDEX + 1);
    ++filled;
  }
  app.changes.mark(record.cells[a]);
  return filled;
}

}  // namespace grid
