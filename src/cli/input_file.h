#pragma once
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// Reads the whole file a command takes in (a roster, a grade list). Such a
// list is short: a file over 1 MB (or an endless one such as a device) is
// surely not one and is not read whole. False, with a one-line message on
// err naming the file and what it was to be ("a roster"), when it cannot be
// read or is that large.
bool read_input_file(const std::string& path, const char* what, std::string& text,
                     std::ostream& err);

// Says on err that nothing was written because the file cannot be imported,
// one problem a line; returns EXIT_FAILED.
int not_imported(const std::string& path, const std::vector<std::string>& problems,
                 std::ostream& err);

}  // namespace cli
