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
// The description for the message line.
std::string_view brief_of(const Step& step);
// The history lines of a step of the current class: as made (prefix empty),
// undone ("undo ", old and new swapped) or redone ("redo ").
std::string history_lines(const App& app, const Step& step, std::string_view prefix, bool reversed);

}  // namespace undo
