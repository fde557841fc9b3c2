/*
 * Prints the snapshots of a data directory with their file counts, then a restore command to
 * follow. A directory that cannot be used is reported on err and ends with EXIT_USAGE; having no
 * backups is an ordinary answer and returns 0.
 */
#include "cli/backups_listing.h"

#include <filesystem>
#include <vector>

#include "cli/counted.h"
#include "cli/exit_codes.h"
#include "platform/command_line.h"
#include "platform/posix_data_directory.h"
#include "platform/printable_text.h"
#include "storage/backups.h"

namespace cli {

int run_list_backups(const std::string& dir, std::ostream& out, std::ostream& err) {
  if (const std::string problem =
          platform::data_directory_problem(dir, platform::DirectoryUse::read);
      !problem.empty()) {
    err << "korva: " << problem << "\n";
    return EXIT_USAGE;
  }
  // Serves the messages only: list_backups reads through data, which is given dir itself.
  const std::string folder = (std::filesystem::path(dir) / storage::BACKUPS_FOLDER).string();
  platform::PosixDataDirectory data(dir);
  const std::vector<storage::Snapshot> snapshots = storage::list_backups(data);
  if (snapshots.empty()) {
    out << "No backups in " << folder << "\n";
    return 0;
  }
  out << "Backups in " << folder << ", oldest first:\n";
  for (const storage::Snapshot& snapshot : snapshots) {
    out << "  " << snapshot.name << " "
        << " " << counted(snapshot.files, "file") << "\n";
  }
  // A directory other than the current one is repeated in the hint, so that the command reaches
  // the same data.
  out << "To restore one: korva restore NAME [--class N]"
      << (dir == "." ? "" : " --dir " + platform::quoted(dir)) << "\n";
  return 0;
}

}  // namespace cli
