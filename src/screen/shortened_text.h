#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace screen {

// One part of a text shown in a room of fixed width: kept whole (a label, a
// count, an arrow) or one that may be shortened (a name, a title, a value).
struct TextPart {
  std::string text;
  bool shortenable = false;
};

// A part kept whole, and one that may be shortened.
TextPart whole(std::string text);
TextPart shortenable(std::string text);

// The parts one after the other in at most `width` characters. Where they do
// not fit, the longest shortenable parts are shortened first, as evenly as
// the room allows, and each cut part ends in "..."; the other parts stay
// whole. Only when the whole parts alone leave no room is the text cut at its
// end, and marked the same way.
std::string fit_parts(const std::vector<TextPart>& parts, std::size_t width);

}  // namespace screen
