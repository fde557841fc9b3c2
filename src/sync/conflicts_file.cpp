/*
 * Writes the list of conflicts as text and reads it back: a first line that names the format, then
 * one line for each conflict with ten fields split by tabs. Control bytes and backslashes are
 * escaped on writing, so a tab or line end in the text always separates. Reading is strict and all
 * or nothing, with the first fault reported by its line. add_conflicts joins the findings of a new
 * merge to a list already held, and read_conflicts and write_conflicts move the text to and from
 * the data directory.
 */
#include "sync/conflicts_file.h"

#include <cstdint>
#include <cstring>

#include "platform/cp437.h"
#include "storage/class_record.h"

namespace syncing {

namespace {

constexpr const char* FIRST_LINE = "korva sync conflicts 1";
constexpr int FIELDS = 10;
constexpr char SEPARATOR = '\t';
// Far more than the conflicts of twenty full classes.
constexpr std::size_t MAX_CONFLICTS_FILE = 64 * 1024 * 1024;
// Indexed by the value of Decision in both directions, so the order must follow the enum.
constexpr const char* DECISIONS[] = {"open", "other", "this"};

void append_escaped(std::string& out, std::uint8_t byte) {
  constexpr const char* DIGITS = "0123456789abcdef";
  out += "\\x";
  out += DIGITS[byte >> 4];
  out += DIGITS[byte & 15];
}

// Code page 437 bytes as the characters they show; control bytes and the
// backslash escaped.
std::string encode_cp437(std::string_view bytes) {
  std::string out;
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Escaping tab and line end keeps a value from breaking its line apart, and escaping the
    // backslash keeps a typed "\x" from being read as an escape.
    if (byte < 0x20 || byte == 0x7F || byte == '\\') {
      append_escaped(out, byte);
    } else {
      platform::append_utf8(out, platform::cp437_to_unicode(byte));
    }
  }
  return out;
}

// UTF-8 text (an identity) with control bytes and the backslash escaped.
std::string encode_utf8(std::string_view text) {
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    // Bytes of 0x80 and above pass through unchanged, so characters of several bytes stay whole.
    if (byte < 0x20 || byte == 0x7F || byte == '\\') {
      append_escaped(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

// Capitals are refused, as append_escaped writes small letters only.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The escapes read back; with cp437, each other character as its code page
// 437 byte. Nothing when the text is not of that form.
std::optional<std::string> decode(std::string_view text, bool cp437) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '\\') {
      // An escape takes four characters, so one cut short by the end of the field is refused
      // before its digits are read.
      if (at + 3 >= text.size() || text[at + 1] != 'x' || hex_digit(text[at + 2]) < 0 ||
          hex_digit(text[at + 3]) < 0) {
        return std::nullopt;
      }
      // "\x5c" gives 5 * 16 + 12 = 92, the backslash.
      out += static_cast<char>(hex_digit(text[at + 2]) * 16 + hex_digit(text[at + 3]));
      at += 4;
      continue;
    }
    const platform::Utf8Char c = platform::read_utf8_char(text.substr(at));
    if (!c.code_point || *c.code_point < 0x20 || *c.code_point == 0x7F) return std::nullopt;
    // Below 0x7F both encodings agree, so only higher characters need the table.
    if (!cp437 || *c.code_point < 0x7F) {
      out += text.substr(at, c.length);
    } else {
      // A low glyph stands for its control byte only when escaped.
      const std::optional<std::uint8_t> byte = platform::unicode_to_cp437(*c.code_point);
      if (!byte) return std::nullopt;
      out += static_cast<char>(*byte);
    }
    at += c.length;
  }
  return out;
}

// Empty parts are kept, so a blank value still holds its place: "a", two tabs and "b" give three
// parts. The parts are views into the line and last no longer than its text.
std::vector<std::string_view> split(std::string_view line) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = line.find(SEPARATOR);
    parts.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return parts;
    line.remove_prefix(end + 1);
  }
}

}  // namespace

std::string conflicts_text(const std::vector<ConflictEntry>& entries) {
  std::string text = std::string(FIRST_LINE) + "\n";
  for (const ConflictEntry& e : entries) {
    const Conflict& c = e.conflict;
    // The order is the file's format: parse_conflicts finds each field by its position, so a
    // change here needs the same change there. The last three go out as code page 437 even for an
    // identity in UTF-8, byte by byte, and are read back the same way.
    const std::string fields[FIELDS] = {DECISIONS[static_cast<int>(e.decision)],
                                        encode_utf8(c.file),
                                        encode_utf8(c.field),
                                        encode_cp437(c.label),
                                        encode_cp437(c.student),
                                        encode_utf8(c.student_id),
                                        std::to_string(c.slot),
                                        encode_cp437(c.base),
                                        encode_cp437(c.here),
                                        encode_cp437(c.there)};
    for (int i = 0; i < FIELDS; ++i) {
      if (i > 0) text += SEPARATOR;
      text += fields[i];
    }
    text += '\n';
  }
  return text;
}

ConflictsReading parse_conflicts(std::string_view text) {
  ConflictsReading reading;
  int line_number = 0;
  // Drops the entries read so far, so a caller never gets part of a list along with a problem.
  const auto fail = [&](const std::string& why) {
    reading.entries.clear();
    reading.problem = "line " + std::to_string(line_number) + ": " + why;
    return reading;
  };
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return fail("the last line has no line end");
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line_number == 1) {
      if (line != FIRST_LINE) return fail("not a conflicts file of this version");
      continue;
    }
    const std::vector<std::string_view> parts = split(line);
    if (parts.size() != FIELDS) return fail("not ten fields split by tabs");
    ConflictEntry entry;
    int decision = 0;
    while (decision < 3 && parts[0] != DECISIONS[decision]) ++decision;
    if (decision == 3) return fail("no decision 'open', 'other' or 'this'");
    entry.decision = static_cast<Decision>(decision);
    const std::string_view slot = parts[6];
    // At most two digits are let through, so the conversions to int cannot throw; 48 passes and 49
    // does not.
    if (slot.empty() || slot.size() > 2 || slot.find_first_not_of("0123456789") != slot.npos ||
        std::stoi(std::string(slot)) > storage::MAX_STUDENTS) {
      return fail("the slot is not 0 to 48");
    }
    entry.conflict.slot = std::stoi(std::string(slot));
    // texts[i - 1] belongs to parts[i], the decision having no text; the null stands at the slot,
    // which is read above.
    std::string* const texts[] = {
        &entry.conflict.file,    &entry.conflict.field,      &entry.conflict.label,
        &entry.conflict.student, &entry.conflict.student_id, nullptr,
        &entry.conflict.base,    &entry.conflict.here,       &entry.conflict.there};
    for (int i = 1; i < FIELDS; ++i) {
      if (texts[i - 1] == nullptr) continue;
      // Label, student and the three values; this must match the encoder chosen for each field in
      // conflicts_text.
      const bool cp437 = i == 3 || i == 4 || i >= 7;
      const std::optional<std::string> decoded = decode(parts[i], cp437);
      if (!decoded) return fail("a character that is not written as this file writes it");
      *texts[i - 1] = *decoded;
    }
    if (entry.conflict.file.empty() || entry.conflict.field.empty()) {
      return fail("a conflict without its file or field");
    }
    reading.entries.push_back(std::move(entry));
  }
  // Only an empty text gets here without a line. A file with just its first line is a valid list
  // of no conflicts.
  if (line_number == 0) return fail("empty file");
  return reading;
}

bool same_field(const Conflict& a, const Conflict& b) {
  if (a.file != b.file || a.field != b.field) return false;
  // If either side has an identity the identities decide, so a conflict with one never matches a
  // conflict without. Slot, label and values do not count, as they may change between syncs.
  if (!a.student_id.empty() || !b.student_id.empty()) return a.student_id == b.student_id;
  return a.student == b.student;
}

void add_conflicts(std::vector<ConflictEntry>& entries, const std::vector<Conflict>& found) {
  for (const Conflict& c : found) {
    bool replaced = false;
    for (ConflictEntry& e : entries) {
      if (same_field(e.conflict, c)) {
        // The newer finding takes the older one's place in the list and is open again, even if the
        // older was decided, because its values may differ.
        e = {c, Decision::open};
        replaced = true;
        break;
      }
    }
    if (!replaced) entries.push_back({c, Decision::open});
  }
}

ConflictsReading read_conflicts(storage::DataDirectory& data, const std::string& name) {
  std::string text;
  // Asks for one byte more than allowed, so that a file over the limit can be told from one that
  // just reaches it.
  const storage::DataDirectory::ReadResult read =
      data.read_whole(name, text, MAX_CONFLICTS_FILE + 1);
  // A file that cannot be opened counts as no conflicts and no problem; other read errors are
  // reported.
  if (read.status == storage::DataDirectory::ReadStatus::cannot_open) return {};
  ConflictsReading reading;
  if (read.status != storage::DataDirectory::ReadStatus::ok) {
    reading.problem = name + ": " + std::strerror(read.error);
  } else if (text.size() > MAX_CONFLICTS_FILE) {
    reading.problem = name + ": longer than a conflicts file";
  } else {
    reading = parse_conflicts(text);
    if (reading.problem) reading.problem = name + " " + *reading.problem;
  }
  return reading;
}

storage::DataDirectory::WriteResult write_conflicts(storage::DataDirectory& data,
                                                    const std::vector<ConflictEntry>& entries,
                                                    const std::string& name) {
  const std::string text = conflicts_text(entries);
  return data.write_whole(name, text.data(), text.size());
}

}  // namespace syncing
