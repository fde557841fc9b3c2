#include "undo/step_text.h"

#include "app.h"
#include "history/history_line.h"
#include "history/history_text.h"
#include "undo/field_text.h"
#include "undo/step_ranges.h"

namespace undo {

namespace {

constexpr char FIELD_END = '\t';
constexpr std::string_view ARROW = " -> ";

void append_line(std::string& text, const std::string& who, const std::string& what,
                 const std::string& old_value, const std::string& new_value, bool has_values) {
  text += who;
  text += FIELD_END;
  text += what;
  if (has_values) {
    text += FIELD_END;
    text += old_value;
    text += FIELD_END;
    text += new_value;
  }
  text += '\n';
}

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
  for (const Change& change : changes) {
    append_line(text, change.who, change.what, change.old_value, change.new_value, true);
  }
  return text;
}

std::string text_of_named_step(const std::string& what, const std::string& who,
                               const std::string& brief) {
  std::string text = (brief.empty() ? upper(what) : brief) + '\n';
  append_line(text, who, what, "", "", false);
  return text;
}

StepText describe_step(const App& app, const Step& step, bool redo) {
  if (step.named) {
    const std::string text(step.text());
    return {{screen::whole(std::string(brief_of(text)))}, text};
  }
  std::vector<std::uint8_t> now;
  read_tracked(app, now);
  std::vector<std::uint8_t> other = now;
  apply_ranges(step.ranges(), other, redo);
  const std::vector<std::uint8_t>& before = redo ? now : other;
  const std::vector<std::uint8_t>& after = redo ? other : now;
  const std::vector<Change> changes = describe_changes(
      before, view_of_image(after), ranges_of(step.ranges()), app.storage.current_class);
  return {brief_of_changes(changes), text_of_changes(changes)};
}

std::string history_lines(const App& app, std::string_view step_text, std::string_view prefix,
                          bool reversed) {
  const int class_number = app.storage.current_class;
  history::Entry entry;
  entry.when = history::time_text(app.clock.now());
  entry.class_number = class_number;
  const std::string name =
      slot_text(app.storage.directory.entry(class_number), sizeof app.storage.directory.entries[0]);
  entry.class_name = name == "blank" ? "" : history::utf8_of_cp437(name);
  std::string lines;
  std::string_view rest = step_text;
  rest.remove_prefix(rest.find('\n') + 1);
  for (const std::string_view line : split(rest, '\n')) {
    if (line.empty()) continue;
    const std::vector<std::string_view> fields = split(line, FIELD_END);
    entry.who = history::utf8_of_cp437(fields[0]);
    entry.what = std::string(prefix) + history::utf8_of_cp437(fields.size() > 1 ? fields[1] : "");
    entry.change.clear();
    if (fields.size() == 4) {
      const std::string_view from = reversed ? fields[3] : fields[2];
      const std::string_view to = reversed ? fields[2] : fields[3];
      entry.change = history::utf8_of_cp437(from) + std::string(ARROW) + history::utf8_of_cp437(to);
    }
    lines += history::format_line(entry);
  }
  return lines;
}

}  // namespace undo
