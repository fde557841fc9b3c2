#pragma once
#include "shell/key_codes.h"

struct App;

// Every screen's key handling. Called with KEY_REFRESH to redraw what it owns.
using Handler = void (*)(App&, KeyCode);
