#pragma once
#include <cstdint>

#include "shell/key_codes.h"

struct App;

namespace screen {

using CharFilter = bool (*)(KeyCode);
// Moves the cursor to the screen cell of the field's current edit position.
using CursorPlacer = void (*)(App&);

// ASCII 32..126 and the accented letters of the code page.
bool accepts_printable(KeyCode key);
bool accepts_digit_or_blank(KeyCode key);
bool accepts_grade_char(KeyCode key);

enum EditResult { EDIT_TAKEN = 0, EDIT_FIELD_FULL = 1, EDIT_NOT_FOR_FIELD = 2 };

// Store a typed character at a position of a text slot. Typed over the
// text's terminator it lengthens the text by that character only: what lies
// behind it (old bytes a file or a shorter text left there) is cleared up to
// the terminator after the last editable index, so the slot holds what the
// screen shows.
void store_typed_char(char* field, int position, int last_index, char c);

// One key of overwrite-only field entry at the shared edit position.
int edit_field_key(App& app, std::uint8_t attr, char* field, int last_index, CharFilter filter,
                   CursorPlacer placer, KeyCode key);

}  // namespace screen
