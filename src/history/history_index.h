#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "history/history_reader.h"
#include "history/student_trail.h"
#include "storage/data_directory.h"

// The index of the history file, kept beside it in `history.index`, so that
// a student's lines are read without reading the whole history: where it
// ends in the history, the trail of the students as it stands there, and
// each subject's lines (where each begins, and the assignment of the grade
// it changed). It is rebuilt from the history whenever it is missing,
// damaged, or of another history; the lines after its end are read from
// the history itself.
//
// Its bytes, little-endian: a header of 64 bytes ("KORVAIDX", version,
// CRC-32C of all that follows up to the lines, the history's bytes it
// covers, a CRC-32C of the last of them and how many, the numbers of
// subjects, names and lines), the trail's state (per class the subject of
// each row, and the students who left), per subject 24 bytes (class, kept
// by name, its names, its first line and how many, their CRC-32C), the
// names of 20 bytes each, then 8 bytes per line (from the lowest bits: the
// offset in 40 bits, the length in 16, 0 when longer, the assignment in 8).
namespace history {

inline constexpr const char* INDEX_FILE = "history.index";

struct IndexedLine {
  LinePlace place;
  int assignment = 0;
};

class HistoryIndex {
 public:
  // The index of this history; nullopt when there is none, it is damaged,
  // or it is of another history (a shorter one, or other bytes before where
  // it ends).
  static std::optional<HistoryIndex> open(storage::DataDirectory& data,
                                          storage::DataDirectory::ReadFile& history);

  // The history's bytes the index holds the lines of.
  std::uint64_t covered() const { return covered_; }
  const TrailState& state() const { return *state_; }
  // Index 0 is no subject.
  const std::vector<Subject>& subjects() const { return subjects_; }
  // The subjects, given up to a trail that goes on from the index (a
  // lookup keeps one copy of them); the lines stay to be read.
  std::vector<Subject> give_up_subjects() { return std::move(subjects_); }
  std::uint64_t line_count(std::uint32_t subject) const;
  // Adds a subject's lines, oldest first; false when they are damaged.
  bool lines_of(std::uint32_t subject, std::vector<IndexedLine>& out) const;

 private:
  struct Lines {
    std::uint64_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t crc = 0;
  };
  std::unique_ptr<storage::DataDirectory::ReadFile> file_;
  std::uint64_t covered_ = 0;
  std::uint64_t lines_offset_ = 0;
  std::unique_ptr<TrailState> state_;
  std::vector<Subject> subjects_;
  std::vector<Lines> lines_;
};

// Writes the index of the history up to its last line that no open group
// of students changing rows follows, going on from `base` when given (from
// the start when `base` proves damaged). False when it could not be
// written; the file is then as it was.
bool write_index(storage::DataDirectory& data, storage::DataDirectory::ReadFile& history,
                 const HistoryIndex* base);

}  // namespace history
