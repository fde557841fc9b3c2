#pragma once
#include <cstdint>

#include "shell/key_codes.h"

struct App;

namespace grid {

// The kinds of field on the grid; the grid handler picks one per key from
// the current position.
enum class Region : std::uint8_t { class_name, date, title, weight, points, number, name, grade };

// The last character position each region's field editor may type.
inline constexpr int LAST_CLASS_NAME_INDEX = 17;
inline constexpr int LAST_DATE_INDEX = 7;
inline constexpr int LAST_TITLE_INDEX = 18;
inline constexpr int LAST_WEIGHT_INDEX = 2;
inline constexpr int LAST_POINTS_INDEX = 2;
inline constexpr int LAST_NUMBER_INDEX = 1;
inline constexpr int LAST_NAME_INDEX = 19;
inline constexpr int LAST_CODE_INDEX = 11;
inline constexpr int LAST_GRADE_INDEX = 2;

// Takes one key, edits its field or moves the position, and answers the
// region for the next key. Called with the refresh code to place its cursor.
using RegionHandler = Region (*)(App&, KeyCode);

Region class_name_region(App& app, KeyCode key);
Region date_region(App& app, KeyCode key);
Region title_region(App& app, KeyCode key);
Region weight_region(App& app, KeyCode key);
Region points_region(App& app, KeyCode key);
Region number_region(App& app, KeyCode key);
Region name_region(App& app, KeyCode key);
Region grade_region(App& app, KeyCode key);

RegionHandler region_handler(Region region);
int last_editable_index(const App& app, Region region);
// The region of the current position; on a header line the write origin
// tells which line, in the names column which side.
Region select_region(const App& app);

// The common movement steps. `in_effect` is the region handling the key; it
// is the answer when the region stays the same.
Region move_horizontal(App& app, KeyCode key, Region in_effect);
Region move_vertical(App& app, KeyCode key, Region in_effect);
// From a header line to student 1's grade cell.
Region go_down_to_cells(App& app);

}  // namespace grid
