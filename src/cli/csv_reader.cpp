#include "cli/csv_reader.h"

#include <algorithm>

#include "cli/field_text.h"

namespace cli {

namespace {

constexpr const char* UTF8_BOM = "\xEF\xBB\xBF";

std::string lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

}  // namespace

std::vector<CsvRecord> read_csv(const std::string& text, char separator) {
  std::vector<CsvRecord> records;
  CsvRecord record{1, {}};
  std::string field;
  bool quoted = false;      // inside a quoted field
  bool was_quoted = false;  // the current field began with a quote
  int line = 1;
  const auto end_record = [&](std::size_t& i) {
    record.fields.push_back(field);
    records.push_back(record);
    field.clear();
    was_quoted = false;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    ++line;
    record = {line, {}};
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) ++line;
        field += c;
      }
    } else if (c == '"' && field.empty() && !was_quoted) {
      quoted = was_quoted = true;
    } else if (c == separator) {
      record.fields.push_back(field);
      field.clear();
      was_quoted = false;
    } else if (c == '\r' || c == '\n') {
      end_record(i);
    } else {
      field += c;
    }
  }
  if (!field.empty() || !record.fields.empty() || was_quoted) {
    record.fields.push_back(field);
    records.push_back(record);
  }
  return records;
}

std::string without_bom(const std::string& text) {
  return text.starts_with(UTF8_BOM) ? text.substr(std::string(UTF8_BOM).size()) : text;
}

bool is_blank_record(const CsvRecord& record) {
  return std::all_of(record.fields.begin(), record.fields.end(),
                     [](const std::string& f) { return trimmed(f).empty(); });
}

bool field_is(const std::string& field, const char* name) {
  return lower(trimmed(field)) == name;
}

std::optional<std::size_t> column_named(const CsvRecord& header, const char* name) {
  for (std::size_t i = 0; i < header.fields.size(); ++i) {
    if (field_is(header.fields[i], name)) return i;
  }
  return std::nullopt;
}

std::string field_at(const CsvRecord& record, std::optional<std::size_t> column) {
  if (!column || *column >= record.fields.size()) return "";
  return trimmed(record.fields[*column]);
}

}  // namespace cli
