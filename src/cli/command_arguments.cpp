/*
 * Sorts the words after a command into options and positional arguments, then hands them out by
 * option name. read_option matches one argument against the option rows and is also used for the
 * options before the command word. The CommandArguments constructor loops over it and records what
 * was given. The typed readers then check ranges and store numbers. The first error is kept in
 * error_, and the constructor stops reading there.
 */
#include "cli/command_arguments.h"

#include "platform/printable_text.h"

namespace cli {

using platform::quoted;

OptionRead read_option(std::span<const OptionSpec> options,
                       const std::vector<std::string>& arguments, std::size_t& i) {
  // With no "=", find returns npos and substr takes the whole argument. "--class=3" splits at 7
  // into "--class" and "3".
  const std::string& argument = arguments[i];
  const std::size_t equals = argument.find('=');
  OptionRead read;
  read.name = argument.substr(0, equals);
  for (const OptionSpec& option : options) {
    if (option.name == read.name || (!option.letter.empty() && option.letter == read.name)) {
      read.option = &option;
      break;
    }
  }
  if (read.option == nullptr) return read;
  const bool inline_value = equals != std::string::npos;
  if (read.option->argument.empty()) {
    if (inline_value) read.error = "option " + quoted(read.name) + " takes no value";
    return read;
  }
  if (inline_value) {
    read.value = argument.substr(equals + 1);
  } else if (i + 1 < arguments.size()) {
    // Takes the next argument whatever it looks like, so "--class --raw" gives the value "--raw".
    // Advancing i keeps the caller's loop from reading it again.
    read.value = arguments[++i];
  }
  // Covers a missing last argument, "--class=" and an empty next argument alike, so a value option
  // without an error has a non-empty value.
  if (read.value.empty()) read.error = "option " + quoted(read.name) + " needs a value";
  return read;
}

CommandArguments::CommandArguments(const CommandSpec& command,
                                   const std::vector<std::string>& arguments)
    : command_(command.name) {
  bool options_ended = false;
  for (std::size_t i = 0; i < arguments.size() && ok(); ++i) {
    const std::string& argument = arguments[i];
    if (!options_ended && argument == "--") {
      options_ended = true;
      continue;
    }
    // A lone "-" is positional, but "-5" is read as an option unless "--" came before it.
    if (options_ended || !argument.starts_with("-") || argument == "-") {
      positionals_.push_back(argument);
      continue;
    }
    OptionRead read = read_option(command.options, arguments, i);
    if (read.option == nullptr) {
      fail(std::string(command_) + " has no option " + quoted(read.name) + TRY_HELP);
      continue;
    }
    // An empty read.error leaves error_ empty, so this needs no test.
    fail(read.error);
    // Keeps a pointer to the option row, so the command's option table must outlive this object.
    given_.emplace_back(read.option, std::move(read.value));
  }
}

std::optional<std::string> CommandArguments::value(std::string_view name) const {
  for (auto it = given_.rbegin(); it != given_.rend(); ++it) {
    if (it->first->name == name) return it->second;
  }
  return std::nullopt;
}

std::vector<std::string> CommandArguments::values(std::string_view name) const {
  std::vector<std::string> found;
  for (const auto& [option, value] : given_) {
    if (option->name == name) found.push_back(value);
  }
  return found;
}

bool CommandArguments::has(std::string_view name) const {
  return value(name).has_value();
}

void CommandArguments::fail(const std::string& error) {
  if (error_.empty()) error_ = error;
}

std::optional<int> number_in(const std::string& text, int low, int high) {
  // At most four digits, which keeps stoi from throwing: "0012" gives 12, while "+3" and "12345"
  // are refused.
  if (text.empty() || text.size() > 4 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const int value = std::stoi(text);
  if (value < low || value > high) return std::nullopt;
  return value;
}

void CommandArguments::read_number(std::string_view name, int low, int high, int& out) {
  const auto text = value(name);
  if (!ok() || !text) return;
  const auto number = number_in(*text, low, high);
  if (!number) {
    fail("option '" + std::string(name) + "' must be " + std::to_string(low) + " to " +
         std::to_string(high) + ", not " + quoted(*text));
    return;
  }
  out = *number;
}

void CommandArguments::read_term(int& term) {
  const auto text = value("--term");
  if (!ok() || !text) return;
  const auto number = *text == "all" ? 0 : number_in(*text, 0, 9);
  if (!number) {
    fail("option '--term' must be all or 1 to 9, not " + quoted(*text));
    return;
  }
  term = *number;
}

void CommandArguments::require(std::string_view name) {
  if (!has(name)) fail("option '" + std::string(name) + "' is needed");
}

void CommandArguments::no_positionals() {
  if (!positionals_.empty()) {
    fail(std::string(command_) + " takes no argument " + quoted(positionals_.front()));
  }
}

}  // namespace cli
