#pragma once

struct App;

namespace print {

inline constexpr int DATE_TEXT_SIZE = 9;

// Today as 8 characters: the month with its leading zero shown as a blank,
// the day with its leading zero kept, the year's last two digits, joined by
// hyphens (" 3-07-88").
void date_text(App& app, char (&out)[DATE_TEXT_SIZE]);

}  // namespace print
