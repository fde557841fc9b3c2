/*
 * Lets the user settle the open sync conflicts one by one in a text window laid over the grid. The
 * handler and draw each ask open_conflicts for a fresh list of indices into SyncState::entries,
 * and the selection counts along that list, not along entries. Movement keys may push the
 * selection past either end, because draw brings it back into range before using it. Return and
 * Esc pass the highlighted entry to decide, after which the window is redrawn, or closed when
 * nothing is left open.
 */
#include "sync/conflicts_window.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app.h"
#include "grid/grid_drawing.h"
#include "grid/grid_navigation.h"
#include "history/history_text.h"
#include "history/history_window.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "screen/window.h"
#include "shell/handler_stack.h"
#include "shell/text_window.h"
#include "sync/conflict_decisions.h"
#include "sync/conflict_text.h"
#include "sync/sync_state.h"
#include "undo/field_text.h"
#include "undo/undo_state.h"

namespace syncing {

namespace {

constexpr int HEADING_ROW = 8;
constexpr int FIRST_LINE_ROW = 9;
// With the first line at row 9 the list fills rows 9 to 16, which leaves row 17 blank above
// HERE_ROW.
constexpr int LINES_PER_PAGE = 8;
constexpr int HERE_ROW = 18;
constexpr int THERE_ROW = 19;
constexpr int FOOTER_ROW = shell::TEXT_WINDOW_LAST_ROW;
constexpr std::size_t TEXT_WIDTH = shell::TEXT_WINDOW_WIDTH;
constexpr std::size_t MESSAGE_WIDTH = 44;
// A line's columns: class, student, field, this machine's value, the other's.
constexpr std::size_t CLASS_WIDTH = 2;
constexpr std::size_t STUDENT_WIDTH = 18;
constexpr std::size_t FIELD_WIDTH = 13;
constexpr std::size_t VALUE_WIDTH = 6;
// Spaced by hand to the widths above: the columns start at 0, 3, 22, 36 and 43, so a changed width
// needs this text changed too.
constexpr const char* HEADING = "CL STUDENT            FIELD         THIS   OTHER";
constexpr const char* HERE = "THIS MACHINE: ";
constexpr const char* THERE = "THE OTHER:    ";
constexpr const char* FOOTER = "RETURN: TAKE THE OTHER   ESC: KEEP THIS   L: LATER";

std::string cut(std::string text, std::size_t width) {
  // resize does both jobs: a short text is padded with spaces, a long one loses its tail.
  text.resize(width, ' ');
  return text;
}

// A value as the screen shows it, in code page 437.
std::string on_screen(const Conflict& c, const std::string& value) {
  const std::string text = shown_value(c, value);
  // After the conversion one byte is one character on the screen, which cut relies on when it
  // counts columns.
  return holds_utf8(c) ? history::cp437_of_utf8(text) : text;
}

std::string line_of(const Conflict& c) {
  const std::string place = place_of(c);
  // The class number is read out of the place's text: a place starting "class 12 " gives "12".
  // With no space after the number, the count wraps to a huge one and substr takes the rest.
  const std::string number = place.starts_with("class ") && place != "class list"
                                 ? place.substr(6, place.find(' ', 6) - 6)
                                 : "";
  // Right-aligns the number, so 7 becomes " 7". The min keeps the unsigned subtraction from
  // wrapping when the number is longer than the column.
  std::string line = std::string(CLASS_WIDTH - std::min(CLASS_WIDTH, number.size()), ' ') + number;
  line += ' ' + cut(c.student.empty() ? "" : shown_text(c.student), STUDENT_WIDTH);
  line += ' ' + cut(c.label, FIELD_WIDTH);
  line += ' ' + cut(on_screen(c, c.here), VALUE_WIDTH);
  line += ' ' + cut(on_screen(c, c.there), VALUE_WIDTH);
  return line;
}

void draw(App& app) {
  SyncState& s = app.sync;
  const std::vector<std::size_t> open = open_conflicts(app);
  const int count = static_cast<int>(open.size());
  // The inner max keeps the upper bound at 0 for an empty list; clamp needs its bounds in order.
  s.selected = static_cast<std::int16_t>(std::clamp<int>(s.selected, 0, std::max(0, count - 1)));
  if (s.selected < s.first_shown) s.first_shown = s.selected;
  if (s.selected >= s.first_shown + LINES_PER_PAGE) {
    s.first_shown = static_cast<std::int16_t>(s.selected - LINES_PER_PAGE + 1);
  }
  shell::clear_text_window(app);
  shell::put_text_window_line(app, HEADING_ROW, screen::ATTR_BRIGHT, HEADING);
  for (int i = s.first_shown; i < count && i < s.first_shown + LINES_PER_PAGE; ++i) {
    shell::put_text_window_line(app, FIRST_LINE_ROW + i - s.first_shown,
                                i == s.selected ? screen::ATTR_REVERSE : screen::ATTR_NORMAL,
                                line_of(s.entries[open[i]].conflict));
  }
  // An empty list has no open[0] to read, so both value rows stay blank.
  if (count > 0) {
    const Conflict& c = s.entries[open[s.selected]].conflict;
    shell::put_text_window_line(app, HERE_ROW, screen::ATTR_NORMAL,
                                (HERE + on_screen(c, c.here)).substr(0, TEXT_WIDTH));
    shell::put_text_window_line(app, THERE_ROW, screen::ATTR_NORMAL,
                                (THERE + on_screen(c, c.there)).substr(0, TEXT_WIDTH));
  }
  shell::put_text_window_line(app, FOOTER_ROW, screen::ATTR_NORMAL, FOOTER);
}

void close(App& app) {
  // The window leaves the handler stack first; the repaint and the refresh are for what lay under
  // it.
  shell::close_top(app);
  grid::draw_quit_note(app);
  grid::repaint_covered_cells(app);
  shell::dispatch(app, KEY_REFRESH);
}

}  // namespace

std::optional<KeyCode> conflicts_or_history_key(App& app, KeyCode key) {
  if (!shell::is_active(app, grid::grid_handler) || open_conflicts(app).empty()) {
    return history::history_key(app, key);
  }
  // SyncState outlives the window, so the place left by an earlier opening is reset here.
  app.sync.selected = 0;
  app.sync.first_shown = 0;
  shell::push_handler_pair(app, conflicts_window_handler, conflicts_window_opener);
  return key;
}

void conflicts_window_opener(App& app, KeyCode key) {
  shell::open_text_window(app, key, screen::TITLE_SYNC_CONFLICTS);
}

void conflicts_window_handler(App& app, KeyCode key) {
  SyncState& s = app.sync;
  const std::vector<std::size_t> open = open_conflicts(app);
  if (key == KEY_UP) {
    --s.selected;
  } else if (key == KEY_DOWN) {
    ++s.selected;
  } else if (key == KEY_PGUP) {
    s.selected = static_cast<std::int16_t>(s.selected - LINES_PER_PAGE);
  } else if (key == KEY_PGDN) {
    s.selected = static_cast<std::int16_t>(s.selected + LINES_PER_PAGE);
  } else if (key == 'L' || key == 'l') {
    close(app);
    return;
  } else if ((key == KEY_ENTER || key == KEY_ESC) && !open.empty()) {
    // The list was read afresh for this key and may be shorter than when last drawn, hence the
    // clamp before indexing.
    const std::size_t chosen =
        open[std::clamp<int>(s.selected, 0, static_cast<int>(open.size()) - 1)];
    if (decide(app, chosen, key == KEY_ENTER)) {
      // Asked again because open was read before the decision. The selection stays as it is, so
      // the next conflict moves up under it.
      if (open_conflicts(app).empty()) {
        close(app);
        screen::show_message(app, NO_CONFLICTS_LEFT);
        return;
      }
      screen::show_message(
          app, std::string(app.undo.tracker.step_brief).substr(0, MESSAGE_WIDTH).c_str());
    }
    // A decision may have drawn the grid of another class over the window.
    shell::draw_text_window_frame(app, screen::TITLE_SYNC_CONFLICTS);
  } else if (key != KEY_NONE && key != KEY_REFRESH) {
    // Other keys change nothing, so the window is not redrawn.
    return;
  }
  draw(app);
}

}  // namespace syncing
