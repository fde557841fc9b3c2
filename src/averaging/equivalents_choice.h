#pragma once

struct App;

namespace averaging {

// Averaging menu items 0..3: choose the equivalents set in force, opening
// the table choice for the customised ones. The flags change at once.
// True when the class uses its own equivalents and the item needs the disk's
// ("YOU MUST RETURN TO DISK EQUIV. FIRST").
bool choose_equivalents(App& app, int item);

}  // namespace averaging
