/*
 * Holds the table of global keys to its own rules and to the texts that describe it. The README
 * and the manual page are each parsed into a KeyList by a reader that ends in add_row, and both
 * lists are compared in two directions with the names of the global and grid keys. The last test
 * opens the help in a running program and looks for the table's help texts on the screen.
 */
#include "shell/global_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "grid/grid_keys.h"
#include "shell/key_names.h"

#include "support/test_app.h"

using testing_support::TestApp;

namespace {

// A key bound twice would act only through its first row, and the README and
// --help name each key once.
TEST(GlobalKeyTable, EveryKeyAndNameIsThereOnce) {
  std::set<KeyCode> keys;
  std::set<std::string> names;
  for (const shell::GlobalKey& row : shell::global_keys()) {
    // insert() reports false in second for a value already in the set, which is how a duplicate
    // shows.
    EXPECT_TRUE(keys.insert(row.key).second) << int(row.key);
    // This must stop the test on null, because the next lines build a std::string from the name.
    ASSERT_NE(row.name, nullptr) << int(row.key);
    EXPECT_NE(std::string(row.name), "") << int(row.key);
    EXPECT_TRUE(names.insert(row.name).second) << row.name;
    EXPECT_NE(row.act, nullptr) << row.name;
  }
}

// The README's and the manual page's key lists: the keys of each row's first
// column (split at ", "; "Arrows" are the four arrow keys), and every key
// named anywhere in the list.
struct KeyList {
  std::set<std::string> listed;
  std::set<std::string> mentioned;
};

void add_row(KeyList& list, const std::string& keys, const std::string& text) {
  // The character before a name is matched as group 1 and the one after it is just looked at, so
  // it can introduce the next name. Hyphens count as part of a word: "F1" is not found in "F10",
  // nor "Up" in "Page-Up". The name itself is group 2.
  static const std::regex name(
      R"((^|[^\w-])(F\d+|Ctrl-\w+|Esc|Enter|Tab|Space|Backspace|Up|Down|Left|Right|Home|End|PgUp|PgDn|Ins|Del)(?![\w-]))");
  std::size_t start = 0;
  // Without a further ", " the key ends at the end of the text, and start then passes the size and
  // ends the loop. For "Up, Down" the ends are 2 and 8, the starts 0, 4 and 10.
  for (std::size_t end; start <= keys.size(); start = end + 2) {
    end = std::min(keys.find(", ", start), keys.size());
    const std::string key = keys.substr(start, end - start);
    for (const std::string& k : key == "Arrows"
                                    ? std::vector<std::string>{"Up", "Down", "Left", "Right"}
                                    : std::vector<std::string>{key}) {
      list.listed.insert(k);
      list.mentioned.insert(k);
    }
  }
  for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) {
    list.mentioned.insert((*it)[2]);
  }
}

std::string source_file(const std::string& path) {
  std::ifstream in(std::string(KORVA_SOURCE_DIR) + "/" + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

KeyList readme_keys() {
  const std::string readme = source_file("README.md");
  // Without the heading, find gives npos and substr throws, so the test fails instead of comparing
  // an empty list.
  std::istringstream lines(readme.substr(readme.find("\n## Keys\n")));
  KeyList list;
  std::string line;
  static const std::regex row(R"(^\| ([^|]+) \| (.*) \|$)");
  std::getline(lines, line);
  // Blank lines, headings and table rows belong to the section; the first line of other text ends
  // it.
  while (std::getline(lines, line) && (line.empty() || line[0] == '#' || line[0] == '|')) {
    std::smatch m;
    if (std::regex_match(line, m, row) && m[1] != "Key") add_row(list, m[1], m[2]);
  }
  return list;
}

KeyList manual_keys() {
  std::string manual = source_file("doc/korva.1.in");
  manual = manual.substr(manual.find("\n.SH KEYS\n"));
  // The page writes a hyphen as \- in roff, which would keep "Ctrl\-F" from matching the key's
  // name.
  manual = std::regex_replace(manual.substr(0, manual.find("\n.PP\n")), std::regex(R"(\\-)"), "-");
  // Each item: ".TP", the keys (".B F1", or ".BR Ctrl-F ", " Ctrl-L"), its text.
  KeyList list;
  static const std::regex item(R"(\n\.TP[^\n]*\n\.BR? ([^\n]*)\n)");
  std::sregex_iterator it(manual.begin(), manual.end(), item), end;
  while (it != end) {
    // Turns the .BR form Ctrl-F ", " Ctrl-L into "Ctrl-F, Ctrl-L", the separator that add_row
    // splits at.
    const std::string keys =
        std::regex_replace((*it)[1].str(), std::regex(R"re( *" *, *" *)re"), ", ");
    // Taken before the iterator moves on: the item's text runs from here to the start of the next
    // match, or to the end of the section.
    const std::size_t text_start = static_cast<std::size_t>(it->position() + it->length());
    const std::size_t text_end =
        ++it == end ? manual.size() : static_cast<std::size_t>(it->position());
    add_row(list, keys, manual.substr(text_start, text_end - text_start));
  }
  return list;
}

TEST(GlobalKeyTable, TheReadmeAndTheManualPageListTheKeysOfTheTables) {
  std::set<std::string> keys;
  for (const shell::GlobalKey& row : shell::global_keys()) keys.insert(shell::key_name(row.key));
  for (const KeyCode key : grid::GRID_KEYS) keys.insert(shell::key_name(key));
  for (const auto& [where, list] :
       {std::pair{"README.md", readme_keys()}, {"korva.1", manual_keys()}}) {
    SCOPED_TRACE(where);
    // An empty list would pass the first loop below without checking anything.
    ASSERT_FALSE(list.listed.empty());
    for (const std::string& key : list.listed)
      EXPECT_TRUE(keys.contains(key)) << key << " is no key of the tables";
    for (const std::string& key : keys)
      EXPECT_TRUE(list.mentioned.contains(key)) << key << " is not listed";
  }
}

// A key of the table is on the help's fourth page unless the three pages
// before it describe it: a new key cannot be left out of the help.
TEST(GlobalKeyTable, EveryKeyTheFirstHelpPagesLackIsOnTheFourth) {
  const std::set<KeyCode> described = {KEY_CTRL_L, KEY_CTRL_F, KEY_CTRL_B, KEY_CTRL_T, KEY_CTRL_E,
                                       KEY_ESC,    KEY_F1,     KEY_F2,     KEY_F3,     KEY_F4,
                                       KEY_F5,     KEY_F6,     KEY_F7,     KEY_F8};
  TestApp t;
  t.start();
  t.keys({KEY_F1, ' ', ' ', ' '});
  std::string page;
  // The line break keeps a help text from matching across two rows of the screen.
  for (int row = 12; row <= 18; ++row) page += t.text_at(row, 27, 51) + "\n";
  for (const shell::GlobalKey& row : shell::global_keys()) {
    if (described.contains(row.key)) {
      EXPECT_EQ(row.help, nullptr) << row.name;
      continue;
    }
    ASSERT_NE(row.help, nullptr) << row.name << " is in no help page";
    EXPECT_LE(std::string(row.help).size(), shell::HELP_ENTRY_WIDTH) << row.help;
    EXPECT_NE(page.find(row.help), std::string::npos) << row.help << " is not on the page:\n"
                                                      << page;
  }
}

}  // namespace
