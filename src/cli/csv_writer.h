#pragma once
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// Writes CSV as RFC 4180 has it: a field is quoted when it holds a comma, a
// double quote, CR or LF, with its quotes doubled; every line ends in CRLF.
class CsvWriter {
 public:
  static constexpr const char* LINE_END = "\r\n";

  explicit CsvWriter(std::ostream& out) : out_(out) {}
  void row(const std::vector<std::string>& fields);
  void blank_line();

 private:
  std::ostream& out_;
};

std::string csv_field(const std::string& text);
// The field as a CSV line holds it, appended to the line.
void append_csv_field(std::string& line, std::string_view text);

// A text cell that a spreadsheet shows as text and never runs as a formula:
// one that begins with = + - @, a tab or a carriage return gets an
// apostrophe in front. Grades and numbers are not passed through here, so
// "-5" stays "-5".
std::string spreadsheet_text(const std::string& text);

}  // namespace cli
