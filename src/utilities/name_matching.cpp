/*
 * Compares names through their folded keys rather than their text. Stored and typed names both end
 * up in name_match, so they pass through the same folding before same_name compares whole keys or
 * begins looks for a prefix.
 */
#include "utilities/name_matching.h"

#include <cstring>

#include "history/history_text.h"
#include "utilities/student_sort.h"

namespace utilities {

namespace {

// Whether `typed` begins `key` from `at`, commas left out of both.
bool begins_at(std::string_view key, std::size_t at, std::string_view typed) {
  for (const char c : typed) {
    // A typed "smith ann" folds to "smithann" and still begins "smith,ann", as the key's comma is
    // stepped over before the a is compared.
    if (c == ',') continue;
    while (at < key.size() && key[at] == ',') ++at;
    if (at == key.size() || key[at] != c) return false;
    ++at;
  }
  return true;
}

}  // namespace

NameMatch name_match(const char* name, std::size_t size) {
  const FoldedName folded = fold_name(name, size);
  NameMatch match;
  match.key.assign(folded.chars, static_cast<std::size_t>(folded.length));
  for (int i = 0; i < folded.length; ++i) {
    // One bit per key position, so a key may be at most 32 characters long.
    if (folded.begins_word[i]) match.word_starts |= std::uint32_t{1} << i;
  }
  return match;
}

NameMatch name_match_of_utf8(std::string_view name) {
  const std::string bytes = history::cp437_of_utf8(name);
  return name_match(bytes.c_str(), bytes.size());
}

bool same_name(const NameMatch& a, const NameMatch& b) {
  return a.key == b.key;
}

bool names_nothing(const NameMatch& typed) {
  return typed.key.find_first_not_of(',') == std::string::npos;
}

bool same_name_key(const char* key_a, const char* key_b) {
  return std::strncmp(key_a, key_b, NAME_KEY_SIZE) == 0;
}

bool begins(const NameMatch& name, const NameMatch& typed, bool at_word_start) {
  if (!at_word_start) return begins_at(name.key, 0, typed.key);
  for (std::size_t i = 0; i < name.key.size(); ++i) {
    if ((name.word_starts >> i & 1) != 0 && begins_at(name.key, i, typed.key)) return true;
  }
  // Reached with nothing typed only when the name has no word start; otherwise the loop has
  // already matched.
  return names_nothing(typed);
}

}  // namespace utilities
