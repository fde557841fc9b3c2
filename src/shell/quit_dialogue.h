#pragma once

struct App;

namespace shell {

// Esc at the grid: ask, save and end. Sets the quit flag when confirmed.
void quit_dialogue(App& app);
// Show the question on the message line and read keys until y, Y, n or N
// (others are ignored, not echoed); clear the line. True for yes.
bool ask_yes_no(App& app, const char* question);
// Clear the screen and say goodbye.
void show_farewell(App& app);

}  // namespace shell
