#pragma once
#include <ostream>
#include <string>

namespace cli {

// korva --backups: the snapshots of the data directory, oldest first, and
// how to restore one. Exit code 0, or 1 when the directory cannot be read.
int run_list_backups(const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace cli
