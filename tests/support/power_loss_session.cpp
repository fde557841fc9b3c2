/*
 * Drives the program with scripted keys, all queued before the first is handled, so a dialogue
 * inside handle_key finds its answer in the same queue.
 */
#include "support/power_loss_session.h"

#include "shell/key_reader.h"
#include "shell/main_loop.h"
#include "shell/shell_state.h"

namespace testing_support {

void PowerLossSession::keep_journal() {
  journal = std::make_unique<storage::EditJournal>(data, std::nullopt);
  app.journal = journal.get();
}

void PowerLossSession::start() {
  terminal.push(raw_key_of(KEY_BLANK));
  shell::start(app);
}

void PowerLossSession::keys(const std::vector<Keys>& items) {
  for (const Keys& item : items) {
    // A key code is held as a text of one character, so this loop serves both kinds of item.
    for (char c : item.text) terminal.push(raw_key_of(static_cast<KeyCode>(c)));
  }
  while (!terminal.empty() && !app.shell.quit_confirmed) {
    try {
      shell::handle_key(app, shell::read_key(app));
    } catch (const screen::InputClosed&) {
      return;
    }
  }
}

}  // namespace testing_support
