#pragma once

struct App;

namespace print {

enum class GatherResult {
  gathered,
  // Compute averages refused in some class; the grid shows its message.
  refused,
  // The current class could not be saved first; the save's message shows.
  not_saved,
  // A class file could not be read: back in the grid with "DISK ERROR, TRY
  // AGAIN" shown, as after an abort.
  not_read,
};

// Visit every class file and keep, for each student of the current class,
// the average of the student with the same name key there. Ends with the
// class that was current loaded again (except after a refusal).
GatherResult gather_report_card_data(App& app);
// The report card of the current student from the gathered data.
void print_report_card(App& app);
// Every student's card (entry 10), after gathering; ends in the grid.
void print_all_report_cards(App& app);

}  // namespace print
