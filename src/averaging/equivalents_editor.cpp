/*
 * Runs the window in which one table of letter equivalents is edited in place, in tenths of a
 * percent. Opening a session picks the table, copies its values to before_edit and pushes the
 * handler with its opener. The handler then writes the digits into the live table after each key,
 * so before_edit is the only way back. Return ends the session and keeps the values;
 * undo_unsaved_edits restores them as long as session_open is still set.
 */
#include "averaging/equivalents_editor.h"

#include <cstdint>

#include "app.h"
#include "averaging/averaging_settings.h"
#include "averaging/averaging_state.h"
#include "averaging/equivalents_tables.h"
#include "averaging/grade_values.h"
#include "averaging/number_reading.h"
#include "grid/grid_navigation.h"
#include "screen/field_editor.h"
#include "screen/message_line.h"
#include "screen/number_text.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"
#include "screen/window.h"
#include "shell/handler_stack.h"
#include "storage/change_detector.h"
#include "storage/storage_state.h"

namespace averaging {

namespace {

constexpr int TOP = 6;
constexpr int LEFT = 40;
constexpr int BOTTOM = 22;
constexpr int RIGHT_LETTER_TO_PERCENT = 70;
constexpr int RIGHT_PERCENT_TO_LETTER = 77;
constexpr int HEADING_ROW = 7;
constexpr int FIRST_ROW = 8;
constexpr int LAST_ROW = FIRST_ROW + storage::EQUIVALENTS_COUNT - 1;
constexpr int LABEL_COLUMN = 47;
constexpr int VALUE_COLUMN = 54;
// LOW is for display only: it is worked out from the row below and has no field of its own.
constexpr int LOW_COLUMN = 68;
// The value's last digit stands after the decimal point.
constexpr int LAST_DIGIT_COLUMN = 58;
constexpr int LAST_FIELD_INDEX = 3;
constexpr int HINT_COLUMN = 27;

constexpr const char* LETTER_TO_PERCENT_HEADING = "GRADE   PERCENT";
constexpr const char* PERCENT_TO_LETTER_HEADING = "GRADE   HIGH          LOW ";
constexpr const char* PERCENT_SIGN = " %";
constexpr const char* LOW_OF_F = "  0 %";
constexpr struct {
  int row;
  const char* text;
} HINTS[] = {
    {11, " RETURN: SAVE CHANGES "},
    {12, "          AND QUIT    "},
    {14, " ESC: IGNORE CHANGES "},
    {15, "          AND QUIT   "},
};
constexpr const char* REMEMBER_BOTH_TABLES = "REMEMBER TO CHANGE BOTH EQUIVALENT TABLES";

EditorState& editor(App& app) {
  return app.averaging.editor;
}

// The table being edited, marked as changed: every change goes through here.
Le16* edited_values(App& app) {
  storage::EquivalentsTable& table = equivalents_table(app.storage.equivalents, editor(app).table);
  app.changes.mark(table);
  return table.values;
}

// The direction comes from table_choice, while the editor's table index also says whose set it is.
bool editing_percent_to_letter(const App& app) {
  return app.averaging.table_choice == PERCENT_TO_LETTER;
}

// Row 8 is letter 0 (A+), and each row further down is the next lower letter.
int letter_of_row(int row) {
  return row - FIRST_ROW;
}

// Four digits with a decimal point before the last, and " %".
void put_percentage(App& app, int row, int column, std::int16_t tenths) {
  char text[8];
  screen::format_number(tenths, text, 4, 1);
  screen::set_cursor(app, row, column);
  screen::put_text(app, text);
  screen::put_text(app, PERCENT_SIGN);
}

// The LOW of a letter is the HIGH of the next lower letter plus 0.1 %.
void put_low(App& app, int row) {
  if (row == LAST_ROW) {
    screen::set_cursor(app, row, LOW_COLUMN);
    screen::put_text(app, LOW_OF_F);
  } else {
    // With a HIGH of 899 (89.9 %) for the next lower letter, this row's LOW is 900, shown as 90.0
    // %.
    const int lower_letter = letter_of_row(row) + 1;
    put_percentage(app, row, LOW_COLUMN,
                   static_cast<std::int16_t>(edited_values(app)[lower_letter].get() + 1));
  }
}

// Positions 0 to 2 are columns 54 to 56; position 3 skips the decimal point in column 57 and
// stands in column 58.
void place_field_cursor(App& app) {
  const int position = app.screen.edit_position;
  screen::set_cursor(app, editor(app).row,
                     position == LAST_FIELD_INDEX ? LAST_DIGIT_COLUMN : VALUE_COLUMN + position);
}

// The field holds the tenths without a decimal point, so 95.5 % is edited as the digits 955 and a
// position in the field is simply a digit.
void load_field(App& app) {
  screen::format_number(edited_values(app)[letter_of_row(editor(app).row)].get(), editor(app).field,
                        4, 0);
}

// What is typed is the value: blanks and the unused end count as zeros.
void store_field(App& app) {
  char* field = editor(app).field;
  for (int i = 0; i <= LAST_FIELD_INDEX; ++i) {
    // The zeros go into the field itself: " 95 " becomes "0950", which is 95.0 %, and the next key
    // edits those four digits.
    if (field[i] == ' ' || field[i] == '\0') field[i] = '0';
  }
  edited_values(app)[letter_of_row(editor(app).row)].set(read_number(field));
}

// Leaving a row of the percent-to-letter table changes the LOW of the row above.
void finish_row(App& app) {
  store_field(app);
  // The first row has no row above it, and the letter-to-percent table has no LOW column to
  // redraw.
  if (editing_percent_to_letter(app) && editor(app).row > FIRST_ROW)
    put_low(app, editor(app).row - 1);
}

void draw_rows(App& app) {
  const Le16* values = edited_values(app);
  for (int row = FIRST_ROW; row <= LAST_ROW; ++row) {
    screen::set_cursor(app, row, LABEL_COLUMN);
    screen::put_text(app, letter_label_of_index(letter_of_row(row)));
    put_percentage(app, row, VALUE_COLUMN, values[letter_of_row(row)].get());
    if (editing_percent_to_letter(app)) put_low(app, row);
  }
}

void save_and_leave(App& app) {
  finish_row(app);
  // The class tables are edited in the disk equivalents and copied to the record only here, so
  // typing alone does not touch the record.
  if (editor(app).table >= CLASS_EQUIVALENTS) {
    // Both class tables go into the record, whichever one was edited.
    storage::ClassRecord& record = app.storage.record;
    const Le16* letter_to_percent = app.storage.equivalents.class_letter_to_percent.values;
    const Le16* percent_to_letter = app.storage.equivalents.class_percent_to_letter.values;
    for (int i = 0; i < storage::EQUIVALENTS_COUNT; ++i) {
      record.class_letter_to_percent[i] = letter_to_percent[i];
      record.class_percent_to_letter[i] = percent_to_letter[i];
    }
    app.changes.mark(record.class_letter_to_percent);
    app.changes.mark(record.class_percent_to_letter);
  }
  // With the session closed, a later undo_unsaved_edits leaves the saved values alone.
  editor(app).session_open = false;
  screen::hide_cursor(app);
  leave_to_grid(app);
  app.screen.edit_position = 0;
  screen::show_message(app, REMEMBER_BOTH_TABLES);
  grid::grid_handler(app, KEY_REFRESH);
}

}  // namespace

void open_equivalents_editor(App& app) {
  EditorState& ed = editor(app);
  // The selector gives 0, 2 or 4 and the choice adds 0 or 1: 4 + 1 is the class's
  // percent-to-letter table. The index is kept, so that undoing reaches the same table even if the
  // flags have changed since.
  ed.table =
      static_cast<std::int16_t>(equivalents_selector(app.storage) + app.averaging.table_choice);
  const Le16* values = edited_values(app);
  // The copy must be taken before the handler is pushed, because its keys write straight into the
  // table.
  for (int i = 0; i < storage::EQUIVALENTS_COUNT; ++i) ed.before_edit[i] = values[i].get();
  ed.session_open = true;
  shell::push_handler_pair(app, equivalents_editor_handler, equivalents_editor_opener);
  shell::dispatch(app, KEY_REFRESH);
}

void undo_unsaved_edits(App& app) {
  EditorState& ed = editor(app);
  // Without an open session before_edit is out of date, and copying it back would overwrite good
  // values.
  if (!ed.session_open) return;
  // Fetching the table through edited_values marks it, so the restored values count as a change
  // too.
  Le16* values = edited_values(app);
  for (int i = 0; i < storage::EQUIVALENTS_COUNT; ++i) values[i].set(ed.before_edit[i]);
  ed.session_open = false;
  app.screen.edit_position = 0;
}

void equivalents_editor_opener(App& app, KeyCode) {
  const bool percent_to_letter = editing_percent_to_letter(app);
  const int right = percent_to_letter ? RIGHT_PERCENT_TO_LETTER : RIGHT_LETTER_TO_PERCENT;
  // Over the table choice, which shows around it; redrawn after a window
  // above it closed, nothing of that window stays.
  shell::repaint_screens_below(app);
  // A window whose title line carries the column heading.
  screen::clear_rect(app, TOP, LEFT - 1, BOTTOM - 1, right + 1);
  // The box is given a height and a width, 16 by 30 or 37, where the cleared area is given by its
  // corners.
  screen::draw_box(app, TOP, LEFT, BOTTOM - TOP, right - LEFT);
  screen::set_cursor(app, HEADING_ROW, LABEL_COLUMN);
  if (percent_to_letter) {
    screen::put_text_attr(app, screen::ATTR_BRIGHT, PERCENT_TO_LETTER_HEADING);
  } else {
    screen::put_text(app, LETTER_TO_PERCENT_HEADING);
  }
  draw_rows(app);
  // The hints come after the rows because they lie over the window's left edge: 22 characters from
  // column 27 reach column 48, into the blanks that begin the labels.
  for (const auto& hint : HINTS) {
    screen::set_cursor(app, hint.row, HINT_COLUMN);
    screen::put_text_attr(app, screen::ATTR_REVERSE, hint.text);
  }
  // A redraw also goes back to the first row. Nothing typed is lost by that, as the values are
  // already in the table.
  editor(app).row = FIRST_ROW;
  app.screen.edit_position = 0;
  load_field(app);
  place_field_cursor(app);
  screen::show_cursor(app);
  shell::finish_opening(app);
}

void equivalents_editor_handler(App& app, KeyCode key) {
  EditorState& ed = editor(app);
  screen::edit_field_key(app, screen::ATTR_NORMAL, ed.field, LAST_FIELD_INDEX,
                         screen::accepts_digit_or_blank, place_field_cursor, key);
  // The digits are stored before any change of row, since store_field writes to the row the editor
  // is on.
  store_field(app);
  if (key == KEY_ENTER) {
    save_and_leave(app);
    return;
  }
  if (key == KEY_UP || key == KEY_DOWN) {
    finish_row(app);
    // On the first or last row the key stays there, but the row is still finished and reloaded and
    // the cursor returns to the first digit.
    if (key == KEY_UP && ed.row > FIRST_ROW) --ed.row;
    if (key == KEY_DOWN && ed.row < LAST_ROW) ++ed.row;
    load_field(app);
    app.screen.edit_position = 0;
  }
  place_field_cursor(app);
  screen::show_cursor(app);
}

}  // namespace averaging
