#include "grid/class_selection.h"

#include <cstdint>
#include <cstdio>

#include "app.h"
#include "grid/class_opening.h"
#include "grid/grid_state.h"
#include "screen/number_text.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "screen/window.h"
#include "shell/handler_stack.h"
#include "shell/quit_dialogue.h"
#include "storage/storage_state.h"
#include "storage/unprotected_edits.h"

namespace grid {

namespace {

constexpr int WINDOW_TOP = 7;
constexpr int WINDOW_LEFT = 50;
constexpr int WINDOW_BOTTOM = 22;
constexpr int WINDOW_RIGHT = 78;
constexpr int FIRST_LIST_ROW = 10;
constexpr int LIST_COLUMN = 53;
constexpr int CLASSES_PER_PAGE = 10;
constexpr int CLEARED_LEFT = 51;
constexpr int CLEARED_RIGHT = 77;
constexpr const char* LEAVE_UNSAVED_QUESTION = "CLASS NOT SAVED! LEAVE IT ANYWAY? (Y/N)";
// The same, when the edit journal on disk does not hold the edits either.
constexpr const char* LEAVE_LOSING_QUESTION = "NOT SAVED, EDITS WOULD BE LOST! LEAVE? (Y/N)";

int page_start_of(int class_number) {
  return class_number <= CLASSES_PER_PAGE ? 1 : 11;
}

// Class k's line: its number in two characters, ") " and its directory
// entry.
void draw_list_line(App& app, int class_number, std::uint8_t attr) {
  storage::StorageState& st = app.storage;
  char number[8];
  screen::format_number(static_cast<std::int16_t>(class_number), number, 2, 0);
  char line[32];
  std::snprintf(line, sizeof line, "%s) %.20s", number, st.directory.entry(class_number));
  screen::set_cursor(app, FIRST_LIST_ROW + class_number - st.list_window_start, LIST_COLUMN);
  screen::put_text_attr(app, attr, line);
}

}  // namespace

void draw_class_list(App& app) {
  storage::StorageState& st = app.storage;
  screen::clear_rect(app, FIRST_LIST_ROW, CLEARED_LEFT, FIRST_LIST_ROW + CLASSES_PER_PAGE - 1,
                     CLEARED_RIGHT);
  for (int k = st.list_window_start; k < st.list_window_start + CLASSES_PER_PAGE; ++k) {
    draw_list_line(app, k, k == st.list_cursor ? screen::ATTR_REVERSE : screen::ATTR_NORMAL);
  }
}

void move_list_cursor(App& app, KeyCode key) {
  storage::StorageState& st = app.storage;
  draw_list_line(app, st.list_cursor, screen::ATTR_NORMAL);
  int cursor = st.list_cursor;
  if (key == KEY_DOWN) cursor = cursor == storage::MAX_CLASSES ? 1 : cursor + 1;
  if (key == KEY_UP) cursor = cursor == 1 ? storage::MAX_CLASSES : cursor - 1;
  st.list_cursor = static_cast<std::int16_t>(cursor);
  if (page_start_of(cursor) != st.list_window_start) {
    st.list_window_start = static_cast<std::int16_t>(page_start_of(cursor));
    draw_class_list(app);
  }
  draw_list_line(app, cursor, screen::ATTR_REVERSE);
}

void class_selection_opener(App& app, KeyCode key) {
  storage::StorageState& st = app.storage;
  // Opened by F3 itself rather than by a utility sitting below the list.
  if (shell::is_opening(app, class_selection_handler)) {
    // Over whatever screen was active; nothing of a window closed above stays.
    shell::repaint_screens_below(app);
    st.list_cursor = static_cast<std::int16_t>(st.current_class);
    st.list_window_start = static_cast<std::int16_t>(page_start_of(st.list_cursor));
  }
  shell::open_window(app, key, WINDOW_TOP, WINDOW_LEFT, WINDOW_BOTTOM, WINDOW_RIGHT,
                     screen::TITLE_SELECT_CLASS);
  app.grid.current_student = 1;
  app.grid.current_assignment = 1;
  app.screen.edit_position = 0;
  draw_class_list(app);
}

void class_selection_handler(App& app, KeyCode key) {
  if (key == KEY_NONE) return;
  if (key != KEY_ENTER) {
    move_list_cursor(app, key);
    return;
  }
  // A failed save keeps the class current so that the disk can be mended
  // and the save tried again; when it fails again, the teacher may choose
  // to leave without it. The edits of the class left are then not in its
  // file but stay in the edit journal, offered again at the next start;
  // where the journal does not hold them, the question says they go.
  const bool failed_before = app.storage.save_failed;
  if (save_class(app) != 0 &&
      (!failed_before || !shell::ask_yes_no(app, storage::edits_would_be_lost(app.journal)
                                                     ? LEAVE_LOSING_QUESTION
                                                     : LEAVE_UNSAVED_QUESTION))) {
    return;
  }
  // A class that cannot be read leaves the list open on the current class.
  if (!open_class(app, app.storage.list_cursor)) return;
  shell::return_to_previous(app);
}

}  // namespace grid
