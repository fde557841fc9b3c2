/*
 * Words a changed field for two readers: the message line, which gets the parts in brief, and the
 * history, which gets old_value and new_value. make_change fills both from the same texts. The
 * slot variants then replace the history's values with the stored text, where blanks count, and
 * the student variants put the name at the front of brief.
 */
#include "undo/field_text.h"

#include <cstdio>
#include <cstring>

namespace undo {

std::string slot_text(const char* slot, std::size_t size) {
  // As the screen shows it: never past the slot's last character, whose
  // place is the terminator's even where a file left something there.
  std::size_t end = 0;
  while (end + 1 < size && slot[end] != '\0') ++end;
  // For " ANN  " first stops at 1 and end drops from 6 to 4, which leaves "ANN". In an all-blank
  // slot first runs up to end, so nothing is left.
  std::size_t first = 0;
  while (first < end && slot[first] == ' ') ++first;
  while (end > first && slot[end - 1] == ' ') --end;
  if (first == end) return "blank";
  return std::string(slot + first, end - first);
}

// The size must be at least 1, because size - 1 would wrap around at zero.
std::string stored_text(const char* slot, std::size_t size) {
  // Up to the terminator's place at the most, as slot_text.
  const std::string text(slot, strnlen(slot, size - 1));
  if (text.empty()) return "blank";
  if (text.front() == ' ' || text.back() == ' ' || text == "blank") return '"' + text + '"';
  return text;
}

std::string tenths_text(int tenths) {
  char text[16];
  // The sign is printed apart because the division drops it for small values: -5 / 10 is 0, yet -5
  // must read "-0.5".
  std::snprintf(text, sizeof text, "%s%d.%d", tenths < 0 ? "-" : "", std::abs(tenths) / 10,
                std::abs(tenths) % 10);
  return text;
}

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

std::vector<screen::TextPart> change_brief(const std::string& label, const std::string& old_value,
                                           const std::string& new_value) {
  return {screen::whole(label + " "), screen::shortenable(old_value), screen::whole(" -> "),
          screen::shortenable(new_value)};
}

Change make_change(std::string who, std::string what, std::string old_value, std::string new_value,
                   const std::string& label, std::optional<Place> place) {
  Change change;
  // The brief copies the values, so it has to be built before the moves below empty them.
  change.brief = change_brief(label, old_value, new_value);
  change.who = std::move(who);
  change.what = std::move(what);
  change.old_value = std::move(old_value);
  change.new_value = std::move(new_value);
  change.place = place;
  return change;
}

namespace {

// The student's name first on the message line, when there is one.
Change with_name_first(Change change) {
  // Without a name nothing is inserted, not even the separating blank.
  if (!change.who.empty()) {
    change.brief.insert(change.brief.begin(),
                        {screen::shortenable(change.who), screen::whole(" ")});
  }
  return change;
}

}  // namespace

Change make_student_change(std::string who, std::string what, std::string old_value,
                           std::string new_value, const std::string& label, Place place) {
  return with_name_first(make_change(std::move(who), std::move(what), std::move(old_value),
                                     std::move(new_value), label, place));
}

Change make_slot_change(std::string who, std::string what, const char* before, const char* after,
                        std::size_t size, const std::string& label, std::optional<Place> place) {
  Change change = make_change(std::move(who), std::move(what), slot_text(before, size),
                              slot_text(after, size), label, place);
  // Only the history's values are replaced; brief keeps the trimmed ones. A change from "ANN" to "
  // ANN" thus reads ANN -> ANN on the message line, while the history shows the second in quotes.
  change.old_value = stored_text(before, size);
  change.new_value = stored_text(after, size);
  return change;
}

Change make_student_slot_change(std::string who, std::string what, const char* before,
                                const char* after, std::size_t size, const std::string& label,
                                Place place) {
  return with_name_first(
      make_slot_change(std::move(who), std::move(what), before, after, size, label, place));
}

}  // namespace undo
