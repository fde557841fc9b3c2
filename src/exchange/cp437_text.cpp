/*
 * Fits UTF-8 text into fixed-length code page 437 fields and records what was lost on the way.
 * fold_to_cp437 converts character by character, field_text trims and cuts its result, and
 * student_name joins two such fields into one. Lengths are counted after folding, in bytes of the
 * code page, because one letter can become two.
 */
#include "exchange/cp437_text.h"

#include <array>

#include "platform/accented_letters.h"
#include "platform/cp437.h"

namespace exchange {

namespace {

constexpr std::size_t NAME_LENGTH = 20;

// The plain letters of U+00C0 .. U+017F, one word each ("-" where there is
// none: the multiplication and division signs).
constexpr const char* LATIN_LETTERS =
    "A A A A A A AE C E E E E I I I I D N O O O O O - O U U U U Y TH ss "
    "a a a a a a ae c e e e e i i i i d n o o o o o - o u u u u y th y "
    "A a A a A a C c C c C c C c D d D d E e E e E e E e E e G g G g G g G g H h H h "
    "I i I i I i I i I i IJ ij J j K k k L l L l L l L l L l N n N n N n n N n "
    "O o O o O o OE oe R r R r R r S s S s S s S s T t T t T t "
    "U u U u U u U u U u U u W w Y y Y Z z Z z Z z s";

// Entry i belongs to U+00C0 + i, so the list must hold exactly one word for each of the 192 code
// points: a word too few would shift all letters after it.
std::array<std::string, 0x180 - 0xC0> latin_table() {
  std::array<std::string, 0x180 - 0xC0> table;
  std::string_view words = LATIN_LETTERS;
  for (std::string& entry : table) {
    const std::size_t end = words.find(' ');
    entry = std::string(words.substr(0, end));
    words.remove_prefix(end == std::string_view::npos ? words.size() : end + 1);
  }
  return table;
}

}  // namespace

FieldText fold_to_cp437(std::string_view utf8) {
  static const std::array<std::string, 0x180 - 0xC0> latin = latin_table();
  FieldText out;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const platform::Utf8Char c = platform::read_utf8_char(utf8.substr(at));
    // A length of 0 still moves on by one byte, so the loop comes to an end on text that cannot be
    // decoded; such text stands as '?'.
    at += c.length == 0 ? 1 : c.length;
    const char32_t cp = c.code_point.value_or(U'?');
    if (cp >= 0x300 && cp < 0x370) {  // a combining accent: the letter stays plain
      out.folded = true;
      continue;
    }
    if (cp < 0x80 && platform::is_field_character(static_cast<std::uint8_t>(cp))) {
      out.bytes += static_cast<char>(cp);
      continue;
    }
    // The code page is tried before the plain letters, so a letter it has keeps its accent, if a
    // field can hold that byte.
    const std::optional<std::uint8_t> byte = platform::unicode_to_cp437(cp);
    if (byte && platform::is_field_character(*byte)) {
      out.bytes += static_cast<char>(*byte);
      continue;
    }
    out.folded = true;
    const bool latin_letter = cp >= 0xC0 && cp < 0x180 && latin[cp - 0xC0] != "-";
    // An entry may be two letters: U+0152 gives "OE".
    out.bytes += latin_letter ? latin[cp - 0xC0] : "?";
  }
  return out;
}

// Leading spaces go before the cut, so they take up no room; trailing ones go after it, since the
// cut may leave one: "Anna Maria" cut to 5 is "Anna ", then "Anna".
FieldText field_text(std::string_view utf8, std::size_t length) {
  FieldText text = fold_to_cp437(utf8);
  while (!text.bytes.empty() && text.bytes.front() == ' ') text.bytes.erase(0, 1);
  if (text.bytes.size() > length) {
    text.bytes.resize(length);
    text.shortened = true;
  }
  while (!text.bytes.empty() && text.bytes.back() == ' ') text.bytes.pop_back();
  return text;
}

FieldText student_name(std::string_view family, std::string_view given) {
  const FieldText f = field_text(family, NAME_LENGTH);
  const FieldText g = field_text(given, NAME_LENGTH);
  FieldText name;
  name.folded = f.folded || g.folded;
  name.bytes = g.bytes.empty() ? f.bytes : f.bytes + ", " + g.bytes;
  // The size alone is not enough: a long family name without a given name was already cut to 20 by
  // field_text and would seem to fit.
  if (name.bytes.size() <= NAME_LENGTH && !f.shortened && !g.shortened) return name;
  name.shortened = true;
  if (g.bytes.empty()) {
    name.bytes = f.bytes.substr(0, NAME_LENGTH);
    return name;
  }
  // The initial takes 3 bytes with its comma and space, which leaves 17 for the family name. A
  // family name of 17 and a given name of 8 would need 27, and come out as 17 + 3 = 20.
  const std::string initial = ", " + g.bytes.substr(0, 1);
  name.bytes = f.bytes.substr(0, NAME_LENGTH - initial.size()) + initial;
  return name;
}

}  // namespace exchange
