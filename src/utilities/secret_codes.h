#pragma once

struct App;

namespace utilities {

// " AUTOMATICALLY ASSIGN SECRET CODES ": every student 1..n gets a
// four-digit code, the grid shows codes, and the handler level is lowered
// by one (from the menu to the grid).
void assign_secret_codes(App& app);

}  // namespace utilities
