/*
 * Turns CSV text into records with a small state machine that keeps its place between pieces. feed
 * adds text and next takes records out of it; false from next means that more text is needed or,
 * after the empty piece, that the text is used up. read_csv runs both for a text already in
 * memory. The field helpers at the end compare and fetch fields with the blanks around them
 * ignored.
 */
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

void CsvParser::feed(std::string_view piece) {
  if (piece.empty()) {
    ended_ = true;
    return;
  }
  // Drops only the text already taken, so a character that next left waiting, such as a quote at
  // the end of the last piece, now stands directly before the new ones.
  pending_.erase(0, at_);
  at_ = 0;
  pending_.append(piece);
}

bool CsvParser::next(CsvRecord& record) {
  return scan(record);
}

// Takes characters until a record ends. A CR at the end of a piece waits
// for the next one, which may bring its LF.
bool CsvParser::scan(CsvRecord& record) {
  const auto end_record = [&] {
    fields_.push_back(std::move(field_));
    field_.clear();
    record.line = record_line_;
    record.fields.swap(fields_);
    fields_.clear();
    was_quoted_ = false;
    started_ = false;
    ++line_;
    record_line_ = line_;
    return true;
  };
  while (at_ < pending_.size()) {
    const char c = pending_[at_];
    const bool last = at_ + 1 == pending_.size();
    // A quote may be the first of a doubled pair, which only the next character tells. Nothing is
    // consumed here, so the next call looks at the same character again.
    if ((c == '"' || c == '\r') && last && !ended_) return false;  // wait for what follows
    const char after = last ? '\0' : pending_[at_ + 1];
    ++at_;
    if (quoted_) {
      if (c == '"' && after == '"') {
        field_ += '"';
        ++at_;
      } else if (c == '"') {
        quoted_ = false;
      } else {
        // A CRLF inside quotes counts as one line: the CR is passed over and its LF counts.
        if (c == '\n' || (c == '\r' && after != '\n')) ++line_;
        field_ += c;
      }
      continue;
    }
    started_ = true;
    if (c == '"' && field_.empty() && !was_quoted_) {
      quoted_ = was_quoted_ = true;
      quote_line_ = line_;
    } else if (c == separator_) {
      fields_.push_back(std::move(field_));
      field_.clear();
      was_quoted_ = false;
    } else if (c == '\r' || c == '\n') {
      if (c == '\r' && after == '\n') ++at_;
      return end_record();
    } else {
      field_ += c;
    }
  }
  // started_ is false right after a line end, so "a" with a line end gives one record and not a
  // second, empty one. An unclosed quote still gives a record, with the rest of the text in its
  // last field.
  if (ended_ && (started_ || quoted_)) {
    unclosed_ = quoted_;
    quoted_ = false;
    return end_record();
  }
  return false;
}

std::vector<CsvRecord> read_csv(const std::string& text, char separator) {
  CsvParser parser(separator);
  parser.feed(text);
  parser.feed({});
  std::vector<CsvRecord> records;
  CsvRecord record;
  while (parser.next(record)) records.push_back(record);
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
