#pragma once
#include <cstddef>

#include "undo/student_rows.h"

struct App;

namespace utilities {

enum SortKind { SORT_BY_RANK = 0, SORT_ALPHABETICAL = 1 };

inline constexpr int NAME_KEY_SIZE = 20;
// Only the first 19 characters of a name make its key.
inline constexpr int KEY_LENGTH = 19;

// A name key's characters, each marked when it begins a word of the name
// (the first letter or digit after a blank, a comma or other punctuation).
struct FoldedName {
  char chars[KEY_LENGTH] = {};
  bool begins_word[KEY_LENGTH] = {};
  int length = 0;
};
// From the first 19 characters of a name, up to its terminator or `size`.
FoldedName fold_name(const char* name, std::size_t size);

// The key names sort by: the first 19 characters, letters in lower case,
// digits and commas kept, everything else left out; zeros after it.
void name_key(const char* name, char* key);
// Fill entries 1..n of name key table 0 or 1 from the current class's names.
void build_name_keys(App& app, int table);
// Whether two or more students stand in the order the alphabetical sort
// gives (name keys never decreasing); fills name key table 0.
bool students_in_name_order(App& app);
// Reorder students 1..n in memory and redraw the grid screen. The rank kind
// needs the averages of the current class computed just before. When
// `sources` is given, it is told the row each row's student was in before.
void sort_students(App& app, SortKind kind, undo::StudentSources* sources = nullptr);

}  // namespace utilities
