#pragma once
#include <string>
#include <vector>

namespace cli {

// One student of a roster file, as the fields of the class record take it:
// code page 437 bytes, read from UTF-8.
struct RosterEntry {
  int line = 0;
  std::string name;    // 1..20 typeable characters, no leading blank
  std::string number;  // "" or two characters: digits, a blank before one digit
  std::string code;    // 0..12 typeable characters
};

struct Roster {
  std::vector<RosterEntry> entries;
  std::vector<std::string> problems;  // "line 4: ..." for every offending line
  int names = 0;                      // lines that name a student, good or not
};

// Reads the names of a roster file: either plain text, one name per line,
// or CSV whose first line names its columns ("name", and optionally
// "number" and "code", in any case and order). Blank lines are skipped and
// blanks around each field dropped.
Roster read_roster(const std::string& text);

}  // namespace cli
