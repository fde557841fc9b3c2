#pragma once

struct App;

namespace print {

// One print-menu entry with its options given up front instead of typed in
// its prompts. The entry runs through the same menu and prompt handlers as
// on screen, so it prints the same bytes and leaves the files as they are
// left there.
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

// Ends with the grid active.
RequestResult print_request(App& app, const PrintRequest& request);

}  // namespace print
