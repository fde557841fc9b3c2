#include "screen/shortened_text.h"

#include <algorithm>
#include <string_view>

namespace screen {

namespace {

constexpr std::string_view CUT_MARK = "...";

// The first `length` characters of a text cut to end in the mark; blanks
// before the mark go, so that it follows what is kept.
std::string cut(const std::string& text, std::size_t length) {
  std::string kept = text.substr(0, length - CUT_MARK.size());
  kept.erase(kept.find_last_not_of(' ') + 1);
  return kept + std::string(CUT_MARK);
}

}  // namespace

TextPart whole(std::string text) {
  return {std::move(text), false};
}

TextPart shortenable(std::string text) {
  return {std::move(text), true};
}

std::string fit_parts(const std::vector<TextPart>& parts, std::size_t width) {
  std::size_t total = 0;
  std::size_t kept_whole = 0;
  std::size_t longest = 0;
  for (const TextPart& part : parts) {
    total += part.text.size();
    if (part.shortenable) {
      longest = std::max(longest, part.text.size());
    } else {
      kept_whole += part.text.size();
    }
  }
  std::string joined;
  if (total <= width) {
    for (const TextPart& part : parts) joined += part.text;
    return joined;
  }
  // The longest length a shortenable part may keep: the largest that fits,
  // and never shorter than the mark alone.
  const std::size_t room = width > kept_whole ? width - kept_whole : 0;
  const auto needed = [&](std::size_t cap) {
    std::size_t sum = 0;
    for (const TextPart& part : parts) {
      if (part.shortenable) sum += std::min(part.text.size(), cap);
    }
    return sum;
  };
  std::size_t cap = longest;
  while (cap > CUT_MARK.size() && needed(cap) > room) --cap;
  if (needed(cap) <= room) {
    // What the cap leaves over goes, a character each, to the first cut parts.
    std::size_t spare = room - needed(cap);
    for (const TextPart& part : parts) {
      if (!part.shortenable || part.text.size() <= cap) {
        joined += part.text;
        continue;
      }
      const std::size_t length = cap + (spare > 0 ? 1 : 0);
      if (spare > 0) --spare;
      joined += length >= part.text.size() ? part.text : cut(part.text, length);
    }
    return joined;
  }
  for (const TextPart& part : parts) joined += part.text;
  return width >= CUT_MARK.size() ? cut(joined, width) : joined.substr(0, width);
}

}  // namespace screen
