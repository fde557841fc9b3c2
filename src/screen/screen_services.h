#pragma once
#include <cstdint>

struct App;

// The character-screen operations every drawing routine is built from. They
// write into the screen buffer; the terminal presents it before a key read.
namespace screen {

void read_video_state(App& app);
void set_cursor(App& app, int row, int col);
void hide_cursor(App& app);
void show_cursor(App& app);
void clear_screen(App& app);
void clear_rect(App& app, int top, int left, int bottom, int right);
void put_char(App& app, std::uint8_t ch);
void put_char_attr(App& app, std::uint8_t attr, std::uint8_t ch);
void put_text(App& app, const char* text);
void put_text_attr(App& app, std::uint8_t attr, const char* text);
void set_origin(App& app, int row, int col);
void move_to_origin(App& app);
void move_from_origin(App& app, int row_offset, int col_offset);
void move_home(App& app);
void put_two_digits(App& app, int n, std::uint8_t attr);
// Make the real display show the buffer now.
void present(App& app);

}  // namespace screen
