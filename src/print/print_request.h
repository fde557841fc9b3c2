#pragma once
#include <optional>

#include "print/report_cards.h"

struct App;

namespace print {

// One print-menu entry with the choices its menu and prompts would collect
// given up front. The menus print through the same functions once they have
// the choices, so a request prints the same bytes and leaves the files as
// the menu leaves them.
struct PrintRequest {
  int entry = 0;             // 0..12, in menu order
  int class_number = 0;      // 1..20 makes that class current first; 0 keeps it
  int term = -1;             // 0 all grades, 1..9 a term; -1 keeps the selected term
  int student = 0;           // entries 5 and 9: 1..48; 0 keeps the current student
  int first_assignment = 1;  // entries 2 and 3: 0..99, as typed in the start prompt
  int low_average = 700;     // entries 7 and 8: 0..9999 tenths of a percent
};

enum class RequestResult {
  done,             // messages of the reports (refusals) are on the message line
  printer_failed,   // the printer refused a job or a write
  class_not_saved,  // the current class could not be saved before another was made current
  class_not_read,   // the class asked for could not be read; the current one stays
  bad_option,       // an option is out of its range; nothing was done
};

// Prints the request in one print job. It presses no key, opens no screen
// and asks nothing (a posting by secret code in name order is printed
// without the menu's question); the reports that end in the grid end there.
RequestResult print_request(App& app, const PrintRequest& request);

// The entry with the request's choices (its class and term ignored), as the
// menu prints it once the choices are collected, inside the print job its
// caller started. False when compute averages refused: the grid shows its
// message.
bool print_entry(App& app, const PrintRequest& request);

// Entries 2 and 3: the first assignment typed (0 counts as 1). False, with
// "ASSIGNMENT TOO LARGE" shown, when it is past the last one in use.
bool take_first_assignment(App& app, int typed);
// Entries 2 and 3 from the first assignment taken. False when compute
// averages refused the posting.
bool print_sheet_or_posting(App& app, int entry);
// Entries 7 and 8: the students whose average is at most `limit` tenths of
// a percent, in the current class or in every class. False when compute
// averages refused.
bool print_low_averages(App& app, int entry, int limit);
// Entries 9 and 10 gather the averages of every class first. When that did
// not succeed, what the entry returns (false: compute averages refused);
// nothing when the cards can be printed.
std::optional<bool> gathering_ended(GatherResult gathered);

}  // namespace print
