#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The files and columns of the OneRoster CSV binding, versions 1.1 and 1.2,
// in the binding's order: what a bundle must hold to be read, and what an
// exported bundle writes.
namespace exchange {

enum class Version { v1_1, v1_2 };
const char* version_text(Version version);  // "1.1", "1.2"

enum class FieldKind {
  text,
  date,       // 2026-09-01
  date_time,  // 2026-09-01T08:30:00.000Z
  number,
  integer,
  boolean,  // true or false
  year,     // 2027
};

struct Column {
  const char* name;
  bool required;
  FieldKind kind = FieldKind::text;
  // The values the field may take; empty: any.
  std::vector<const char*> values = {};
  // Whether a value of the system's own, "ext:...", may stand beside them
  // (1.2 lets a few vocabularies be extended so).
  bool extensible = false;
};

enum class FileId {
  orgs,
  academic_sessions,
  courses,
  classes,
  users,
  roles,
  enrollments,
  categories,
  line_items,
  results,
};
inline constexpr std::size_t FILE_KINDS = static_cast<std::size_t>(FileId::results) + 1;

struct FileTable {
  FileId id;
  const char* file;      // "users.csv"
  const char* property;  // its manifest row, "file.users"
  std::vector<Column> columns;
};

// The table of a file in a version; nullptr where the version has no such
// file (roles.csv in 1.1).
const FileTable* table_of(Version version, FileId id);
// Every data file the version's manifest names, in the binding's order,
// with its manifest row ("file.academicSessions").
const std::vector<std::string>& manifest_files(Version version);

}  // namespace exchange
