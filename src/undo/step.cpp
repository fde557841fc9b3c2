/*
 * Packs a step's ranges and optional text into one byte string and splits them again; keep sets
 * the named flag, which tells both readers whether a length comes first.
 */
#include "undo/step.h"

#include <cstring>
#include <string>

namespace undo {

namespace {
constexpr std::size_t LENGTH = 4;  // the ranges' length ahead of a named step's ranges

std::uint32_t ranges_length(std::string_view bytes) {
  std::uint32_t length = 0;
  for (std::size_t i = 0; i < LENGTH; ++i) {
    length |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
  }
  return length;
}
}  // namespace

static_assert(sizeof(Step) <= 24, "a step of typing stays small: the undo bound holds 100,000");

void Step::keep(std::string_view ranges, std::string_view text) {
  named = !text.empty();
  if (!named) {
    bytes = StepBytes(ranges);
    return;
  }
  std::string joined;
  joined.reserve(LENGTH + ranges.size() + text.size());
  // Ranges of 12 bytes give 0C 00 00 00, and the text then starts at byte 16.
  for (std::size_t i = 0; i < LENGTH; ++i) {
    joined.push_back(static_cast<char>((ranges.size() >> (8 * i)) & 0xFF));
  }
  joined.append(ranges).append(text);
  bytes = StepBytes(joined);
}

std::string_view Step::ranges() const {
  const std::string_view all = bytes.view();
  // The view points into the step's own bytes, so it must not outlive them.
  return named ? all.substr(LENGTH, ranges_length(all)) : all;
}

std::string_view Step::text() const {
  if (!named) return {};
  const std::string_view all = bytes.view();
  return all.substr(LENGTH + ranges_length(all));
}

}  // namespace undo
