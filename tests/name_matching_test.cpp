#include "utilities/name_matching.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Every lookup by name compares so: case and accents folded, blanks and
// punctuation left out, but a comma kept.
TEST(NameMatching, CaseAndAccentsFoldAlikeAndTheCommaCounts) {
  const char* stored = "Dubois, \x90lise";  // code page 437: É
  const utilities::NameMatch name = utilities::name_match(stored, std::strlen(stored));
  const struct {
    const char* typed;  // UTF-8
    bool same;
  } cases[] = {
      {"Dubois, Élise", true},         {"dubois, élise", true}, {"DUBOIS, ELISE", true},
      {"  du-bois ,  e.lise", true},   {"Dubois Élise", false}, {"Dubois, Elisa", false},
      {"Dubois, E\xCC\x81lise", true},  // a decomposed accent: the mark is left out
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utilities::same_name(utilities::name_match_of_utf8(c.typed), name), c.same)
        << c.typed;
  }
}

}  // namespace
