/*
 * Prints the class list, a name and a secret code to a line, writing straight to the printer
 * without a PrintLine, and can also feed a blank page.
 */
#include "print/roster_report.h"

#include <cstring>

#include "app.h"
#include "print/print_line.h"
#include "print/report_blocks.h"
#include "storage/class_record.h"
#include "storage/storage_state.h"

namespace print {

namespace {
// The code column: a full-length name is followed by this many blanks.
constexpr int CODE_COLUMN = static_cast<int>(NAME_LENGTH) + 4;
}  // namespace

void print_roster_and_codes(App& app) {
  const storage::ClassRecord& record = app.storage.record;
  const int students = storage::number_of_students(record);
  for (int s = 1; s <= students; ++s) {
    write_field(app, record.names[s], NAME_LENGTH);
    // Pads by the name's own length: 5 characters get 19 blanks and 20 get 4, so the codes line up
    // at column 24.
    repeat(app, ' ', CODE_COLUMN - static_cast<int>(strnlen(record.names[s], NAME_LENGTH)));
    write_field(app, record.secret_codes[s], CODE_LENGTH);
    line_ends(app, 1);
  }
  form_feed(app);
}

void feed_blank_page(App& app) {
  form_feed(app);
}

}  // namespace print
