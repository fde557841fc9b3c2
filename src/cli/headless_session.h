#pragma once
#include <ostream>
#include <string>

#include "app.h"
#include "cli/headless_terminal.h"
#include "platform/posix_data_directory.h"

namespace cli {

// A printer that takes every byte and keeps none, for commands that print
// nothing.
class DiscardingPrinter : public print::Printer {
 public:
  bool write(const void*, std::size_t) override { return true; }
};

// The clock of commands that print no date.
class UnusedClock : public platform::Clock {
 public:
  platform::Date today() override { return {}; }
};

// The program over the files of one data directory, without a screen.
struct HeadlessSession {
  HeadlessSession(const std::string& directory, print::Printer& printer, platform::Clock& clock)
      : data(directory), app(terminal, data, printer, clock) {}
  HeadlessTerminal terminal;
  platform::PosixDataDirectory data;
  App app;
};

// Read clsdir and diskeq and take the averaging mode, as start-up does, but
// leave missing files missing.
void read_disk_files(App& app);
// The class file name of class n ("class.7").
std::string class_file(int class_number);
// Make class n current and load it as the program does: a class without a
// file starts as a new record and gets an empty file.
void make_current(App& app, int class_number);
// The backup the program takes at start-up, taken by a command just before
// it may write; a failure is a warning on err and the command goes on.
void back_up_first(const std::string& directory, std::ostream& err);

}  // namespace cli
