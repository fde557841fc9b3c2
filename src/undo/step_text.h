#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "undo/tracked_state.h"

struct App;

namespace undo {

// A step's text from its changes, or from the name a command gave it.
std::string text_of_changes(const std::vector<Change>& changes);
std::string text_of_named_step(const std::string& what, const std::string& who,
                               const std::string& brief);
// A step of the current class as the message line and the history tell it.
struct StepText {
  std::vector<screen::TextPart> brief;
  std::string text;
};
// The description of a step of the current class: a named step keeps its
// own; a step of changed fields is described from its bytes, with the state
// now as its new state (undo) or, with redo, as its old one.
StepText describe_step(const App& app, const Step& step, bool redo);
// The history lines of a step's text, in the current class: as made (prefix
// empty), undone ("undo ", old and new swapped) or redone ("redo ").
std::string history_lines(const App& app, std::string_view step_text, std::string_view prefix,
                          bool reversed);

}  // namespace undo
