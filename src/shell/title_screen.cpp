/*
 * Paints the start-up title, runs the work left waiting for it, then holds until a key is read.
 * The screen is presented before that work starts, so the title is already visible while it runs.
 */
#include "shell/title_screen.h"

#include "app.h"
#include "screen/message_line.h"
#include "screen/screen_buffer.h"
#include "screen/screen_services.h"
#include "shell/key_reader.h"
#include "shell/shell_state.h"

namespace shell {

namespace {

// "KORVA" in block letters, each letter drawn with its own character.
constexpr const char* BANNER[7] = {
    "K    K   OOOOO   RRRRRR   V     V     A",    "K   K   O     O  R     R  V     V    A A",
    "K  K    O     O  R     R  V     V   A   A",  "KKK     O     O  RRRRRR   V     V  A     A",
    "K  K    O     O  R   R     V   V   AAAAAAA", "K   K   O     O  R    R     V V    A     A",
    "K    K   OOOOO   R     R     V     A     A",
};
constexpr const char* TITLE_LINE = "            THE KORVA GRADEBOOK  V2.42";
constexpr const char* PRESS_ANY_KEY = "PRESS ANY KEY";
// Seven banner rows from 2 fill rows 2 to 8, leaving row 9 blank above the title.
constexpr int BANNER_TOP = 2;
constexpr int TITLE_ROW = 10;
constexpr int LEFT = 15;

}  // namespace

void show_title(App& app) {
  screen::clear_screen(app);
  for (int i = 0; i < 7; ++i) {
    screen::set_cursor(app, BANNER_TOP + i, LEFT);
    screen::put_text_attr(app, screen::ATTR_NORMAL, BANNER[i]);
  }
  screen::set_cursor(app, TITLE_ROW, LEFT);
  screen::put_text_attr(app, screen::ATTR_NORMAL, TITLE_LINE);
  screen::move_home(app);
  screen::show_message(app, PRESS_ANY_KEY);
  screen::present(app);
  // Tested first because calling an empty std::function throws; the key is read only after this
  // returns.
  if (app.shell.while_title_waits) app.shell.while_title_waits();
  // The result is dropped, as which key it was does not matter.
  read_key_as_shown(app);
}

}  // namespace shell
