#pragma once

struct App;

namespace screen {

// Row 0, columns 0..47; messages from column 4, blinking. A message stays
// until the next key.
void show_message(App& app, const char* text);
void clear_message(App& app);
// Whether something stands on the message line (columns 0..47).
bool message_shown(const App& app);

}  // namespace screen
