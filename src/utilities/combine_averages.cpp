#include "utilities/combine_averages.h"

#include <cstring>

#include "app.h"
#include "averaging/averaging_state.h"
#include "averaging/clamped_arithmetic.h"
#include "averaging/current_class_averages.h"
#include "grid/class_opening.h"
#include "screen/message_line.h"
#include "screen/number_text.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "storage/storage_state.h"
#include "undo/step_recorder.h"
#include "utilities/class_list.h"
#include "utilities/grid_return.h"

namespace utilities {

namespace {

constexpr ListPrompt IMPORT_PROMPT = {40, " CHOOSE CLASS TO IMPORT AVERAGES "};
constexpr const char* ROSTER_MISSING = "ROSTER IS MISSING FROM THIS CLASS";
constexpr const char* NO_FREE_ASSIGNMENT = "ALL 64 ASSIGNMENTS ARE IN USE";
// The longest class name a title takes.
constexpr int TITLE_NAME_LENGTH = 20;

// Tenths of a percent to a whole percent, halves up; errors and "nothing
// graded" (-1, -2) give 0, a blank cell.
std::int16_t whole_percent(std::int16_t average) {
  return static_cast<std::int16_t>(averaging::rounded_quotient<int>(average, 10));
}

// Column c of the home class takes the averages of the other class's
// students 1..m and the other class's name as its title.
void write_column(App& app, int c, int m, int other) {
  storage::ClassRecord& record = app.storage.record;
  for (int i = 1; i <= m; ++i) {
    char text[8];
    screen::format_number(whole_percent(app.averaging.averages[i]), text, 3, 0);
    std::memcpy(record.cells[c][i], text, sizeof(storage::GradeCell));
  }
  char* title = record.headers[c].title;
  std::memcpy(title, app.storage.directory.entry(other), TITLE_NAME_LENGTH);
  title[TITLE_NAME_LENGTH] = '\0';
  // A new column: no line item of a school system stands for it yet.
  std::memset(app.storage.identities.assignments[c], 0, sizeof(storage::Identity));
  app.changes.mark(record.cells[c]);
  app.changes.mark(record.headers[c].title);
  app.changes.mark(app.storage.identities.assignments[c]);
}

}  // namespace

void combine_handler(App& app, KeyCode key) {
  if (!class_chosen(app, key, IMPORT_PROMPT)) return;
  const int home = app.storage.current_class;
  const storage::ClassRecord& record = app.storage.record;
  if (storage::number_of_students(record) == 0) {
    return_to_grid_with_message(app, ROSTER_MISSING);
    return;
  }
  const int c = storage::number_of_assignments(record) + 1;
  if (c > storage::MAX_ASSIGNMENTS) {
    return_to_grid_with_message(app, NO_FREE_ASSIGNMENT);
    return;
  }
  // Loading the other class replaces the record: nothing goes on unless the
  // home class is safely on disk.
  if (grid::save_class(app) != 0) return;
  const int other = app.storage.list_cursor;
  // A class that cannot be read leaves the list open, and its message.
  if (!grid::open_class(app, other)) return;
  bool home_loaded = false;
  switch (averaging::compute_current_averages(app)) {
    case averaging::AveragesOutcome::computed:
      break;
    case averaging::AveragesOutcome::too_many_terms:
      home_loaded = grid::open_class(app, home);
      return_to_class_list(app);
      show_list_prompt(app, IMPORT_PROMPT);
      if (home_loaded) {
        screen::show_message(app, averaging::TOO_MANY_TERMS_SELECTED);
      } else {
        grid::show_read_failure(app);
      }
      return;
    case averaging::AveragesOutcome::refused:
      // Back at the grid with the other class current; the home class was
      // saved above.
      return;
  }
  const int m = storage::number_of_students(app.storage.record);
  // A home class that cannot be read again gets no column: the other class
  // stays current, as it is on disk, and the home class as it was saved.
  home_loaded = grid::open_class(app, home);
  if (home_loaded) {
    write_column(app, c, m, other);
    undo::name_step(
        app, "combined averages of class " + std::to_string(other) + " as #" + std::to_string(c));
  }
  return_to_class_list(app);
  // Saved after the redraw, so that a failed save's message stays on screen.
  if (home_loaded) {
    grid::save_class(app);
  } else {
    grid::show_read_failure(app);
  }
  show_list_prompt(app, IMPORT_PROMPT);
}

}  // namespace utilities
