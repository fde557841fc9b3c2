#include "undo/field_text.h"

#include <cstdio>

namespace undo {

std::string slot_text(const char* slot, std::size_t size) {
  // As the screen shows it: never past the slot's last character, whose
  // place is the terminator's even where a file left something there.
  std::size_t end = 0;
  while (end + 1 < size && slot[end] != '\0') ++end;
  std::size_t first = 0;
  while (first < end && slot[first] == ' ') ++first;
  while (end > first && slot[end - 1] == ' ') --end;
  if (first == end) return "blank";
  return std::string(slot + first, end - first);
}

std::string tenths_text(int tenths) {
  char text[16];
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
  change.brief = change_brief(label, old_value, new_value);
  change.who = std::move(who);
  change.what = std::move(what);
  change.old_value = std::move(old_value);
  change.new_value = std::move(new_value);
  change.place = place;
  return change;
}

Change make_student_change(std::string who, std::string what, std::string old_value,
                           std::string new_value, const std::string& label, Place place) {
  const std::string name = who;
  Change change = make_change(std::move(who), std::move(what), std::move(old_value),
                              std::move(new_value), label, place);
  if (!name.empty()) {
    change.brief.insert(change.brief.begin(), {screen::shortenable(name), screen::whole(" ")});
  }
  return change;
}

}  // namespace undo
