#pragma once
#include <string>

#include "sync/conflict.h"

// How a conflict reads, on the screen (code page 437) and on the command
// line (UTF-8).
namespace syncing {

// A text as the screen shows it, without the blanks around it; "blank"
// when nothing is left.
std::string shown_text(const std::string& text);
// A value as the teacher knows it: a grade or a name as typed ("blank"
// for none), a weight or an equivalent as "93.0", a choice as its word.
std::string shown_value(const Conflict& conflict, const std::string& value);
// Whether the values are UTF-8 (an identity in the school's system) rather
// than code page 437.
bool holds_utf8(const Conflict& conflict);
// Where it lies: "class 2", "class 2 options", "class list", "disk equivalents".
std::string place_of(const Conflict& conflict);
// One line of korva sync's list, in UTF-8:
// "class 2  Cole, Cy  #1 QUIZ 1  this machine: 75  the other: 80".
std::string conflict_line(const Conflict& conflict);

}  // namespace syncing
