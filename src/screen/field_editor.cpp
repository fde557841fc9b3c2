/*
 * Applies one key at a time to a fixed-length text field, writing to the screen and the field
 * together. The caller's filter decides which characters count, and its placer keeps the cursor on
 * the shared edit position.
 */
#include "screen/field_editor.h"

#include "app.h"
#include "platform/accented_letters.h"
#include "screen/screen_services.h"
#include "screen/screen_state.h"

namespace screen {

bool accepts_printable(KeyCode key) {
  return (key >= 32 && key <= 126) || platform::is_accented_letter(key);
}

bool accepts_digit_or_blank(KeyCode key) {
  return (key >= '0' && key <= '9') || key == ' ';
}

bool accepts_grade_char(KeyCode key) {
  return (key >= 'A' && key <= 'F') || (key >= 'a' && key <= 'f') || (key >= '0' && key <= '9') ||
         key == ' ' || key == '-' || key == '+' || key == '*' || key == 'x' || key == 'X';
}

void store_typed_char(char* field, int position, int last_index, char c) {
  if (field[position] == '\0') {
    // With last_index 4 and a character typed at position 2, bytes 3 to 5 are cleared, so the slot
    // needs last_index + 2 bytes.
    for (int i = position + 1; i <= last_index + 1; ++i) field[i] = '\0';
  }
  field[position] = c;
}

int edit_field_key(App& app, std::uint8_t attr, char* field, int last_index, CharFilter filter,
                   CursorPlacer placer, KeyCode key) {
  std::int16_t& position = app.screen.edit_position;
  // The edit position is shared by every field; a stale one from a longer
  // field must not write past this slot.
  if (position > last_index) position = static_cast<std::int16_t>(last_index);
  if (position < 0) position = 0;
  placer(app);
  if (filter(key)) {
    put_char_attr(app, attr, key);
    store_typed_char(field, position, last_index, static_cast<char>(key));
    if (position < last_index) {
      ++position;
      placer(app);
      return EDIT_TAKEN;
    }
    // The position stays on the last character, so another typed key overwrites it.
    return EDIT_FIELD_FULL;
  }
  // Backspace only moves back and erases nothing.
  if (key == KEY_BACKSPACE && position > 0) {
    --position;
    placer(app);
    return EDIT_TAKEN;
  }
  return EDIT_NOT_FOR_FIELD;
}

}  // namespace screen
