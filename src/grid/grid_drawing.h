#pragma once

struct App;

namespace grid {

// The fixed parts of the grid screen for the active layout.
void draw_frame(App& app);
// " USE ESCAPE TO QUIT " at the right of row 0.
void draw_quit_note(App& app);
// The labels of the visible assignments and, in the normal layout, their
// dates, titles, weights and possible points.
void draw_headers(App& app);
// The labels of the visible students and, in the normal layout, their names
// or secret codes, those of students who have left dimmed and marked.
void draw_student_column(App& app);
// The "W" after each visible student who has left, in a class with any.
void draw_withdrawn_marks(App& app);
// Blank the cell area and draw every visible grade cell, then the averaging
// status line that runs through it.
void draw_cells(App& app);
// Blank the window area (rows 5..21, columns 24..78) and redraw the grade
// cells and withdrawal marks in it and the averaging status line; called
// when the last window
// closes and under a window drawn in place of a larger one.
void repaint_covered_cells(App& app);
// Scroll so the current position is on screen and redraw what changed, or
// everything when forced.
void make_visible(App& app, bool force);
// clear_screen, draw_frame, make_visible with force.
void redraw_grid_screen(App& app);

}  // namespace grid
