/*
 * Applies one curve to one assignment of a class from the command line. curve_command checks the
 * arguments and fills CurveOptions; run_curve hands run_writing_command a function that loads the
 * class, computes the curve and returns a WritePlan. While the plan is made, the record in memory
 * keeps its old grades: history_lines compares it with a curved copy, and the new cells go in when
 * the plan's write function runs. A refusal returns before a plan is filled.
 */
#include "cli/curve_command.h"

#include <cstring>
#include <memory>
#include <string>

#include "app.h"
#include "averaging/settings_in_force.h"
#include "cli/command_call.h"
#include "cli/counted.h"
#include "cli/exit_codes.h"
#include "cli/field_text.h"
#include "cli/grade_change_lines.h"
#include "cli/writing_command.h"
#include "history/history_line.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"

namespace cli {

namespace {

// which is a phrase such as "assignment 5 of class 2" and has to fit into the middle of a
// sentence. A result that was not refused gives an empty text, so run_curve tests for a refusal
// first.
std::string refusal_text(const averaging::CurveResult& result, const std::string& which,
                         int possible) {
  switch (result.refusal) {
    case averaging::CurveRefusal::none:
      break;
    case averaging::CurveRefusal::no_possible_points:
      return which + " has no possible points";
    case averaging::CurveRefusal::no_grades:
      return which + " has no score or points missed to curve";
    case averaging::CurveRefusal::top_is_full:
      return "the top grade of " + which + " already has the " + std::to_string(possible) +
             " possible points";
    case averaging::CurveRefusal::mean_reached:
      return "the mean of " + which + " is " + averaging::mean_text(result.mean_before) +
             " % already";
    case averaging::CurveRefusal::mean_unreachable:
      return "full points for every grade of " + which +
             " do not give that mean (--extra-credit lets grades pass them)";
  }
  return {};
}

// One line per grade the curve changes, as the grid writes a typed one, the
// command named after the assignment.
std::string history_lines(const App& app, platform::Clock& clock, const CurveOptions& options,
                          const averaging::CurveResult& result) {
  const storage::ClassRecord& record = app.storage.record;
  // The copy takes the new cells of this assignment alone, so it differs from record only where
  // the curve made a change. This has to run while record still holds the old grades; after the
  // plan's write the two would be equal.
  auto curved = std::make_unique<storage::ClassRecord>(record);
  std::memcpy(curved->cells[options.assignment], result.cells, sizeof result.cells);
  history::Entry entry;
  entry.when = history::time_text(clock.now());
  entry.class_number = options.class_number;
  entry.class_name = trimmed(slot_utf8(app.storage.directory.entry(options.class_number),
                                       sizeof app.storage.directory.entries[0]));
  return grade_change_lines(record, *curved, entry, "korva curve " + options.given);
}

}  // namespace

int run_curve(const CurveOptions& options, platform::Clock& clock, std::ostream& out,
              std::ostream& err) {
  return run_writing_command(
      {options.dir, options.back_up, clock}, out, err, [&](WritingSession& w) {
        App& app = w.app();
        if (!w.load_existing_class(options.class_number)) return refusal(EXIT_FAILED);
        storage::ClassRecord& record = app.storage.record;
        const int a = options.assignment;
        const std::string which =
            "assignment " + std::to_string(a) + " of class " + std::to_string(options.class_number);
        if (a > storage::number_of_assignments(record)) {
          return refusal(err, which + " is not in use (it has no date and no title)", EXIT_FAILED);
        }
        const averaging::CurveResult result =
            averaging::curve_assignment(averaging::average_inputs(app), a, options.request);
        if (result.refusal != averaging::CurveRefusal::none) {
          return refusal(err, refusal_text(result, which, averaging::possible_points(record, a)),
                         EXIT_FAILED);
        }
        const std::string title = trimmed(slot_utf8(record.headers[a].title));
        WritePlan plan;
        plan.message = "Curved " + counted(result.changed, "grade") + " of class " +
                       std::to_string(options.class_number) + ", assignment " + std::to_string(a) +
                       (title.empty() ? "" : " " + title) + " (mean " +
                       averaging::mean_text(result.mean_before) + " -> " +
                       averaging::mean_text(result.mean_after) + " %)\n";
        // When the curve is not refused but changes no grade, the plan carries its message alone:
        // no history text, no write function and no request to save.
        if (result.changed == 0) return plan;
        plan.history = history_lines(app, clock, options, result);
        // Called after the lambda that makes the plan has returned, so its locals a and result are
        // captured by value. record is captured by reference because the grades must land in the
        // session's own record, not in a copy.
        plan.write = [&record, a, result] {
          std::memcpy(record.cells[a], result.cells, sizeof result.cells);
          return 0;
        };
        plan.save_class = true;
        return plan;
      });
}

int curve_command(CommandCall& call) {
  CommandArguments& args = call.args;
  CurveOptions options;
  args.require("--class");
  args.read_number("--class", 1, 20, options.class_number);
  args.require("--assignment");
  args.read_number("--assignment", 1, storage::MAX_ASSIGNMENTS, options.assignment);
  const bool top = args.has("--top");
  // The chain below takes the first method it finds, so only this count catches a line such as
  // "--top --add 5", which gives 2. No method at all gives 0 and is turned down too.
  const int methods =
      (args.value("--add") ? 1 : 0) + (args.value("--mean") ? 1 : 0) + (top ? 1 : 0);
  if (args.ok() && methods != 1) args.fail("curve takes one of --add N, --top and --mean P");
  averaging::CurveRequest& request = options.request;
  request.extra_credit = args.has("--extra-credit");
  if (top) {
    request.method = averaging::CurveMethod::top;
    options.given = "--top";
  } else if (const auto points = args.value("--add")) {
    request.method = averaging::CurveMethod::add;
    args.read_number("--add", 1, 999, request.points);
    options.given = "--add " + *points;
  } else if (const auto percent = args.value("--mean")) {
    request.method = averaging::CurveMethod::mean;
    args.read_number("--mean", 1, 999, request.mean_percent);
    options.given = "--mean " + *percent;
  }
  // given follows the request step by step so that the history names the same curve: "--add 5"
  // with this flag is recorded as "korva curve --add 5 --extra-credit".
  if (request.extra_credit) options.given += " --extra-credit";
  args.no_positionals();
  // The reads above do not return at a bad argument, so this has to come before run_curve.
  if (const std::optional<int> refused = call.arguments_refused()) return *refused;
  options.dir = call.context.data_directory;
  options.back_up = call.context.back_up;
  return run_curve(options, call.clock, call.out, call.err);
}

}  // namespace cli
