#pragma once
#include <string>
#include <string_view>

namespace history {

// The history file is UTF-8; the record and the screen are code page 437.
std::string utf8_of_cp437(std::string_view text);
// Characters without a code page 437 byte become '?'.
std::string cp437_of_utf8(std::string_view text);

}  // namespace history
