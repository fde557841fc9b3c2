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
                               const std::string& brief, int row);
// A named step's text followed by the changes it made.
std::string with_changes(std::string_view named_text, const std::vector<Change>& changes);
// A step of the current class as the message line and the history tell it.
struct StepText {
  std::vector<screen::TextPart> brief;
  std::string text;
};
// The description of a step of the current class: its changes described
// from its bytes, with the state now as its new state (undo) or, with redo,
// as its old one, after the text a named step keeps (which names it on the
// message line).
StepText describe_step(const App& app, const Step& step, bool redo);
// The history lines of a step's text, in the current class: as made (prefix
// empty), undone ("undo ", old and new swapped, the lines in the opposite
// order) or redone ("redo ").
std::string history_lines(const App& app, std::string_view step_text, std::string_view prefix,
                          bool reversed);
// The same for a class given by its number and name (code page 437, as the
// class directory holds it), at the time given; without moves, the lines of
// students changing rows are left out.
std::string lines_of_text(const std::string& when, int class_number, const char* class_name,
                          std::string_view step_text, std::string_view prefix, bool reversed,
                          bool with_moves);

}  // namespace undo
