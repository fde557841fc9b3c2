#pragma once

struct App;

namespace utilities {

enum SortKind { SORT_BY_RANK = 0, SORT_ALPHABETICAL = 1 };

// Fill entries 1..n of name key table 0 or 1 from the current class's names.
void build_name_keys(App& app, int table);
// Reorder students 1..n in memory and redraw the grid screen. The rank kind
// needs the averages of the current class computed just before.
void sort_students(App& app, SortKind kind);

}  // namespace utilities
