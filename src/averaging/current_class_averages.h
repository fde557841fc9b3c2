#pragma once

struct App;

// The averages of the current class kept in the averages table, with the
// messages the screens show for the range and the refusals.
namespace averaging {

// Shown by the callers when set_averaging_range refuses.
inline constexpr const char* TOO_MANY_TERMS_SELECTED = "TOO MANY TERMS SELECTED";

// Take the averaging range from the selected term and show it on the
// message line. 1 when the selected term does not exist (range unchanged).
int set_averaging_range(App& app);
// Fill the averages table over the averaging range with compute_averages of
// the current class, and show what it refused: an assignment without
// possible points shows its number (the averages stay 0; result 0). -3 when
// a letter grade was found under points averaging: back in the grid with a
// message. Otherwise 0.
int fill_averages_table(App& app);

enum class AveragesOutcome {
  computed,
  // The selected term is beyond the class's terms; nothing was computed.
  // The caller says so rather than use a range left from another class.
  too_many_terms,
  // Letter grades under points averaging: the grid is already back with its
  // message.
  refused,
};

// Set the averaging range, then compute the averages of the current class.
AveragesOutcome compute_current_averages(App& app);

}  // namespace averaging
