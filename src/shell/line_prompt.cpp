/*
 * Keeps one question and its typed answer in app.shell.line_prompt and draws them on row 0.
 * Opening fills that state and pushes the handler and opener; the opener draws at the next
 * dispatch and leaves the stack, then the handler edits the answer and redraws until Return or
 * Esc.
 */
#include "shell/line_prompt.h"

#include <cstring>

#include "app.h"
#include "screen/message_line.h"
#include "screen/screen_buffer.h"
#include "screen/screen_services.h"
#include "shell/handler_stack.h"
#include "shell/shell_state.h"

namespace shell {

namespace {

constexpr int MESSAGE_COLUMN = 4;

void draw_prompt(App& app) {
  const LinePromptState& p = app.shell.line_prompt;
  screen::show_message(app, p.text);
  const int answer_column = MESSAGE_COLUMN + static_cast<int>(std::strlen(p.text));
  screen::set_cursor(app, 0, answer_column);
  screen::put_text(app, p.answer);
  if (p.note != nullptr) {
    // Counted from the full answer length, so the note stays put as the answer grows: 10
    // characters of text and a length of 5 give answer column 14, note column 20.
    screen::set_cursor(app, 0, answer_column + p.prompt->answer_length + 1);
    screen::put_text_attr(app, screen::ATTR_BLINK, p.note);
  }
  if (p.prompt->place_cursor == nullptr || !p.prompt->place_cursor(app)) {
    screen::set_cursor(app, 0, answer_column + static_cast<int>(std::strlen(p.answer)));
  }
  screen::show_cursor(app);
}

// The prompt leaves after its last callback; the screen below places its
// cursor again.
void close_after(App& app, void (*callback)(App&)) {
  callback(app);
  return_to_previous(app);
}

}  // namespace

void open_line_prompt(App& app, const LinePrompt& prompt, const char* text) {
  LinePromptState& p = app.shell.line_prompt;
  // Only the address is kept, so the LinePrompt must outlive the prompt.
  p.prompt = &prompt;
  std::strncpy(p.text, text, LINE_PROMPT_TEXT);
  // The handler appends without writing a terminator and relies on these zeros.
  std::memset(p.answer, 0, sizeof p.answer);
  p.note = nullptr;
  push_handler_pair(app, line_prompt_handler, line_prompt_opener);
}

void line_prompt_opener(App& app, KeyCode) {
  draw_prompt(app);
  finish_opening(app);
}

void line_prompt_handler(App& app, KeyCode key) {
  LinePromptState& p = app.shell.line_prompt;
  const std::size_t length = std::strlen(p.answer);
  if (key == KEY_ENTER) return close_after(app, p.prompt->answered);
  if (key == KEY_ESC) return close_after(app, p.prompt->cancelled);
  bool changed = false;
  if (p.prompt->filter(key) && static_cast<int>(length) < p.prompt->answer_length) {
    p.answer[length] = static_cast<char>(key);
    changed = true;
  } else if (key == KEY_BACKSPACE && length > 0) {
    p.answer[length - 1] = '\0';
    changed = true;
  }
  // Runs before the redraw, so a note it sets shows at once.
  if (changed && p.prompt->typed != nullptr) p.prompt->typed(app);
  // Ignored keys need this too, as handle_key clears the message line first.
  draw_prompt(app);
}

const char* line_prompt_answer(const App& app) {
  return app.shell.line_prompt.answer;
}

void set_line_prompt_note(App& app, const char* note) {
  app.shell.line_prompt.note = note;
}

}  // namespace shell
