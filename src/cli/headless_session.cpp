/*
 * Runs the program's state over a data directory without a screen, and gives commands shared steps
 * for saving, backing up and reporting. The session owns the App and exposes it by reference; the
 * helpers put failures on the caller's error stream.
 */
#include "cli/headless_session.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "app.h"
#include "cli/exit_codes.h"
#include "grid/class_opening.h"
#include "platform/printable_text.h"
#include "storage/backups.h"
#include "storage/class_files.h"
#include "storage/read_problems.h"
#include "storage/storage_state.h"

namespace cli {

// Members are built in the order the class declares them, so terminal and data exist before the
// App that receives them, and program_ is set before app refers to it.
HeadlessSession::HeadlessSession(const std::string& directory, print::Printer& printer,
                                 platform::Clock& clock)
    : data(directory),
      program_(std::make_unique<App>(terminal, data, printer, clock)),
      app(*program_) {}

// Defined here because the header only declares App, and unique_ptr needs the full type to delete
// it.
HeadlessSession::~HeadlessSession() = default;

std::string class_file(int class_number) {
  char name[16];
  storage::class_file_name(class_number, name);
  return name;
}

int unreadable_file(const App& app, const std::string& lead, const std::string& directory,
                    std::ostream& err) {
  err << lead << "could not read " << app.storage.unreadable_file << " in "
      << platform::quoted(directory) << ": " << storage::read_problem(app.storage.unreadable_error)
      << "\n";
  return EXIT_FAILED;
}

bool save_class(App& app, const std::string& lead, const std::string& directory,
                std::ostream& err) {
  // Cleared first so that a reason left by an earlier call is not reported for this save; zero
  // afterwards means no reason is printed.
  errno = 0;
  if (grid::save_class(app) == 0) return true;
  // Copied at once, since writing to the stream may change errno.
  const int reason = errno;
  err << lead << "could not write " << class_file(app.storage.current_class) << " in '" << directory
      << "'" << (reason != 0 ? ": " + std::string(std::strerror(reason)) : "") << "\n";
  return false;
}

void back_up_first(storage::DataDirectory& data, std::ostream& err) {
  const auto message = storage::back_up_data(data, storage::backup_time_of(std::time(nullptr)));
  if (message) err << "korva: " << *message << "\n";
}

}  // namespace cli
