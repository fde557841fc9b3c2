/*
 * Turns the text of an identities file into the slots of a class and back, and ties this to
 * loading and saving the class. Loading clears the old identities, parses the text, and then
 * matches identities to the names in the class record, so the record has to be loaded first.
 * Saving builds the whole text again and compares it with the text last read or written, which is
 * how any change is noticed, a changed student name included. A damage note left by loading blocks
 * later saves of that class.
 */
#include "storage/identities_file.h"

#include <cstdint>
#include <cstring>

#include "platform/cp437.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "storage/storage_state.h"

namespace storage {

namespace {

constexpr const char* IDENTITIES_SUFFIX = ".ids";
constexpr const char* IDS_IGNORED = "IDS IGNORED: ";
constexpr const char* LINE = " LINE ";
// Far more than the file of any class; a longer file is not one.
constexpr std::size_t MAX_IDENTITIES_FILE = 256 * 1024;

// UTF-8 without control characters; a tab only where allowed.
bool clean_text(std::string_view text, bool tab_allowed) {
  std::size_t at = 0;
  while (at < text.size()) {
    const platform::Utf8Char c = platform::read_utf8_char(text.substr(at));
    if (!c.code_point) return false;
    const char32_t cp = *c.code_point;
    if ((cp < 0x20 && !(cp == '\t' && tab_allowed)) || (cp >= 0x7F && cp < 0xA0)) return false;
    at += c.length;
  }
  return true;
}

bool any_identity(const ClassIdentities& identities) {
  if (has_identity(identities.class_id)) return true;
  for (int s = 1; s <= MAX_STUDENTS; ++s) {
    if (has_identity(identities.students[s])) return true;
  }
  for (int a = 1; a <= MAX_ASSIGNMENTS; ++a) {
    if (has_identity(identities.assignments[a])) return true;
  }
  return false;
}

}  // namespace

bool set_identity(Identity& identity, const std::string& text) {
  // Cleared first, so a shorter text leaves no bytes of the old identity behind it, and a text
  // that is too long leaves the slot empty.
  std::memset(identity, 0, sizeof identity);
  if (text.size() > MAX_IDENTITY_LENGTH) return false;
  std::memcpy(identity, text.data(), text.size());
  return true;
}

std::string identities_file_name(int class_number) {
  char name[16];
  class_file_name(class_number, name);
  return name + std::string(IDENTITIES_SUFFIX);
}

std::string recorded_name(const char* name, std::size_t size) {
  std::string out;
  // Stops at the first zero byte or at size, so a name that fills its slot needs no zero at its
  // end.
  for (std::size_t i = 0; i < size && name[i] != '\0'; ++i) {
    platform::append_utf8(out, platform::cp437_to_unicode(static_cast<std::uint8_t>(name[i])));
  }
  return out;
}

IdentitiesReading parse_identities(std::string_view text) {
  IdentitiesReading reading;
  const auto fail = [&](int line, std::string why) {
    // Drops what earlier lines gave, so a damaged file yields its line and problem but no part of
    // its identities.
    reading = {};
    reading.line = line;
    reading.problem = "line " + std::to_string(line) + ": " + std::move(why);
    return reading;
  };
  std::size_t at = 0;
  for (int line = 1; at < text.size() || line <= IDENTITY_LINES; ++line) {
    if (at >= text.size()) return fail(line, "the file ends before its last assignment line");
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view content = text.substr(at, end - at);
    at = end + 1;
    const bool student = line >= 2 && line <= 1 + MAX_STUDENTS;
    // Lines after the fixed ones are kept as they are, with only their characters checked, so that
    // a save can write them back unchanged.
    if (line > IDENTITY_LINES) {
      if (!clean_text(content, true)) return fail(line, "a control character or a byte not UTF-8");
      reading.context.emplace_back(content);
      continue;
    }
    if (!clean_text(content, student)) return fail(line, "a control character or a byte not UTF-8");
    std::string_view id = content;
    if (student) {
      const std::size_t tab = content.find('\t');
      // An empty line is a slot without identity; any other student line needs the tab, even when
      // the name after it is empty.
      if (tab == std::string_view::npos && !content.empty()) {
        return fail(line, "a student's line holds no tab before the name");
      }
      if (tab != std::string_view::npos) {
        id = content.substr(0, tab);
        const std::string_view name = content.substr(tab + 1);
        if (name.find('\t') != std::string_view::npos) return fail(line, "more than one tab");
        if (id.empty()) return fail(line, "a name without an identity");
        reading.recorded_names[line - 1] = name;
      }
    }
    if (id.size() > MAX_IDENTITY_LENGTH) {
      return fail(line,
                  "an identity longer than " + std::to_string(MAX_IDENTITY_LENGTH) + " bytes");
    }
    Identity* slot = line == 1 ? &reading.identities.class_id
                     : student ? &reading.identities.students[line - 1]
                               : &reading.identities.assignments[line - 1 - MAX_STUDENTS];
    set_identity(*slot, std::string(id));
  }
  return reading;
}

std::string identities_text(const ClassIdentities& identities, const ClassRecord& record,
                            const std::vector<std::string>& context) {
  std::string text = std::string(identities.class_id) + "\n";
  for (int s = 1; s <= MAX_STUDENTS; ++s) {
    // The name comes from the record as it is now, not from the file read earlier. A slot without
    // identity gets an empty line and its name is left out, which keeps the line numbers fixed.
    if (has_identity(identities.students[s])) {
      text += std::string(identities.students[s]) + "\t" +
              recorded_name(record.names[s], sizeof record.names[s]);
    }
    text += "\n";
  }
  for (int a = 1; a <= MAX_ASSIGNMENTS; ++a) text += std::string(identities.assignments[a]) + "\n";
  for (const std::string& line : context) text += line + "\n";
  return text;
}

bool match_identities_to_names(ClassIdentities& identities, const ClassRecord& record,
                               const std::string (&recorded_names)[MAX_STUDENTS + 1]) {
  std::string names[MAX_STUDENTS + 1];
  bool moved = false;
  for (int s = 1; s <= MAX_STUDENTS; ++s) {
    names[s] = recorded_name(record.names[s], sizeof record.names[s]);
    // Only slots with an identity count here: a renamed student without one gives no reason to
    // match again.
    if (has_identity(identities.students[s]) && names[s] != recorded_names[s]) moved = true;
  }
  if (!moved) return false;
  // The loop overwrites identities slot by slot, while later slots still have to search the lines
  // as they were read.
  const ClassIdentities recorded = identities;
  for (int s = 1; s <= MAX_STUDENTS; ++s) {
    int lines = 0;
    int slots = 0;
    int from = 0;
    for (int t = 1; t <= MAX_STUDENTS && !names[s].empty(); ++t) {
      if (has_identity(recorded.students[t]) && recorded_names[t] == names[s]) {
        ++lines;
        from = t;
      }
      if (names[t] == names[s]) ++slots;
    }
    std::memset(identities.students[s], 0, sizeof(Identity));
    if (lines == 1 && slots == 1) {
      std::memcpy(identities.students[s], recorded.students[from], sizeof(Identity));
    }
  }
  return true;
}

std::string identities_damage_message(int class_number, int line) {
  std::string text = IDS_IGNORED + identities_file_name(class_number);
  if (line > 0) text += LINE + std::to_string(line);
  return text;
}

std::string load_class_identities(ClassFiles files) {
  StorageState& st = files.state;
  IdentitiesFile& file = st.identities_file;
  st.identities = {};
  files.changes.mark(st.identities);
  file = {};
  const std::string name = identities_file_name(st.current_class);
  std::string text;
  // One byte more than the limit is asked for, so that a file over the limit can be told from one
  // exactly at it.
  const DataDirectory::ReadResult read = files.data.read_whole(name, text, MAX_IDENTITIES_FILE + 1);
  // A file that cannot be opened counts as a class without identities: no damage is noted and a
  // later save may create it.
  if (read.status == DataDirectory::ReadStatus::cannot_open) return {};
  file.file_exists = true;
  int line = 0;
  if (read.status != DataDirectory::ReadStatus::ok) {
    file.damage = name + ": " + std::strerror(read.error);
  } else if (text.size() > MAX_IDENTITIES_FILE) {
    file.damage = name + ": longer than an identities file";
  } else {
    IdentitiesReading reading = parse_identities(text);
    line = reading.line;
    if (reading.problem) {
      file.damage = name + " " + *reading.problem;
    } else {
      st.identities = reading.identities;
      file.context = std::move(reading.context);
      // The text is kept as read, before the matching below. If that moves an identity, the text
      // built at the next save differs and is written.
      file.loaded_text = std::move(text);
      match_identities_to_names(st.identities, st.record, reading.recorded_names);
    }
  }
  files.changes.mark(st.identities);
  if (file.damage.empty()) return {};
  return identities_damage_message(st.current_class, line);
}

DataDirectory::WriteResult save_class_identities(ClassFiles files) {
  StorageState& st = files.state;
  IdentitiesFile& file = st.identities_file;
  // Reports ok although nothing is written, so a damaged identities file does not make saving the
  // class fail.
  if (!file.damage.empty()) return DataDirectory::WriteResult::ok;
  // Applies only while no file exists. When the last identity is removed from an existing file, it
  // is rewritten with empty lines rather than deleted.
  if (!file.file_exists && !any_identity(st.identities) && file.context.empty()) {
    return DataDirectory::WriteResult::ok;
  }
  const std::string text = identities_text(st.identities, st.record, file.context);
  if (file.file_exists && text == file.loaded_text) return DataDirectory::WriteResult::ok;
  const DataDirectory::WriteResult result =
      files.data.write_whole(identities_file_name(st.current_class), text.data(), text.size());
  // After a failed write the old text stays, so the next save sees the difference and tries again.
  if (result == DataDirectory::WriteResult::ok) {
    file.file_exists = true;
    file.loaded_text = text;
  }
  return result;
}

}  // namespace storage
