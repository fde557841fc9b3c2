#pragma once
#include <atomic>
#include <cerrno>
#include <chrono>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "app.h"
#include "platform/clock.h"
#include "platform/posix_data_directory.h"
#include "print/printer.h"
#include "screen/terminal.h"
#include "shell/handler.h"
#include "shell/key_codes.h"
#include "storage/edit_journal.h"

namespace testing_support {

// A terminal whose keys come from a script. When the script runs out the
// read throws InputClosed, so a test can never hang.
class MemoryTerminal : public screen::Terminal {
 public:
  screen::VideoState read_video_state() override { return video; }
  void present(const screen::ScreenBuffer& buffer) override;
  RawKey read_raw_key() override;
  std::optional<RawKey> poll_raw_key() override;
  bool key_waiting() override { return keys_arrive_together && !keys_.empty(); }

  void push(RawKey key) { keys_.push_back(key); }
  bool empty() const { return keys_.empty(); }
  screen::VideoState video;
  // The end of the script reads as a hang-up (the terminal went away)
  // rather than as the end of a test.
  bool hangup_when_empty = false;
  // The keys of the script count as typed ahead: while one is queued the
  // next read takes it without a present.
  bool keys_arrive_together = false;
  int presents = 0;
  // The message line text (from column 4, trailing blanks dropped) of every
  // present that showed one, oldest first.
  std::vector<std::string> messages;
  // Keys handed out by poll_raw_key only (the print abort check).
  std::deque<RawKey> polled_keys;

 private:
  std::deque<RawKey> keys_;
};

class MemoryPrinter : public print::Printer {
 public:
  bool begin_job() override;
  bool write(const void* data, std::size_t size) override;
  bool end_job() override;
  std::string bytes;
  int jobs = 0;
  int writes = 0;     // writes that took bytes
  bool fail = false;  // every write fails
  // Every write waits, as a destination that takes nothing does, asking the
  // give-up check until it gives up (at most STALL_ROUNDS times); then fails.
  bool stall = false;
  static constexpr int STALL_ROUNDS = 1000;
  int stalled_rounds = 0;
};

class FixedClock : public platform::Clock {
 public:
  platform::Date today() override { return date; }
  platform::Date date{22, 12, 2026};
};

// A fresh temporary directory, removed with everything in it at the end.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  bool exists(const std::string& name) const;
  std::string read(const std::string& name) const;
  void write(const std::string& name, const std::string& bytes) const;

 private:
  std::string path_;
};

// The POSIX data directory with faults that a test can switch on. The
// faults sit below the atomic save, so a test sees what the real code does
// with them (the temporary file removed, the old file kept).
class FaultyDataDirectory : public platform::PosixDataDirectory {
 public:
  using PosixDataDirectory::PosixDataDirectory;
  WriteResult overwrite_start(const std::string& name, const void* data, std::size_t size) override;
  WriteResult write_whole(const std::string& name, const void* data, std::size_t size) override;
  // The disk is full: no byte can be written (ENOSPC).
  bool disk_full = false;
  // Bytes that can still be written before the disk is full; unset means no
  // limit. A write that crosses the limit is short, the next one fails.
  std::optional<std::size_t> space_left;
  off_t room_ahead() const override {
    return room_per_reservation.value_or(PosixDataDirectory::room_ahead());
  }
  // Room an append file reserves at a time: 1 makes every append reserve
  // its own, so that a fault can hit any of them.
  std::optional<off_t> room_per_reservation;
  // Whether appends are stores into a mapping (true) or writes (false);
  // unset: as the file system decides.
  std::optional<bool> map_appends;
  bool maps_appends(int fd) override {
    return map_appends.value_or(PosixDataDirectory::maps_appends(fd));
  }
  // Every open fails (EACCES), as if the files could not be reached.
  bool fail_open = false;
  // Renaming the temporary file over the target fails (EIO).
  bool fail_rename = false;
  // Flushing a file or the directory to disk fails (EIO).
  bool fail_flush = false;
  // Write calls that still succeed before the disk is full; unset means no
  // limit. Counts down with every write call.
  std::optional<int> writes_before_full;
  int writes = 0;  // overwrite_start and write_whole calls
  // System calls made, counted across threads: write(2), and fsync(2) or
  // fdatasync(2) on the test's own thread and on any other.
  std::atomic<int> write_calls = 0;
  std::atomic<int> flushes_here = 0;
  std::atomic<int> flushes_elsewhere = 0;

  // The system calls below the data directory, for faults set on any one.
  enum class Call {
    open,
    read,
    write,
    flush,
    rename,
    make_directory,
    unlink,
    remove_directory,
    read_directory,
    link,
    free_space
  };
  // A fault as a storage engine's tests set them: the matching calls pass
  // until `after` of them have passed; the next one fails with error, and
  // with persistent every one after it too.
  struct CallFault {
    Call call = Call::read;
    // Only calls on this name of the data directory ("class.3", "." for the
    // directory itself); empty for calls on any file.
    std::string file;
    int after = 0;
    bool persistent = false;
    int error = EIO;
    int seen = 0;  // matching calls so far
  };
  std::vector<CallFault> faults;
  // The free space the file system reports, in bytes; unset: the real one.
  std::optional<std::uint64_t> reported_free_space;

 protected:
  int open_file(const std::string& path, int flags) override;
  ssize_t read_bytes(int fd, void* buffer, std::size_t size) override;
  ssize_t write_bytes(int fd, const void* data, std::size_t size) override;
  // Reserving room is writing as far as the faults go: it takes all it asks
  // for or fails.
  int reserve_room(int fd, off_t offset, off_t length) override;
  int rename_file(const std::string& from, const std::string& to) override;
  int flush_file(int fd) override;
  int datasync_file(int fd) override;
  int make_directory(const std::string& path) override;
  int unlink_file(const std::string& path) override;
  int remove_directory(const std::string& path) override;
  int read_directory(const std::string& path, std::vector<std::string>& names) override;
  int link_file(const std::string& from, const std::string& to) override;
  int file_system_space(const std::string& path, struct statvfs& space) override;

 private:
  // Whether a fault fails this call (errno set); counts the call.
  bool fault_hits(Call call, const std::string& path);
  // How many of size bytes the disk takes now (disk_full, space_left), a
  // write counted against writes_before_full.
  std::size_t writable(std::size_t size);
  bool fault_hits(Call call, int fd);
  // Counts a flush; true (errno set) when it fails.
  bool flush_fails(int fd);
  // The journal's flushes run on a thread of their own.
  std::recursive_mutex calls_mutex_;
  std::map<int, std::string> open_paths_;  // by descriptor, as last opened
  const std::thread::id test_thread_ = std::this_thread::get_id();
};

// The regular files at the top of a directory and their bytes, by name.
std::map<std::string, std::string> regular_files(const std::string& directory);

// One typed item of a script: a key code, or a text typed key by key.
struct Keys {
  Keys(KeyCode key) : text(1, static_cast<char>(key)), is_text(false) {}
  Keys(const char* typed) : text(typed), is_text(true) {}
  std::string text;
  bool is_text;
};

// A fresh program over a temporary data directory, memory terminal, memory
// printer and a fixed date (22 December 2026).
class TestApp {
 public:
  TestApp();
  // Use an existing directory (for a second run over the same files).
  explicit TestApp(const std::string& directory);

  // Start-up, answering the title screen with one key.
  void start();
  // The same, then these keys for what start-up asks (the restore question).
  void start_answering(const std::vector<Keys>& answers);
  // Feed keys through the main loop, one by one.
  void keys(std::initializer_list<Keys> items);
  void key(KeyCode key);

  // The screen that takes the next key, and whether that is the grid.
  Handler active() const;
  bool at_grid() const;

  // Screen reading.
  std::string row_text(int row) const;
  std::string text_at(int row, int col, int length) const;
  std::uint8_t attr_at(int row, int col) const;
  int cursor_row() const;
  int cursor_col() const;
  std::string screen_text() const;  // all 25 rows, '\n' after each
  // The screen as a person reads it, for comparing whole screens: all 25 rows
  // in UTF-8 (frames as box characters), trailing blanks dropped, '\n' after
  // each.
  std::string screen_picture() const;

  const std::string& dir() const { return directory; }
  std::string file(const std::string& name) const;
  // The history file's lines, read as the program reads them (without the
  // room reserved at its end while the run appends).
  std::string history();

  // Keep an edit journal, as the program does. Without a delay its entries
  // are flushed only before saves and by journal->sync_now().
  storage::EditJournal& keep_journal(
      std::optional<std::chrono::milliseconds> sync_delay = std::nullopt);

 private:
  std::unique_ptr<TempDir> own_dir;
  std::string directory;

 public:
  MemoryTerminal terminal;
  FaultyDataDirectory data;
  MemoryPrinter printer;
  FixedClock clock;
  App app;
  std::unique_ptr<storage::EditJournal> journal;
};

// An expected screen_picture() written as a raw string literal that starts
// on the line after its opening quote.
inline std::string picture(const char* text) {
  return text[0] == '\n' ? text + 1 : text;
}

// A key code as it arrives from the keyboard: extended keys as scan codes.
RawKey raw_key_of(KeyCode key);

// UTF-8 text as the class files hold it: code page 437 bytes ("Zoë" is
// "Zo\x89"). Every character must be in the code page.
std::string cp437(const std::string& utf8);

}  // namespace testing_support
