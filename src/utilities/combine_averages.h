#pragma once
#include "shell/key_codes.h"

struct App;

namespace utilities {

// " COMBINE CLASS AVERAGES IN THIS CLASS FILE ", below the class list: Up and
// Down choose the other class; Enter computes its averages and writes them,
// rounded to whole percents, as a new assignment of the current class titled
// with the other class's name, saves, and comes back to the list.
void combine_handler(App& app, KeyCode key);

}  // namespace utilities
