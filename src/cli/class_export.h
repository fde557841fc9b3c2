#pragma once
#include <ostream>
#include <string>
#include <vector>

struct App;

#include "platform/clock.h"

namespace cli {

struct CommandCall;

struct ExportOptions {
  std::string dir = ".";
  int class_number = 0;  // 1..20, or 0 for every class that has a file
  int term = 0;          // 0 all grades, 1..9
  // Text cells exactly as stored, also those a spreadsheet would run as a
  // formula.
  bool raw = false;
  bool values = false;  // add a column of grade values per assignment
};

// The classes an export of class_number (0 for all) takes: those with a
// file, in order. Empty, after saying on err that none has one.
std::vector<int> classes_with_files(App& app, int class_number, const std::string& dir,
                                    std::ostream& err);

// korva export: the classes as CSV on out. Reads the files and changes none.
// Exit code 0, or 1 with a one-line message on err (a class without a file,
// a term the class does not have, output that could not be written). The
// clock says which blanks are past their date (missing work).
int run_export(const ExportOptions& options, platform::Clock& clock, std::ostream& out,
               std::ostream& err);

// korva export, from the command line: reads the call's arguments into
// ExportOptions and runs the export.
int export_command(CommandCall& call);

}  // namespace cli
