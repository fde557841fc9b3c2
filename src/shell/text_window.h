#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/key_codes.h"

struct App;

// The window that lists lines of text over the grid, the history's and the
// sync conflicts': its frame from row 5, column 25 to row 21, column 78;
// each page clears rows 7 to 20 inside it; its lines are 50 characters from
// column 27.
namespace shell {

inline constexpr int TEXT_WINDOW_LAST_ROW = 20;
inline constexpr std::size_t TEXT_WINDOW_WIDTH = 50;

// An opener's whole work: the frame with its title, then the handler draws
// the lines (it receives the neutral key).
void open_text_window(App& app, KeyCode key, int title);
// The frame again, over whatever was drawn on it.
void draw_text_window_frame(App& app, int title);
// Clears the inside for a new page.
void clear_text_window(App& app);
// A line of the window, at its text column.
void put_text_window_line(App& app, int row, std::uint8_t attr, const std::string& text);

}  // namespace shell
