#include "cli/roster_import.h"

#include <cstring>
#include <memory>
#include <vector>

#include "app.h"
#include "averaging/class_options_state.h"
#include "cli/command_call.h"
#include "cli/counted.h"
#include "cli/exit_codes.h"
#include "cli/field_text.h"
#include "cli/input_file.h"
#include "cli/roster_change_lines.h"
#include "cli/roster_file.h"
#include "cli/roster_target.h"
#include "cli/writing_command.h"
#include "history/history_line.h"
#include "history/history_text.h"
#include "platform/printable_text.h"
#include "storage/data_directory.h"
#include "storage/options_file.h"
#include "storage/storage_state.h"

namespace cli {

namespace {

// A student's name as the slot holds it, up to its terminator.
std::string name_of(const storage::ClassRecord& record, int s) {
  // Looks at one byte less than the slot holds, so a slot without a terminator does not run on
  // into the next one.
  const char* name = record.names[s];
  return std::string(name, strnlen(name, sizeof record.names[s] - 1));
}

// A slot that starts with a blank counts as empty, whatever follows the blank.
bool has_name(const storage::ClassRecord& record, int s) {
  return record.names[s][0] != '\0' && record.names[s][0] != ' ';
}

// Clears the whole slot first, so a shorter text leaves no bytes of the old one behind. The text
// must fit: its full length is copied, and for names and codes the roster reader's limits of 20
// and 12 are what bound it.
template <std::size_t N>
void set_slot(char (&slot)[N], const std::string& text) {
  std::memset(slot, 0, N);
  std::memcpy(slot, text.data(), text.size());
}

// Makes the entries students 1..k and empties slots k+1..48. A student of the
// old roster whose name comes again (blanks typed after it do not count)
// keeps its grades and identity, and its number and code unless the file
// gives new ones;
// everyone else starts without grades, so no grade ever moves to another
// student.
// Answers where each student came from (0 for a new one).
undo::StudentSources write_roster(storage::ClassRecord& record,
                                  storage::ClassIdentities& identities,
                                  const std::vector<RosterEntry>& entries) {
  const storage::ClassRecord old = record;
  const storage::ClassIdentities old_identities = identities;
  undo::StudentSources sources;
  std::vector<bool> taken(storage::MAX_STUDENTS + 1, false);
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    const RosterEntry* entry =
        s <= static_cast<int>(entries.size()) ? &entries[static_cast<std::size_t>(s - 1)] : nullptr;
    int from = 0;
    for (int o = 1; entry && o <= storage::MAX_STUDENTS && from == 0; ++o) {
      if (!taken[o] && has_name(old, o) && entry->name == trimmed(name_of(old, o))) {
        from = o;
      }
    }
    if (from != 0) taken[from] = true;
    sources.from[s] = static_cast<std::uint8_t>(from);
    set_slot(record.names[s], entry ? entry->name : "");
    std::memcpy(record.student_numbers[s], "  ", 3);
    set_slot(record.secret_codes[s], "");
    std::memset(identities.students[s], 0, sizeof(storage::Identity));
    if (from != 0) {
      std::memcpy(identities.students[s], old_identities.students[from], sizeof(storage::Identity));
      std::memcpy(record.student_numbers[s], old.student_numbers[from], 3);
      std::memcpy(record.secret_codes[s], old.secret_codes[from], sizeof record.secret_codes[s]);
    }
    if (entry && !entry->number.empty()) set_slot(record.student_numbers[s], entry->number);
    if (entry && !entry->code.empty()) set_slot(record.secret_codes[s], entry->code);
    for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
      if (from != 0) {
        std::memcpy(record.cells[a][s], old.cells[a][from], sizeof record.cells[a][s]);
      } else {
        std::memset(record.cells[a][s], 0, sizeof record.cells[a][s]);
      }
    }
  }
  return sources;
}

// A student who comes again keeps the mark of one who has left, as the
// grades; everyone else has none. False when the class's options file could
// not be written.
bool keep_roster_marks(App& app, int class_number, const undo::StudentSources& sources) {
  averaging::GradingOptions& options = app.class_options.options;
  const averaging::GradingOptions before = options;
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    const int from = sources.from[s];
    options.set_withdrawn(s, from != 0 && before.is_withdrawn(from));
  }
  return options == before || storage::write_options_file(app.data, class_number, options) ==
                                  storage::DataDirectory::WriteResult::ok;
}

}  // namespace

int run_import_roster(const RosterImportOptions& options, platform::Clock& clock, std::ostream& out,
                      std::ostream& err) {
  return run_writing_command(
      {options.dir, options.back_up, clock}, out, err, [&](WritingSession& w) {
        if (options.class_number < 1 || options.class_number > storage::MAX_CLASSES) {
          return refusal(err, "the class must be 1 to 20", EXIT_FAILED);
        }
        std::string text;
        if (!read_input_file(options.file, "a roster", text, err)) return refusal(EXIT_FAILED);
        const Roster roster = read_roster(text);
        App& app = w.app();
        const std::optional<RosterTarget> target = read_roster_target(w, options.class_number);
        if (!target) return refusal(EXIT_FAILED);

        std::vector<std::string> refusals = roster.problems;
        const std::size_t names = static_cast<std::size_t>(roster.names);
        if (names == 0) refusals.push_back("the file holds no names");
        if (names > static_cast<std::size_t>(storage::MAX_STUDENTS)) {
          refusals.push_back("the file holds " + std::to_string(names) +
                             " names; a class holds at most 48");
        }
        if (const auto why = occupied(w, *target, options.replace)) refusals.push_back(*why);
        if (!refusals.empty()) return refusal(not_imported(options.file, refusals, err));

        const std::string students =
            counted(static_cast<long long>(roster.entries.size()), "student");
        // The record before and where its students went, for the history.
        auto before = std::make_shared<storage::ClassRecord>();
        auto sources = std::make_shared<undo::StudentSources>();
        WritePlan plan;
        plan.write = [&w, &app, &options, &err, entries = roster.entries, target = *target, before,
                      sources] {
          if (!make_current(w, target)) return EXIT_FAILED;
          *before = app.storage.record;
          *sources = write_roster(app.storage.record, app.storage.identities, entries);
          // The marks beside the class file follow once the class is saved.
          if (!w.save_class()) return EXIT_FAILED;
          if (!keep_roster_marks(app, options.class_number, *sources)) {
            err << "korva: warning: could not write "
                << storage::options_file_name(options.class_number)
                << "; the students who left are marked as before\n";
          }
          return 0;
        };
        plan.message =
            "Imported " + students + " into class " + std::to_string(options.class_number) + ".\n";
        // The command's line, then the students who left, moved or came, and
        // each name, number and grade that changed.
        plan.history_of_write = [&app, &options, &clock, students, before, sources] {
          return roster_change_lines(
              app, options.class_number, *before, *sources,
              "imported a roster of " + students + " (korva import-roster " + options.file + ")",
              history::time_text(clock.now()));
        };
        return plan;
      });
}

int import_roster_command(CommandCall& call) {
  CommandArguments& args = call.args;
  RosterImportOptions options;
  args.require("--class");
  args.read_number("--class", 1, 20, options.class_number);
  if (args.ok() && args.positionals().size() != 1) args.fail("import-roster needs one roster FILE");
  if (const std::optional<int> refused = call.arguments_refused()) return *refused;
  options.dir = call.context.data_directory;
  options.replace = args.has("--replace");
  options.file = args.positionals().front();
  options.back_up = call.context.back_up;
  return run_import_roster(options, call.clock, call.out, call.err);
}

}  // namespace cli
