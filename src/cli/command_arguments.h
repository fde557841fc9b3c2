#pragma once
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/command_table.h"

namespace cli {

// The hint every usage error of an unknown option or argument ends with.
inline constexpr const char* TRY_HELP = " (try 'korva --help')";

// One option read from the arguments: the row it names and its value
// ("" for a flag), or why it cannot be used.
struct OptionRead {
  const OptionSpec* option = nullptr;  // nullptr: the argument names no option
  std::string name;                    // as typed, before any "="
  std::string value;
  std::string error;
};

// Reads the option at arguments[i], as --name VALUE, --name=VALUE, a flag
// --name, or a one-letter form; i ends on the last argument it took.
OptionRead read_option(std::span<const OptionSpec> options,
                       const std::vector<std::string>& arguments, std::size_t& i);

// The arguments after a command word, read against the command's options:
// --name VALUE and --name=VALUE for the value options, --name for flags;
// after "--" every argument is a positional one. The readers below each
// read one option when it was given and leave their output alone when it
// was not; after the first error (in `error`) they do nothing, so that the
// first mistake is the one reported.
class CommandArguments {
 public:
  CommandArguments(const CommandSpec& command, const std::vector<std::string>& arguments);

  // The value given last for the option, if it was given.
  std::optional<std::string> value(std::string_view name) const;
  // Every value given for a repeatable option, in order.
  std::vector<std::string> values(std::string_view name) const;
  bool has(std::string_view name) const;
  const std::vector<std::string>& positionals() const { return positionals_; }
  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // Sets the error unless there is one already.
  void fail(const std::string& error);

  // A whole number low..high.
  void read_number(std::string_view name, int low, int high, int& out);
  // "all" (0) or a term 1..9.
  void read_term(int& term);
  void require(std::string_view name);
  void no_positionals();

 private:
  std::string_view command_;
  std::vector<std::pair<const OptionSpec*, std::string>> given_;
  std::vector<std::string> positionals_;
  std::string error_;
};

// A whole number low..high written with digits only.
std::optional<int> number_in(const std::string& text, int low, int high);

}  // namespace cli
