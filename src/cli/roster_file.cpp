/*
 * Turns the text of a roster file into entries ready for a class record, gathering messages for
 * the lines it rejects instead of stopping at the first. The text is parsed as CSV and the first
 * record that is not blank is searched for a name column; without one, the raw text is read again
 * with each line as a name. Both paths end in the same check, which adds either an entry or
 * problems for a line, so a caller has to look at the problems before it uses the entries.
 */
#include "cli/roster_file.h"

#include <algorithm>
#include <optional>

#include "cli/csv_reader.h"
#include "cli/field_text.h"
#include "platform/cp437.h"
#include "platform/printable_text.h"
#include "screen/field_editor.h"

namespace cli {

namespace {

constexpr std::size_t NAME_LENGTH = 20;
constexpr std::size_t CODE_LENGTH = 12;

// The text as the name and code fields of the grid hold it (code page 437
// bytes), when they can take every character of it.
std::optional<std::string> typeable(const std::string& utf8) {
  // Lengths are checked later on these bytes, not on the UTF-8 text: an é is two bytes in the file
  // but counts as one character here.
  const std::optional<std::string> bytes = platform::utf8_to_cp437(utf8);
  if (!bytes || !std::all_of(bytes->begin(), bytes->end(), [](char c) {
        return screen::accepts_printable(static_cast<KeyCode>(c));
      })) {
    return std::nullopt;
  }
  return bytes;
}

struct Columns {
  std::size_t name;
  std::optional<std::size_t> number;
  std::optional<std::size_t> code;
};

// The field as the file has it, shown safely.
std::string quoted(const std::string& text) {
  return "\"" + platform::printable(text) + "\"";
}

// Checks one student and adds it, or adds its problems.
void add_entry(Roster& roster, int line, const std::string& name, const std::string& number,
               const std::string& code) {
  const std::string where = "line " + std::to_string(line) + ": ";
  const std::size_t problems_before = roster.problems.size();
  // Counted before the checks, so a file whose lines are all rejected is not taken for one without
  // names.
  ++roster.names;
  const std::optional<std::string> name_field = typeable(name);
  if (name.empty()) {
    roster.problems.push_back(where + "no name");
  } else if (!name_field) {
    roster.problems.push_back(where +
                              "name holds characters the name field cannot take: " + quoted(name));
  } else if (name_field->size() > NAME_LENGTH) {
    roster.problems.push_back(where + "name longer than 20 characters: " + quoted(name));
  }
  // An empty number passes, as all_of holds for no characters. "7" and "07" pass too; "123" fails
  // on its length.
  const bool number_ok =
      number.size() <= 2 &&
      std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!number_ok) {
    roster.problems.push_back(where + "number is not one or two digits: " + quoted(number));
  }
  const std::optional<std::string> code_field = typeable(code);
  if (!code_field) {
    roster.problems.push_back(where +
                              "code holds characters the code field cannot take: " + quoted(code));
  } else if (code_field->size() > CODE_LENGTH) {
    roster.problems.push_back(where + "code longer than 12 characters: " + quoted(code));
  }
  // Compared with the count on entry, so problems of earlier lines do not keep this one out. Past
  // this point both optional fields hold a value, which the dereferences below rely on.
  if (roster.problems.size() != problems_before) return;
  // "7" becomes " 7" while "12" and "" stay as they are.
  const std::string shown_number = number.size() == 1 ? " " + number : number;
  roster.entries.push_back({line, *name_field, shown_number, *code_field});
}

}  // namespace

Roster read_roster(const std::string& file_text) {
  const std::string text = without_bom(file_text);
  Roster roster;
  const std::vector<CsvRecord> records = read_csv(text);
  const auto first = std::find_if(records.begin(), records.end(),
                                  [](const CsvRecord& r) { return !is_blank_record(r); });
  if (first == records.end()) return roster;

  const std::optional<std::size_t> name_column = column_named(*first, "name");
  if (!name_column) {
    // Plain text: each line is one name, commas and quotes included.
    std::size_t start = 0;
    int line = 1;
    // After a final line break start equals text.size(); that last pass sees an empty line, adds
    // nothing and moves start past the end.
    while (start <= text.size()) {
      std::size_t end = text.find_first_of("\r\n", start);
      if (end == std::string::npos) end = text.size();
      const std::string name = trimmed(text.substr(start, end - start));
      if (!name.empty()) add_entry(roster, line, name, "", "");
      if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
          text[end + 1] == '\n') {
        ++end;
      }
      start = end + 1;
      ++line;
    }
    return roster;
  }
  const Columns columns{*name_column, column_named(*first, "number"), column_named(*first, "code")};
  for (auto it = first + 1; it != records.end(); ++it) {
    if (is_blank_record(*it)) continue;
    add_entry(roster, it->line, field_at(*it, columns.name), field_at(*it, columns.number),
              field_at(*it, columns.code));
  }
  return roster;
}

}  // namespace cli
