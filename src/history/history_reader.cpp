#include "history/history_reader.h"

#include <algorithm>
#include <vector>

namespace history {

namespace {

constexpr std::size_t PIECE = std::size_t{64} << 10;
// A line at a known place is read this much at a time: most are shorter.
constexpr std::size_t LINE_PIECE = 512;

void append_text(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    if (c != '\0') out.push_back(c);
  }
}

}  // namespace

std::optional<std::uint64_t> read_lines(storage::DataDirectory::ReadFile& file, std::uint64_t start,
                                        std::uint64_t end, const LineReader& line,
                                        bool cut_short_too) {
  std::vector<char> piece(PIECE);
  std::string text;  // the line being read
  std::uint64_t line_start = start;
  bool too_long = false;
  std::uint64_t at = start;
  while (at < end) {
    const long n = file.read_at(at, piece.data(),
                                static_cast<std::size_t>(std::min<std::uint64_t>(PIECE, end - at)));
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    std::string_view bytes(piece.data(), static_cast<std::size_t>(n));
    std::uint64_t offset = at;
    while (!bytes.empty()) {
      const std::size_t newline = bytes.find('\n');
      const std::string_view part = bytes.substr(0, newline);
      if (!too_long) {
        append_text(text, part);
        too_long = text.size() > MAX_LINE;
      }
      if (newline == std::string_view::npos) break;
      if (!too_long) line(line_start, text);
      offset += newline + 1;
      bytes.remove_prefix(newline + 1);
      line_start = offset;
      text.clear();
      too_long = false;
    }
    at += static_cast<std::uint64_t>(n);
  }
  if (cut_short_too && !too_long && !text.empty()) line(line_start, text);
  return line_start;
}

std::optional<std::string> line_at(storage::DataDirectory::ReadFile& file, std::uint64_t offset) {
  if (offset > 0) {
    char before = 0;
    if (file.read_at(offset - 1, &before, 1) != 1 || before != '\n') return std::nullopt;
  }
  std::string text;
  char piece[LINE_PIECE];
  for (std::uint64_t at = offset; text.size() <= MAX_LINE;) {
    const long n = file.read_at(at, piece, sizeof piece);
    if (n < 0) return std::nullopt;
    // The file's end ends a line cut short.
    if (n == 0) return text.empty() ? std::nullopt : std::optional<std::string>(text);
    const std::string_view bytes(piece, static_cast<std::size_t>(n));
    const std::size_t newline = bytes.find('\n');
    append_text(text, bytes.substr(0, newline));
    if (newline != std::string_view::npos) return text;
    at += static_cast<std::uint64_t>(n);
  }
  return std::nullopt;
}

}  // namespace history
