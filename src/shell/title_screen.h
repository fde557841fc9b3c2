#pragma once

struct App;

namespace shell {

// Draw and present the title screen, do the start-up work that waits for it
// (app.shell.while_title_waits), then wait for one key; a key pressed in
// the meantime is the one taken.
void show_title(App& app);

}  // namespace shell
