#pragma once
#include "screen/field_editor.h"
#include "shell/key_codes.h"

struct App;

// A question on the message line with a short typed answer after it. It
// stands on the handler stack as a screen of its own and takes every key
// while it is open, so no global key acts while the answer is typed.
namespace shell {

inline constexpr int LINE_PROMPT_TEXT = 44;  // message line characters from column 4
inline constexpr int LINE_PROMPT_ANSWER = 12;

// What one prompt does. The callbacks run with the prompt still active;
// after `answered` or `cancelled` it closes and the screen below re-places
// its cursor.
struct LinePrompt {
  int answer_length;  // up to LINE_PROMPT_ANSWER characters
  screen::CharFilter filter;
  void (*typed)(App& app);      // after each change of the answer; may be nullptr
  void (*answered)(App& app);   // Return
  void (*cancelled)(App& app);  // Esc
  // Places the cursor while the answer is typed, or answers false to leave
  // it after the answer; nullptr: always after the answer.
  bool (*place_cursor)(App& app);
};

struct LinePromptState {
  const LinePrompt* prompt = nullptr;
  char text[LINE_PROMPT_TEXT + 1] = {};
  char answer[LINE_PROMPT_ANSWER + 1] = {};
  const char* note = nullptr;  // shown after the answer until it changes
};

// Ask `text` (copied) over the active screen.
void open_line_prompt(App& app, const LinePrompt& prompt, const char* text);
void line_prompt_opener(App& app, KeyCode key);
// Typed characters the filter takes are added, Backspace takes the last one
// off, Return answers, Esc cancels; other keys are ignored.
void line_prompt_handler(App& app, KeyCode key);
// The answer as typed so far.
const char* line_prompt_answer(const App& app);
// Show a note after the answer (nullptr: none), as the typed callback finds.
void set_line_prompt_note(App& app, const char* note);

}  // namespace shell
