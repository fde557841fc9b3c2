#pragma once
#include <ostream>
#include <string>

namespace cli {

// korva --backups: the snapshots of the data directory, oldest first, and
// how to restore one. Exit code 0, or EXIT_USAGE (as for every unusable data
// directory) when the directory does not exist.
int run_list_backups(const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace cli
