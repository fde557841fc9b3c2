/*
 * Checks how the program's arguments become settings, which one-line error each mistake gives,
 * whether a data directory can be used, and how much room the help text takes. The parser is a
 * plain function from arguments to a result, so most tests are tables of arguments with the
 * expected fields. An empty error text means success, both from the parser and from the directory
 * check. The directory test works on real files and permission bits.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/command_line.h"
#include "support/test_app.h"

namespace {

using cli::CommandLine;

// Puts the program name first, as main receives it. The array has no null pointer at its end, so
// the parser has to go by the count. The vector is a copy, which leaves the caller's table
// unchanged.
CommandLine parse(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "korva");
  return cli::parse_command_line(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLine, OptionsAndTheirValues) {
  // Without options the program runs in "." with no printer. A value may follow as the next
  // argument or after "=", the last --dir wins, and a directory is kept even when the action is
  // version or where. A lone "--" ends the options and adds nothing.
  const struct {
    std::vector<const char*> arguments;
    CommandLine::Action action;
    std::string data_directory;
    std::string printer;
  } cases[] = {
      {{}, CommandLine::Action::run, ".", ""},
      {{"--dir", "/srv/grades"}, CommandLine::Action::run, "/srv/grades", ""},
      {{"--dir=/srv/grades"}, CommandLine::Action::run, "/srv/grades", ""},
      {{"--printer", "/dev/usb/lp0"}, CommandLine::Action::run, ".", "/dev/usb/lp0"},
      {{"--printer=|lp -d office", "--dir", "d"}, CommandLine::Action::run, "d", "|lp -d office"},
      {{"--dir", "a", "--dir", "b"}, CommandLine::Action::run, "b", ""},
      {{"--help"}, CommandLine::Action::help, ".", ""},
      {{"-h"}, CommandLine::Action::help, ".", ""},
      {{"--dir", "x", "--version"}, CommandLine::Action::version, "x", ""},
      {{"-V"}, CommandLine::Action::version, ".", ""},
      {{"--dir", "x", "--"}, CommandLine::Action::run, "x", ""},
      {{"--where"}, CommandLine::Action::where, ".", ""},
      {{"--where", "--dir", "x"}, CommandLine::Action::where, "x", ""},
  };
  for (const auto& c : cases) {
    const CommandLine parsed = parse(c.arguments);
    // The arguments as text, so that a failure tells which row of the table it belongs to.
    const std::string shown = testing::PrintToString(c.arguments);
    EXPECT_EQ(parsed.error, "") << shown;
    EXPECT_EQ(parsed.action, c.action) << shown;
    EXPECT_EQ(parsed.data_directory, c.data_directory) << shown;
    EXPECT_EQ(parsed.printer, c.printer) << shown;
    // Without --dir the program chooses the directory itself.
    EXPECT_EQ(parsed.data_directory_given, c.data_directory != ".") << shown;
  }
}

TEST(CommandLine, PrinterCharsetAndPaper) {
  const CommandLine plain = parse({});
  EXPECT_EQ(plain.printer_style.charset, platform::PrinterCharset::utf8);
  EXPECT_EQ(plain.printer_style.paper, std::nullopt);  // the locale's
  // One option takes its value as the next argument and the other after "=", and each must leave
  // the other's setting alone.
  const CommandLine set = parse({"--printer-charset", "cp437", "--paper=letter"});
  EXPECT_EQ(set.error, "");
  EXPECT_EQ(set.printer_style.charset, platform::PrinterCharset::cp437);
  EXPECT_EQ(set.printer_style.paper, platform::Paper::letter);
}

TEST(CommandLine, MistakesAreOneLineErrors) {
  // A value that is absent, empty or just "|" with a space counts as missing. --help does not hide
  // a mistake after it, "-hV" is not split into two options, and after "--" even "--dir" is an
  // ordinary argument.
  const struct {
    std::vector<const char*> arguments;
    std::string error;
  } cases[] = {
      {{"--frobnicate"}, "unknown option '--frobnicate' (try 'korva --help')"},
      {{"-x"}, "unknown option '-x' (try 'korva --help')"},
      {{"--help", "--bogus"}, "unknown option '--bogus' (try 'korva --help')"},
      {{"grades"}, "unexpected argument 'grades' (try 'korva --help')"},
      {{"--dir"}, "option '--dir' needs a value"},
      {{"--dir="}, "option '--dir' needs a value"},
      {{"--printer", ""}, "option '--printer' needs a value"},
      {{"--printer", "| "}, "option '--printer' needs a command after '|'"},
      {{"--help=yes"}, "option '--help' takes no value"},
      {{"--paper", "a5"}, "option '--paper' must be a4 or letter, not 'a5'"},
      {{"--printer-charset=latin1"},
       "option '--printer-charset' must be utf-8 or cp437, not 'latin1'"},
      {{"-hV"}, "unknown option '-hV' (try 'korva --help')"},
      {{"--", "--dir", "d"}, "unexpected argument '--dir' (try 'korva --help')"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parse(c.arguments).error, c.error) << testing::PrintToString(c.arguments);
  }
}

TEST(CommandLine, DataDirectoryMustExistAndBeWritable) {
  testing_support::TempDir dir;
  // An ordinary file, used below as a path that exists but is not a directory.
  dir.write("plain", "x");
  EXPECT_EQ(platform::data_directory_problem(dir.path()), "");
  // Without a second argument the check also asks for write access; DirectoryUse::read drops that
  // demand.
  EXPECT_EQ(platform::data_directory_problem(dir.file("missing")),
            "cannot use data directory '" + dir.file("missing") + "': No such file or directory");
  EXPECT_EQ(platform::data_directory_problem(dir.file("plain"), platform::DirectoryUse::read),
            "cannot use data directory '" + dir.file("plain") + "': Not a directory");
  // Permission bits do not bind root, who runs the CI.
  if (::geteuid() != 0) {
    // Mode 0500 lets the owner list and enter the directory but not write to it, so the default
    // check fails while the one for reading passes. The mode is set back to 0700 at the end,
    // because entries cannot be removed from a directory without write permission.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0500), 0);
    EXPECT_EQ(platform::data_directory_problem(dir.path()),
              "cannot use data directory '" + dir.path() + "': Permission denied");
    EXPECT_EQ(platform::data_directory_problem(dir.path(), platform::DirectoryUse::read), "");
    ::chmod(dir.path().c_str(), 0700);
  }
}

// The help is a summary that leaves a 25-row terminal room for the command
// typed and the next prompt; the manual page has the rest.
TEST(CommandLine, HelpIsAShortSummaryOfTheOptions) {
  const std::string help = cli::help_text();
  // Fragments and not the whole text, so the help can be reworded as long as each of these is
  // still mentioned.
  for (const char* item :
       {"--dir DIR", "--printer DEST", "-h, --help", "-V, --version", "|COMMAND", "FILE.pdf",
        "--printer-charset CS", "--paper P", "printout.txt", "'#NUMBER'", "man korva"}) {
    EXPECT_NE(help.find(item), std::string::npos) << item;
  }
  int lines = 0;
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    // The width leaves out the newline. At 79 characters a line stays clear of the last column of
    // an 80-column terminal.
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    start = end + 1;
    ++lines;
  }
  // 25 rows less one for the command typed and one for the next prompt leave 23.
  EXPECT_LE(lines, 23);
}

}  // namespace
