#pragma once
#include <string>

#include "platform/key_sequences.h"

namespace platform {

// How typed characters are read in a locale whose character set is codeset
// (nl_langinfo(CODESET)): UTF-8 as UTF-8; a set of one byte per character
// (ISO-8859-1, KOI8-R, ...) by its own table, set into decoding; ASCII as
// UTF-8, since a byte beyond ASCII can then only come from a UTF-8 terminal.
// Answers why typed letters cannot be read (a set of several bytes per
// character other than UTF-8, or one the system cannot convert), or "".
std::string read_typed_charset(const char* codeset, KeyDecoding& decoding);

}  // namespace platform
