/*
 * Prints the stored history lines that pass a filter of class, student and earliest day. The
 * command turns its arguments into the filter, and run_history then either looks up one student's
 * lines or reads the file from its start. Both ways end in the same print step.
 */
#include "cli/history_command.h"

#include "cli/command_call.h"
#include "history/history_lookup.h"
#include "history/history_reader.h"
#include "platform/posix_data_directory.h"
#include "platform/printable_text.h"

namespace cli {

int run_history(const std::string& dir, const history::Filter& filter, bool raw,
                std::ostream& out) {
  platform::PosixDataDirectory data(dir);
  const auto print = [&](std::string_view line) {
    // A line that does not split into an entry is skipped without a message, also in raw mode.
    const std::optional<history::EntryView> entry = history::split_line(line);
    if (!entry || !history::in_class_and_days(*entry, filter)) return;
    if (raw) {
      out << line;
    } else {
      out << platform::terminal_safe(line);
    }
    out.put('\n');
  };
  // The lookup is given only the class and the name, so the day limit takes effect in print.
  if (!filter.student.empty()) {
    history::StudentQuery query;
    query.class_number = filter.class_number;
    query.name = filter.student;
    for (const std::string& line : history::find_student_lines(data, query)) print(line);
    return 0;
  }
  const std::unique_ptr<storage::DataDirectory::ReadFile> file =
      data.open_read(history::HISTORY_FILE);
  if (file != nullptr) {
    history::read_lines(
        *file, 0, file->size(),
        [&](const history::LinePlace&, std::string_view line) { print(line); }, true);
  }
  return 0;
}

namespace {

// "2026-12-22": a day of the calendar's form, written with digits.
void read_day(CommandArguments& args, std::string_view name, std::string& out) {
  const auto text = args.value(name);
  // An option that was not given leaves out as it was, which means no limit is set here.
  if (!args.ok() || !text) return;
  const std::string& t = *text;
  // The last two tests keep dashes out of the day and the month: in 2026-1--22 the search from
  // position 5 stops at 6, not 7, so the text is refused. The year is tested further down.
  const bool shaped = t.size() == 10 && t[4] == '-' && t[7] == '-' &&
                      t.find_first_not_of("0123456789-") == std::string::npos &&
                      t.find('-', 8) == std::string::npos && t.find('-', 5) == 7;
  const auto month = shaped ? number_in(t.substr(5, 2), 1, 12) : std::nullopt;
  const auto day = shaped ? number_in(t.substr(8, 2), 1, 31) : std::nullopt;
  if (!shaped || !month || !day || t.substr(0, 4).find('-') != std::string::npos) {
    args.fail("option '" + std::string(name) + "' must be a day as YYYY-MM-DD, not '" + t + "'");
    return;
  }
  out = t;
}

}  // namespace

int history_command(CommandCall& call) {
  CommandArguments& args = call.args;
  history::Filter filter;
  args.read_number("--class", 1, 20, filter.class_number);
  if (args.ok()) filter.student = args.value("--student").value_or("");
  read_day(args, "--since", filter.since);
  args.no_positionals();
  // Refusals are collected while the options are read and acted on here, before the history is
  // opened.
  if (const std::optional<int> refused = call.arguments_refused()) return *refused;
  return run_history(call.context.data_directory, filter, args.has("--raw"), call.out);
}

}  // namespace cli
