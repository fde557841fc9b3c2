#pragma once
#include "shell/key_codes.h"

struct App;

namespace utilities {

// " COPY STUDENT ROSTER TO ANOTHER CLASS ", below the class list: Up and
// Down choose the target class; Enter writes the names and secret codes of
// the current class into the target's file (asking first when the target
// has assignments) and comes back to the list.
void copy_roster_handler(App& app, KeyCode key);

}  // namespace utilities
