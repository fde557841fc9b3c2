#pragma once
#include "shell/key_codes.h"

struct App;

namespace utilities {

// After a copy or a combine: redraw the grid of the current class, the
// utilities menu and the class list over it, and leave the utility's
// handler (slot 3) active for another choice.
void return_to_class_list(App& app);

// What the class of a copy or a combine is chosen for: a prompt in reverse
// video on row 6, over the class list.
struct ListPrompt {
  int column;
  const char* text;
};
void show_list_prompt(App& app, const ListPrompt& prompt);
// A key of the copy or combine handler, with its prompt shown first: Enter
// chooses the class under the list cursor (true); any other key moves the
// cursor and shows the prompt again over the redrawn list.
bool class_chosen(App& app, KeyCode key, const ListPrompt& prompt);

}  // namespace utilities
