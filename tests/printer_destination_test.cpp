#include "platform/printer_destination.h"

#include <gtest/gtest.h>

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

}  // namespace
