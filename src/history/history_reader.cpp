/*
 * Reads the history in two ways: forward as a run of lines, or one line at a known place. The
 * forward read joins pieces into one text, hands on each finished line with its place, and answers
 * where a later read can go on. Such a place can be given back to fetch its line alone; the bytes
 * around it are checked first, so a place that does not begin right after a line end gives
 * nullopt.
 */
#include "history/history_reader.h"

#include <algorithm>
#include <vector>

namespace history {

namespace {

constexpr std::size_t PIECE = std::size_t{16} << 10;
// A line at a known place is read this much at a time: most are shorter.
constexpr std::size_t LINE_PIECE = 512;

// A length that does not fit 32 bits becomes 0, the mark for not known, instead of being cut to
// its low bits.
LinePlace place_of(std::uint64_t start, std::uint64_t end) {
  const std::uint64_t length = end - start;
  return {start, length <= UINT32_MAX ? static_cast<std::uint32_t>(length) : 0};
}

void append_text(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    if (c != '\0') out.push_back(c);
  }
}

}  // namespace

// The answer is the start of the unfinished line, not where reading stopped, so a caller that
// passes it as the next start gets that line whole.
std::optional<std::uint64_t> read_lines(storage::DataDirectory::ReadFile& file, std::uint64_t start,
                                        std::uint64_t end, const LineReader& line,
                                        bool cut_short_too) {
  // Nothing to read after an index that is up to date: no piece either.
  std::vector<char> piece(
      static_cast<std::size_t>(std::min<std::uint64_t>(PIECE, end > start ? end - start : 0)));
  std::string text;  // the line being read
  std::uint64_t line_start = start;
  bool too_long = false;
  std::uint64_t at = start;
  while (at < end) {
    const long n =
        file.read_at(at, piece.data(),
                     static_cast<std::size_t>(std::min<std::uint64_t>(piece.size(), end - at)));
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    std::string_view bytes(piece.data(), static_cast<std::size_t>(n));
    std::uint64_t offset = at;
    while (!bytes.empty()) {
      const std::size_t newline = bytes.find('\n');
      const std::string_view part = bytes.substr(0, newline);
      if (!too_long) {
        append_text(text, part);
        // Tested after the append, so the text grows to at most MAX_LINE plus one piece (64 + 16
        // KiB). From then on the line's bytes are skipped up to its line end.
        too_long = text.size() > MAX_LINE;
      }
      if (newline == std::string_view::npos) break;
      offset += newline;
      // The length counts the bytes in the file, zero bytes too, so it can be more than the text's
      // size.
      if (!too_long) line(place_of(line_start, offset), text);
      offset += 1;
      bytes.remove_prefix(newline + 1);
      line_start = offset;
      text.clear();
      too_long = false;
    }
    at += static_cast<std::uint64_t>(n);
  }
  if (cut_short_too && !too_long && !text.empty()) line(place_of(line_start, at), text);
  return line_start;
}

std::optional<std::string> line_at(storage::DataDirectory::ReadFile& file, const LinePlace& place) {
  const std::uint64_t offset = place.offset;
  if (place.length != 0 && place.length <= MAX_LINE) {
    // The line end before it and its own, read with it.
    const std::uint64_t from = offset > 0 ? offset - 1 : 0;
    // Offset 100 and length 20 read 22 bytes from 99: the line end before, the line at 100 to 119,
    // and its own line end at 120.
    const std::size_t size = static_cast<std::size_t>(offset - from) + place.length + 1;
    std::vector<char> bytes(size);
    const long n = file.read_at(from, bytes.data(), size);
    // One byte fewer is accepted only if the line runs up to the file's very end.
    const bool at_end = n == static_cast<long>(size) - 1 && offset + place.length == file.size();
    if ((n != static_cast<long>(size) && !at_end) || (offset > 0 && bytes.front() != '\n') ||
        (!at_end && bytes[size - 1] != '\n')) {
      return std::nullopt;
    }
    std::string text;
    append_text(text, {bytes.data() + (offset - from), place.length});
    // A line end inside means that the place spans more than one line.
    if (text.find('\n') != std::string::npos) return std::nullopt;
    return text;
  }
  // The length is not known or over the limit: the line is read forward until its line end turns
  // up.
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
