#pragma once
#include <cstddef>
#include <cstdint>

#include "screen/screen_services.h"

namespace grid {

// Write a record text slot at the cursor: up to its terminator, and never
// past its last character, so a slot that a file brought in without a
// terminator cannot run into the next field.
template <std::size_t N>
void put_slot_text(App& app, const char (&slot)[N]) {
  for (std::size_t i = 0; i + 1 < N && slot[i] != '\0'; ++i) {
    screen::put_char(app, static_cast<std::uint8_t>(slot[i]));
  }
}

}  // namespace grid
