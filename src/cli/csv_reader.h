#pragma once
#include <string>
#include <vector>

namespace cli {

// One record of a CSV text and the line it starts on (from 1).
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
};

// Splits a CSV text (RFC 4180: quoted fields may hold commas, doubled quotes
// and line ends) into records. Accepts CRLF, LF or CR line ends and a final
// line without one. A quote inside an unquoted field is kept as a character.
std::vector<CsvRecord> read_csv(const std::string& text);

}  // namespace cli
