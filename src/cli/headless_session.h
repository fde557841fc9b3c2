#pragma once
#include <memory>
#include <ostream>
#include <string>

#include "cli/headless_terminal.h"
#include "platform/clock.h"
#include "platform/posix_data_directory.h"
#include "print/printer.h"

struct App;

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
  HeadlessSession(const std::string& directory, print::Printer& printer, platform::Clock& clock);
  ~HeadlessSession();
  HeadlessTerminal terminal;
  platform::PosixDataDirectory data;

 private:
  std::unique_ptr<App> program_;

 public:
  App& app;
};

// The class file name of class n ("class.7").
std::string class_file(int class_number);
// Says on err which file of the data directory could not be read; returns
// the exit code of the command.
int unreadable_file(const App& app, const std::string& lead, const std::string& directory,
                    std::ostream& err);
// Saves the current class the way the program does; false, with the file
// and the reason on err, when it could not be written.
bool save_class(App& app, const std::string& lead, const std::string& directory, std::ostream& err);
// The backup the program takes at start-up, taken by a command just before
// it may write; a failure is a warning on err and the command goes on.
void back_up_first(storage::DataDirectory& data, std::ostream& err);

}  // namespace cli
