/*
 * Writes fields as CSV text and, as a separate step, prepares text cells for a spreadsheet. row
 * passes its fields through csv_field but not through spreadsheet_text, so a caller that wants the
 * apostrophe applies it before calling row. The apostrophe then lands inside any quotes the field
 * gets.
 */
#include "cli/csv_writer.h"

#include <algorithm>
#include <string_view>

namespace cli {

void append_csv_field(std::string& line, std::string_view text) {
  const auto special = [](char c) { return c == ',' || c == '"' || c == '\r' || c == '\n'; };
  if (std::none_of(text.begin(), text.end(), special)) {
    line += text;
    return;
  }
  line += '"';
  for (const char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

std::string csv_field(const std::string& text) {
  std::string field;
  append_csv_field(field, text);
  return field;
}

namespace {

// A number a spreadsheet reads as the number it is: -5, 85, 8.5.
bool is_plain_number(const std::string& text) {
  // The text must not be empty, since its first character is read at once; spreadsheet_text tests
  // that first. One leading minus is skipped, then digits are needed on both sides of a point:
  // "-8.5" splits into 8 and 5 and passes, "-.5" and "-5." do not.
  const std::size_t digits = text[0] == '-' ? 1 : 0;
  const std::size_t point = text.find('.');
  const std::string whole =
      text.substr(digits, point == std::string::npos ? point : point - digits);
  const std::string fraction = point == std::string::npos ? "" : text.substr(point + 1);
  const auto all_digits = [](const std::string& part) {
    return part.find_first_not_of("0123456789") == std::string::npos;
  };
  return !whole.empty() && all_digits(whole) && all_digits(fraction) &&
         (point == std::string::npos || !fraction.empty());
}

}  // namespace

std::string spreadsheet_text(const std::string& text) {
  if (text.empty() || std::string_view("=+-@\t\r").find(text[0]) == std::string_view::npos ||
      is_plain_number(text)) {
    return text;
  }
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
