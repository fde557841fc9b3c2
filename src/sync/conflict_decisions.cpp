/*
 * Holds the run's list of sync conflicts and carries out the decisions on them. load_conflicts
 * fills app.sync from the conflicts file, and decide puts the chosen value into the gradebook,
 * notes the choice and names an undo step for it. s.decisions runs parallel to s.entries by index,
 * so entries are not removed or reordered once loaded; a decided one stays in the file with its
 * decision until the next load, which lets undo open it again. s.written is the copy of the
 * decisions the file last received, and write_file compares the two to see whether it has work.
 */
#include "sync/conflict_decisions.h"

#include <cstring>
#include <string>

#include "app.h"
#include "averaging/averaging_settings.h"
#include "averaging/averaging_state.h"
#include "averaging/class_options_state.h"
#include "grid/class_opening.h"
#include "grid/grid_drawing.h"
#include "screen/message_line.h"
#include "screen/screen_state.h"
#include "storage/change_detector.h"
#include "storage/class_files.h"
#include "storage/data_directory.h"
#include "storage/options_file.h"
#include "storage/storage_state.h"
#include "sync/class_fields.h"
#include "sync/conflict_text.h"
#include "sync/settings_merge.h"
#include "sync/student_slots.h"
#include "sync/sync_state.h"
#include "undo/field_text.h"
#include "undo/step_recorder.h"
#include "utilities/insert_delete.h"

namespace syncing {

namespace {

constexpr std::size_t MESSAGE_WIDTH = 44;
constexpr int MESSAGE_COLUMN = 4;
constexpr const char* NOT_WRITTEN = "CONFLICTS FILE NOT WRITTEN: ASKED AGAIN";
constexpr const char* IGNORED = "SYNC CONFLICTS IGNORED: ";
constexpr const char* NOT_FOUND = " IS NOT IN THE CLASS NOW";
constexpr const char* NO_SUCH_CATEGORY = "THE CATEGORY IS NOT IN THE OPTIONS NOW";
constexpr const char* DELETED = "deleted";

// Looks at columns 4 to 47 of the top row, the width a message here is cut to; one character other
// than a space there counts as a message in use.
bool message_line_free(const App& app) {
  for (int c = MESSAGE_COLUMN; c < MESSAGE_COLUMN + static_cast<int>(MESSAGE_WIDTH); ++c) {
    if (app.screen.buffer.cells[0][c].ch != ' ') return false;
  }
  return true;
}

void show(App& app, std::string text) {
  screen::show_message(app, text.substr(0, MESSAGE_WIDTH).c_str());
}

// "SYNC CONFLICTS: 3 CELLS. CTRL-R SHOWS THEM".
std::string announcement(const std::vector<ConflictEntry>& entries) {
  // One entry that is not a grade turns the noun from CELLS to FIELDS for the whole count.
  bool cells = true;
  for (const ConflictEntry& e : entries) cells = cells && e.conflict.field.starts_with("grade ");
  const std::size_t n = entries.size();
  const std::string count = std::to_string(n);
  const std::string noun = cells ? (n == 1 ? "CELL" : "CELLS") : (n == 1 ? "FIELD" : "FIELDS");
  std::string text = "SYNC CONFLICTS: " + count + " " + noun + ". CTRL-R SHOWS THEM";
  // The noun goes when the text is too wide: "12 FIELDS" makes 44 characters and fits, "100
  // FIELDS" makes 45 and leaves just the number.
  if (text.size() > MESSAGE_WIDTH) text = "SYNC CONFLICTS: " + count + ". CTRL-R SHOWS THEM";
  return text;
}

// The entries with this run's decisions.
std::vector<ConflictEntry> decided_entries(const SyncState& s) {
  // Entries from MAX_DECIDED on have no byte in s.decisions and keep the decision they were loaded
  // with, which is open.
  std::vector<ConflictEntry> entries = s.entries;
  for (std::size_t i = 0; i < entries.size() && i < MAX_DECIDED; ++i) {
    entries[i].decision = static_cast<Decision>(s.decisions[i]);
  }
  return entries;
}

// The file follows the decisions; false when it could not be written.
bool write_file(App& app) {
  SyncState& s = app.sync;
  // With damage set the file on disk could not be read, so it is left as it is rather than
  // replaced by an empty list. Equal decisions mean the file is already up to date. Both count as
  // success.
  if (!s.damage.empty() || std::memcmp(s.decisions, s.written, sizeof s.written) == 0) return true;
  if (write_conflicts(app.data, decided_entries(s)) != storage::DataDirectory::WriteResult::ok) {
    return false;
  }
  // Updated only after a successful write, so that after a failure the next call still sees a
  // difference and tries again.
  std::memcpy(s.written, s.decisions, sizeof s.written);
  return true;
}

// The class a conflict's file belongs to, or 0.
int class_of(const Conflict& c) {
  // The number starts after the six characters of "class.", and atoi stops at the next dot:
  // "class.2.options" gives 2, "clsdir" and "diskeq" give 0.
  if (!c.file.starts_with("class.")) return 0;
  return std::atoi(c.file.c_str() + 6);
}

// Where the current record holds the conflict's student, or 0.
int locate_student(const App& app, const Conflict& c) {
  const storage::StorageState& st = app.storage;
  // An identity decides alone: when no slot has it the answer is 0, even if a student of the same
  // name is there, since that may be somebody else.
  if (!c.student_id.empty()) {
    for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
      if (c.student_id == text_of(st.identities.students[s], sizeof st.identities.students[s])) {
        return s;
      }
    }
    return 0;
  }
  const auto named = [&](int s) {
    return c.student == text_of(st.record.names[s], sizeof st.record.names[s]);
  };
  int found = 0;
  int count = 0;
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    if (named(s)) {
      found = s;
      ++count;
    }
  }
  // A name held by one slot is enough, wherever the student has moved. With namesakes in slots 4
  // and 9, a conflict recorded at slot 9 finds 9, and one recorded at slot 7 finds nobody, so that
  // no value goes to the wrong student.
  if (count == 1) return found;
  return c.slot >= 1 && named(c.slot) ? c.slot : 0;
}

// Sets a field of a layout to a value as a conflict records it.
void set_field(std::uint8_t* layout, const Field& f, const std::string& value) {
  std::uint8_t* at = layout + f.offset;
  // The field is zeroed first so nothing of a longer old text remains, and at most size - 1 bytes
  // are copied, which leaves a closing zero.
  if (f.kind == FieldKind::text) {
    std::memset(at, 0, f.size);
    std::memcpy(at, value.data(), std::min(value.size(), f.size - 1));
    return;
  }
  if (f.size == 1) {
    *at = static_cast<std::uint8_t>(std::atoi(value.c_str()));
    return;
  }
  Le16 word;
  word.set(static_cast<std::int16_t>(std::atoi(value.c_str())));
  std::memcpy(at, &word, sizeof word);
}

// The result points into the list passed in, so that list must outlive its use; null when no field
// has the key.
const Field* field_named(const std::vector<Field>& fields, const std::string& key) {
  for (const Field& f : fields) {
    if (f.key == key) return &f;
  }
  return nullptr;
}

// Puts the value into the current class's record or identities.
bool apply_to_class(App& app, const Conflict& c, const std::string& value) {
  storage::StorageState& st = app.storage;
  if (c.slot != 0) {
    // The student is looked up afresh, because slots may have shifted since the conflict was
    // recorded.
    const int s = locate_student(app, c);
    if (s == 0) {
      show(app, undo::upper(shown_text(c.student)) + NOT_FOUND);
      return false;
    }
    // The merge keeps a student whom one side deleted, so only the value "deleted" needs work
    // here; the other value leaves the class as it is.
    if (c.field == "student") {
      if (value == DELETED) utilities::remove_student(app, s);
      return true;
    }
    // A withdrawal is kept with the class's options.
    averaging::GradingOptions options = app.class_options.options;
    // The student's data is gathered from record, identities and withdrawals into one slot,
    // changed there and put back, so one field table serves all three. The withdrawals are those
    // of the local copy of the options.
    StudentSlot slot = slot_of(st.record, st.identities, options.withdrawn, s);
    if (const Field* f = field_named(student_fields(), c.field)) {
      set_field(reinterpret_cast<std::uint8_t*>(&slot), *f, value);
    }
    put_slot(st.record, st.identities, options.withdrawn, s, slot);
    app.changes.mark(st.record);
    app.changes.mark(st.identities.students[s]);
    // Only a changed withdrawal makes the copy differ; then the options go through
    // set_class_options, whose failure is the failure of the whole change.
    return options == app.class_options.options || grid::set_class_options(app, options);
  }
  if (const Field* f = field_named(record_fields(), c.field)) {
    set_field(reinterpret_cast<std::uint8_t*>(&st.record), *f, value);
  } else if (const Field* id = field_named(identity_fields(), c.field)) {
    set_field(reinterpret_cast<std::uint8_t*>(&st.identities), *id, value);
  }
  // The class name lives in the class list too, the tables in their
  // working copies.
  std::memcpy(st.directory.entry(st.current_class), st.record.names[0], sizeof st.record.names[0]);
  for (int i = 0; i < storage::EQUIVALENTS_COUNT; ++i) {
    st.equivalents.class_letter_to_percent.values[i] = st.record.class_letter_to_percent[i];
    st.equivalents.class_percent_to_letter.values[i] = st.record.class_percent_to_letter[i];
  }
  app.changes.mark(st.record);
  app.changes.mark(st.identities);
  app.changes.mark(st.directory.entry(st.current_class), sizeof st.record.names[0]);
  app.changes.mark(st.equivalents);
  return true;
}

// The value into whatever file the conflict is of; the class is current.
bool apply(App& app, const Conflict& c, const std::string& value) {
  storage::StorageState& st = app.storage;
  if (c.file == storage::CLASS_DIRECTORY_FILE) {
    // "class name 3" gives 3. A number outside the class list changes nothing and still counts as
    // applied, so the conflict can be closed.
    const int n = std::atoi(c.field.c_str() + std::strlen("class name "));
    if (n < 1 || n > storage::MAX_CLASSES) return true;
    set_field(reinterpret_cast<std::uint8_t*>(st.directory.entry(n)),
              {0, sizeof st.directory.entries[0], FieldKind::text, {}, {}}, value);
    app.changes.mark(st.directory.entry(n), sizeof st.directory.entries[0]);
    // The current class also carries its name in names[0] of its record; both must agree, or the
    // two files would name the class differently.
    if (n == st.current_class) {
      std::memcpy(st.record.names[0], st.directory.entry(n), sizeof st.record.names[0]);
      app.changes.mark(st.record.names[0]);
    }
    return true;
  }
  if (c.file == storage::DISK_EQUIVALENTS_FILE) {
    const int w = std::atoi(c.field.c_str() + std::strlen("word "));
    // The equivalents are addressed as a row of 16-bit words, so "word 27" is words[27]; the check
    // below keeps the index inside the struct.
    auto* words = reinterpret_cast<Le16*>(&st.equivalents);
    if (w < 0 || w >= static_cast<int>(sizeof st.equivalents / sizeof(Le16))) return true;
    words[w].set(static_cast<std::int16_t>(std::atoi(value.c_str())));
    app.changes.mark(words[w]);
    // Averaging works from its own copy of the mode, so it is read again whichever word was
    // changed.
    app.averaging.mode = st.equivalents.saved_averaging_mode().get();
    app.changes.mark_whole(storage::StatePart::averaging_settings);
    return true;
  }
  if (c.file.ends_with(".options")) {
    // Works on a new set of options, so the class keeps its present ones when the conflict's
    // category has gone.
    const auto options = with_option(app.class_options.options, c.field, value);
    if (!options) {
      show(app, NO_SUCH_CATEGORY);
      return false;
    }
    return grid::set_class_options(app, *options);
  }
  return apply_to_class(app, c, value);
}

}  // namespace

void load_conflicts(App& app) {
  SyncState& s = app.sync;
  s = {};
  ConflictsReading reading = read_conflicts(app.data);
  if (reading.problem) {
    // A remembered problem also stops write_file for the rest of the run.
    s.damage = *reading.problem;
    if (message_line_free(app)) show(app, IGNORED + s.damage);
    return;
  }
  const std::size_t listed = reading.entries.size();
  std::erase_if(reading.entries,
                [](const ConflictEntry& e) { return e.decision != Decision::open; });
  // What an earlier run decided is done with.
  if (reading.entries.size() != listed) write_conflicts(app.data, reading.entries);
  s.entries = std::move(reading.entries);
  if (!s.entries.empty() && message_line_free(app)) {
    s.start_message = announcement(s.entries);
    show(app, s.start_message);
  }
}

std::vector<std::size_t> open_conflicts(const App& app) {
  // Entries beyond MAX_DECIDED are not offered, as there is no byte to hold their decision; they
  // stay open in the file.
  std::vector<std::size_t> open;
  const SyncState& s = app.sync;
  for (std::size_t i = 0; i < s.entries.size() && i < MAX_DECIDED; ++i) {
    if (s.decisions[i] == static_cast<std::uint8_t>(Decision::open)) open.push_back(i);
  }
  return open;
}

// The index must come from open_conflicts, since it is used unchecked in both entries and
// decisions. The order matters: the class is switched and the value applied first, and only then
// is the decision noted, so that each early return leaves the conflict open.
bool decide(App& app, std::size_t i, bool take_other) {
  SyncState& s = app.sync;
  const Conflict c = s.entries[i].conflict;
  const std::string& value = take_other ? c.there : c.here;
  // Keeping this machine's value changes nothing in the files, but for a
  // student this machine deleted.
  const bool changes = take_other ? c.field != "student" || value == DELETED
                                  : c.field == "student" && value == DELETED;
  // Each decision is its own step.
  undo::close_step(app);
  const int n = class_of(c);
  if (changes && n != 0 && n != app.storage.current_class) {
    // The class now open is saved before the other replaces it in memory; if either step fails,
    // nothing has been decided.
    if (grid::save_class(app) != 0 || !grid::open_class(app, n)) return false;
    // The decision is a step of the class it is made in.
    undo::start_tracking(app);
  }
  if (changes && !apply(app, c, value)) return false;
  s.decisions[i] = static_cast<std::uint8_t>(take_other ? Decision::other : Decision::kept);
  app.changes.mark(storage::StatePart::sync_decisions, i, 1);
  const std::string here = shown_value(c, c.here);
  const std::string there = shown_value(c, c.there);
  const std::string who = shown_text(c.student);
  // The place is put in front only where the class alone does not tell it: a field of class.2
  // keeps its plain label, one of class.2.options begins "class 2 options".
  const std::string label =
      place_of(c) == "class " + std::to_string(n) || n == 0 ? c.label : place_of(c) + " " + c.label;
  // The message line's form of a changed field: "WARD, BO #1 75 -> 70".
  const std::string field =
      c.field.starts_with("grade ") ? c.label.substr(0, c.label.find(' ')) : c.label;
  // For a grade with 75 here and 70 there, taking the other gives "#1 QUIZ sync conflict: took the
  // other machine's 70 for 75" and keeping ends the short form with "KEPT 75".
  undo::name_step(app,
                  label + " sync conflict: " +
                      (take_other ? "took the other machine's " + there + " for " + here
                                  : "kept this machine's " + here + ", not " + there),
                  c.student.empty() ? "" : who,
                  (c.student.empty() ? "" : undo::upper(who) + " ") + field + " " +
                      (take_other ? here + " -> " + there : "KEPT " + here));
  if (changes) {
    grid::redraw_grid_screen(app);
    averaging::show_averaging_status(app);
  }
  // The decision stands in memory even when the file could not be written, so this still returns
  // true.
  if (!write_file(app)) show(app, NOT_WRITTEN);
  return true;
}

const std::size_t DECISIONS_IMAGE_SIZE = MAX_DECIDED;

// The caller's buffer must hold DECISIONS_IMAGE_SIZE bytes, one for each entry that can be
// decided.
void read_decisions(const App& app, std::uint8_t* out) {
  std::memcpy(out, app.sync.decisions, MAX_DECIDED);
}

const void* live_decisions(const App& app) {
  return app.sync.decisions;
}

// The input is a whole image, not just the changed piece, so the same offset serves both sides of
// the copy; the span is cut to the array first.
void write_decisions(App& app, const std::uint8_t* in, storage::Span span) {
  const storage::Span within = span.within(MAX_DECIDED);
  std::memcpy(app.sync.decisions + within.begin, in + within.begin, within.end - within.begin);
  app.changes.mark(storage::StatePart::sync_decisions, within.begin, within.end - within.begin);
  write_file(app);
}

}  // namespace syncing
