// The command table is the one description of the command line: the manual
// page and both shell completions name the same commands and, for each,
// the same options.
#include "cli/command_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

using Names = std::set<std::string>;
// The options of each command, "" for the options before a command word.
using OptionsByCommand = std::map<std::string, Names>;

std::string source_file(const std::string& path) {
  std::ifstream in(std::string(KORVA_SOURCE_DIR) + "/" + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text from the first line starting with `from` up to the next one
// starting with `to`.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find("\n" + from);
  const std::size_t end = text.find("\n" + to, start + 1);
  return start == std::string::npos ? "" : text.substr(start, end - start);
}

// Every "-x" and "--name" that starts a word (or follows one of the
// completions' brackets and quotes); "--" alone is no option.
Names option_names(const std::string& text) {
  static const std::regex option(R"((^|[\s{,'(|)*])(-[A-Za-z]\b|--[a-z][a-z-]*))");
  Names names;
  for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) {
    names.insert((*it)[2]);
  }
  return names;
}

Names words_of(const std::string& text, const std::regex& word) {
  Names names;
  for (std::sregex_iterator it(text.begin(), text.end(), word), end; it != end; ++it) {
    names.insert((*it)[1]);
  }
  return names;
}

// The words a command line starts a command with: a family's first word
// ("oneroster") stands for its commands.
Names command_words() {
  Names words;
  for (const cli::CommandSpec& command : cli::commands()) {
    words.emplace(command.name.substr(0, command.name.find(' ')));
  }
  return words;
}

// The second words of the commands of each family ("oneroster": "list", ...).
std::map<std::string, Names> family_words() {
  std::map<std::string, Names> families;
  for (const cli::CommandSpec& command : cli::commands()) {
    const std::size_t blank = command.name.find(' ');
    if (blank == std::string_view::npos) continue;
    families[std::string(command.name.substr(0, blank))].emplace(command.name.substr(blank + 1));
  }
  return families;
}

OptionsByCommand table_options() {
  OptionsByCommand options;
  for (const cli::OptionSpec& option : cli::program_options()) {
    options[""].emplace(option.name);
    if (!option.letter.empty()) options[""].emplace(option.letter);
  }
  for (const cli::CommandSpec& command : cli::commands()) {
    Names& names = options[std::string(command.name)];
    for (const cli::OptionSpec& option : command.options) names.emplace(option.name);
  }
  return options;
}

// Manual page text with its escaped dashes ("\\-") as dashes.
std::string unescaped(const std::string& roff) {
  return std::regex_replace(roff, std::regex(R"(\\-)"), "-");
}

// The synopsis of the manual page: a block per command, and the program's
// own options in the blocks of the bare "korva".
OptionsByCommand manual_synopsis(const std::string& manual) {
  OptionsByCommand options;
  const std::string synopsis = unescaped(between(manual, ".SH SYNOPSIS", ".SH DESCRIPTION"));
  static const std::regex block(R"re(\.SY "?korva ?([a-z -]*?)"?\n([\s\S]*?)\.YS)re");
  for (std::sregex_iterator it(synopsis.begin(), synopsis.end(), block), end; it != end; ++it) {
    const Names found = option_names((*it)[2]);
    options[(*it)[1]].insert(found.begin(), found.end());
  }
  return options;
}

TEST(CommandTable, TheManualPageNamesEveryCommandAndOption) {
  const std::string manual = source_file("doc/korva.1.in");
  ASSERT_FALSE(manual.empty());
  EXPECT_EQ(manual_synopsis(manual), table_options());
  // The program's options are described one by one under OPTIONS.
  const std::string section = between(manual, ".SH OPTIONS", ".SH COMMANDS");
  static const std::regex item(R"(\.TP\n\.B[IR]? ([^\n]*))");
  std::string items;
  for (std::sregex_iterator it(section.begin(), section.end(), item), end; it != end; ++it) {
    items += (*it)[1].str() + "\n";
  }
  EXPECT_EQ(option_names(unescaped(items)), table_options()[""]);
}

TEST(CommandTable, TheBashCompletionOffersEveryCommandAndOption) {
  const std::string bash = source_file("completion/korva.bash");
  ASSERT_FALSE(bash.empty());
  // The words that start a command, as the completion finds them.
  std::smatch found;
  ASSERT_TRUE(
      std::regex_search(bash, found, std::regex(R"re(case "\$word" in\n *([a-z |-]+)\))re")));
  EXPECT_EQ(words_of(found[1], std::regex(R"(([a-z][a-z-]+))")), command_words());

  OptionsByCommand offered;
  const std::map<std::string, Names> families = family_words();
  static const std::regex list(R"re(\n +"?([a-z -]*)"?\) options="([^"]*)")re");
  for (std::sregex_iterator it(bash.begin(), bash.end(), list), end; it != end; ++it) {
    const Names words = words_of((*it)[2], std::regex(R"((?:^| )([a-z][a-z-]+))"));
    if ((*it)[1] == "") {
      EXPECT_EQ(words, command_words());
    }
    // After a family's first word, its commands' second words.
    if (families.contains((*it)[1])) {
      EXPECT_EQ(words, families.at((*it)[1]));
      continue;
    }
    offered[(*it)[1]] = option_names((*it)[2]);
  }
  OptionsByCommand expected = table_options();
  for (const cli::CommandSpec& command : cli::commands()) {
    expected[std::string(command.name)].insert("--help");
  }
  EXPECT_EQ(offered, expected);
}

TEST(CommandTable, TheZshCompletionOffersEveryCommandAndOption) {
  const std::string zsh = source_file("completion/_korva");
  ASSERT_FALSE(zsh.empty());
  const Names common = option_names(between(zsh, "common=(", ")\nreports=("));
  EXPECT_EQ(common, (Names{"--dir", "-h", "--help"}));

  OptionsByCommand offered;
  std::map<std::string, std::string> blocks;
  const std::string cases = between(zsh, "  case $command in", "  esac");
  static const std::regex block(R"(\n    '?([a-z -]+)'?\)\n([\s\S]*?);;)");
  for (std::sregex_iterator it(cases.begin(), cases.end(), block), end; it != end; ++it) {
    // The shell's quoting of an apostrophe as the apostrophe.
    blocks[(*it)[1]] = std::regex_replace((*it)[2].str(), std::regex(R"('"'"')"), "'");
    offered[(*it)[1]] =
        option_names(std::regex_replace((*it)[2].str(), std::regex("_arguments -S"), ""));
    if ((*it)[2].str().find("$common") != std::string::npos) {
      offered[(*it)[1]].insert(common.begin(), common.end());
    }
  }
  const std::string program = zsh.substr(zsh.rfind("\n_arguments"));
  offered[""] =
      option_names(program.substr(strlen("\n_arguments -S"), program.find("'1:command:")));
  offered[""].insert(common.begin(), common.end());
  OptionsByCommand expected = table_options();
  for (const cli::CommandSpec& command : cli::commands()) {
    expected[std::string(command.name)].insert({"-h", "--help"});
  }
  EXPECT_EQ(offered, expected);

  // A command's own options are described with the table's words.
  const Names program_options = table_options()[""];
  for (const cli::CommandSpec& command : cli::commands()) {
    for (const cli::OptionSpec& option : command.options) {
      if (program_options.contains(std::string(option.name))) continue;
      const std::string described = std::string(option.name) +
                                    (option.argument.empty() ? "" : "=") + "[" +
                                    std::string(option.help) + "]";
      EXPECT_NE(blocks[std::string(command.name)].find(described), std::string::npos)
          << command.name << ": " << described;
    }
  }
  // Each command word, where the completion finds it and in its list with
  // the table's description.
  static const std::regex alternatives(R"(\([iI]\)\(([a-z|-]+)\))");
  for (std::sregex_iterator it(zsh.begin(), zsh.end(), alternatives), end; it != end; ++it) {
    EXPECT_EQ(words_of((*it)[1], std::regex(R"(([a-z][a-z-]+))")), command_words());
  }
  for (const cli::CommandSpec& command : cli::commands()) {
    // A family's command is listed after its first word.
    const std::size_t blank = command.name.find(' ');
    const std::string listed =
        blank == std::string_view::npos
            ? std::string(command.name) + "\\:\"" + std::string(command.help) + "\""
            : "'" + std::string(command.name.substr(blank + 1)) + ":" +
                  std::regex_replace(std::string(command.help), std::regex("'"), "'\"'\"'") + "'";
    const std::string& where = blank == std::string_view::npos ? program : zsh;
    EXPECT_NE(where.find(listed), std::string::npos) << listed;
  }
  for (const auto& [family, words] : family_words()) {
    EXPECT_NE(program.find(family + "\\:\""), std::string::npos) << family;
  }
}

}  // namespace
