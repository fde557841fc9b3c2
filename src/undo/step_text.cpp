#include "undo/step_text.h"

#include <algorithm>

#include "app.h"
#include "history/history_line.h"
#include "history/history_text.h"
#include "platform/clock.h"
#include "storage/storage_state.h"
#include "undo/field_text.h"
#include "undo/step_ranges.h"

namespace undo {

namespace {

constexpr char FIELD_END = '\t';
constexpr std::string_view ARROW = " -> ";

// One change in a step's text: who, what, old, new and the student's row,
// split by tabs; a line without values is a named step's own.
void append_line(std::string& text, const std::string& who, const std::string& what,
                 const std::string& old_value, const std::string& new_value, int row) {
  for (const std::string* field : {&who, &what, &old_value, &new_value}) {
    text += *field;
    text += FIELD_END;
  }
  text += std::to_string(row);
  text += '\n';
}

void append_changes(std::string& text, const std::vector<Change>& changes) {
  for (const Change& change : changes) {
    append_line(text, change.who, change.what, change.old_value, change.new_value, change.row);
  }
}

// The row a line of a step concerns: a moving student's row before the
// move (or after it, for one who comes in).
int row_of(std::string_view what, std::string_view from, std::string_view to,
           std::string_view row) {
  std::string_view text = row;
  if (what == history::ROW_WHAT) text = from == history::NO_ROW ? to : from;
  int number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

// Empty pieces are kept, and even an empty line gives one piece, so the first element can be read
// without a check.
std::vector<std::string_view> split(std::string_view line, char at) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t end = line.find(at);
    parts.push_back(line.substr(0, end));
    if (end == std::string_view::npos) return parts;
    line.remove_prefix(end + 1);
  }
}

// The first line of a step's text: the description for the message line.
std::string_view brief_of(std::string_view step_text) {
  return step_text.substr(0, step_text.find('\n'));
}

// The message line's description of changes: the first change's, and how
// many more there are.
std::vector<screen::TextPart> brief_of_changes(const std::vector<Change>& changes) {
  if (changes.empty()) return {};
  std::vector<screen::TextPart> brief = changes.front().brief;
  if (changes.size() > 1) {
    brief.push_back(screen::whole(" AND " + std::to_string(changes.size() - 1) + " MORE"));
  }
  return brief;
}

}  // namespace

std::string text_of_changes(const std::vector<Change>& changes) {
  std::string text;
  for (const screen::TextPart& part : brief_of_changes(changes)) text += part.text;
  text += '\n';
  append_changes(text, changes);
  return text;
}

std::string text_of_named_step(const std::string& what, const std::string& who,
                               const std::string& brief, int row) {
  std::string text = (brief.empty() ? upper(what) : brief) + '\n';
  append_line(text, who, what, "", "", row);
  return text;
}

std::string with_changes(std::string_view named_text, const std::vector<Change>& changes) {
  std::string text(named_text);
  append_changes(text, changes);
  return text;
}

StepText describe_step(const App& app, const Step& step, bool redo) {
  std::vector<std::uint8_t> now;
  read_tracked(app, now);
  std::vector<std::uint8_t> other = now;
  apply_ranges(step.ranges(), other, redo);
  const std::vector<std::uint8_t>& before = redo ? now : other;
  const std::vector<std::uint8_t>& after = redo ? other : now;
  const std::vector<Change> changes = describe_changes(
      before, view_of_image(after), ranges_of(step.ranges()), app.storage.current_class);
  if (step.named) {
    return {{screen::whole(std::string(brief_of(step.text())))},
            with_changes(step.text(), changes)};
  }
  return {brief_of_changes(changes), text_of_changes(changes)};
}

std::string history_lines(const App& app, std::string_view step_text, std::string_view prefix,
                          bool reversed) {
  const int class_number = app.storage.current_class;
  return lines_of_text(history::time_text(app.clock.now()), class_number,
                       app.storage.directory.entry(class_number), step_text, prefix, reversed,
                       true);
}

std::string lines_of_text(const std::string& when, int class_number, const char* class_name,
                          std::string_view step_text, std::string_view prefix, bool reversed,
                          bool with_moves) {
  history::Entry entry;
  entry.when = when;
  entry.class_number = class_number;
  const std::string name = slot_text(class_name, sizeof(storage::ClassDirectory{}.entries[0]));
  entry.class_name = name == "blank" ? "" : history::utf8_of_cp437(name);
  std::string_view rest = step_text;
  rest.remove_prefix(rest.find('\n') + 1);
  std::vector<std::string_view> lines = split(rest, '\n');
  // Taken back, the changes go in the opposite order: the fields of the
  // rows as they are now come before the moves that put the students back.
  if (reversed) std::reverse(lines.begin(), lines.end());
  std::string text;
  for (const std::string_view line : lines) {
    const std::vector<std::string_view> fields = split(line, FIELD_END);
    if (fields.size() != 5) continue;
    const std::string_view what = fields[1];
    if (!with_moves && what == history::ROW_WHAT) continue;
    const std::string_view from = reversed ? fields[3] : fields[2];
    const std::string_view to = reversed ? fields[2] : fields[3];
    entry.who = history::utf8_of_cp437(fields[0]);
    entry.what = std::string(prefix) + history::utf8_of_cp437(what);
    entry.change.clear();
    if (!from.empty() || !to.empty()) {
      entry.change = history::utf8_of_cp437(from) + std::string(ARROW) + history::utf8_of_cp437(to);
    }
    entry.row = row_of(what, from, to, fields[4]);
    text += history::format_line(entry);
  }
  return text;
}

}  // namespace undo
