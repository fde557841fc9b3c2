#pragma once

struct App;

namespace screen {

enum WindowTitle {
  TITLE_SELECT_CLASS = 0,
  TITLE_UTILITIES = 1,
  TITLE_PRINT_REPORTS = 2,
  TITLE_HELP = 3,
  TITLE_SELECT_ENTRY_TABLE = 4,
  TITLE_AVERAGING = 5,
  TITLE_HISTORY = 6,
  TITLE_STATISTICS = 7,
  TITLE_SYNC_CONFLICTS = 8,
};

// A single-line box in the current attribute: height rows, width+1 columns.
void draw_box(App& app, int top, int left, int height, int width);
// Clear rows top..bottom-1 and columns left-1..right+1, box it and write the
// title inside its top-left corner.
void draw_window(App& app, int top, int left, int bottom, int right, int title);

}  // namespace screen
