/*
 * Writes each CSV line straight to the stream, with every field quoted on the way as needed. The
 * apostrophe guard is a separate step that writing a row does not apply.
 */
#include "cli/csv_writer.h"

#include <string_view>

namespace cli {

std::string csv_field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string spreadsheet_text(const std::string& text) {
  if (text.empty() || std::string_view("=+-@\t\r").find(text[0]) == std::string_view::npos) {
    return text;
  }
  // The text "=A1" becomes "'=A1", while "A=1" stays as it is.
  return "'" + text;
}

void CsvWriter::row(const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out_ << ',';
    out_ << csv_field(fields[i]);
  }
  out_ << LINE_END;
}

void CsvWriter::blank_line() {
  out_ << LINE_END;
}

}  // namespace cli
