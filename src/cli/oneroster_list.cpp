/*
 * Prints the classes of a OneRoster bundle as a plain text table. The command opens the bundle,
 * reads it, turns each class into a row of cells, and only then measures the columns, since a
 * width depends on the longest cell. The table goes to the output in one piece at the end, so a
 * bundle that cannot be opened or read leaves no partial table there.
 */
#include <algorithm>
#include <memory>

#include "cli/command_call.h"
#include "cli/exit_codes.h"
#include "cli/oneroster_command.h"
#include "exchange/roster_bundle.h"
#include "platform/cp437.h"
#include "platform/printable_text.h"

namespace cli {

namespace {

constexpr std::size_t WIDEST = 30;

// Characters of UTF-8 text, as a terminal lines them up.
std::size_t width_of(std::string_view text) {
  std::size_t width = 0;
  for (const char c : text) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return width;
}

// Outside text as the listing shows it: escaped, and cut at its column's width.
std::string cell(std::string_view text) {
  // Escaping comes before measuring, because the limit applies to the text as shown.
  std::string shown = platform::printable(text);
  if (width_of(shown) <= WIDEST) return shown;
  std::string cut;
  std::size_t width = 0;
  for (const char c : shown) {
    const bool starts = (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    // Only a byte that starts a character can stop the copy, so a cut never splits a UTF-8
    // sequence. A 40-character title keeps 27 characters and gets three dots, 30 in all.
    if (starts && ++width > WIDEST - 3) break;
    cut += c;
  }
  return cut + "...";
}

// Takes session ids separated by commas; an id with no session in the bundle is shown as it is.
std::string term_titles(const exchange::RosterBundle& bundle, const std::string& terms) {
  std::string titles;
  std::size_t start = 0;
  while (start <= terms.size()) {
    std::size_t end = terms.find(',', start);
    if (end == std::string::npos) end = terms.size();
    const std::string id = terms.substr(start, end - start);
    const auto found = bundle.sessions.find(id);
    titles +=
        (titles.empty() ? "" : ", ") + (found == bundle.sessions.end() ? id : found->second.title);
    start = end + 1;
  }
  return titles;
}

}  // namespace

int oneroster_list_command(CommandCall& call) {
  CommandArguments& args = call.args;
  if (args.ok() && args.positionals().size() != 1) args.fail("oneroster list needs one BUNDLE");
  if (const std::optional<int> refused = call.arguments_refused()) return *refused;
  const std::string& path = args.positionals().front();
  const std::unique_ptr<exchange::BundleFiles> files = open_bundle_or_say(path, call.err);
  if (!files) return EXIT_FAILED;
  exchange::RosterBundle bundle;
  exchange::Problems problems;
  if (!exchange::read_roster_bundle(*files, nullptr, bundle, problems)) {
    call.err << "korva: " << platform::quoted(path) << " cannot be read:\n";
    for (const std::string& problem : problems.list()) call.err << "  " << problem << "\n";
    return EXIT_FAILED;
  }
  std::vector<std::vector<std::string>> rows = {
      {"SOURCEDID", "TITLE", "CLASSCODE", "TERM", "TEACHERS", "STUDENTS"}};
  for (const exchange::BundleClass& c : bundle.classes) {
    std::string teachers;
    for (const std::string& name : c.teacher_names)
      teachers += (teachers.empty() ? "" : "; ") + name;
    rows.push_back({cell(c.id), cell(c.fields.title), cell(c.fields.code), cell(term_titles(bundle, c.terms)),
                    cell(teachers), std::to_string(c.active_students)});
  }
  std::vector<std::size_t> widths(rows[0].size(), 0);
  for (const auto& row : rows) {
    for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], width_of(row[i]));
  }
  std::string text;
  for (const auto& row : rows) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      line += row[i];
      // The subtraction cannot wrap, as a column's width is the largest of its cells, heading
      // included. The last column gets no padding.
      if (i + 1 < row.size()) line += std::string(widths[i] - width_of(row[i]) + 2, ' ');
    }
    text += line + "\n";
  }
  call.out << text;
  return 0;
}

}  // namespace cli
