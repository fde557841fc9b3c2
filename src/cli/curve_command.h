#pragma once
#include <ostream>
#include <string>

#include "averaging/curve.h"
#include "platform/clock.h"

namespace cli {

struct CommandCall;

struct CurveOptions {
  std::string dir = ".";
  int class_number = 0;  // 1..20
  int assignment = 0;    // 1..64
  averaging::CurveRequest request;
  std::string given;     // the curve as the command line gave it, for the history
  bool back_up = false;  // take the start-up backup before writing
};

// korva curve: curves one assignment of a class as Ctrl-K does, under the
// writer lock, saves the class and adds a history line for every grade it
// changed; prints "Curved 23 grades of class 2, assignment 5 QUIZ 3 (mean
// 71.2 -> 76.0 %)". Exit code 0, or EXIT_FAILED with a one-line message when
// the class, the assignment or its grades say no (nothing is written then).
int run_curve(const CurveOptions& options, platform::Clock& clock, std::ostream& out,
              std::ostream& err);
// The row of the command table: --add N, --top or --mean P (one of them),
// and --extra-credit.
int curve_command(CommandCall& call);

}  // namespace cli
