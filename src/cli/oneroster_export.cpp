/*
 * Builds a OneRoster bundle from the classes of a data directory and writes it to the path given
 * in the call. The bundle is built in memory first, so a class that cannot be exported refuses the
 * whole run before a file is touched. If no record lacked an identity, the first session writes
 * the bundle directly. Otherwise that build is dropped and made again inside a writing session,
 * which saves the new identities class by class and then writes the bundle.
 */
#include <pwd.h>
#include <unistd.h>

#include <memory>

#include "app.h"
#include "averaging/settings_in_force.h"
#include "cli/class_export.h"
#include "cli/command_call.h"
#include "cli/counted.h"
#include "cli/exit_codes.h"
#include "cli/field_text.h"
#include "cli/headless_session.h"
#include "cli/oneroster_command.h"
#include "cli/writing_command.h"
#include "exchange/bundle_export.h"
#include "exchange/bundle_output.h"
#include "exchange/uuids.h"
#include "grid/class_opening.h"
#include "platform/printable_text.h"
#include "storage/class_files.h"
#include "storage/identities_file.h"
#include "storage/journal_recovery.h"
#include "storage/storage_state.h"

namespace cli {

namespace {

constexpr const char* LEAD = "korva: ";

// Who runs the export: the login and the full name the system has for it.
std::pair<std::string, std::string> exporter() {
  // getpwuid returns null when the system has no entry for the user, and its result lies in
  // storage that a later call may overwrite, so both texts are copied at once.
  const passwd* user = ::getpwuid(::getuid());
  std::string login = user != nullptr && user->pw_name != nullptr ? user->pw_name : "teacher";
  std::string name = user != nullptr && user->pw_gecos != nullptr ? user->pw_gecos : "";
  // The full name is the part before the first comma: "Full Name,Room 4" gives "Full Name".
  // Without a comma, find returns npos and substr keeps the whole text.
  name = trimmed(name.substr(0, name.find(',')));
  return {login, name.empty() ? login : name};
}

// Gives the class, its students and its assignments in use the identities
// they lack; true when it made any.
bool make_identities(storage::ClassIdentities& ids, const storage::ClassRecord& record) {
  bool made = false;
  const auto ensure = [&](storage::Identity& id) {
    // An identity already held is left as it is, so a second pass over the same class makes
    // nothing and returns false.
    if (storage::has_identity(id)) return;
    storage::set_identity(id, exchange::random_uuid());
    made = true;
  };
  ensure(ids.class_id);
  // Students and assignments are numbered from 1; slot 0 is not given an identity here.
  for (int s = 1; s <= storage::number_of_students(record); ++s) ensure(ids.students[s]);
  for (int a = 1; a <= storage::number_of_assignments(record); ++a) ensure(ids.assignments[a]);
  return made;
}

// The bundle of the classes, built before anything is written, and the
// identities it had to make.
struct ExportBuild {
  int refused = 0;  // the exit code, after saying why on err
  std::vector<exchange::BundleFile> files;
  // Class numbers with a copy of their identities. A copy is needed because the app holds one
  // class at a time and the loop in build_export goes on to open the next.
  std::vector<std::pair<int, std::unique_ptr<storage::ClassIdentities>>> made;
  std::string message;
  std::vector<std::string> warnings;
};

ExportBuild build_export(App& app, const BundleCall& options, exchange::Version version,
                         platform::Clock& clock, std::ostream& err) {
  ExportBuild build;
  const auto refused = [&] {
    // The code must not be 0, since run_export reads 0 as a finished build. The lambda moves the
    // build out, so the caller has to return straight after it.
    build.refused = EXIT_FAILED;
    return std::move(build);
  };
  if (!grid::open_disk_files(app, false)) {
    unreadable_file(app, LEAD, options.dir, err);
    return refused();
  }
  const std::vector<int> classes = classes_with_files(app, options.class_number, options.dir, err);
  if (classes.empty()) return refused();
  const auto [login, full_name] = exporter();
  std::vector<exchange::ClassExport> inputs;
  inputs.reserve(classes.size());
  std::vector<std::string> refusals;
  std::string summary;
  for (const int n : classes) {
    if (!grid::open_class(app, n)) {
      unreadable_file(app, LEAD, options.dir, err);
      return refused();
    }
    const storage::ClassRecord& record = app.storage.record;
    if (!app.storage.identities_file.damage.empty()) {
      // Damaged identities and classes without students are collected, so that one run names them
      // together. A class that cannot be opened ends the build at once instead.
      refusals.push_back(app.storage.identities_file.damage + " (mend or remove it first)");
      continue;
    }
    if (storage::number_of_students(record) == 0) {
      refusals.push_back("class " + std::to_string(n) + " has no students");
      continue;
    }
    // This comes before the class is added to inputs, so the bundle carries the identities just
    // made.
    if (make_identities(app.storage.identities, record)) {
      build.made.emplace_back(n,
                              std::make_unique<storage::ClassIdentities>(app.storage.identities));
    }
    const std::string name = trimmed(slot_utf8(app.storage.directory.entry(n), 21));
    inputs.push_back({record, app.storage.identities,
                      exchange::context_of(app.storage.identities_file.context),
                      averaging::grade_scale(app), averaging::grading_options(app), n, name,
                      clock.today(), login, full_name});
    summary += "  class " + std::to_string(n) + " " + platform::quoted(name) + ": " +
               counted(storage::number_of_students(record), "student") + ", " +
               counted(storage::number_of_assignments(record), "assignment") + "\n";
  }
  // One refused class stops the whole bundle: of classes 1, 2 and 3 with 2 empty, 1 and 3 are not
  // exported either.
  if (!refusals.empty()) {
    err << LEAD << "nothing written; the bundle cannot be made:\n";
    for (const std::string& why : refusals) err << "  " << why << "\n";
    return refused();
  }
  exchange::BundleBuilder builder(version);
  // The warnings stay in the build; write_out prints them once the bundle has been written.
  builder.add_classes(inputs, build.warnings);
  build.files = builder.files();
  build.message = "Wrote OneRoster " + std::string(exchange::version_text(version)) + " bundle " +
                  platform::quoted(options.bundle) + ":\n" + summary;
  return build;
}

// Writes the bundle and says so; the exit code.
int write_out(const ExportBuild& build, const std::string& path, std::ostream& err) {
  // An empty text means the bundle was written; otherwise it says what failed.
  const std::string failure = exchange::write_bundle(path, build.files);
  if (!failure.empty()) {
    err << LEAD << failure << "\n";
    return EXIT_FAILED;
  }
  for (const std::string& warning : build.warnings) err << LEAD << "warning: " << warning << "\n";
  return 0;
}

int run_export(const BundleCall& options, exchange::Version version, platform::Clock& clock,
               std::ostream& out, std::ostream& err) {
  // Like korva export, a bundle of classes whose records all have their
  // identities is made from the files as they are, beside a running korva
  // too.
  {
    // The enclosing braces end this session before run_writing_command starts its own. The printer
    // is declared first so that it outlives the session that refers to it.
    DiscardingPrinter printer;
    HeadlessSession session(options.dir, printer, clock);
    const ExportBuild build = build_export(session.app, options, version, clock, err);
    if (build.refused != 0) return build.refused;
    if (build.made.empty()) {
      // The bundle comes from the files, so edits still waiting in the journal are not in it. That
      // earns a warning, and the bundle is written all the same.
      const storage::JournalState journal = storage::check_journal(session.data).state;
      if (journal == storage::JournalState::unsaved ||
          journal == storage::JournalState::mismatched) {
        err << LEAD << storage::unsaved_edits_warning(options.dir) << "\n";
      }
      const int code = write_out(build, options.bundle, err);
      if (code == 0) out << build.message;
      return code;
    }
  }
  // The identities korva makes are kept, so that the next export updates
  // the same records: a writer's work, under the lock, from the files read
  // again.
  return run_writing_command(
      {options.dir, options.back_up, clock}, out, err, [&](WritingSession& w) {
        // ExportBuild holds unique pointers and cannot be copied; the shared pointer lets the
        // write callback keep the build after this lambda has returned.
        auto build =
            std::make_shared<ExportBuild>(build_export(w.app(), options, version, clock, err));
        if (build->refused != 0) return refusal(build->refused);
        WritePlan plan;
        plan.message = build->message;
        plan.write = [&w, &options, &err, build] {
          App& app = w.app();
          for (const auto& [n, ids] : build->made) {
            // Building left the last class loaded, and the save below works on whichever class is
            // loaded. Each class is therefore loaded again first, and its identities are set after
            // that, or loading would replace them.
            if (!w.load_class(n)) return EXIT_FAILED;
            app.storage.identities = *ids;
            if (storage::save_class_identities(app.class_files()) !=
                storage::DataDirectory::WriteResult::ok) {
              err << LEAD << "could not write " << storage::identities_file_name(n) << " in "
                  << platform::quoted(options.dir) << "\n";
              // Classes saved before the failing one keep their identities on disk, and no bundle
              // is written.
              return EXIT_FAILED;
            }
          }
          // The bundle comes last, so it holds no identity that is not yet on disk. If this write
          // fails, the next run finds the saved identities and uses them again.
          return write_out(*build, options.bundle, err);
        };
        return plan;
      });
}

}  // namespace

int oneroster_export_command(CommandCall& call) {
  exchange::Version version = exchange::Version::v1_2;
  if (const auto text = call.args.value("--version"); call.args.ok() && text) {
    if (*text == "1.1") {
      version = exchange::Version::v1_1;
    } else if (*text != "1.2") {
      call.args.fail("option '--version' must be 1.1 or 1.2, not " + platform::quoted(*text));
    }
  }
  BundleCall options;
  // A value here is the exit code to end with; without one, options is filled in and the export
  // goes on.
  if (const auto refused =
          read_bundle_call(call, "oneroster export needs one OUT", true, options)) {
    return *refused;
  }
  return run_export(options, version, call.clock, call.out, call.err);
}

}  // namespace cli
