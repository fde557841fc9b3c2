/*
 * Turns the raw values of a conflict into words a teacher can read. shown_value chooses the form
 * by the conflict's file first and then by its field, and conflict_line builds on it, adding
 * place, student and label and changing code page 437 to UTF-8 for the command line. Nothing here
 * alters the conflict.
 */
#include "sync/conflict_text.h"

#include "averaging/averaging_state.h"
#include "platform/cp437.h"
#include "platform/printable_text.h"
#include "storage/disk_files.h"
#include "undo/field_text.h"

namespace syncing {

namespace {

// The words of diskeq's two settings (words 13 and 27).
constexpr const char* DISK_CUSTOMISED_WORD = "word 13";
constexpr const char* AVERAGING_MODE_WORD = "word 27";

// Text that is no number, or one too large for an int, counts as 0 instead of throwing.
int number_of(const std::string& value) {
  try {
    return std::stoi(value);
  } catch (const std::exception&) {
    return 0;
  }
}

std::string or_blank(std::string text) {
  return text.empty() ? "blank" : text;
}

}  // namespace

std::string shown_text(const std::string& text) {
  // The size takes in the string's closing zero, as a stored text field would have it.
  return undo::slot_text(text.c_str(), text.size() + 1);
}

std::string shown_value(const Conflict& conflict, const std::string& value) {
  const std::string& f = conflict.field;
  if (conflict.file == storage::DISK_EQUIVALENTS_FILE) {
    if (f == DISK_CUSTOMISED_WORD) return number_of(value) != 0 ? "customized" : "standard";
    if (f == AVERAGING_MODE_WORD) {
      return number_of(value) == averaging::MODE_POINTS ? "points" : "percent";
    }
    return undo::tenths_text(number_of(value));
  }
  if (conflict.file.ends_with(".options")) return value.empty() ? "none" : value;
  if (f == "student") return value;
  if (f == "withdrawn") return number_of(value) != 0 ? "left" : "in class";
  if (f == "own equivalents") return number_of(value) == 1 ? "own" : "disk";
  // These are stored in tenths: 930 reads "93.0".
  if (f.starts_with("weight ") || f.starts_with("class percent-to-letter ") ||
      f.starts_with("class letter-to-percent ")) {
    return undo::tenths_text(number_of(value));
  }
  // Must come before the last return, which would treat the bytes as code page 437.
  if (holds_utf8(conflict)) return or_blank(value);
  return shown_text(value);
}

bool holds_utf8(const Conflict& conflict) {
  const std::string& f = conflict.field;
  return f == "identity" || f.starts_with("identity ") || f == "class identity";
}

std::string place_of(const Conflict& conflict) {
  if (conflict.file == storage::CLASS_DIRECTORY_FILE) return "class list";
  if (conflict.file == storage::DISK_EQUIVALENTS_FILE) return "disk equivalents";
  std::string place = conflict.file;
  // "class.2.options" first becomes "class 2.options"; the eight characters of ".options" are then
  // replaced.
  place.replace(0, place.find('.') + 1, "class ");
  if (place.ends_with(".options")) place.replace(place.size() - 8, 8, " options");
  return place;
}

std::string conflict_line(const Conflict& conflict) {
  std::string line = place_of(conflict);
  if (!conflict.student.empty()) {
    line += "  " + platform::cp437_to_utf8(shown_text(conflict.student));
  }
  line += "  " + platform::cp437_to_utf8(conflict.label);
  // An identity is already UTF-8 and must not be converted a second time.
  const auto shown = [&](const std::string& value) {
    const std::string text = shown_value(conflict, value);
    return platform::printable(holds_utf8(conflict) ? text : platform::cp437_to_utf8(text));
  };
  line += "  this machine: " + shown(conflict.here);
  line += "  the other: " + shown(conflict.there);
  return line;
}

}  // namespace syncing
