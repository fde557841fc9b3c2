#pragma once
#include <cstdint>

struct App;

namespace grid {

enum class LayoutKind { normal, compressed };

// Where the grid window lies on screen and how many students and
// assignments it shows.
struct GridLayout {
  std::int16_t students_shown;
  std::int16_t assignments_shown;
  std::int16_t column_width;  // screen columns from one assignment column to the next
  std::int16_t row_step;      // screen rows from one student row to the next
  std::int16_t first_row;     // screen row of the first visible student
  std::int16_t first_column;  // screen column of the first visible assignment's cells
  // First visible student row and assignment column (from 0) inside the
  // window area, where every window of the system is drawn.
  std::int16_t covered_student_offset;
  std::int16_t covered_assignment_offset;
};

// Screen map of the normal layout's header lines and names column. Each
// assignment's header block starts at its label column (20, 40 or 60).
inline constexpr int DATE_ROW = 1;  // also the number labels
inline constexpr int TITLE_ROW = 2;
inline constexpr int WEIGHT_POINTS_ROW = 3;
inline constexpr int CLASS_NAME_ROW = 3;
inline constexpr int DATE_OFFSET = 4;
inline constexpr int WEIGHT_OFFSET = 3;
inline constexpr int POINTS_OFFSET = 12;
inline constexpr int NAME_COLUMN = 4;
// The compressed layout's number labels.
inline constexpr int COMPRESSED_LABEL_ROW = 2;

// 9 students by 3 assignments with full headers and names.
extern const GridLayout NORMAL_LAYOUT;
// 19 students by 12 assignments, numbers only.
extern const GridLayout COMPRESSED_LAYOUT;

const GridLayout& active_layout(const App& app);
bool is_compressed(const App& app);

// Screen row of a student's row and screen column of an assignment's grade
// cells in the active layout, counted from the first visible ones.
int student_row(const App& app, int student);
int cell_column(const App& app, int assignment);

}  // namespace grid
