#pragma once
#include <optional>

#include "shell/key_codes.h"

struct App;

namespace undo {

inline constexpr const char* NOTHING_TO_UNDO = "NOTHING TO UNDO";
inline constexpr const char* NOTHING_TO_REDO = "NOTHING TO REDO";
inline constexpr const char* CANT_UNDO_ROSTER_COPY = "CAN'T UNDO THE ROSTER COPY";
inline constexpr const char* UNDONE = "UNDONE: ";
inline constexpr const char* REDONE = "REDONE: ";

// The current class's last step taken back, or the last undone one made
// again: the grid shows the result with the cursor on the field that
// changed and the message line says what happened.
void undo_step(App& app);
void redo_step(App& app);

// Ctrl-Z and Ctrl-Y: at the grid they undo and redo; above it they do
// nothing. The key is used up either way.
std::optional<KeyCode> undo_key(App& app, KeyCode key);
std::optional<KeyCode> redo_key(App& app, KeyCode key);

}  // namespace undo
