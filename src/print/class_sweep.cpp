#include "print/class_sweep.h"

#include <algorithm>
#include <cstring>

#include "app.h"
#include "averaging/averaging_settings.h"
#include "averaging/averaging_state.h"
#include "grid/class_opening.h"
#include "grid/grid_drawing.h"
#include "print/print_control.h"
#include "print/print_state.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "shell/handler_stack.h"
#include "storage/class_files.h"
#include "storage/data_directory.h"
#include "storage/storage_state.h"

namespace print {

namespace {

constexpr int FILE_NAME_SIZE = 16;
// Row 0, columns 0..47.
constexpr int MESSAGE_LINE_WIDTH = 48;
// What a message may hold, from column 4.
constexpr std::size_t MESSAGE_LENGTH = 44;
constexpr const char* CUT = ", ...";

}  // namespace

// Loading redraws the whole screen, the message line with it. A visit that
// ends early keeps the message that says why (the abort notice, the refusal
// of compute averages, a failed read) in view until the next key.
void load_keeping_message(App& app, int class_number) {
  screen::Cell message[MESSAGE_LINE_WIDTH];
  std::copy_n(app.screen.buffer.cells[0], MESSAGE_LINE_WIDTH, message);
  // A class that cannot be read shows its own message instead.
  if (!grid::open_class(app, class_number)) return;
  screen::move_home(app);
  for (const screen::Cell& cell : message) screen::put_char_attr(app, cell.attr, cell.ch);
}

bool class_file_exists(App& app, int class_number) {
  char name[FILE_NAME_SIZE];
  storage::class_file_name(class_number, name);
  return app.data.exists(name);
}

std::string missing_term_message(int term, const bool (&missing)[REPORT_CARD_CLASSES + 1]) {
  std::string numbers[REPORT_CARD_CLASSES];
  int count = 0;
  for (int n = 1; n <= REPORT_CARD_CLASSES; ++n) {
    if (missing[n]) numbers[count++] = std::to_string(n);
  }
  if (count == 0) return "";
  std::string text =
      "TERM " + std::to_string(term) + " MISSING IN CLASS" + (count > 1 ? "ES " : " ") + numbers[0];
  for (int i = 1; i < count; ++i) {
    const std::string next = ", " + numbers[i];
    const bool last = i == count - 1;
    // Room for the number, and for the cut after it unless it is the last.
    if (text.size() + next.size() + (last ? 0 : std::strlen(CUT)) > MESSAGE_LENGTH) {
      return text + CUT;
    }
    text += next;
  }
  return text;
}

void forget_missing_term(App& app) {
  std::fill(std::begin(app.print.term_missing_in_class), std::end(app.print.term_missing_in_class),
            false);
}

void show_missing_term(App& app) {
  const std::string text =
      missing_term_message(app.averaging.selected_term, app.print.term_missing_in_class);
  if (!text.empty()) screen::show_message(app, text.c_str());
}

bool sweep_classes(App& app, ClassWork work, SweepEnding ending) {
  const int remembered = app.storage.current_class;
  if (grid::save_class(app) != 0) return false;
  forget_missing_term(app);
  SweepStep step = SweepStep::next_class;
  for (int n = 1; n <= storage::MAX_CLASSES && step == SweepStep::next_class; ++n) {
    if (abort_requested(app)) {
      step = SweepStep::restore;
      break;
    }
    if (!class_file_exists(app, n)) continue;
    // A class that cannot be read ends the sweep as an abort does.
    if (!grid::open_class(app, n)) {
      step = SweepStep::restore;
      break;
    }
    step = work(app);
    if (step == SweepStep::term_missing) {
      // Loading the next class wipes the refusal; the end names the class.
      app.print.term_missing_in_class[n] = true;
      step = SweepStep::next_class;
    }
  }
  if (step == SweepStep::stop_here) return true;
  if (ending) ending(app);
  if (step == SweepStep::restore) {
    load_keeping_message(app, remembered);
  } else {
    const bool loaded = grid::open_class(app, remembered);
    grid::redraw_grid_screen(app);
    // Back in the grid from the print menu: the status line is shown again.
    averaging::show_averaging_status(app);
    if (loaded) {
      show_missing_term(app);
    } else {
      grid::show_read_failure(app);
    }
  }
  shell::return_to_grid(app);
  return true;
}

}  // namespace print
