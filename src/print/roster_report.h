#pragma once

struct App;

namespace print {

// Every student's name and secret code, one a line, then a form feed.
void print_roster_and_codes(App& app);
// One form feed.
void feed_blank_page(App& app);

}  // namespace print
