#include <cstdint>
#include <cstring>

#include "app.h"
#include "screen/accented_letters.h"
#include "utilities/student_sort.h"

namespace utilities {

namespace {

// Only the first 19 characters of a name make its key.
constexpr int KEY_LENGTH = 19;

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

void name_key(const char* name, char* key) {
  std::memset(key, 0, NAME_KEY_SIZE);
  int length = 0;
  // Letters lower-cased, digits and commas kept, anything else left out.
  const auto keep = [&](char c) {
    if (length == KEY_LENGTH) return;
    if (is_upper(c)) {
      key[length++] = static_cast<char>(c - 'A' + 'a');
    } else if (is_lower(c) || is_digit(c) || c == ',') {
      key[length++] = c;
    }
  };
  for (int j = 0; j < KEY_LENGTH && name[j] != '\0'; ++j) {
    const char c = name[j];
    // An accented letter counts as its plain letters: "Ängel" sorts with
    // the A's, ß as "ss".
    if (const char* base = screen::base_letters(static_cast<std::uint8_t>(c))) {
      for (; *base != '\0'; ++base) keep(*base);
    } else {
      keep(c);
    }
  }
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
