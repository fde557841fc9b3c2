#include "platform/printer_destination.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "support/test_app.h"

namespace {

using testing_support::TempDir;

bool print_job(print::Printer& printer, const std::string& bytes) {
  if (!printer.begin_job()) return false;
  const bool written = printer.write(bytes.data(), bytes.size());
  return printer.end_job() && written;
}

TEST(PrinterDestination, FileIsCreatedThenAppendedToPerJob) {
  TempDir dir;
  std::unique_ptr<print::Printer> printer = platform::make_printer(dir.file("out.prn"), dir.path());
  EXPECT_TRUE(print_job(*printer, "first\r\n\f"));
  EXPECT_TRUE(print_job(*printer, "second\r\n\f"));
  EXPECT_EQ(dir.read("out.prn"), "first\r\n\fsecond\r\n\f");
}

TEST(PrinterDestination, DefaultIsPrintoutInTheDataDirectory) {
  TempDir dir;
  dir.write("printout.txt", "old\n");
  EXPECT_TRUE(print_job(*platform::make_printer("", dir.path()), "new\n"));
  EXPECT_EQ(dir.read("printout.txt"), "old\nnew\n");
}

TEST(PrinterDestination, TextGetsUtf8OrCodePageBytesAndPdfPathsAPdf) {
  TempDir dir;
  const std::string report = testing_support::cp437("Zoë Ågren\r\n──\r\n\f");
  EXPECT_TRUE(print_job(*platform::make_printer(dir.file("out.txt"), dir.path()), report));
  EXPECT_TRUE(
      print_job(*platform::make_printer("|cat > '" + dir.file("piped") + "'", dir.path()), report));
  EXPECT_TRUE(print_job(
      *platform::make_printer(dir.file("lp0"), dir.path(), {platform::PrinterCharset::cp437, {}}),
      report));
  EXPECT_EQ(dir.read("out.txt"), "Zoë Ågren\r\n──\r\n\f");
  EXPECT_EQ(dir.read("piped"), "Zoë Ågren\r\n──\r\n\f");
  EXPECT_EQ(dir.read("lp0"), report);

  // A PDF replaces the file with each job, whatever the case of ".pdf".
  dir.write("Report.PDF", "old");
  const std::unique_ptr<print::Printer> pdf =
      platform::make_printer(dir.file("Report.PDF"), dir.path());
#if KORVA_HAS_PDF
  EXPECT_TRUE(print_job(*pdf, report));
  EXPECT_TRUE(print_job(*pdf, report));
  const std::string document = dir.read("Report.PDF");
  EXPECT_EQ(document.rfind("%PDF-", 0), 0u);
  EXPECT_EQ(document.find("%PDF-", 1), std::string::npos);
#else
  // Built without cairo: refused with the reason, and the file is kept.
  EXPECT_FALSE(print_job(*pdf, report));
  EXPECT_EQ(pdf->failure(), "this korva was built without PDF printing");
  EXPECT_EQ(dir.read("Report.PDF"), "old");
#endif
}

TEST(PrinterDestination, FileFailuresAreReported) {
  TempDir dir;
  platform::FilePrinter unopenable(dir.file("no/such/dir/out"));
  EXPECT_FALSE(unopenable.begin_job());
  EXPECT_FALSE(unopenable.write("x", 1));
  EXPECT_FALSE(unopenable.end_job());
  platform::FilePrinter full("/dev/full");
  ASSERT_TRUE(full.begin_job());
  EXPECT_FALSE(full.write("x", 1));
}

TEST(PrinterDestination, CommandGetsOneReportPerJob) {
  TempDir dir;
  std::unique_ptr<print::Printer> printer =
      platform::make_printer("|cat > '" + dir.file("job") + "'", dir.path());
  EXPECT_TRUE(print_job(*printer, "report one\r\n"));
  EXPECT_EQ(dir.read("job"), "report one\r\n");
  EXPECT_TRUE(print_job(*printer, "report two\r\n"));
  EXPECT_EQ(dir.read("job"), "report two\r\n");
}

TEST(PrinterDestination, FailingCommandsFailTheJobWithoutHarm) {
  TempDir dir;
  for (const char* command : {"|false", "|exit 3", "|no-such-command-for-korva"}) {
    EXPECT_FALSE(print_job(*platform::make_printer(command, dir.path()), "report\r\n")) << command;
  }
  // A command that exits at once: the writes fail (no SIGPIPE kills the
  // program) and the job is reported as failed.
  platform::CommandPrinter quitter("exit 0");
  ASSERT_TRUE(quitter.begin_job());
  const std::string page(4096, 'x');
  bool all_written = true;
  for (int i = 0; i < 256 && all_written; ++i)
    all_written = quitter.write(page.data(), page.size());
  EXPECT_FALSE(all_written);
  quitter.end_job();
}

// A FIFO with no reader, a device that is not there or a link in the data
// folder's printout fails the job at once instead of hanging in open or
// writing where the link points. A path the user names may be a link.
TEST(PrinterDestination, ADestinationThatCannotTakeTheReportFailsAtOnce) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  dir.write("elsewhere", "kept\n");
  const struct {
    const char* name;
    std::function<std::unique_ptr<print::Printer>(const TempDir&)> make;
    const char* failure;  // empty: the job succeeds
  } cases[] = {
      {"FIFO nobody reads",
       [](const TempDir& d) { return platform::make_printer(d.file("fifo"), d.path()); },
       "No such device or address"},
      {"printout.txt a FIFO nobody reads",
       [](const TempDir& d) {
         EXPECT_EQ(::mkfifo(d.file("printout.txt").c_str(), 0600), 0);
         return platform::make_printer("", d.path());
       },
       "No such device or address"},
      {"printout.txt a link",
       [](const TempDir& d) {
         std::filesystem::remove(d.file("printout.txt"));
         std::filesystem::create_symlink(d.file("elsewhere"), d.file("printout.txt"));
         return platform::make_printer("", d.path());
       },
       "Is a symbolic link"},
      {"a link the user named",
       [](const TempDir& d) {
         std::filesystem::remove(d.file("chosen"));
         std::filesystem::create_symlink(d.file("elsewhere"), d.file("chosen"));
         return platform::make_printer(d.file("chosen"), d.path());
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<print::Printer> printer = c.make(dir);
    ::alarm(10);  // a hang fails the test run instead of stopping CI
    const auto start = std::chrono::steady_clock::now();
    const bool printed = print_job(*printer, "report\r\n");
    ::alarm(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(printed, std::string(c.failure).empty());
    if (!printed) {
      EXPECT_NE(printer->failure().find(c.failure), std::string::npos) << printer->failure();
    }
  }
  EXPECT_EQ(dir.read("elsewhere"), "kept\nreport\r\n");
}

// A destination that does not take the report (a command that does not
// read, a FIFO whose reader is stuck) or does not end keeps asking the
// give-up check; given up, the job fails at once and the command is ended.
TEST(PrinterDestination, AStalledDestinationEndsWhenTheJobIsGivenUp) {
  TempDir dir;
  ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0600), 0);
  const int stuck_reader = ::open(dir.file("fifo").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(stuck_reader, 0);
  const std::string big(1 << 20, 'x');
  const struct {
    const char* name;
    const char* destination;
    const std::string& report;
  } cases[] = {
      {"command that never reads", "|sleep 30", big},
      {"command that takes the report but does not end", "|cat >/dev/null; sleep 30", "short"},
      {"FIFO whose reader is stuck", "fifo", big},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string destination =
        c.destination[0] == '|' ? c.destination : dir.file(c.destination);
    const std::unique_ptr<print::Printer> printer = platform::make_printer(destination, dir.path());
    int asked = 0;
    printer->while_waiting([&asked] { return ++asked == 3; });
    ::alarm(20);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(print_job(*printer, c.report));
    ::alarm(0);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_EQ(asked, 3);
  }
  ::close(stuck_reader);
}

}  // namespace
