/*
 * Turns student names into plain lower-case keys that can be compared byte by byte. fold_name does
 * the folding and notes where words begin, name_key pads the result with zeros, and
 * build_name_keys fills one of the shared key tables for students 1 to n. students_in_name_order
 * compares neighbours in table 0, overwriting what that table held.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "app.h"
#include "platform/accented_letters.h"
#include "storage/storage_state.h"
#include "utilities/student_sort.h"
#include "utilities/utilities_state.h"

namespace utilities {

namespace {

bool is_upper(char c) {
  return c >= 'A' && c <= 'Z';
}
bool is_lower(char c) {
  return c >= 'a' && c <= 'z';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Word beginnings are judged on the source characters, dropped ones included: "O'Neil, Al" becomes
// "oneil,al" with words beginning at 0, 1 and 6, because the apostrophe ends a word though it is
// left out.
FoldedName fold_name(const char* name, std::size_t size) {
  FoldedName folded;
  // Letters lower-cased, digits and commas kept, anything else left out.
  const auto keep = [&](char c, bool begins_word) {
    // At most KEY_LENGTH bytes are read, but one byte can give two letters (ß), so the output
    // still needs its own limit.
    if (folded.length == KEY_LENGTH) return;
    if (is_upper(c)) c = static_cast<char>(c - 'A' + 'a');
    if (!is_lower(c) && !is_digit(c) && c != ',') return;
    folded.chars[folded.length] = c;
    folded.begins_word[folded.length] = begins_word && c != ',';
    ++folded.length;
  };
  bool after_word_character = false;
  const std::size_t end = std::min<std::size_t>(size, KEY_LENGTH);
  for (std::size_t j = 0; j < end && name[j] != '\0'; ++j) {
    const char c = name[j];
    // An accented letter counts as its plain letters: "Ängel" sorts with
    // the A's, ß as "ss".
    const char* base = platform::base_letters(static_cast<std::uint8_t>(c));
    const bool word_character = base != nullptr || is_upper(c) || is_lower(c) || is_digit(c);
    const bool begins_word = word_character && !after_word_character;
    after_word_character = word_character;
    if (base == nullptr) {
      keep(c, begins_word);
      continue;
    }
    for (bool first = true; *base != '\0'; ++base, first = false) keep(*base, begins_word && first);
  }
  return folded;
}

void name_key(const char* name, char* key) {
  // Zeros after the text make a shorter name sort before a longer one that it begins, as "lee"
  // before "leeds".
  std::memset(key, 0, NAME_KEY_SIZE);
  const FoldedName folded = fold_name(name, NAME_KEY_SIZE);
  std::memcpy(key, folded.chars, static_cast<std::size_t>(folded.length));
}

void build_name_keys(App& app, int table) {
  const storage::ClassRecord& record = app.storage.record;
  const int n = storage::number_of_students(record);
  for (int s = 1; s <= n; ++s) {
    char key[NAME_KEY_SIZE];
    name_key(record.names[s], key);
    std::memcpy(app.utilities.name_keys[table][s], key, KEY_LENGTH);
  }
}

bool students_in_name_order(App& app) {
  const int n = storage::number_of_students(app.storage.record);
  if (n < 2) return false;
  build_name_keys(app, 0);
  const auto& keys = app.utilities.name_keys[0];
  for (int s = 1; s < n; ++s) {
    if (std::memcmp(keys[s], keys[s + 1], KEY_LENGTH) > 0) return false;
  }
  return true;
}

}  // namespace utilities
