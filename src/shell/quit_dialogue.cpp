#include "shell/quit_dialogue.h"

#include "app.h"
#include "grid/class_opening.h"
#include "screen/message_line.h"
#include "screen/screen_services.h"
#include "shell/handler_stack.h"
#include "shell/key_reader.h"
#include "shell/shell_state.h"
#include "storage/class_files.h"
#include "storage/unprotected_edits.h"

namespace shell {

namespace {

constexpr const char* QUIT_QUESTION = "DO YOU REALLY WANT TO QUIT? (Y/N)";
// Shown when a file could not be written at quit: quitting now would lose
// the edits that are only in memory.
constexpr const char* QUIT_ANYWAY_QUESTION = "NOT ALL SAVED! QUIT ANYWAY? (Y/N)";
// The same, when the edit journal on disk does not hold them either.
constexpr const char* QUIT_LOSING_QUESTION = "NOT SAVED, EDITS WOULD BE LOST! QUIT? (Y/N)";
constexpr const char* FAREWELL = "DON'T FORGET TO BACK UP YOUR DISK. See you later!";

}  // namespace

bool ask_yes_no(App& app, const char* question) {
  screen::show_message(app, question);
  for (;;) {
    KeyCode key = read_key(app);
    // Folds capitals, so 'Y' (89) becomes 'y' (121).
    if (key >= 'A' && key <= 'Z') key = static_cast<KeyCode>(key - 'A' + 'a');
    if (key == 'y' || key == 'n') {
      screen::clear_message(app);
      return key == 'y';
    }
  }
}

void show_farewell(App& app) {
  screen::clear_screen(app);
  screen::move_home(app);
  screen::put_text_attr(app, screen::ATTR_NORMAL, FAREWELL);
  screen::show_cursor(app);
  // Presented here because the main loop ends without another read_key to do it.
  screen::present(app);
}

void quit_dialogue(App& app) {
  if (!ask_yes_no(app, QUIT_QUESTION)) {
    dispatch(app, KEY_REFRESH);
    return;
  }
  if (!grid::save_at_quit(app) &&
      !ask_yes_no(app, storage::edits_would_be_lost(app.journal) ? QUIT_LOSING_QUESTION
                                                                 : QUIT_ANYWAY_QUESTION)) {
    dispatch(app, KEY_REFRESH);
    return;
  }
  show_farewell(app);
  app.shell.quit_confirmed = true;
}

}  // namespace shell
