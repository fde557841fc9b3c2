#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "exchange/binding_tables.h"
#include "exchange/bundle_files.h"

// Reading a bundle's tables as the binding has them: each file checked as
// it streams by (its columns, required fields, values, dates, UTF-8, unique
// sourcedIds, and references into the files the bundle holds), every fault
// named by file and line.
namespace exchange {

// The faults found, each "users.csv line 4: ...".
class Problems {
 public:
  void add(const std::string& file, int line, const std::string& reason);
  void add(const std::string& text) { list_.push_back(text); }
  bool any() const { return !list_.empty(); }
  // The faults, then how many more each file has than are listed.
  std::vector<std::string> list() const;

 private:
  std::vector<std::string> list_;
  std::map<std::string, int> per_file_;
};

struct Manifest {
  Version version = Version::v1_2;
  std::map<std::string, std::string> properties;  // propertyName -> value
  // Whether the manifest says the bundle holds the file ("bulk").
  bool holds(const FileTable& table) const;
};
// Reads and checks manifest.csv; false with the problems said.
bool read_manifest(BundleFiles& files, Manifest& manifest, Problems& problems);

// The sourcedIds of one file, kept as 64-bit hashes with their lines, so
// that a district's half million fit in a few megabytes.
class IdIndex {
 public:
  void add(std::string_view id, int line);
  // Sorts the ids and names every one given twice.
  void seal(const std::string& file, Problems& problems);
  bool contains(std::string_view id) const;
  bool present = false;  // the bundle holds the file

 private:
  std::vector<std::pair<std::uint64_t, int>> ids_;
};

// One row of a table: its fields by the table's column order, empty for a
// column the file lacks.
struct TableRow {
  int line = 0;
  const std::vector<std::string>* fields = nullptr;
  const std::vector<int>* positions = nullptr;
  std::string_view operator[](std::size_t column) const {
    const int at = (*positions)[column];
    return at < 0 ? std::string_view() : std::string_view((*fields)[static_cast<std::size_t>(at)]);
  }
};

// The column of a table by name; the tables are fixed, so a wrong name is
// a fault of the program.
std::size_t column_of(const FileTable& table, std::string_view name);

// Streams one table, checking every row, and gives each good row to each.
// The file's sourcedIds go into ids. False when the file could not be read
// or its header lacks a required column (then no row is given).
bool read_table(BundleFiles& files, const FileTable& table, Problems& problems, IdIndex& ids,
                const std::function<void(const TableRow&)>& each);

// A reference from a row to a file the bundle holds must be defined there.
// A list field holds sourcedIds split by commas.
void check_reference(const IdIndex& target, const char* target_file, std::string_view ids,
                     const std::string& file, int line, const char* column, Problems& problems);

}  // namespace exchange
