#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "storage/change_detector.h"
#include "sync/conflict.h"

struct App;

// The teacher's decisions of sync conflicts: taking the other machine's
// value into the gradebook, or keeping this machine's. Each decision is an
// undo step and a line of the history; undone, the conflict is open again.
namespace syncing {

// After the first class is loaded: reads the conflicts file (dropping what
// an earlier run decided) and, when the message line is free, says how many
// are open: "SYNC CONFLICTS: 3 CELLS. CTRL-R SHOWS THEM".
void load_conflicts(App& app);

// The open conflicts, as indexes into app.sync.entries.
std::vector<std::size_t> open_conflicts(const App& app);

// Decides entry i: with take_other, the other machine's value goes into the
// gradebook (the conflict's class is made current first); otherwise this
// machine's stays. False, with the reason on the message line, when it
// cannot be done (the student is no longer there, the class cannot be
// saved or read); the conflict stays open.
bool decide(App& app, std::size_t i, bool take_other);

// The decisions as a part of undo's state.
extern const std::size_t DECISIONS_IMAGE_SIZE;
void read_decisions(const App& app, std::uint8_t* out);
const void* live_decisions(const App& app);
// Undo and redo change decisions: the file follows at once.
void write_decisions(App& app, const std::uint8_t* in, storage::Span span);

}  // namespace syncing
