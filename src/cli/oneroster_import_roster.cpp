/*
 * Fills one class with the students of a class chosen from a OneRoster bundle. plan_import reads
 * the bundle and the target class, gathers the reasons to refuse and, if there are none, returns a
 * plan. Its write callback places the students, sorts them by name and stores the class's identity
 * and context. It also records the class as it was and where each student came from; the history
 * callback reads both, so it must run after the write.
 */
#include <cstring>
#include <memory>

#include "app.h"
#include "averaging/class_options_state.h"
#include "cli/command_call.h"
#include "cli/counted.h"
#include "cli/exit_codes.h"
#include "cli/field_text.h"
#include "cli/input_file.h"
#include "cli/oneroster_command.h"
#include "cli/roster_change_lines.h"
#include "cli/roster_target.h"
#include "cli/writing_command.h"
#include "exchange/class_context.h"
#include "exchange/cp437_text.h"
#include "exchange/roster_mapping.h"
#include "history/history_line.h"
#include "history/history_text.h"
#include "platform/printable_text.h"
#include "storage/class_files.h"
#include "storage/identities_file.h"
#include "storage/storage_state.h"
#include "utilities/student_move.h"
#include "utilities/student_sort.h"

namespace cli {

namespace {

// The class name editor's length.
constexpr std::size_t CLASS_NAME_LENGTH = 18;

std::string utf8_of(const std::string& cp437) {
  // The size passed counts the closing zero as part of the slot.
  return slot_utf8(cp437.c_str(), cp437.size() + 1);
}

// Gives class n the title as its name; false after saying why on err.
bool name_class(App& app, int n, const std::string& title, const std::string& dir,
                std::ostream& err) {
  const exchange::FieldText name = exchange::field_text(title, CLASS_NAME_LENGTH);
  char* entry = app.storage.directory.entry(n);
  // The entry is cleared and copied by the size of a name in the record, so a directory entry and
  // a record name must have the same length.
  std::memset(entry, 0, sizeof app.storage.record.names[0]);
  std::memcpy(entry, name.bytes.data(), name.bytes.size());
  // The class name stands both in the directory and in slot 0 of the record's names, and the two
  // must agree. The directory is saved just below; the record is saved later with the class.
  std::memcpy(app.storage.record.names[0], entry, sizeof app.storage.record.names[0]);
  if (storage::save_data_file(app.class_files(), storage::JOURNAL_CLASS_DIRECTORY,
                              &app.storage.directory) == storage::DataDirectory::WriteResult::ok) {
    return true;
  }
  err << "korva: could not write clsdir in " << platform::quoted(dir) << "\n";
  return false;
}

WritePlan plan_import(WritingSession& w, const BundleCall& options, const std::string& from,
                      platform::Clock& clock) {
  std::ostream& err = w.err();
  const std::unique_ptr<exchange::BundleFiles> files = open_bundle_or_say(options.bundle, err);
  if (!files) return refusal(EXIT_FAILED);
  // Shared, because the write callback still needs the bundle's classes after this function has
  // returned.
  auto bundle = std::make_shared<exchange::RosterBundle>();
  exchange::Problems problems;
  // Problems found here do not end the function yet, so they are reported together with those of
  // the target class.
  exchange::read_roster_bundle(*files, &from, *bundle, problems);

  App& app = w.app();
  const std::optional<RosterTarget> target = read_roster_target(w, options.class_number);
  if (!target) return refusal(EXIT_FAILED);
  std::vector<std::string> refusals = problems.list();
  const std::string in_class = "class " + std::to_string(options.class_number);
  if (!app.storage.identities_file.damage.empty()) {
    refusals.push_back(app.storage.identities_file.damage + " (mend or remove it first)");
  }
  // The count is checked before any student is placed, since the class's arrays have a fixed
  // number of slots.
  if (bundle->students.size() > static_cast<std::size_t>(storage::MAX_STUDENTS)) {
    refusals.push_back("the class has " + std::to_string(bundle->students.size()) +
                       " active students; a class holds at most 48");
  }
  // The check gets the --replace option and returns a reason when the class may not be filled, or
  // nothing.
  if (const auto why = occupied(w, *target, options.replace)) refusals.push_back(*why);
  std::vector<exchange::RosterStudent> students;
  std::string notes;
  for (const exchange::BundleUser& user : bundle->students) {
    const exchange::FieldText name = exchange::student_name(user.family, user.given);
    // An identity has room for 127 bytes, and a shortened id would no longer match the bundle's,
    // so the import is refused instead.
    if (user.id.size() > storage::MAX_IDENTITY_LENGTH) {
      refusals.push_back("the sourcedId of " + platform::quoted(user.family + ", " + user.given) +
                         " is longer than 127 bytes");
    }
    // A name that had to be changed to fit is no reason to refuse; it is listed in the closing
    // message.
    if (name.folded || name.shortened) {
      notes += "  " + platform::quoted(user.family + ", " + user.given) + " is written as " +
               platform::quoted(utf8_of(name.bytes)) + "\n";
    }
    students.push_back({user.id, name.bytes});
  }
  // A negative choice means no class was picked. The test is needed here because the refusals
  // gathered so far have not ended the function yet.
  if (bundle->chosen >= 0 && bundle->classes[static_cast<std::size_t>(bundle->chosen)].id.size() >
                                 storage::MAX_IDENTITY_LENGTH) {
    refusals.push_back("the class's sourcedId is longer than 127 bytes");
  }
  if (!refusals.empty()) return refusal(not_imported(options.bundle, refusals, err));

  // This counts on a missing choice having been reported as a problem, so that the refusal above
  // has already returned.
  const exchange::BundleClass& chosen = bundle->classes[static_cast<std::size_t>(bundle->chosen)];
  // A name the class already has is kept; the bundle's title is used for a class without one.
  const std::string current_name =
      trimmed(slot_utf8(app.storage.directory.entry(options.class_number), 21));
  const std::string class_name =
      current_name.empty()
          ? trimmed(utf8_of(exchange::field_text(chosen.fields.title, CLASS_NAME_LENGTH).bytes))
          : current_name;
  const std::string imported = counted(static_cast<long long>(students.size()), "student");
  // The record before and where its students went, for the history.
  auto before = std::make_shared<storage::ClassRecord>();
  auto sources = std::make_shared<undo::StudentSources>();

  WritePlan plan;
  plan.write = [&w, &app, &options, &err, bundle, students = std::move(students), target = *target,
                named = current_name.empty(), before, sources] {
    // The copy below has to come after this call, so that it is the target's record, and before
    // the students are placed.
    if (!make_current(w, target)) return EXIT_FAILED;
    *before = app.storage.record;
    const exchange::BundleClass& source = bundle->classes[static_cast<std::size_t>(bundle->chosen)];
    const averaging::GradingOptions old_options = app.class_options.options;
    const undo::StudentSources placed = exchange::put_roster(app.class_students(), students);
    // Taken between placing and sorting, so that the test below can tell whether the sort changed
    // the options.
    const averaging::GradingOptions placed_options = app.class_options.options;
    undo::StudentSources sorted;
    utilities::sort_students(app, utilities::SORT_ALPHABETICAL, &sorted);
    // The sort keeps the marks it moved; those the placing moved are kept here.
    if (app.class_options.options == placed_options) utilities::keep_moved_marks(app, old_options);
    // Joins the two moves into one. If the sort filled slot 3 from slot 5, and placing had filled
    // slot 5 from slot 2, the student now in slot 3 came from slot 2.
    for (int s = 1; s <= storage::MAX_STUDENTS; ++s) sources->from[s] = placed.from[sorted.from[s]];
    // Importing grades later depends on this identity: it refuses a class that has none and uses
    // it to pick the class's line items.
    storage::set_identity(app.storage.identities.class_id, source.id);
    app.storage.identities_file.context = exchange::context_lines(exchange::context_from(*bundle));
    // Kept for last because it writes the directory file at once, while the class itself is saved
    // after this callback.
    if (named && !name_class(app, options.class_number, source.fields.title, options.dir, err)) {
      return EXIT_FAILED;
    }
    return 0;
  };
  plan.save_class = true;
  plan.message = "Imported " + imported + " into " + in_class + " " + platform::quoted(class_name) +
                 " from " + platform::quoted(chosen.fields.title) + ".\n" + notes;
  // The command's line, then the students who left, moved or came, and
  // each name, number and grade that changed, as korva import-roster writes
  // them.
  plan.history_of_write = [&app, &options, &clock, imported, before, sources] {
    return roster_change_lines(app, options.class_number, *before, *sources,
                               "imported a roster of " + imported +
                                   " (korva oneroster import-roster " + options.bundle + ")",
                               history::time_text(clock.now()));
  };
  return plan;
}

}  // namespace

int oneroster_import_roster_command(CommandCall& call) {
  // Declared before read_bundle_call, which has to turn back a call without --from, because the
  // value is used below without a test.
  call.args.require("--from");
  BundleCall options;
  if (const auto refused =
          read_bundle_call(call, "oneroster import-roster needs one BUNDLE", false, options)) {
    return *refused;
  }
  const std::string from = *call.args.value("--from");
  platform::Clock& clock = call.clock;
  // from is needed while the plan is made; options and clock are also used by the plan's callbacks
  // and must live until this call returns.
  return run_writing_command(
      {options.dir, options.back_up, clock}, call.out, call.err,
      [&](WritingSession& w) { return plan_import(w, options, from, clock); });
}

}  // namespace cli
