#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The one way a student is looked up by name, wherever a name is typed or
// read to find one: Ctrl-N, `korva history --student`, `korva
// import-grades` and the report cards. Two names match when their name keys
// are equal (the sorts' comparison form: case and accents folded, blanks
// and punctuation but the comma left out), so "dubois, élise" and "DUBOIS,
// ELISE" find "Dubois, Élise" and "Dubois Élise" is someone else. A name
// being typed begins a name without regard to commas.
namespace utilities {

// A name's matching form: its name key, with the places in it where a word
// of the name begins.
struct NameMatch {
  std::string key;
  std::uint32_t word_starts = 0;  // bit i: key[i] begins a word of the name
};

// From a name in code page 437, up to its terminator or `size` bytes.
NameMatch name_match(const char* name, std::size_t size);
// From a name in UTF-8 (a command's argument, a file, the history); a
// character without a code page 437 byte counts as punctuation.
NameMatch name_match_of_utf8(std::string_view name);

bool same_name(const NameMatch& a, const NameMatch& b);
// Whether a typed name holds no letter or digit (only blanks and punctuation).
bool names_nothing(const NameMatch& typed);
// Whether two name keys (NAME_KEY_SIZE bytes each) match.
bool same_name_key(const char* key_a, const char* key_b);
// Whether `typed` begins the name (at_word_start false) or begins one of
// its words (true), commas left out of both. Nothing typed begins every
// name.
bool begins(const NameMatch& name, const NameMatch& typed, bool at_word_start);

}  // namespace utilities
