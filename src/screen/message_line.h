#pragma once
#include <string>

struct App;

namespace screen {

// Row 0, columns 0..47; messages from column 4, blinking. A message stays
// until the next key.
void show_message(App& app, const char* text);
void clear_message(App& app);
// What stands on the message line (columns 0..47), without the blanks
// around it; empty when nothing does.
std::string shown_message(const App& app);
// Show a message about the program itself between keys: the cursor stays
// on the field the keys are in.
void show_note(App& app, const char* text);

}  // namespace screen
