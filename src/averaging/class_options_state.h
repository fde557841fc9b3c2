#pragma once
#include <cstdint>
#include <string>

#include "averaging/grading_options.h"
#include "storage/class_record.h"

namespace averaging {

// The options window between keys: the row chosen and the field being typed.
struct OptionsWindowState {
  std::int16_t row = 0;
  // 0 while choosing a row; otherwise the field of the row being typed,
  // from 1 (a category row has its name, weight and assignments).
  std::int16_t field = 0;
  char name[CATEGORY_NAME_LENGTH + 1] = {};
  char weight[4] = {};
  char assignments[33] = {};
  char drop[2] = {};
  char missing[4] = {};
};

struct ClassOptionsState {
  // The current class's options; the defaults when it has none or when its
  // file is damaged.
  GradingOptions options;
  // Why the current class's options file was refused, for the message
  // line; empty when it was read or is missing. A damaged file is never
  // written over.
  std::string damage;
  // The grades dropped in the averages last computed, by student.
  std::uint64_t dropped[storage::MAX_STUDENTS + 1] = {};
  // The blanks those averages counted as missing work, by student.
  std::uint64_t missing[storage::MAX_STUDENTS + 1] = {};
  OptionsWindowState window;
};

}  // namespace averaging
