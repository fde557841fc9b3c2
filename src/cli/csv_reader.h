#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

// One record of a CSV text and the line it starts on (from 1).
struct CsvRecord {
  int line = 0;
  std::vector<std::string> fields;
};

// Reads CSV (RFC 4180: quoted fields may hold the separator, doubled quotes
// and line ends) one record at a time from text that arrives in pieces, so
// that a file of any size is read in little memory. Accepts CRLF, LF or CR
// line ends and a final line without one. A quote inside an unquoted field
// is kept as a character. Spreadsheets set to a decimal comma separate
// fields with ';'.
class CsvParser {
 public:
  explicit CsvParser(char separator = ',') : separator_(separator) {}
  // Give the next piece of the text; an empty piece is the end.
  void feed(std::string_view piece);
  // The next whole record, reusing the record's storage; false when the
  // pieces given so far hold no more.
  bool next(CsvRecord& record);
  // After the end: the line on which a quoted field began that the text
  // never closed, or 0.
  int unclosed_quote_line() const { return unclosed_ ? quote_line_ : 0; }

 private:
  bool scan(CsvRecord& record);
  char separator_;
  std::string pending_;  // the text not yet taken into records
  std::size_t at_ = 0;
  bool ended_ = false;
  // The record being read, kept between pieces.
  std::string field_;
  std::vector<std::string> fields_;
  bool quoted_ = false;
  bool was_quoted_ = false;
  bool started_ = false;
  int line_ = 1;
  int record_line_ = 1;
  int quote_line_ = 0;
  bool unclosed_ = false;
};

// Splits a whole CSV text into records, as CsvParser does.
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
