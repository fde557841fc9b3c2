#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace cli {

// One record of a CSV text and the line it starts on (from 1).
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
};

// Splits a CSV text (RFC 4180: quoted fields may hold the separator, doubled
// quotes and line ends) into records. Accepts CRLF, LF or CR line ends and a
// final line without one. A quote inside an unquoted field is kept as a
// character. Spreadsheets set to a decimal comma separate fields with ';'.
std::vector<CsvRecord> read_csv(const std::string& text, char separator = ',');

// The text without the UTF-8 byte order mark a spreadsheet may put first.
std::string without_bom(const std::string& text);

// True when every field is empty or blanks.
bool is_blank_record(const CsvRecord& record);

// Whether the field is the name (lower case), in any case and with blanks
// around it.
bool field_is(const std::string& field, const char* name);

// The column whose header field is the name, in any case and with blanks
// around it.
std::optional<std::size_t> column_named(const CsvRecord& header, const char* name);

// The field of the column without the blanks around it; "" when the record
// is shorter or there is no such column.
std::string field_at(const CsvRecord& record, std::optional<std::size_t> column);

}  // namespace cli
