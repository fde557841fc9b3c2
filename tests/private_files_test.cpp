// Grades are private: whatever the umask, what the program creates is its
// owner's only, and a file it replaces keeps the mode it had.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/pdf_printer.h"
#include "platform/printer_destination.h"
#include "storage/backups.h"
#include "storage/data_lock.h"
#include "storage/journal_recovery.h"
#include "support/test_app.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;
using testing_support::TestApp;

// Permission bits of the path itself; lstat does not follow a link, and the mask drops the file
// type. If lstat fails, the zeroed struct gives mode 0 besides the failed check.
mode_t mode_of(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Sets the umask of the whole process and puts the old one back at the end of the scope. It has to
// be a named object: a temporary would restore the mask at once.
class Umask {
 public:
  explicit Umask(mode_t mask) : old_(::umask(mask)) {}
  ~Umask() { ::umask(old_); }

 private:
  mode_t old_;
};

TEST(PrivateFiles, EverythingCreatedIsTheOwnersOnlyWhateverTheUmask) {
  // 000 would let through any bit asked for too generously. 0277 takes even the owner's write bit,
  // so a file merely opened with 0600 would come out as 0400; the mode has to be set explicitly.
  for (const mode_t mask : {mode_t{022}, mode_t{000}, mode_t{077}, mode_t{0277}}) {
    SCOPED_TRACE("umask " + std::to_string(mask));
    const Umask umask(mask);
    TempDir dir;
    {
      TestApp t(dir.path());
      platform::PosixDataDirectory data(dir.path());
      const storage::DataLock lock = storage::lock_data_directory(data, dir.path());
      t.keep_journal();
      t.start();
      t.keys({"9", KEY_F3, KEY_DOWN, KEY_ENTER, "8"});
      // Journal and lock are checked while the app still runs and the lock is held.
      EXPECT_EQ(mode_of(dir.file("journal")), 0600u);
      EXPECT_EQ(mode_of(dir.file("lock")), 0600u);
      const std::unique_ptr<print::Printer> printer = platform::make_printer("", dir.path());
      ASSERT_TRUE(printer->begin_job() && printer->write("x", 1) && printer->end_job());
#if KORVA_HAS_PDF
      // In the data directory (through its door) and outside it.
      const TempDir outside;
      for (const std::string& path : {dir.file("report.pdf"), outside.file("report.pdf")}) {
        platform::PdfPrinter pdf(path, platform::Paper::a4, "", dir.path());
        ASSERT_TRUE(pdf.begin_job() && pdf.write("x\r\n", 3) && pdf.end_job()) << pdf.failure();
        EXPECT_EQ(mode_of(path), 0600u) << path;
      }
#endif
      t.keys({KEY_ESC, "y"});
    }
    std::vector<std::string> created = {"clsdir", "diskeq", "class.1", "class.2", "printout.txt"};
#if KORVA_HAS_PDF
    created.push_back("report.pdf");
#endif
    for (const std::string& name : created) {
      EXPECT_EQ(mode_of(dir.file(name)), 0600u) << name;
    }
    platform::PosixDataDirectory data(dir.path());
    ASSERT_EQ(storage::back_up_data(data, {}), std::nullopt);
    // Any content will do: this gives set_journal_aside a file to move into the backups.
    dir.write("journal", "not a journal");
    ASSERT_TRUE(storage::set_journal_aside(data, {}).has_value());
    EXPECT_EQ(mode_of(dir.file("backups")), 0700u);
    for (const auto& entry : fs::recursive_directory_iterator(dir.file("backups"))) {
      EXPECT_EQ(mode_of(entry.path()), entry.is_directory() ? 0700u : 0600u) << entry.path();
    }
  }
}

TEST(PrivateFiles, AReplacedFileKeepsItsMode) {
  const Umask umask(077);
  TempDir dir;
  {
    TestApp t(dir.path());
    t.start();
    t.keys({KEY_ESC, "y"});
  }
  // Under the umask 077 a newly made file could not get the group's read bit, so 0640 after the
  // second run can only come from the file that was replaced.
  for (const char* name : {"clsdir", "class.1"}) ::chmod(dir.file(name).c_str(), 0640);
  {
    TestApp t(dir.path());
    t.keep_journal();
    t.start();
    t.keys({"7", KEY_LEFT, KEY_UP, KEY_UP, "Art", KEY_ENTER, KEY_ESC, "y"});
  }
  // Shows that class.1 was really written again, without which the mode check would prove nothing.
  EXPECT_EQ(dir.read("class.1").substr(147, 3), "Art");
  for (const char* name : {"clsdir", "class.1"}) EXPECT_EQ(mode_of(dir.file(name)), 0640u) << name;
  // Its mode was not changed above, so it keeps the 0600 it was created with.
  EXPECT_EQ(mode_of(dir.file("diskeq")), 0600u);
}

}  // namespace
