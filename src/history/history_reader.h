#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "storage/data_directory.h"

// The history file read a piece at a time, so that reading it costs the
// same memory however long it has grown. Zero bytes are no text: room a
// run reserved for its appends, or a page a power cut kept from the disk.
namespace history {

// A line longer than this is no line the program writes; it is passed over.
inline constexpr std::size_t MAX_LINE = std::size_t{64} << 10;

// Where a line lies in the file: its first byte, and how many bytes up to
// its line end (0: not known).
struct LinePlace {
  std::uint64_t offset = 0;
  std::uint32_t length = 0;
  bool operator==(const LinePlace&) const = default;
};

using LineReader = std::function<void(const LinePlace& place, std::string_view line)>;

// Tells `line` of each whole line that begins at or after `start` and ends
// before `end`, in the file's order, with its place and its text without
// the line end and the zero bytes; with `cut_short_too`, also
// of a last line without a line end (a file another program wrote, or an
// append still going on). Answers where the last whole line ends (a line
// cut short begins there), or nullopt when the file could not be read.
std::optional<std::uint64_t> read_lines(storage::DataDirectory::ReadFile& file, std::uint64_t start,
                                        std::uint64_t end, const LineReader& line,
                                        bool cut_short_too = false);
// The line at a place, without its line end and zero bytes (the file's end
// ends one cut short); nullopt when no line lies there or it cannot be read.
// A line of known length is read at once.
std::optional<std::string> line_at(storage::DataDirectory::ReadFile& file, const LinePlace& place);

}  // namespace history
