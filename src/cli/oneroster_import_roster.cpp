#include <cstring>
#include <memory>

#include "cli/command_call.h"
#include "cli/counted.h"
#include "cli/exit_codes.h"
#include "cli/field_text.h"
#include "cli/input_file.h"
#include "cli/oneroster_command.h"
#include "cli/writing_command.h"
#include "exchange/class_context.h"
#include "exchange/cp437_text.h"
#include "exchange/roster_mapping.h"
#include "history/history_line.h"
#include "platform/printable_text.h"
#include "print/class_sweep.h"
#include "storage/class_files.h"
#include "storage/identities_file.h"

namespace cli {

namespace {

// The class name editor's length.
constexpr std::size_t CLASS_NAME_LENGTH = 18;

struct RosterImport {
  std::string dir;
  int class_number = 0;
  std::string from;  // the class's sourcedId or classCode
  bool replace = false;
  std::string bundle;
  bool back_up = false;
};

bool has_students(const storage::ClassRecord& record) {
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    if (record.names[s][0] != '\0' && record.names[s][0] != ' ') return true;
  }
  return false;
}

std::string utf8_of(const std::string& cp437) {
  return slot_utf8(cp437.c_str(), cp437.size() + 1);
}

// Gives class n the title as its name; false after saying why on err.
bool name_class(App& app, int n, const std::string& title, const std::string& dir,
                std::ostream& err) {
  const exchange::FieldText name = exchange::field_text(title, CLASS_NAME_LENGTH);
  char* entry = app.storage.directory.entry(n);
  std::memset(entry, 0, sizeof app.storage.record.names[0]);
  std::memcpy(entry, name.bytes.data(), name.bytes.size());
  std::memcpy(app.storage.record.names[0], entry, sizeof app.storage.record.names[0]);
  if (storage::save_data_file(app, storage::JOURNAL_CLASS_DIRECTORY, &app.storage.directory) ==
      storage::DataDirectory::WriteResult::ok) {
    return true;
  }
  err << "korva: could not write clsdir in " << platform::quoted(dir) << "\n";
  return false;
}

WritePlan plan_import(WritingSession& w, const RosterImport& options, platform::Clock& clock) {
  std::ostream& err = w.err();
  const std::unique_ptr<exchange::BundleFiles> files = open_bundle_or_say(options.bundle, err);
  if (!files) return refusal(EXIT_FAILED);
  auto bundle = std::make_shared<exchange::RosterBundle>();
  exchange::Problems problems;
  exchange::read_roster_bundle(*files, &options.from, *bundle, problems);

  App& app = w.app();
  if (!w.read_disk_files()) return refusal(EXIT_FAILED);
  const bool existing = print::class_file_exists(app, options.class_number);
  // A class without a file is made only once nothing stops the import.
  if (existing && !w.load_class(options.class_number)) return refusal(EXIT_FAILED);
  std::vector<std::string> refusals = problems.list();
  const std::string in_class = "class " + std::to_string(options.class_number);
  if (!app.storage.identities_file.damage.empty()) {
    refusals.push_back(app.storage.identities_file.damage + " (mend or remove it first)");
  }
  if (bundle->students.size() > static_cast<std::size_t>(storage::MAX_STUDENTS)) {
    refusals.push_back("the class has " + std::to_string(bundle->students.size()) +
                       " active students; a class holds at most 48");
  }
  if (existing && !options.replace && has_students(app.storage.record)) {
    refusals.push_back(in_class + " already has students (--replace replaces them)");
  }
  std::vector<exchange::RosterStudent> students;
  std::string notes;
  for (const exchange::BundleUser& user : bundle->students) {
    const exchange::FieldText name = exchange::student_name(user.family, user.given);
    if (user.id.size() > storage::MAX_IDENTITY_LENGTH) {
      refusals.push_back("the sourcedId of " + platform::quoted(user.family + ", " + user.given) +
                         " is longer than 127 bytes");
    }
    if (name.folded || name.shortened) {
      notes += "  " + platform::quoted(user.family + ", " + user.given) + " is written as " +
               platform::quoted(utf8_of(name.bytes)) + "\n";
    }
    students.push_back({user.id, name.bytes});
  }
  if (bundle->chosen >= 0 && bundle->classes[static_cast<std::size_t>(bundle->chosen)].id.size() >
                                 storage::MAX_IDENTITY_LENGTH) {
    refusals.push_back("the class's sourcedId is longer than 127 bytes");
  }
  if (!refusals.empty()) return refusal(not_imported(options.bundle, refusals, err));

  const exchange::BundleClass& chosen = bundle->classes[static_cast<std::size_t>(bundle->chosen)];
  const std::string current_name =
      trimmed(slot_utf8(app.storage.directory.entry(options.class_number), 21));
  const std::string class_name =
      current_name.empty()
          ? trimmed(utf8_of(exchange::field_text(chosen.title, CLASS_NAME_LENGTH).bytes))
          : current_name;
  const std::string imported = counted(static_cast<long long>(students.size()), "student");
  history::Entry line;
  line.when = history::time_text(clock.now());
  line.class_number = options.class_number;
  line.class_name = class_name;
  line.what = "imported a roster of " + imported + " (korva oneroster import-roster " +
              options.bundle + ")";

  WritePlan plan;
  plan.write = [&w, &app, &options, &err, bundle, students = std::move(students), existing,
                named = current_name.empty()] {
    if (!existing && !w.load_class(options.class_number)) return EXIT_FAILED;
    const exchange::BundleClass& source = bundle->classes[static_cast<std::size_t>(bundle->chosen)];
    exchange::put_roster(app, students);
    storage::set_identity(app.storage.identities.class_id, source.id);
    app.storage.identities_file.context = exchange::context_lines(exchange::context_from(*bundle));
    if (named && !name_class(app, options.class_number, source.title, options.dir, err)) {
      return EXIT_FAILED;
    }
    return 0;
  };
  plan.save_class = true;
  plan.message = "Imported " + imported + " into " + in_class + " " + platform::quoted(class_name) +
                 " from " + platform::quoted(chosen.title) + ".\n" + notes;
  plan.history = history::format_line(line);
  return plan;
}

}  // namespace

int oneroster_import_roster_command(CommandCall& call) {
  CommandArguments& args = call.args;
  RosterImport options;
  args.require("--class");
  args.read_number("--class", 1, storage::MAX_CLASSES, options.class_number);
  args.require("--from");
  if (args.ok() && args.positionals().size() != 1) {
    args.fail("oneroster import-roster needs one BUNDLE");
  }
  if (const std::optional<int> refused = call.arguments_refused()) return *refused;
  options.dir = call.context.data_directory;
  options.from = *args.value("--from");
  options.replace = args.has("--replace");
  options.bundle = args.positionals().front();
  options.back_up = call.context.back_up;
  platform::Clock& clock = call.clock;
  return run_writing_command({options.dir, options.back_up, clock}, call.out, call.err,
                             [&](WritingSession& w) { return plan_import(w, options, clock); });
}

}  // namespace cli
