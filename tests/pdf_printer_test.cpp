/*
 * Prints reports as PDF, reads the finished file back with the poppler tools and compares it with
 * the same report as plain text. Reports run in process through korva, extraction runs in a shell
 * through output_of, and pages_of brings both texts to one form. Other tests drive PdfPrinter
 * directly to see what a failed job leaves on disk, and check page splitting, paper choice and the
 * loading of cairo. A loaded library is state of the whole process, so the cairo test allows for
 * tests that ran before it.
 */
#include "platform/pdf_printer.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "class_files_fixture.h"
#include "cli/subcommands.h"
#include "platform/cairo_library.h"
#include "platform/printed_pages.h"
#include "support/command_outcome.h"
#include "support/sample_disk.h"

using namespace testing_support;

namespace {

// What a command writes on its standard output.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  // A pipe that cannot be opened gives the same empty string as a command that writes nothing, so
  // the PDF comparison asserts that its extracted text is not empty.
  if (pipe == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

Outcome korva(const TempDir& dir, const std::vector<std::string>& arguments) {
  FixedClock clock;
  std::ostringstream out, err;
  const int code =
      cli::run_subcommand("report", arguments, {dir.path(), "", false, {}}, clock, out, err);
  return {code, out.str(), err.str()};
}

// The pages of a printout: lines without their trailing blanks, and no
// blank lines at the end of a page, as text extraction gives them.
std::vector<std::string> pages_of(const std::string& text, const std::string& line_end,
                                  std::size_t margin) {
  std::vector<std::string> pages(1);
  std::size_t start = 0;
  while (start < text.size()) {
    // find gives npos, the largest value, when nothing is found, so min picks whichever of line
    // end and form feed comes first; with neither left, the rest of the text is the last line.
    const std::size_t end = std::min(text.find(line_end, start), text.find('\f', start));
    std::string line = text.substr(start, std::min(end, text.size()) - start);
    // On a line of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
    // line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    EXPECT_GE(line.find_first_not_of(' '), margin) << "text in the margin: " << line;
    // The min keeps substr from throwing on a line shorter than the margin, such as an empty one.
    pages.back() += line.substr(std::min(margin, line.size())) + "\n";
    if (end >= text.size()) break;
    if (text[end] == '\f') {
      pages.emplace_back();
      start = end + 1;
    } else {
      start = end + line_end.size();
    }
  }
  for (std::string& page : pages) page.erase(page.find_last_not_of('\n') + 1);
  // A final form feed opens one more, empty page, which is dropped here. So a page "a" with its
  // line end and form feed gives just "a", while a form feed alone still counts as one blank page.
  if (pages.back().empty()) pages.pop_back();
  return pages;
}

// The value of one "Name: value" line of pdfinfo.
std::string pdf_info(const std::string& pdf, const std::string& name) {
  // The newline put in front lets the first line match like the others, and a name matches only at
  // the start of a line. For "Pages" the value is sought 5 + 2 characters on, past newline, name
  // and colon.
  const std::string info = "\n" + output_of("pdfinfo '" + pdf + "'");
  const std::size_t at = info.find("\n" + name + ":");
  if (at == std::string::npos) return "";
  const std::size_t value = info.find_first_not_of(' ', at + name.size() + 2);
  return info.substr(value, info.find('\n', value) - value);
}

std::vector<std::string> directory_listing(const TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool print_job(print::Printer& printer, const std::string& bytes) {
  if (!printer.begin_job()) return false;
  const bool written = printer.write(bytes.data(), bytes.size());
  // end_job stands first so that it runs even after a failed write; the job counts as printed only
  // if both succeed.
  return printer.end_job() && written;
}

}  // namespace

TEST(PdfPrinter, ReportsReadBackAsTheTextPrinterPrintsThemPageForPage) {
  TempDir dir;
  write_sample_disk(dir.path());
  storage::ClassRecord r = sample_class(25, 12, 1);
  put(r.names[1], cp437("Zoë Ågren"));
  put(r.names[2], cp437("Émilie-Françoise Dué"));
  write_class_file(dir, 1, r);
  // Page sizes are in points, 72 to the inch: letter is 8.5 x 11 inches, so 612 x 792, and A4 is
  // 210 mm wide, so 210 / 25.4 x 72 = 595.276.
  const struct {
    std::vector<std::string> report;
    const char* paper;
    const char* page_size;
  } cases[] = {
      {{"grade-posting", "--class", "1"}, "a4", "595.276 x 841.89 pts (A4)"},
      {{"grade-sheet", "--class", "2"}, "letter", "612 x 792 pts (letter)"},
      {{"roster-and-codes", "--class", "1"}, "letter", "612 x 792 pts (letter)"},
      {{"blank-page"}, "a4", "595.276 x 841.89 pts (A4)"},
  };
  const std::string pdf = dir.file("out.pdf");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.report[0] + " on " + c.paper);
    const Outcome text = korva(dir, c.report);
    ASSERT_EQ(text.code, 0) << text.err;
    std::vector<std::string> to_pdf = c.report;
    to_pdf.insert(to_pdf.end(), {"--printer", pdf, "--paper", c.paper});
    const Outcome printed_pdf = korva(dir, to_pdf);
    ASSERT_EQ(printed_pdf.code, 0) << printed_pdf.err;

    // Text extraction at the PDF's column width keeps every column.
    const std::string extracted = output_of("pdftotext -layout -fixed 6 '" + pdf + "' -");
    ASSERT_FALSE(extracted.empty()) << "pdftotext (poppler-utils) is needed";
    const std::vector<std::string> printed = pages_of(text.out, "\r\n", 0);
    const std::vector<std::string> read_back =
        pages_of(extracted, "\n", platform::PDF_LEFT_MARGIN_COLUMNS);
    EXPECT_EQ(read_back.size(), printed.size());
    for (std::size_t p = 0; p < std::min(printed.size(), read_back.size()); ++p) {
      EXPECT_EQ(read_back[p], printed[p]) << "page " << p + 1;
    }
    // Every report page ends in a form feed: one PDF page each.
    EXPECT_EQ(pdf_info(pdf, "Pages"),
              std::to_string(std::count(text.out.begin(), text.out.end(), '\f')));
    EXPECT_EQ(pdf_info(pdf, "Page size"), c.page_size);
    if (!printed.empty() && !printed[0].empty()) {
      EXPECT_NE(output_of("pdffonts '" + pdf + "'").find("DejaVuSansMono"), std::string::npos);
    }
  }
}

TEST(PrintedPages, FormFeedsEndPagesAndLongPagesAndLinesGoOn) {
  using platform::PrintedPage;
  PrintedPage numbered;
  std::string numbered_lines;
  for (int i = 1; i <= platform::PAGE_LINES; ++i) {
    numbered.push_back(std::to_string(i));
    numbered_lines += std::to_string(i) + "\r\n";
  }
  const std::string eighty(platform::PAGE_COLUMNS, 'x');
  // A form feed ends a page and does not open the next, so one gives one page and two give two,
  // while an empty job still gives a blank page. Text past the last column moves to a new line; a
  // full page closed by a form feed leaves no extra page behind it.
  const struct {
    const char* what;
    std::string job;
    std::vector<PrintedPage> pages;
  } cases[] = {
      {"empty job", "", {{}}},
      {"a blank page", "\f", {{}}},
      {"two blank pages", "\f\f", {{}, {}}},
      {"no form feed at the end", "a\r\nb", {{"a", "b"}}},
      {"blank lines count", "\r\n\r\nc\r\n\f", {{"", "", "c"}}},
      {"carriage return prints over", "abc\rX\r\n\f", {{"Xbc"}}},
      {"80 columns fit", eighty + "\r\n\f", {{eighty}}},
      {"column 81 goes on", eighty + "yz\r\n\f", {{eighty, "yz"}}},
      {"66 lines fit", numbered_lines + "\f", {numbered}},
      {"line 67 goes on", numbered_lines + "67\r\n\f", {numbered, {"67"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::printed_pages(c.job), c.pages) << c.what;
}

TEST(PdfPrinter, AFailedJobLeavesTheOldFileAndNoPartOfTheNew) {
  TempDir dir;
  const std::string report = cp437("Zoë Ågren\r\n┌─┐\r\n\f");
  dir.write("old.pdf", "the old document");
  dir.write("not-a-font.ttf", "plain text");
  // The listing is checked beside the contents, so a partly written file left under another name
  // in the directory also fails the test.
  const auto old_file_kept = [&](const char* what) {
    EXPECT_EQ(dir.read("old.pdf"), "the old document") << what;
    EXPECT_EQ(directory_listing(dir), (std::vector<std::string>{"not-a-font.ttf", "old.pdf"}))
        << what;
  };
  platform::PdfPrinter no_font(dir.file("old.pdf"), platform::Paper::a4, dir.file("missing.ttf"));
  EXPECT_FALSE(print_job(no_font, report));
  old_file_kept("missing font");
  platform::PdfPrinter bad_font(dir.file("old.pdf"), platform::Paper::a4,
                                dir.file("not-a-font.ttf"));
  EXPECT_FALSE(print_job(bad_font, report));
  old_file_kept("a font file that holds no font");
  platform::PdfPrinter unwritable(dir.file("no/such/dir/out.pdf"), platform::Paper::a4);
  EXPECT_FALSE(print_job(unwritable, report));
  old_file_kept("unwritable place");

  // A full disk, as a file size limit: the writes fail part way.
  platform::PdfPrinter full(dir.file("old.pdf"), platform::Paper::a4);
  // These two steps must succeed, so that the failure under test comes from end_job, which runs
  // under the lowered limit.
  ASSERT_TRUE(full.begin_job());
  ASSERT_TRUE(full.write(report.data(), report.size()));
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  // Writing past the limit raises SIGXFSZ, which ends the process by default; ignored, it lets the
  // write return an error instead.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = before;
  small.rlim_cur = 2000;
  ::setrlimit(RLIMIT_FSIZE, &small);
  // The result is kept and checked after limit and handler are back, because both apply to the
  // whole process, the test's own output included.
  const bool ended = full.end_job();
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(ended);
  old_file_kept("full disk");

  // Then a job that succeeds replaces the file whole.
  EXPECT_TRUE(print_job(full, report));
  // The same printer object has just failed a job, so a failure must not spoil the jobs after it.
  EXPECT_EQ(dir.read("old.pdf").rfind("%PDF-", 0), 0u);
  EXPECT_EQ(output_of("pdftotext -layout -fixed 6 '" + dir.file("old.pdf") + "' -"),
            "          Zoë Ågren\n          ┌─┐\n\f");
}

TEST(PdfPrinter, AReportThatCannotBeWrittenSaysThePrinterFailed) {
  TempDir dir;
  write_sample_disk(dir.path());
  const Outcome run = korva(dir, {"roster-and-codes", "--printer", dir.file("no/dir/out.pdf")});
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.err.rfind("korva: the printer did not take the report: cannot write '", 0), 0u)
      << run.err;
  EXPECT_NE(run.err.find("': No such file or directory\n"), std::string::npos) << run.err;
}

TEST(PdfPrinter, CairoIsLoadedByTheFirstPdfJobAndNotBefore) {
  const auto cairo_loaded = [] {
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so asking does not
    // load it.
    return ::dlopen(platform::CAIRO_LIBRARY_FILE, RTLD_NOW | RTLD_NOLOAD) != nullptr;
  };
  if (cairo_loaded()) {
    // An earlier test of this process printed a PDF: the check runs again
    // in a process of its own, where nothing has loaded cairo.
    char self[4096] = {};
    // readlink writes no terminating zero; the zeroed buffer, offered one byte short, supplies it.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The filter runs this one test in the child, which finds cairo not loaded and goes on to the
    // checks below instead of starting another child.
    const std::string command =
        std::string("'") + self +
        "' --gtest_filter=PdfPrinter.CairoIsLoadedByTheFirstPdfJobAndNotBefore"
        " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return;
  }
  TempDir dir;
  platform::PdfPrinter printer(dir.file("out.pdf"), platform::Paper::a4);
  EXPECT_FALSE(cairo_loaded());
  EXPECT_TRUE(print_job(printer, "A\r\n\f"));
  EXPECT_TRUE(cairo_loaded());

  std::string failure;
  EXPECT_EQ(platform::load_cairo_library("libcairo-missing.so.9", "libfontconfig.so.1", failure),
            nullptr);
  EXPECT_EQ(failure.rfind("PDF printing needs libcairo-missing.so.9 (", 0), 0u) << failure;
  // A library that exists but is not cairo gets past opening and fails when cairo_create is looked
  // up in it.
  EXPECT_EQ(platform::load_cairo_library("libfontconfig.so.1", "libfontconfig.so.1", failure),
            nullptr);
  EXPECT_EQ(failure, "libfontconfig.so.1 has no cairo_create");
}

TEST(PaperSize, TheLocaleSaysLetterByItsHeight) {
  // Heights are in millimetres: letter is 11 x 25.4 = 279.4, cut to 279, and A4 is 297. A height
  // of 0 falls to A4.
  EXPECT_EQ(platform::paper_of_height(279), platform::Paper::letter);
  EXPECT_EQ(platform::paper_of_height(297), platform::Paper::a4);
  EXPECT_EQ(platform::paper_of_height(0), platform::Paper::a4);
  EXPECT_EQ(platform::paper_named("letter"), platform::Paper::letter);
  EXPECT_EQ(platform::paper_named("a4"), platform::Paper::a4);
  EXPECT_EQ(platform::paper_named("A5"), std::nullopt);
}
