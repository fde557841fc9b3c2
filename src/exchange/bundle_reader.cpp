/*
 * Checks a bundle as it streams through a CSV parser, without keeping a table's rows.
 * read_manifest comes first, since it settles the version and which tables count as held.
 * read_table then checks one table row by row, hands the good rows to a callback and fills an
 * IdIndex, which it seals after the last row. check_reference looks ids up in such an index, so a
 * table has to be read before the rows that refer to it are checked. Faults gather in one
 * Problems, and reading goes on past a faulty row so that one run can name many.
 */
#include "exchange/bundle_reader.h"

#include <algorithm>
#include <cstdlib>

#include "cli/csv_reader.h"
#include "platform/cp437.h"
#include "platform/printable_text.h"

namespace exchange {

namespace {

constexpr const char* MANIFEST = "manifest.csv";
// A file's faults beyond these are counted, not listed.
constexpr int PROBLEMS_PER_FILE = 20;
// Left in place, these three bytes would stick to the first header name, and that column would not
// be found.
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

// 64-bit FNV-1a: xor the byte in, then multiply. The cast keeps bytes from 0x80 up from being
// sign-extended where char is signed, which would change the hash.
std::uint64_t hash_of(std::string_view text) {
  std::uint64_t h = 14695981039346656037ull;
  for (const char c : text) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

// True when count digits stand at from. A range that runs past the end is false, so callers need
// no length check of their own.
bool digits(std::string_view text, std::size_t from, std::size_t count) {
  if (from + count > text.size()) return false;
  for (std::size_t i = from; i < from + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
  }
  return true;
}

// Looks at the first ten characters only; what follows them is for the caller to judge. The size
// test comes first because t[4] and t[7] are read directly.
bool is_date(std::string_view t) {
  if (t.size() < 10 || !digits(t, 0, 4) || t[4] != '-' || !digits(t, 5, 2) || t[7] != '-' ||
      !digits(t, 8, 2)) {
    return false;
  }
  const int month = (t[5] - '0') * 10 + (t[6] - '0');
  const int day = (t[8] - '0') * 10 + (t[9] - '0');
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Why a field's text does not fit its column, or "".
std::string field_problem(const Column& column, std::string_view text) {
  // An empty field is a fault only in a required column. Returning here also means that the checks
  // below can read text[0].
  if (text.empty()) return column.required ? std::string("no ") + column.name : "";
  const auto shown = [&] { return platform::quoted(text); };
  switch (column.kind) {
    case FieldKind::date:
      // 1.2 writes some dates as date-times; the day is what counts.
      if (!is_date(text) || (text.size() > 10 && text[10] != 'T')) {
        return std::string(column.name) + " " + shown() + " is not a date YYYY-MM-DD";
      }
      break;
    case FieldKind::date_time:
      if (!is_date(text)) {
        return std::string(column.name) + " " + shown() + " is not a date and time";
      }
      break;
    case FieldKind::number: {
      // strtod needs a terminated string, which a string_view does not promise. The whole text
      // must be used up: "1.5x" stops at the x and is refused.
      const std::string copy(text);
      char* end = nullptr;
      std::strtod(copy.c_str(), &end);
      if (end != copy.c_str() + copy.size()) {
        return std::string(column.name) + " " + shown() + " is not a number";
      }
      break;
    }
    case FieldKind::integer: {
      // One leading minus is allowed but not a minus alone: "-12" has sign 1 and two digits to
      // check, while "-" has a size equal to sign and fails.
      const std::size_t sign = text[0] == '-' ? 1 : 0;
      if (text.size() == sign || !digits(text, sign, text.size() - sign)) {
        return std::string(column.name) + " " + shown() + " is not a whole number";
      }
      break;
    }
    case FieldKind::year:
      if (text.size() != 4 || !digits(text, 0, 4)) {
        return std::string(column.name) + " " + shown() + " is not a year";
      }
      break;
    case FieldKind::boolean:
    case FieldKind::text:
      break;
  }
  // A column without listed values takes any text of its kind. An extensible one also takes words
  // of the bundle's own, if they start with "ext:".
  if (!column.values.empty()) {
    const bool known = std::any_of(column.values.begin(), column.values.end(),
                                   [&](const char* value) { return text == value; });
    const bool extension = column.extensible && text.starts_with("ext:");
    if (!known && !extension) {
      std::string allowed;
      for (const char* value : column.values)
        allowed += (allowed.empty() ? "" : ", ") + std::string(value);
      return std::string(column.name) + " " + shown() + " is not one of " + allowed;
    }
  }
  return "";
}

bool is_utf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    // ASCII is stepped over here without a decoder call, as it makes up much of a usual file.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const platform::Utf8Char c = platform::read_utf8_char(text.substr(at));
    if (!c.code_point) return false;
    at += c.length;
  }
  return true;
}

}  // namespace

// The count goes on rising after the listing stops, so that list() can tell how many were left
// out: 25 faults in one file give 20 entries and "5 more faults not listed". A line of 0 means
// that no line is known, and none is printed.
void Problems::add(const std::string& file, int line, const std::string& reason) {
  const int count = ++per_file_[file];
  if (count <= PROBLEMS_PER_FILE) {
    list_.push_back(file + (line > 0 ? " line " + std::to_string(line) : "") + ": " + reason);
  }
}

std::vector<std::string> Problems::list() const {
  std::vector<std::string> listed = list_;
  for (const auto& [file, count] : per_file_) {
    if (count > PROBLEMS_PER_FILE) {
      listed.push_back(file + ": " + std::to_string(count - PROBLEMS_PER_FILE) +
                       " more faults not listed");
    }
  }
  return listed;
}

// A property that is missing, "absent" or "delta" all count as not held; only "bulk" does.
bool Manifest::holds(const FileTable& table) const {
  const auto found = properties.find(table.property);
  return found != properties.end() && found->second == "bulk";
}

bool read_manifest(BundleFiles& files, Manifest& manifest, Problems& problems) {
  if (!files.has(MANIFEST)) {
    problems.add("the bundle holds no manifest.csv");
    return false;
  }
  cli::CsvParser parser;
  std::string error;
  std::size_t size = 0;
  if (!files.read(
          MANIFEST,
          [&](std::string_view piece) {
            size += piece.size();
            // size equals piece.size() only while nothing came before this piece, so a byte order
            // mark is dropped at the very start and nowhere else.
            parser.feed(size == piece.size() && piece.starts_with(UTF8_BOM) ? piece.substr(3)
                                                                            : piece);
            // Returning false ends the read once 1,048,576 bytes have come in. An empty error
            // below is then how this stop is told from a failed read.
            return size < (1 << 20);
          },
          error)) {
    problems.add(error.empty() ? "manifest.csv is larger than 1 MB" : error);
    return false;
  }
  parser.feed({});
  cli::CsvRecord record;
  std::map<std::string, int> lines;  // where each property stands
  const auto line_of = [&](const std::string& name) {
    const auto found = lines.find(name);
    return found == lines.end() ? 0 : found->second;
  };
  bool header = true;
  while (parser.next(record)) {
    if (header) {
      header = false;
      if (record.fields.size() < 2 || record.fields[0] != "propertyName" ||
          record.fields[1] != "value") {
        problems.add(MANIFEST, record.line, "the header is not propertyName,value");
        return false;
      }
      continue;
    }
    if (record.fields.size() < 2) {
      problems.add(MANIFEST, record.line, "a row without a value");
      continue;
    }
    // A property given twice keeps its last value, and lines keeps the line of that same row.
    manifest.properties[record.fields[0]] = record.fields[1];
    lines[record.fields[0]] = record.line;
  }
  const auto value = [&](const std::string& name) {
    const auto found = manifest.properties.find(name);
    return found == manifest.properties.end() ? std::string() : found->second;
  };
  if (value("manifest.version") != "1.0") {
    problems.add(
        MANIFEST, line_of("manifest.version"),
        "manifest.version is " + platform::quoted(value("manifest.version")) + ", not 1.0");
  }
  const std::string version = value("oneroster.version");
  // 1.2 needs no assignment, because a Manifest starts out as v1_2.
  if (version == "1.1") {
    manifest.version = Version::v1_1;
  } else if (version != "1.2") {
    problems.add(MANIFEST, line_of("oneroster.version"),
                 "oneroster.version is " + platform::quoted(version) + "; korva reads 1.1 and 1.2");
    return false;
  }
  for (const auto& [name, mode] : manifest.properties) {
    // The name without its first five characters is the file's: "file.users" stands for users.csv.
    // Both bulk and delta files must be there, though holds() accepts only bulk.
    if (!name.starts_with("file.")) continue;
    if (mode != "bulk" && mode != "delta" && mode != "absent") {
      problems.add(MANIFEST, line_of(name),
                   name + " is " + platform::quoted(mode) + ", not bulk, delta or absent");
    } else if (mode != "absent" && !files.has(name.substr(5) + ".csv")) {
      problems.add(MANIFEST, line_of(name),
                   name + " is " + mode + " but the bundle holds no " + name.substr(5) + ".csv");
    }
  }
  // Faults that were in problems before the call make this false as well.
  return !problems.any();
}

// Appends without sorting, so contains() gives right answers only after seal(). The id's text is
// not kept: two ids are the same here when their hashes are.
void IdIndex::add(std::string_view id, int line) {
  ids_.emplace_back(hash_of(id), line);
}

void IdIndex::seal(const std::string& file, Problems& problems) {
  std::sort(ids_.begin(), ids_.end());
  for (std::size_t i = 1; i < ids_.size(); ++i) {
    if (ids_[i].first == ids_[i - 1].first) {
      problems.add(file, ids_[i].second,
                   "the sourcedId of line " + std::to_string(ids_[i - 1].second) + " again");
    }
  }
}

bool IdIndex::contains(std::string_view id) const {
  const auto found = std::lower_bound(ids_.begin(), ids_.end(), std::make_pair(hash_of(id), 0));
  return found != ids_.end() && found->first == hash_of(id);
}

// The index is the column's place in the table, which is what TableRow takes, not its place in the
// file.
std::size_t column_of(const FileTable& table, std::string_view name) {
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (name == table.columns[i].name) return i;
  }
  std::abort();
}

bool read_table(BundleFiles& files, const FileTable& table, Problems& problems, IdIndex& ids,
                const std::function<void(const TableRow&)>& each) {
  const std::string file = table.file;
  ids.present = true;
  cli::CsvParser parser;
  cli::CsvRecord record;
  std::vector<int> positions;
  bool header_read = false;
  bool header_good = true;
  std::size_t header_width = 0;
  // Takes the records the parser has complete so far. It runs after each piece and once more at
  // the end, so its state (positions, header_read, header_good) lives outside it.
  const auto take_records = [&] {
    while (header_good && parser.next(record)) {
      if (!header_read) {
        header_read = true;
        header_width = record.fields.size();
        // positions maps table column to file field, with -1 for a column the file lacks. Columns
        // may thus stand in any order, and ones the table does not know are ignored.
        positions.assign(table.columns.size(), -1);
        for (std::size_t f = 0; f < record.fields.size(); ++f) {
          for (std::size_t c = 0; c < table.columns.size(); ++c) {
            if (record.fields[f] == table.columns[c].name) positions[c] = static_cast<int>(f);
          }
        }
        // Every missing required column is named before header_good stops the rows and the read.
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
          if (positions[c] < 0 && table.columns[c].required) {
            problems.add(file, record.line, std::string("no column ") + table.columns[c].name);
            header_good = false;
          }
        }
        continue;
      }
      if (record.fields.size() == 1 && record.fields[0].empty()) continue;  // a blank line
      // A quote that never closed took the rest of the file: said once, below.
      if (parser.unclosed_quote_line() != 0) continue;
      bool good = true;
      // TableRow indexes fields by header position without a bounds check, so a short row must not
      // get past here. A row of the wrong width is left out wholly, its sourcedId too, since its
      // fields may not line up.
      if (record.fields.size() != header_width) {
        problems.add(file, record.line,
                     std::to_string(record.fields.size()) + " fields where the header has " +
                         std::to_string(header_width));
        continue;
      }
      // This covers the fields of unknown columns too. A row gets one fault at most: after a bad
      // byte the column checks are skipped, and they stop at their first fault.
      for (const std::string& field : record.fields) {
        if (!is_utf8(field)) {
          problems.add(file, record.line, "a byte that is not UTF-8");
          good = false;
          break;
        }
      }
      // The row only points at record and positions, and record is filled anew by the next call to
      // next(). A callback must copy what it wants to keep.
      TableRow row{record.line, &record.fields, &positions};
      for (std::size_t c = 0; good && c < table.columns.size(); ++c) {
        const std::string why = field_problem(table.columns[c], row[c]);
        if (!why.empty()) {
          problems.add(file, record.line, why);
          good = false;
        }
      }
      // A faulty row still defines its sourcedId, so that the rows that
      // refer to it do not add faults of their own to its one.
      if (!row[0].empty()) ids.add(row[0], record.line);
      if (good) each(row);
    }
  };
  std::string error;
  bool first = true;
  // Stops early when the header is bad; read is then false with error empty, which the test below
  // tells from a real failure.
  const bool read = files.read(
      file,
      [&](std::string_view piece) {
        if (first && piece.starts_with(UTF8_BOM)) piece.remove_prefix(UTF8_BOM.size());
        first = false;
        parser.feed(piece);
        take_records();
        return header_good;
      },
      error);
  if (!read && !error.empty()) {
    problems.add(error);
    return false;
  }
  if (!header_good) {
    ids.present = false;  // its rows unread, references into it are not checked
    return false;
  }
  parser.feed({});
  // Picks up a last record that only the end of the input completes.
  take_records();
  if (const int line = parser.unclosed_quote_line()) {
    problems.add(file, line, "a quoted field that never ends");
  }
  if (!header_read) problems.add(file, 1, "no header");
  ids.seal(file, problems);
  // True says that the header was read, not that the rows were good; for that, ask problems.
  return header_read;
}

// Does nothing when the target file is not in the bundle, as there is nothing to compare with.
// Otherwise each id of the list is trimmed of spaces and looked up: "a, b" checks "a" and "b".
// Empty entries, as from an empty field or a trailing comma, are skipped.
void check_reference(const IdIndex& target, const char* target_file, std::string_view ids,
                     const std::string& file, int line, const char* column, Problems& problems) {
  if (!target.present) return;
  std::size_t start = 0;
  while (start <= ids.size()) {
    std::size_t end = ids.find(',', start);
    if (end == std::string_view::npos) end = ids.size();
    std::string_view id = ids.substr(start, end - start);
    while (!id.empty() && id.front() == ' ') id.remove_prefix(1);
    while (!id.empty() && id.back() == ' ') id.remove_suffix(1);
    if (!id.empty() && !target.contains(id)) {
      problems.add(file, line,
                   std::string(column) + " " + platform::quoted(id) + " is not in " + target_file);
    }
    start = end + 1;
  }
}

}  // namespace exchange
