#pragma once
#include "shell/key_codes.h"

struct App;

namespace shell {

// Start-up: video state, handler stack, title, data files, class 1. When a
// data file is there but could not be read, start-up stops before anything
// is written and app.shell.data_started stays false.
void start(App& app);
// Handle one key exactly as the key loop does (global keys, then dispatch).
void handle_key(App& app, KeyCode key);
// Start, then run the key loop until the user quits. Returns the exit code:
// 1 when start-up stopped on a file that could not be read.
// If the terminal hangs up, the data is saved as at quit (exit code 1 when
// that save fails).
int run(App& app);

}  // namespace shell
