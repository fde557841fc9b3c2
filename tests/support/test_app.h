#pragma once
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app.h"
#include "platform/posix_data_directory.h"
#include "shell/key_codes.h"

namespace testing_support {

// A terminal whose keys come from a script. When the script runs out the
// read throws InputClosed, so a test can never hang.
class MemoryTerminal : public screen::Terminal {
 public:
  void present(const screen::ScreenBuffer& buffer) override;
  RawKey read_raw_key() override;
  std::optional<RawKey> poll_raw_key() override;

  void push(RawKey key) { keys_.push_back(key); }
  bool empty() const { return keys_.empty(); }
  int presents = 0;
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
  bool fail = false;  // every write fails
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

// The POSIX data directory with faults that a test can switch on.
class FaultyDataDirectory : public platform::PosixDataDirectory {
 public:
  using PosixDataDirectory::PosixDataDirectory;
  WriteResult overwrite_start(const std::string& name, const void* data, std::size_t size) override;
  WriteResult write_whole(const std::string& name, const void* data, std::size_t size) override;
  // Every write reports a full disk and leaves the files as they are.
  bool disk_full = false;
  int writes = 0;
};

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
  // Feed keys through the main loop, one by one.
  void keys(std::initializer_list<Keys> items);
  void key(KeyCode key);

  // Screen reading.
  std::string row_text(int row) const;
  std::string text_at(int row, int col, int length) const;
  std::uint8_t attr_at(int row, int col) const;
  int cursor_row() const { return app.screen.buffer.cursor_row; }
  int cursor_col() const { return app.screen.buffer.cursor_col; }
  std::string screen_text() const;  // all 25 rows, '\n' after each

  const std::string& dir() const { return directory; }
  std::string file(const std::string& name) const;

 private:
  std::unique_ptr<TempDir> own_dir;
  std::string directory;

 public:
  MemoryTerminal terminal;
  FaultyDataDirectory data;
  MemoryPrinter printer;
  FixedClock clock;
  App app;
};

// A key code as it arrives from the keyboard: extended keys as scan codes.
RawKey raw_key_of(KeyCode key);

}  // namespace testing_support
