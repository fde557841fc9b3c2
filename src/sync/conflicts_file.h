#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/data_directory.h"
#include "sync/conflict.h"

// The conflicts file of the data folder: the fields both machines changed
// to different values, kept on this machine until the teacher decides each.
// A text file of UTF-8 lines, each ended by a line feed: the line
// "korva sync conflicts 1", then one line a conflict of ten fields split by
// tabs:
//
//   decision  file  field  label  student  student id  slot  base  here  there
//
// decision is "open", "other" (the other machine's value was taken) or
// "this" (this machine's was kept). Texts of the class files are written
// as the characters the screen shows for their code page 437 bytes; a
// control byte or a backslash as \xNN or \\.
namespace syncing {

inline constexpr const char* CONFLICTS_FILE = "conflicts";

enum class Decision : std::uint8_t { open = 0, other = 1, kept = 2 };

struct ConflictEntry {
  Conflict conflict;
  Decision decision = Decision::open;
  bool operator==(const ConflictEntry&) const = default;
};

std::string conflicts_text(const std::vector<ConflictEntry>& entries);

struct ConflictsReading {
  std::vector<ConflictEntry> entries;
  // Why the text cannot be used ("line 4: ..."); entries are then empty.
  std::optional<std::string> problem;
};
ConflictsReading parse_conflicts(std::string_view text);

// Whether two conflicts are of the same field (of the same student).
bool same_field(const Conflict& a, const Conflict& b);
// Add what a merge found: a conflict of a field already listed replaces it.
void add_conflicts(std::vector<ConflictEntry>& entries, const std::vector<Conflict>& found);

// The file in the data folder: a missing file lists nothing; a damaged or
// unreadable one is a problem ("conflicts line 3: ...").
ConflictsReading read_conflicts(storage::DataDirectory& data,
                                const std::string& name = CONFLICTS_FILE);
storage::DataDirectory::WriteResult write_conflicts(storage::DataDirectory& data,
                                                    const std::vector<ConflictEntry>& entries,
                                                    const std::string& name = CONFLICTS_FILE);

}  // namespace syncing
