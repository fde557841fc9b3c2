#pragma once
#include <cstddef>
#include <string>

namespace cli {

// The text without the blanks and tabs around it.
std::string trimmed(const std::string& text);

// A text slot of the class record up to its terminator (never past its last
// byte), its code page 437 bytes as UTF-8.
std::string slot_utf8(const char* slot, std::size_t size);
template <std::size_t N>
std::string slot_utf8(const char (&slot)[N]) {
  return slot_utf8(slot, N);
}

}  // namespace cli
