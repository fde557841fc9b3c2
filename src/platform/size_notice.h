#pragma once
#include <string>
#include <vector>

namespace platform {

// The notice a terminal smaller than 80x24 shows, wrapped at word breaks to
// its width: the lines, each at most columns long. From 20x5 up the whole
// notice fits; a word wider than the terminal is split.
std::vector<std::string> size_notice_lines(int columns, int rows);

}  // namespace platform
