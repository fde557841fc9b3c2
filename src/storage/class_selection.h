#pragma once
#include "shell/key_codes.h"

struct App;

namespace storage {

// The F3 window with the numbered list of the 20 classes.
void class_selection_opener(App& app, KeyCode key);
void class_selection_handler(App& app, KeyCode key);

}  // namespace storage
