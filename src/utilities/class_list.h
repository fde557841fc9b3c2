#pragma once

struct App;

namespace utilities {

// After a copy or a combine: redraw the grid of the current class, the
// utilities menu and the class list over it, and leave the utility's
// handler (slot 3) active for another choice.
void return_to_class_list(App& app);

}  // namespace utilities
