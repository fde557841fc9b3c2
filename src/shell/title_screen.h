#pragma once

struct App;

namespace shell {

// Draw the title screen and wait for one key.
void show_title(App& app);

}  // namespace shell
