/*
 * Prints the statistics of one class without a screen. The command parses its arguments into
 * StatsOptions; run_stats then opens the files, checks class and assignment, and asks the
 * averaging code for text lines and letter counts. The whole report is gathered in memory before a
 * byte goes to out, so a refusal on the way leaves only a message on err. The steps share the App
 * of the headless session, whose current class and selected term must be set before the statistics
 * are computed.
 */
#include "cli/stats_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>

#include "app.h"
#include "averaging/averaging_state.h"
#include "averaging/settings_in_force.h"
#include "averaging/statistics_text.h"
#include "cli/command_call.h"
#include "cli/exit_codes.h"
#include "cli/field_text.h"
#include "cli/headless_session.h"
#include "grid/class_opening.h"
#include "platform/printable_text.h"
#include "print/class_sweep.h"
#include "storage/class_files.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"

namespace cli {

namespace {

constexpr const char* LEAD = "korva: ";
constexpr int BAR_WIDTH = 40;
constexpr char BAR = '#';
constexpr int REFUSAL_LINE = 2;

void write_histogram(const averaging::StatisticsText& text, std::ostream& out) {
  for (int i = 0; i < averaging::LETTER_COUNT; ++i) {
    const int length = averaging::bar_length(text.letters[i], text.largest, BAR_WIDTH);
    char line[BAR_WIDTH + 16];
    // The bar is padded to 40 columns so the counts line up. With a two-character letter and a
    // two-digit count the line is 2+2+40+2+2 = 48 characters, inside the 56-byte buffer.
    std::snprintf(line, sizeof line, "%-2s  %-*s  %2d", averaging::letter_name(i), BAR_WIDTH,
                  std::string(static_cast<std::size_t>(length), BAR).c_str(), text.letters[i]);
    out << line << "\n";
  }
}

}  // namespace

int run_stats(const StatsOptions& options, platform::Clock& clock, std::ostream& out,
              std::ostream& err) {
  DiscardingPrinter printer;
  HeadlessSession session(options.dir, printer, clock);
  App& app = session.app;
  if (!grid::open_disk_files(app, false)) return unreadable_file(app, LEAD, options.dir, err);
  const std::string where = LEAD + std::string("class ") + std::to_string(options.class_number);
  if (!print::class_file_exists(app, options.class_number)) {
    err << where << " has no file in '" << options.dir << "'\n";
    return EXIT_FAILED;
  }
  if (!grid::open_class(app, options.class_number)) {
    return unreadable_file(app, LEAD, options.dir, err);
  }
  const storage::ClassRecord& record = app.storage.record;
  const int assignments = storage::number_of_assignments(record);
  if (assignments == 0) {
    err << where << " has no assignments in use\n";
    return EXIT_FAILED;
  }
  // Assignment 0, the averages, passes: with 5 in use, 0 to 5 go on and 6 is refused.
  if (options.assignment > assignments) {
    err << where << " has no assignment " << options.assignment << " in use (the last is "
        << assignments << ")\n";
    return EXIT_FAILED;
  }
  app.averaging.selected_term = static_cast<std::int16_t>(options.term);
  const averaging::StatisticsView view{options.assignment == 0,
                                       static_cast<std::int16_t>(options.assignment)};
  const averaging::StatisticsText text =
      averaging::statistics_text(averaging::statistics_inputs(app), view);
  // Without a histogram the text holds the reason in its third line, which becomes the message.
  if (!text.has_histogram) {
    err << where << ": " << trimmed(slot_utf8(text.lines[REFUSAL_LINE])) << "\n";
    return EXIT_FAILED;
  }

  std::ostringstream report;
  // Slot 0 of the names holds the class name; students start at 1.
  const std::string class_name = trimmed(slot_utf8(record.names[0]));
  report << "Class " << options.class_number << (class_name.empty() ? "" : ": ") << class_name
         << "\n";
  for (const auto& line : text.lines) {
    const std::string shown = slot_utf8(line);
    if (!trimmed(shown).empty()) report << shown << "\n";
  }
  report << "\n";
  write_histogram(text, report);
  // A full disk or a closed pipe must not pass for a complete listing.
  errno = 0;
  // The flush brings a write error out here, before 0 is returned. errno was cleared so that an
  // old value is not reported, and it is copied before err is written, which could change it.
  if (!(out << (options.raw ? report.str() : platform::terminal_safe(report.str()))
            << std::flush)) {
    const int reason = errno;
    err << LEAD << "could not write the statistics to standard output"
        << (reason != 0 ? ": " + std::string(std::strerror(reason)) : "") << "\n";
    return EXIT_FAILED;
  }
  return 0;
}

int stats_command(CommandCall& call) {
  CommandArguments& args = call.args;
  StatsOptions options;
  args.require("--class");
  args.read_number("--class", 1, 20, options.class_number);
  args.read_number("--assignment", 1, 64, options.assignment);
  // --averages sets nothing, since assignment 0 already means them; it is only checked against
  // --assignment.
  if (args.ok() && args.has("--assignment") && args.has("--averages")) {
    args.fail("stats takes --assignment or --averages, not both");
  }
  args.read_term(options.term);
  args.no_positionals();
  if (const std::optional<int> refused = call.arguments_refused()) return *refused;
  options.dir = call.context.data_directory;
  options.raw = args.has("--raw");
  return run_stats(options, call.clock, call.out, call.err);
}

}  // namespace cli
