#include "platform/accented_letters.h"

namespace platform {

namespace {

struct AccentedLetter {
  std::uint8_t byte;
  const char* base;
};

constexpr AccentedLetter LETTERS[] = {
    {0x80, "C"}, {0x81, "u"},  {0x82, "e"},  {0x83, "a"},  // Ç ü é â
    {0x84, "a"}, {0x85, "a"},  {0x86, "a"},  {0x87, "c"},  // ä à å ç
    {0x88, "e"}, {0x89, "e"},  {0x8A, "e"},  {0x8B, "i"},  // ê ë è ï
    {0x8C, "i"}, {0x8D, "i"},  {0x8E, "A"},  {0x8F, "A"},  // î ì Ä Å
    {0x90, "E"}, {0x91, "ae"}, {0x92, "AE"}, {0x93, "o"},  // É æ Æ ô
    {0x94, "o"}, {0x95, "o"},  {0x96, "u"},  {0x97, "u"},  // ö ò û ù
    {0x98, "y"}, {0x99, "O"},  {0x9A, "U"},  {0xA0, "a"},  // ÿ Ö Ü á
    {0xA1, "i"}, {0xA2, "o"},  {0xA3, "u"},  {0xA4, "n"},  // í ó ú ñ
    {0xA5, "N"}, {0xE1, "ss"},                             // Ñ ß
};

}  // namespace

const char* base_letters(std::uint8_t byte) {
  for (const AccentedLetter& letter : LETTERS) {
    if (letter.byte == byte) return letter.base;
  }
  return nullptr;
}

bool is_accented_letter(std::uint8_t byte) {
  return base_letters(byte) != nullptr;
}

bool is_field_character(std::uint8_t byte) {
  return (byte >= 32 && byte <= 126) || is_accented_letter(byte);
}

}  // namespace platform
