#pragma once
#include <string>

#include "undo/undo_state.h"

struct App;

namespace undo {

// The steps of undo and redo are made here, where every key's handling
// ends. A step is what changed the tracked state (the record, the class
// directory, the disk equivalents, the averaging settings) from where it
// began until the keys leave the place it was made in: the field at the
// grid, or the screen above it. A class switch begins afresh.

// Once the first class is on screen.
void start_tracking(App& app);
// After every key; closes the open step when the keys have left its place
// or the program is about to end.
void after_key(App& app);
// Closes the open step now (before undo, redo, or the history window reads
// the file).
void close_step(App& app);
// Puts the tracked state back as it was when the open step began, and drops
// the step: nothing of it is kept or written to the history. False when no
// step is open.
bool drop_open_step(App& app);

// A command names the step it makes ("sorted by name"), and the step's
// history lines then begin with one of that name; who is the student it
// concerns, if one, and row that student's row; brief is what the message
// line says of it (the name in capitals when empty). Without a change, the
// name is dropped at the end of the key.
void name_step(App& app, std::string what, std::string who = {}, std::string brief = {},
               int row = 0);
// A command that changes the state where the keys stay (a key at the grid)
// makes a step of its own: close_step before it, then this after it, which
// closes what it changed as one step at once.
void close_step_now(App& app);
// Copying the roster wrote another class's file, which undo cannot take
// back soundly: a step that undo stops at, in both classes.
void record_roster_copy(App& app, int target_class);

// The steps of a class, 1..20.
ClassSteps& steps_of(App& app, int class_number);
// The memory one step holds, as the bound counts it.
std::size_t memory_of(const Step& step);
// The bound on the memory the steps of all classes hold; the oldest steps
// go first. Ten thousand typed grades take about a third of it.
inline constexpr std::size_t MEMORY_BOUND = 3 * 1024 * 1024;

}  // namespace undo
