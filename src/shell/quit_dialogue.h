#pragma once

struct App;

namespace shell {

// Esc at the grid: ask, save and end. Sets the quit flag when confirmed.
void quit_dialogue(App& app);
// Clear the screen and say goodbye.
void show_farewell(App& app);

}  // namespace shell
