#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "undo/tracked_state.h"

namespace undo {

// A text slot up to its terminator (at most size - 1 characters, as the
// screen shows it) without the blanks around it; "blank" when nothing is
// left.
std::string slot_text(const char* slot, std::size_t size);
// Tenths as "93.0".
std::string tenths_text(int tenths);
std::string upper(std::string text);
// A change whose message line reads "<label> <old> -> <new>".
Change make_change(std::string who, std::string what, std::string old_value, std::string new_value,
                   const std::string& label, std::optional<Place> place = std::nullopt);
// The same for a field of a student: "<who> <label> <old> -> <new>", the
// student's name first when there is one.
Change make_student_change(std::string who, std::string what, std::string old_value,
                           std::string new_value, const std::string& label, Place place);
// The parts of "<old> -> <new>" after a label.
std::vector<screen::TextPart> change_brief(const std::string& label, const std::string& old_value,
                                           const std::string& new_value);

}  // namespace undo
