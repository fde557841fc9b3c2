#pragma once

struct App;

namespace averaging {

// Shown by the callers when set_averaging_range refuses.
inline constexpr const char* TOO_MANY_TERMS_SELECTED = "TOO MANY TERMS SELECTED";

// Take the averaging range from the selected term and show it on the
// message line. 1 when the selected term does not exist (range unchanged).
int set_averaging_range(App& app);
// Fill the averages table over the averaging range. -3 when a letter grade
// was found under points averaging (already back in the grid with a
// message); otherwise 0.
int compute_averages(App& app);

}  // namespace averaging
