/*
 * Builds the notice text and wraps it greedily, adding words to the current line until the next
 * one would pass the width.
 */
#include "platform/size_notice.h"

#include <algorithm>
#include <sstream>

namespace platform {

std::vector<std::string> size_notice_lines(int columns, int rows) {
  const std::string text = "The Korva Gradebook needs at least 80x24 (this one is " +
                           std::to_string(columns) + "x" + std::to_string(rows) +
                           "). Keys are ignored until it is larger.";
  // At width 0 the splitting loop below would erase nothing and never end.
  const std::size_t width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  std::string line;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() <= width) {
      line += ' ' + word;
      continue;
    }
    if (!line.empty()) lines.push_back(line);
    // At width 5 "Gradebook" gives the line "Grade", and "book" stays to start the next.
    for (; word.size() > width; word.erase(0, width)) lines.push_back(word.substr(0, width));
    line = word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace platform
