#pragma once
#include <string>

#include "print/print_state.h"

struct App;

namespace print {

// What a report's work for one class of a sweep asks for next.
enum class SweepStep {
  next_class,
  // Load the class that was current and go back to the grid, as on abort;
  // the message that says why stays on the message line.
  restore,
  // Leave the sweep as after its last class.
  finish,
  // End at once: the class just visited stays current.
  stop_here,
  // The class has not the selected term: go on, and name it at the end.
  term_missing,
};

using ClassWork = SweepStep (*)(App& app);
// Run just before the class that was current is loaded again.
using SweepEnding = void (*)(App& app);

// Save the current class, then make every class 1..20 that has a class file
// current in turn and run the work for it; Esc between classes stops.
// Classes without a file are skipped and no file is created for them. The
// class that was current is loaded again at the end. False, with nothing
// visited, when the current class could not be saved first (its edits would
// be lost); the save's message is then on the message line. A class file
// that cannot be read ends the sweep as Esc does, with "DISK ERROR, TRY
// AGAIN" on the message line.
bool sweep_classes(App& app, ClassWork work, SweepEnding ending = nullptr);

// Load class n again after a visit of other classes that ended early,
// keeping the message that says why on the message line.
void load_keeping_message(App& app, int class_number);

// Whether class n has a class file, found without creating one.
bool class_file_exists(App& app, int class_number);

// "TERM 3 MISSING IN CLASSES 2, 7": the classes that the selected term
// missing made a sweep skip, cut with "..." to fit the message line; empty
// when there are none.
std::string missing_term_message(int term, const bool (&missing)[REPORT_CARD_CLASSES + 1]);
// Forget the classes skipped so far, before a sweep starts.
void forget_missing_term(App& app);
// The message above on the message line, if a class was skipped.
void show_missing_term(App& app);

}  // namespace print
