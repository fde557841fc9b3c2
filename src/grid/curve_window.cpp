/*
 * Runs the window that curves one assignment's grades. Its choices live in app.grid.curve: the
 * handler changes them by key, and the preview and the final curve are both computed from them by
 * the same function, so what is shown is what Return writes. Nothing in the record changes until
 * Return on a method row succeeds; that copies the new cells in, closes the window and redraws the
 * grid.
 */
#include "grid/curve_window.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app.h"
#include "averaging/curve.h"
#include "averaging/settings_in_force.h"
#include "grid/grid_drawing.h"
#include "grid/grid_navigation.h"
#include "grid/grid_state.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "screen/window.h"
#include "shell/handler_stack.h"
#include "storage/change_detector.h"
#include "storage/storage_state.h"

namespace grid {

namespace {

// Inside the grid's window area, which Esc repaints.
constexpr int TOP = 5;
constexpr int LEFT = 25;
constexpr int BOTTOM = 19;
constexpr int RIGHT = 77;
constexpr int TITLE_ROW = 6;
constexpr int FIRST_ROW = 8;
constexpr int MEAN_NOW_ROW = 13;
constexpr int MEAN_AFTER_ROW = 14;
constexpr int HINT_ROW = 16;
constexpr int LABEL_COLUMN = 27;
constexpr int VALUE_COLUMN = 41;
constexpr int ROW_END = 76;
constexpr int TITLE_WIDTH = 20;
constexpr int LARGEST_NUMBER = 999;  // three digits

constexpr const char* CURVE = "CURVE #";
// Indexed by row number, so the order must match the ROW_ constants below.
constexpr const char* LABELS[] = {"ADD POINTS", "TOP GRADE", "CLASS MEAN", "EXTRA CREDIT"};
constexpr const char* MEAN_NOW = "MEAN NOW";
constexpr const char* MEAN_AFTER = "MEAN AFTER";
constexpr const char* HINTS[] = {"UP/DOWN: CHOOSE   DIGITS: THE NUMBER",
                                 "RETURN: CURVE     ESC: CLOSE"};
constexpr const char* NO_POSSIBLE_POINTS = "#%d HAS NO POSSIBLE POINTS";
constexpr const char* NO_GRADES = "NO SCORES TO CURVE";
constexpr const char* TOP_IS_FULL = "THE TOP GRADE HAS FULL POINTS";
constexpr const char* MEAN_REACHED = "THE MEAN IS THAT HIGH ALREADY";
constexpr const char* MEAN_UNREACHABLE = "FULL POINTS DON'T GIVE THAT MEAN";
constexpr const char* NOTHING_CHANGES = "NOTHING CHANGES";
constexpr const char* CURVED = "CURVED %d %s, MEAN %s -> %s %%";

// The rows of the window, from the first.
constexpr int ROW_ADD = 0;
constexpr int ROW_TOP = 1;
constexpr int ROW_MEAN = 2;
constexpr int ROW_EXTRA_CREDIT = 3;
// Also the modulus that wraps the highlight in the handler, so it must equal the number of labels.
constexpr int ROWS = 4;

// The method is kept as a row number and translated here; a value other than the top or mean row
// counts as adding points. Both numbers are passed along whichever method is chosen.
averaging::CurveRequest request_of(const CurveWindowState& w) {
  averaging::CurveRequest request;
  request.method = w.method == ROW_TOP    ? averaging::CurveMethod::top
                   : w.method == ROW_MEAN ? averaging::CurveMethod::mean
                                          : averaging::CurveMethod::add;
  request.points = w.add_points;
  request.mean_percent = w.mean_percent;
  request.extra_credit = w.extra_credit;
  return request;
}

// Computes on the current record without changing it; the result carries the new cells, the means,
// the count of changed grades and any refusal.
averaging::CurveResult curve_of(const App& app) {
  const CurveWindowState& w = app.grid.curve;
  return averaging::curve_assignment(averaging::average_inputs(app), w.assignment, request_of(w));
}

// Why nothing can be curved, or nothing.
std::string refusal_text(const App& app, averaging::CurveRefusal refusal) {
  char text[48];
  switch (refusal) {
    case averaging::CurveRefusal::none:
      // Callers take the empty text as leave to go on.
      return {};
    case averaging::CurveRefusal::no_possible_points:
      std::snprintf(text, sizeof text, NO_POSSIBLE_POINTS, app.grid.curve.assignment);
      return text;
    case averaging::CurveRefusal::no_grades:
      return NO_GRADES;
    case averaging::CurveRefusal::top_is_full:
      return TOP_IS_FULL;
    case averaging::CurveRefusal::mean_reached:
      return MEAN_REACHED;
    case averaging::CurveRefusal::mean_unreachable:
      return MEAN_UNREACHABLE;
  }
  return {};
}

void put_at(App& app, int row, int column, std::uint8_t attr, const std::string& text) {
  screen::set_cursor(app, row, column);
  screen::put_text_attr(app, attr, text.c_str());
}

std::string value_text(const App& app, int row) {
  const CurveWindowState& w = app.grid.curve;
  switch (row) {
    case ROW_ADD:
      return std::to_string(w.add_points) + " POINTS TO EVERY GRADE";
    case ROW_TOP:
      return "BECOMES " +
             std::to_string(averaging::possible_points(app.storage.record, w.assignment)) +
             " POINTS";
    case ROW_MEAN:
      return "BECOMES " + std::to_string(w.mean_percent) + " %";
    default:
      return w.extra_credit ? "YES: GRADES MAY PASS FULL POINTS" : "NO: FULL POINTS AT MOST";
  }
}

void draw_row(App& app, int row) {
  const int r = FIRST_ROW + row;
  screen::clear_rect(app, r, LABEL_COLUMN, r, ROW_END);
  const bool chosen = row == app.grid.curve.row;
  put_at(app, r, LABEL_COLUMN, chosen ? screen::ATTR_REVERSE : screen::ATTR_NORMAL, LABELS[row]);
  put_at(app, r, VALUE_COLUMN, screen::ATTR_NORMAL, value_text(app, row));
}

// The means before and after the method last chosen.
void draw_means(App& app) {
  const averaging::CurveResult result = curve_of(app);
  // Both rows are cleared first because the texts differ in length, and a shorter one would leave
  // the end of the last.
  screen::clear_rect(app, MEAN_NOW_ROW, LABEL_COLUMN, MEAN_AFTER_ROW, ROW_END);
  put_at(app, MEAN_NOW_ROW, LABEL_COLUMN, screen::ATTR_NORMAL, MEAN_NOW);
  put_at(app, MEAN_NOW_ROW, VALUE_COLUMN, screen::ATTR_NORMAL,
         result.has_mean ? averaging::mean_text(result.mean_before) + " %" : "NONE");
  put_at(app, MEAN_AFTER_ROW, LABEL_COLUMN, screen::ATTR_NORMAL, MEAN_AFTER);
  // A refusal takes the place of the new mean, so the teacher reads the reason before pressing
  // Return.
  std::string after = refusal_text(app, result.refusal);
  if (after.empty()) {
    after = result.changed == 0 ? NOTHING_CHANGES
                                : averaging::mean_text(result.mean_after) + " %   " +
                                      std::to_string(result.changed) +
                                      (result.changed == 1 ? " GRADE CHANGES" : " GRADES CHANGE");
  }
  put_at(app, MEAN_AFTER_ROW, VALUE_COLUMN, screen::ATTR_NORMAL, after);
}

void draw_contents(App& app) {
  const int a = app.grid.curve.assignment;
  // One byte longer than the title and zeroed, so a title that fills all 20 characters still ends
  // in a zero.
  char title[TITLE_WIDTH + 1] = {};
  std::memcpy(title, app.storage.record.headers[a].title, TITLE_WIDTH);
  put_at(app, TITLE_ROW, LABEL_COLUMN, screen::ATTR_NORMAL,
         CURVE + std::to_string(a) + "  " + title);
  for (int row = 0; row < ROWS; ++row) draw_row(app, row);
  draw_means(app);
  for (int i = 0; i < 2; ++i)
    put_at(app, HINT_ROW + i, LABEL_COLUMN, screen::ATTR_NORMAL, HINTS[i]);
  screen::hide_cursor(app);
}

// A digit typed on a row with a number: the first after choosing the row
// starts it afresh, the next ones follow, up to three.
void type_digit(App& app, KeyCode key) {
  CurveWindowState& w = app.grid.curve;
  // A reference, so the digit goes straight into the number of the highlighted row; the caller
  // lets only the two number rows in here.
  std::int16_t& number = w.row == ROW_ADD ? w.add_points : w.mean_percent;
  const int digit = key - '0';
  // A digit that would pass 999 starts the number again rather than being refused: typing 1, 2, 5
  // gives 1, 12, 125, and a following 7 would make 1257, so the number becomes 7.
  const bool starts = w.fresh || number * 10 + digit > LARGEST_NUMBER;
  number = static_cast<std::int16_t>(starts ? digit : number * 10 + digit);
  w.fresh = false;
}

// Return on a method: the grades curved, the window closed.
void apply_curve(App& app) {
  // Computed anew from the same state as the preview, so no result has to be kept between keys.
  const averaging::CurveResult result = curve_of(app);
  std::string refusal = refusal_text(app, result.refusal);
  // A curve that alters no grade is treated like a refusal: the message is shown, the window stays
  // open and the record is not marked.
  if (refusal.empty() && result.changed == 0) refusal = NOTHING_CHANGES;
  if (!refusal.empty()) {
    screen::show_message(app, refusal.c_str());
    return;
  }
  const int a = app.grid.curve.assignment;
  // Replaces the assignment's whole row of cells, so the result must hold the unchanged ones too.
  std::memcpy(app.storage.record.cells[a], result.cells, sizeof result.cells);
  app.changes.mark(app.storage.record.cells[a]);
  // The window is closed before the grid is redrawn, and the message is shown after the drawing.
  shell::drop_to_grid(app);
  repaint_covered_cells(app);
  draw_cells(app);
  draw_quit_note(app);
  char message[48];
  std::snprintf(message, sizeof message, CURVED, result.changed,
                result.changed == 1 ? "GRADE" : "GRADES",
                averaging::mean_text(result.mean_before).c_str(),
                averaging::mean_text(result.mean_after).c_str());
  screen::show_message(app, message);
  place_grade_cursor(app);
}

}  // namespace

void open_curve(App& app) {
  // Position 0 is a header line or the names column, where there is no grade to curve.
  if (app.grid.current_student == 0 || app.grid.current_assignment == 0) return;
  CurveWindowState& w = app.grid.curve;
  // Fixed at opening; the preview, the title and the final write use this copy rather than the
  // grid's position.
  w.assignment = app.grid.current_assignment;
  // Starts on the method used last, never on the extra credit row, since that row is not stored as
  // a method.
  w.row = w.method;
  // Makes the first digit replace the number left from the last opening.
  w.fresh = true;
  shell::push_handler_pair(app, curve_handler, curve_opener);
}

void curve_opener(App& app, KeyCode) {
  screen::clear_rect(app, TOP, LEFT - 1, BOTTOM - 1, RIGHT + 1);
  screen::draw_box(app, TOP, LEFT, BOTTOM - TOP, RIGHT - LEFT);
  shell::finish_opening(app);
  draw_contents(app);
}

void curve_handler(App& app, KeyCode key) {
  CurveWindowState& w = app.grid.curve;
  const int previous = w.row;
  if (key == KEY_UP || key == KEY_DOWN) {
    // Going up adds ROWS - 1 instead of subtracting 1, so the remainder stays in range: from row
    // 0, (0 + 3) % 4 is 3, and down from row 3, (3 + 1) % 4 is 0.
    w.row = static_cast<std::int16_t>((w.row + (key == KEY_UP ? ROWS - 1 : 1)) % ROWS);
    // Extra credit modifies a method and is not one itself, so moving onto its row leaves the last
    // method, and its preview, in force.
    if (w.row != ROW_EXTRA_CREDIT) w.method = w.row;
    w.fresh = true;
  } else if (key >= '0' && key <= '9' && (w.row == ROW_ADD || w.row == ROW_MEAN)) {
    type_digit(app, key);
  } else if (key == KEY_BACKSPACE && (w.row == ROW_ADD || w.row == ROW_MEAN)) {
    std::int16_t& number = w.row == ROW_ADD ? w.add_points : w.mean_percent;
    // Drops the last digit: 125 becomes 12, and 0 stays 0.
    number = static_cast<std::int16_t>(number / 10);
    // The next digit then extends what is left, 12 and 5 giving 125, instead of starting afresh.
    w.fresh = false;
  } else if ((key == KEY_ENTER || key == KEY_BLANK) && w.row == ROW_EXTRA_CREDIT) {
    // This test stands before the plain Return below, so on this row Return switches the setting
    // and does not curve.
    w.extra_credit = !w.extra_credit;
  } else if (key == KEY_ENTER) {
    apply_curve(app);
    return;
  } else if (key == KEY_REFRESH || key == KEY_NONE) {
    draw_contents(app);
    return;
  } else {
    return;
  }
  // The old row loses its highlight and the new one gains it; when the highlight has not moved,
  // this still shows the new number or setting.
  draw_row(app, previous);
  draw_row(app, w.row);
  // Any change of method, number or extra credit can alter the outcome, so the preview is computed
  // again.
  draw_means(app);
}

}  // namespace grid
