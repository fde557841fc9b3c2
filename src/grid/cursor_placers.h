#pragma once

struct App;

namespace grid {

// The cursor placers of the grid's fields: each sets the write origin to the
// screen cell of the current edit position and moves the cursor there. The
// grade placer is place_grade_cursor (grid_navigation.h).
void place_class_name_cursor(App& app);
void place_date_cursor(App& app);
void place_title_cursor(App& app);
void place_weight_cursor(App& app);
void place_points_cursor(App& app);
void place_number_cursor(App& app);
void place_name_cursor(App& app);

// Column of the current assignment's header block in the normal layout.
int header_column(const App& app);

}  // namespace grid
