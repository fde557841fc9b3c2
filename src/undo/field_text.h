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
// A text slot as it is stored, up to its terminator (at most size - 1
// characters), for the history: "blank" when empty, and between double quotes when blanks begin or
// end it (or it reads "blank"), so that no blank that counts is hidden.
std::string stored_text(const char* slot, std::size_t size);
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
// The change of a text slot: the message line shows it as slot_text does,
// the history as stored_text does; and the same for a student's field.
Change make_slot_change(std::string who, std::string what, const char* before, const char* after,
                        std::size_t size, const std::string& label,
                        std::optional<Place> place = std::nullopt);
Change make_student_slot_change(std::string who, std::string what, const char* before,
                                const char* after, std::size_t size, const std::string& label,
                                Place place);

}  // namespace undo
