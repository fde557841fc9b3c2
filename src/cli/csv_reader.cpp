#include "cli/csv_reader.h"

namespace cli {

std::vector<CsvRecord> read_csv(const std::string& text) {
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
    } else if (c == ',') {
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

}  // namespace cli
