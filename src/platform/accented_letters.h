#pragma once
#include <cstdint>

namespace platform {

// The code page 437 letters beyond ASCII that text fields take (é, Ä, ñ, æ,
// ß, ...): the byte stored for each, and the plain letters it counts as when
// names are compared ("E" for É, "ss" for ß, "AE" for Æ).
bool is_accented_letter(std::uint8_t byte);
// Nullptr when the byte is not an accented letter.
const char* base_letters(std::uint8_t byte);
// A byte that a name or title field holds: printable ASCII or an accented
// letter.
bool is_field_character(std::uint8_t byte);

}  // namespace platform
