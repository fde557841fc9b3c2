#pragma once

struct App;

namespace utilities {

enum class AveragesResult {
  computed,
  // The selected term is beyond the class's terms; nothing was computed.
  // The caller says so rather than use a range left from another class.
  too_many_terms,
  // Letter grades under points averaging: the grid is already back with its
  // message.
  refused,
};

// Set the averaging range, then compute the averages of the current class.
AveragesResult compute_current_averages(App& app);

}  // namespace utilities
