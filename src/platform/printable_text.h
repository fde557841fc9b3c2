#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Characters of outside input a message shows before it cuts the rest.
inline constexpr std::size_t MAX_SHOWN_CHARACTERS = 100;

// Outside input (a line of a file, a path or an argument) as a message on a
// terminal may show it: control characters (C0, DEL, C1) and bytes that are
// not UTF-8 as \xNN, a backslash as \\, so that nothing it holds reaches the
// terminal as a command; beyond MAX_SHOWN_CHARACTERS it is cut and ends in
// "...". Other UTF-8 characters stay as they are.
std::string printable(std::string_view text);
// The same between single quotes.
std::string quoted(std::string_view text);
// Text from the files (names, titles, history lines, whole reports) as
// korva writes it to standard output: whole, its layout kept (tab, line
// feed, carriage return and form feed pass), but every other control
// character (C0, DEL, and C1 written as UTF-8) as \xNN, so that nothing a
// file holds reaches a terminal as a command. Other bytes pass as they are
// (a report in code page 437 stays one).
std::string terminal_safe(std::string_view text);

}  // namespace platform
