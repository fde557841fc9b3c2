/*
 * Turns the bytes of fixed-size text slots into UTF-8 and strips blanks from the ends of texts.
 */
#include "cli/field_text.h"

#include <cstdint>

#include "platform/cp437.h"

namespace cli {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string slot_utf8(const char* slot, std::size_t size) {
  std::string out;
  // Stopping at i + 1 < size gives a 4-byte slot at most 3 characters.
  for (std::size_t i = 0; i + 1 < size && slot[i] != '\0'; ++i) {
    platform::append_utf8(out, platform::cp437_to_unicode(static_cast<std::uint8_t>(slot[i])));
  }
  return out;
}

}  // namespace cli
