/*
 * Runs the menu window that chooses between the two equivalents tables. The opener drops unsaved
 * edits and repaints before it opens the window, so it also serves the way back from the editor;
 * the handler moves the choice and enters the editor.
 */
#include "averaging/table_choice.h"

#include "app.h"
#include "averaging/averaging_state.h"
#include "averaging/equivalents_editor.h"
#include "screen/menu_list.h"
#include "screen/window.h"
#include "shell/handler_stack.h"

namespace averaging {

namespace {
constexpr const char* TABLE_ITEMS[] = {
    " ENTER LETTER TO PERCENT EQUIVALENTS ",
    " ENTER PERCENT TO LETTER EQUIVALENTS ",
};
constexpr int TABLE_ITEM_COUNT = 2;
}  // namespace

void open_table_choice(App& app) {
  app.averaging.editor.session_open = false;
  shell::push_handler_pair(app, table_choice_handler, table_choice_opener);
}

void table_choice_opener(App& app, KeyCode key) {
  undo_unsaved_edits(app);
  // Redrawn after the taller editor or the help closed: nothing of them stays.
  shell::repaint_screens_below(app);
  shell::open_window(app, key, 5, 27, 18, 78, screen::TITLE_SELECT_ENTRY_TABLE);
}

void table_choice_handler(App& app, KeyCode key) {
  std::int16_t& choice = app.averaging.table_choice;
  // With two entries both keys do the same, so the choice wraps around at either end.
  if (key == KEY_UP || key == KEY_DOWN) choice = choice == 0 ? 1 : 0;
  screen::draw_menu_list(app, TABLE_ITEMS, TABLE_ITEM_COUNT, choice);
  if (key == KEY_ENTER) open_equivalents_editor(app);
}

}  // namespace averaging
