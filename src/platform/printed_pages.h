#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr int PAGE_LINES = 66;
inline constexpr int PAGE_COLUMNS = 80;

// One printed page: its lines top to bottom, code page 437 bytes each.
using PrintedPage = std::vector<std::string>;

// The pages a line printer makes of a print job: line feed ends a line,
// carriage return goes back to column 0 (what follows prints over the line),
// a form feed ends the page. A line past 80 columns goes on on the next line
// and a page past 66 lines on the next page. Always at least one page.
std::vector<PrintedPage> printed_pages(std::string_view job);

}  // namespace platform
