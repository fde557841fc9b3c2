#include "utilities/student_sort.h"

#include <cstring>
#include <utility>

#include "app.h"
#include "averaging/averaging_state.h"
#include "averaging/class_options_state.h"
#include "grid/grid_drawing.h"
#include "grid/slot_text.h"
#include "screen/screen_services.h"
#include "storage/change_detector.h"
#include "storage/storage_state.h"
#include "utilities/student_move.h"
#include "utilities/utilities_state.h"

namespace utilities {

namespace {

using NameKey = char[20];

// Byte by byte as unsigned values; a key that is a prefix of another is the
// smaller (the zero padding decides).
bool key_greater(const NameKey& a, const NameKey& b) {
  return std::memcmp(a, b, sizeof(NameKey)) > 0;
}

}  // namespace

void sort_students(App& app, SortKind kind, undo::StudentSources* sources) {
  storage::ClassRecord& record = app.storage.record;
  NameKey* keys = app.utilities.name_keys[0];
  std::int16_t* averages = app.averaging.averages;
  const int n = storage::number_of_students(record);
  const averaging::GradingOptions before = app.class_options.options;
  build_name_keys(app, 0);
  undo::StudentSources came_from;
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) came_from.from[s] = static_cast<std::uint8_t>(s);
  for (int i = 1; i <= n; ++i) {
    // A selection sort whose ties never replace the best so far; equal keys
    // or averages therefore do not keep their previous order.
    int best = i;
    for (int j = i + 1; j <= n; ++j) {
      const bool better = kind == SORT_ALPHABETICAL ? key_greater(keys[best], keys[j])
                                                    : averages[best] < averages[j];
      if (better) best = j;
    }
    if (kind == SORT_ALPHABETICAL) {
      std::swap(keys[i], keys[best]);
    } else {
      std::swap(averages[i], averages[best]);
    }
    std::swap(came_from.from[i], came_from.from[best]);
    move_student(app.class_students(), i, 0);
    move_student(app.class_students(), best, i);
    move_student(app.class_students(), 0, best);
    // Progress: names overwrite each other without clearing.
    screen::move_home(app);
    grid::put_slot_text(app, record.names[i]);
  }
  std::memcpy(record.names[0], app.storage.directory.entry(app.storage.current_class),
              sizeof record.names[0]);
  app.changes.mark(record.names[0]);
  keep_moved_marks(app, before);
  if (sources != nullptr) *sources = came_from;
  grid::redraw_grid_screen(app);
}

}  // namespace utilities
