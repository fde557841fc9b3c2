/*
 * Shows the changes of the grid's current cell or student in a text window. The grid key closes
 * the step being typed, builds a query, and has the found lines shaped and stored in
 * app.undo.window before the window's handlers are pushed. From then on the window's handler draws
 * from that state alone: paging only moves first_line, and the history is not read again until the
 * next such key at the grid.
 */
#include "history/history_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "app.h"
#include "grid/grid_layout.h"
#include "grid/grid_navigation.h"
#include "grid/grid_state.h"
#include "history/history_file.h"
#include "history/history_lookup.h"
#include "history/history_text.h"
#include "screen/screen_services.h"
#include "screen/shortened_text.h"
#include "screen/window.h"
#include "shell/handler_stack.h"
#include "shell/text_window.h"
#include "storage/data_directory.h"
#include "storage/storage_state.h"
#include "undo/field_text.h"
#include "undo/step_recorder.h"
#include "undo/undo_state.h"

namespace history {

namespace {

constexpr int SUBJECT_ROW = 8;
constexpr int FIRST_LINE_ROW = 10;
// With the first line in row 10, a page takes rows 10 to 18.
constexpr int LINES_PER_PAGE = 9;
constexpr int FOOTER_ROW = shell::TEXT_WINDOW_LAST_ROW;
constexpr std::size_t TEXT_WIDTH = shell::TEXT_WINDOW_WIDTH;
constexpr std::size_t MINUTES = 16;  // "2026-12-22 14:05" of the line's time
constexpr const char* FOOTER = "PGUP/PGDN: MORE   ESC: CLOSE";
constexpr std::string_view ARROW = " -> ";
constexpr const char* ROW_SUBJECT = "ROW ";

// The student's name as stored (blanks that begin or end it count, so it
// is quoted then), or empty for a row without one.
std::string name_of(const App& app, int student) {
  const char* name = app.storage.record.names[student];
  const std::size_t size = sizeof app.storage.record.names[0];
  // strnlen, because a name that fills its whole field may have no zero byte after it.
  const std::string_view text(name, strnlen(name, size));
  if (text.find_first_not_of(' ') == std::string_view::npos) return "";
  return undo::stored_text(name, size);
}

// One window line: the time, then (for a student) what, then the change,
// the texts in it shortened to the window's width.
std::string window_line(const EntryView& entry, bool with_what) {
  // The first 16 characters hold the date, hour and minute; whatever follows in the time is not
  // shown.
  std::vector<screen::TextPart> parts{screen::whole(std::string(entry.when.substr(0, MINUTES))),
                                      screen::whole("  ")};
  std::string_view what = entry.what;
  const std::string_view cause = cause_of(what);
  // The cause is the beginning of what: it is cut off there and added as a part of its own, so
  // that it stays whole when the rest is shortened.
  if (!cause.empty()) {
    parts.push_back(screen::whole(std::string(cause)));
    what.remove_prefix(cause.size());
  }
  // A cell's lines all name its assignment; only what else made them is told.
  if (with_what) {
    parts.push_back(screen::shortenable(cp437_of_utf8(what)));
    parts.push_back(screen::whole(" "));
  }
  // Split at the arrow so that the old and the new value are shortened each by itself and the
  // arrow between them stays. A change without an arrow is one part.
  const std::size_t arrow = entry.change.find(ARROW);
  if (arrow == std::string_view::npos) {
    parts.push_back(screen::shortenable(cp437_of_utf8(entry.change)));
  } else {
    parts.push_back(screen::shortenable(cp437_of_utf8(entry.change.substr(0, arrow))));
    parts.push_back(screen::whole(std::string(ARROW)));
    parts.push_back(screen::shortenable(cp437_of_utf8(entry.change.substr(arrow + ARROW.size()))));
  }
  return screen::fit_parts(parts, TEXT_WIDTH);
}

void fill_window(App& app, const StudentQuery& query, std::string subject) {
  HistoryWindowState& window = app.undo.window;
  window.subject = subject.substr(0, TEXT_WIDTH);
  window.lines.clear();
  window.first_line = 0;
  const std::vector<std::string> found = find_student_lines(app.data, query);
  window.lines.reserve(found.size());
  // The lines come oldest first and are shown newest first, so they are walked from the end. One
  // that does not split into its fields is left out, and the window can hold fewer lines than were
  // found.
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    if (const std::optional<EntryView> entry = split_line(*it)) {
      window.lines.push_back(window_line(*entry, query.assignment == 0));
    }
  }
}

}  // namespace

std::optional<KeyCode> history_key(App& app, KeyCode key) {
  // nullopt leaves the key unused: another handler is active, or the cursor is on no student.
  if (!shell::is_active(app, grid::grid_handler)) return std::nullopt;
  const int student = app.grid.current_student;
  const int assignment = app.grid.current_assignment;
  if (student == 0) return std::nullopt;
  // The step being typed is in the file before the file is read.
  undo::close_step(app);
  const std::string name = name_of(app, student);
  StudentQuery query;
  query.class_number = app.storage.current_class;
  query.row = student;
  query.name = utf8_of_cp437(name);
  // 0 when the cursor is on no grade column; the query then asks for every line of the student.
  query.assignment = assignment;
  // A row without a name is told by its number.
  std::string subject = name.empty() ? ROW_SUBJECT + std::to_string(student) : name;
  // Student SMITH at assignment 3 titled QUIZ gives "SMITH  #3 QUIZ"; with a blank title it ends
  // at "#3".
  if (assignment != 0) {
    const std::string title = undo::slot_text(app.storage.record.headers[assignment].title,
                                              sizeof app.storage.record.headers[0].title);
    subject += "  #" + std::to_string(assignment);
    if (title != "blank") subject += " " + title;
  }
  // Filled before the handlers are pushed, since the window's handler draws only what is stored
  // there; this also sets it back to the first page.
  fill_window(app, query, subject);
  shell::push_handler_pair(app, history_window_handler, history_window_opener);
  return key;
}

void history_window_opener(App& app, KeyCode key) {
  shell::open_text_window(app, key, screen::TITLE_HISTORY);
}

void history_window_handler(App& app, KeyCode key) {
  HistoryWindowState& window = app.undo.window;
  const int count = static_cast<int>(window.lines.size());
  // Pages on only while a line lies beyond this page: 20 lines are shown from 0, 9 and 18, and at
  // 18 the test 27 < 20 fails. The key then falls through to the return below, and the window
  // stays as drawn.
  if (key == KEY_PGDN && window.first_line + LINES_PER_PAGE < count) {
    window.first_line = static_cast<std::int16_t>(window.first_line + LINES_PER_PAGE);
  } else if (key == KEY_PGUP) {
    window.first_line = static_cast<std::int16_t>(std::max(0, window.first_line - LINES_PER_PAGE));
  } else if (key != KEY_NONE && key != KEY_REFRESH) {
    return;
  }
  shell::clear_text_window(app);
  shell::put_text_window_line(app, SUBJECT_ROW, screen::ATTR_BRIGHT, window.subject);
  if (count == 0) {
    shell::put_text_window_line(app, FIRST_LINE_ROW, screen::ATTR_NORMAL, NO_CHANGES_RECORDED);
    return;
  }
  const int last = std::min(count, window.first_line + LINES_PER_PAGE);
  for (int i = window.first_line; i < last; ++i) {
    shell::put_text_window_line(app, FIRST_LINE_ROW + i - window.first_line, screen::ATTR_NORMAL,
                                window.lines[i]);
  }
  // Rounded up: 20 lines give 28 / 9 = 3 pages, and first_line 18 gives page 3. This holds because
  // first_line moves in whole pages from 0.
  const int pages = (count + LINES_PER_PAGE - 1) / LINES_PER_PAGE;
  const int page = window.first_line / LINES_PER_PAGE + 1;
  std::string footer = pages > 1 ? FOOTER : "ESC: CLOSE";
  if (pages > 1) footer += "   " + std::to_string(page) + "/" + std::to_string(pages);
  shell::put_text_window_line(app, FOOTER_ROW, screen::ATTR_NORMAL, footer);
}

}  // namespace history
