#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace testing_support {

// What is wrong with the data files of a directory after a run: a class file,
// clsdir or diskeq of a size that no whole save leaves (0, the record, the
// record plus the four bytes an older copy-roster left, or the size the file
// was seeded with, or that size raised to the record), or a temporary file of
// a save left behind. Empty when all is well.
std::vector<std::string> disk_problems(const std::string& directory,
                                       const std::map<int, std::size_t>& seeded_sizes = {});

}  // namespace testing_support
