#pragma once
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

struct CommandCall;

struct OptionsCommandOptions {
  std::string dir = ".";
  int class_number = 0;              // 1..20
  std::optional<std::string> blank;  // "zero" or "skip"
  std::optional<std::string> drop;   // "0".."9"
  std::optional<std::string> round;  // "whole" or "tenth"
  // "0".."999" days after an assignment's date, or "off"
  std::optional<std::string> missing_after;
  // "NAME=WEIGHT" adds or reweighs a category, "NAME=" removes it; in order.
  std::vector<std::string> categories;
  // "A=NAME" or "A-B=NAME" puts assignments in a category, "A-B=" in none;
  // after the categories, in order.
  std::vector<std::string> assignments;
  bool back_up = false;  // take the start-up backup before writing
};

// korva options: prints the grading options of the class, after setting
// those given; one that sets any is a writing command (run_writing_command).
// Exit code 0; EXIT_USAGE with a one-line message for a value that cannot
// be used (nothing written); EXIT_FAILED when the options file is damaged or
// cannot be written, or another korva holds the directory.
int run_options(const OptionsCommandOptions& options, std::ostream& out, std::ostream& err);

// korva options, from the command line.
int options_command(CommandCall& call);

}  // namespace cli
