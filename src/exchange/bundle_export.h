#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "averaging/grade_values.h"
#include "averaging/grading_options.h"
#include "exchange/binding_tables.h"
#include "exchange/class_context.h"
#include "platform/clock.h"
#include "storage/class_identities.h"

// A bundle built from classes: every record an export writes, each file in
// the binding's columns, every reference defined in the bundle.
namespace exchange {

// One class as the export sees it, copied out of the session so that
// classes are built side by side. The identities of the class, of its
// students and of its assignments in use are set.
struct ClassExport {
  storage::ClassRecord record;
  storage::ClassIdentities identities;
  ClassContext context;
  averaging::GradeScale scale;
  averaging::GradingOptions options;
  int class_number = 0;
  std::string class_name;  // UTF-8
  platform::Date today;
  // Who exports, for a class whose teacher never came from a bundle.
  std::string login;
  std::string full_name;
};

struct BundleFile {
  std::string name;  // "users.csv"
  std::string csv;
};

// One field of a record: its column's name and its text.
struct Field {
  std::string_view column;
  std::string_view value;
};

class BundleBuilder {
 public:
  explicit BundleBuilder(Version version);
  // Adds the classes' records: several classes are built at once, each on
  // a thread of its own. A grade the export cannot send is said in
  // warnings, in the order of the classes.
  void add_classes(const std::vector<ClassExport>& classes, std::vector<std::string>& warnings);
  // The manifest first, then every data file written, in the binding's order.
  std::vector<BundleFile> files() const;

 private:
  // Where a record's sort key and CSV line lie in its file's text.
  struct Record {
    std::uint64_t key_start;  // the key's first 8 bytes, to sort by most often
    std::uint32_t key_at, key_size, line_at, line_size;
  };
  struct FileRecords {
    std::string text;  // the records' keys and lines, one after the other
    std::vector<Record> records;
    std::string_view key(const Record& r) const {
      return std::string_view(text).substr(r.key_at, r.key_size);
    }
  };
  // The records of one class, each file's in the order of their keys (line
  // items in the order of the assignments).
  struct Part {
    FileRecords files[FILE_KINDS];
    std::vector<std::string> warnings;
  };
  // Whether a's key comes before b's.
  static bool precedes(const FileRecords& in_a, const Record& a, const FileRecords& in_b,
                       const Record& b);
  void build(const ClassExport& in, Part& part) const;
  // A record of the file: its sourcedId and the fields it fills, written
  // in the version's columns (one the version lacks is left out); a bulk
  // bundle leaves status and dateLastModified empty. The key orders the
  // file (the sourcedId when empty).
  void add(Part& part, FileId file, std::string_view id, std::initializer_list<Field> fields,
           std::string_view key = {}) const;
  Version version_;
  std::vector<std::string_view> columns_[FILE_KINDS];  // each table's column names
  std::vector<Part> parts_;
};

// A score's text: the points, with up to two decimals, no trailing zeros.
std::string score_text(long long hundredths);

}  // namespace exchange
