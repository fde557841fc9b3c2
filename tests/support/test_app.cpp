/*
 * Runs the whole program in memory for tests, over real files in a directory whose system calls
 * can be made to fail. TestApp queues raw keys in the terminal and passes them through read_key
 * and handle_key, and the test then reads the screen buffer, the printer's bytes or the files. The
 * data directory overrides the system calls: each override first asks whether a fault applies, and
 * otherwise passes the call on to the POSIX class. Calls can come from the journal's thread too,
 * so a mutex guards the fault counters and the descriptor table.
 */
#include "support/test_app.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "grid/grid_navigation.h"
#include "history/history_line.h"
#include "platform/cp437.h"
#include "screen/screen_state.h"
#include "shell/handler_stack.h"
#include "shell/key_reader.h"
#include "shell/main_loop.h"
#include "shell/shell_state.h"
#include "storage/change_detector.h"

namespace testing_support {

void MemoryTerminal::present(const screen::ScreenBuffer& buffer) {
  ++presents;
  constexpr int MESSAGE_COLUMN = 4;
  constexpr int MESSAGE_END = 48;
  // The end is exclusive: with "OK" in columns 4 and 5 it stops at 6, and a blank field brings it
  // down to 4, so nothing is recorded. A message that stays up over two presents is recorded
  // twice.
  int end = MESSAGE_END;
  while (end > MESSAGE_COLUMN && buffer.cells[0][end - 1].ch == ' ') --end;
  if (end == MESSAGE_COLUMN) return;
  std::string text;
  for (int c = MESSAGE_COLUMN; c < end; ++c)
    text.push_back(static_cast<char>(buffer.cells[0][c].ch));
  messages.push_back(text);
}

RawKey MemoryTerminal::read_raw_key() {
  // TestApp::keys() checks empty() before each read, so its scripts get here only when something
  // inside the loop reads further than the script goes.
  if (keys_.empty()) throw screen::InputClosed(hangup_when_empty);
  const RawKey key = keys_.front();
  keys_.pop_front();
  return key;
}

std::optional<RawKey> MemoryTerminal::poll_raw_key() {
  if (polled_keys.empty()) return std::nullopt;
  const RawKey key = polled_keys.front();
  polled_keys.pop_front();
  return key;
}

bool MemoryPrinter::begin_job() {
  ++jobs;
  return !fail;
}

bool MemoryPrinter::write(const void* data, std::size_t size) {
  if (fail) return false;
  if (stall) {
    // With no give-up check set the write fails at once and no round is counted. A round is
    // counted before the check is asked, so a check that gives up on its third call leaves
    // stalled_rounds at 3. The count is not reset between writes.
    while (give_up() && stalled_rounds < STALL_ROUNDS) {
      ++stalled_rounds;
      if (give_up()()) break;
    }
    return false;
  }
  bytes.append(static_cast<const char*>(data), size);
  ++writes;
  return true;
}

bool MemoryPrinter::end_job() {
  return !fail;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "korva-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable string, and pattern then holds the
  // real name.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool TempDir::exists(const std::string& name) const {
  return std::filesystem::exists(file(name));
}

std::string TempDir::read(const std::string& name) const {
  std::ifstream in(file(name), std::ios::binary);
  std::ostringstream out;
  // A missing file gives an empty string, just as an empty file does; exists() tells the two
  // apart.
  out << in.rdbuf();
  return out.str();
}

void TempDir::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(file(name), std::ios::binary) << bytes;
}

storage::DataDirectory::WriteResult FaultyDataDirectory::overwrite_start(const std::string& name,
                                                                         const void* data,
                                                                         std::size_t size) {
  // Counted before the call, so a save that fails counts as well.
  ++writes;
  return PosixDataDirectory::overwrite_start(name, data, size);
}

storage::DataDirectory::WriteResult FaultyDataDirectory::write_whole(const std::string& name,
                                                                     const void* data,
                                                                     std::size_t size) {
  ++writes;
  return PosixDataDirectory::write_whole(name, data, size);
}

bool FaultyDataDirectory::fault_hits(Call call, const std::string& path) {
  // The mutex must be recursive: the overload that takes a descriptor already holds it when it
  // calls this one.
  const std::lock_guard<std::recursive_mutex> hold(calls_mutex_);
  const std::string top = directory() + "/";
  const std::string name = path.starts_with(top) ? path.substr(top.size()) : path;
  bool hit = false;
  // The loop goes on after a hit, so every matching fault counts the call. If several hit at once,
  // the last one in the list sets errno.
  for (CallFault& fault : faults) {
    if (fault.call != call || (!fault.file.empty() && fault.file != name)) continue;
    ++fault.seen;
    // With after = 2 the first two matching calls pass and the third fails. The fourth passes
    // again, unless the fault is persistent.
    if (fault.seen == fault.after + 1 || (fault.persistent && fault.seen > fault.after)) {
      errno = fault.error;
      hit = true;
    }
  }
  return hit;
}

bool FaultyDataDirectory::fault_hits(Call call, int fd) {
  const std::lock_guard<std::recursive_mutex> hold(calls_mutex_);
  const auto found = open_paths_.find(fd);
  // A descriptor not in the table gets an empty name, which matches only faults set for any file.
  return fault_hits(call, found == open_paths_.end() ? std::string() : found->second);
}

int FaultyDataDirectory::open_file(const std::string& path, int flags) {
  // Comes before fault_hits, so opens failed by this switch are not counted in any fault's seen.
  if (fail_open) {
    errno = EACCES;
    return -1;
  }
  if (fault_hits(Call::open, path)) return -1;
  const int fd = PosixDataDirectory::open_file(path, flags);
  const std::lock_guard<std::recursive_mutex> hold(calls_mutex_);
  // Entries are not removed on close. The system reuses descriptor numbers, and the next open here
  // overwrites the old path.
  if (fd >= 0) open_paths_[fd] = path;
  return fd;
}

ssize_t FaultyDataDirectory::read_bytes(int fd, void* buffer, std::size_t size) {
  if (fault_hits(Call::read, fd)) return -1;
  return PosixDataDirectory::read_bytes(fd, buffer, size);
}

// Only works out the allowance; the callers take from space_left once the real call has succeeded.
// The countdown does move here: with writes_before_full = 2, two calls pass and bring it to 0, and
// the third is allowed nothing.
std::size_t FaultyDataDirectory::writable(std::size_t size) {
  std::size_t allowed = disk_full ? 0 : size;
  if (writes_before_full) {
    if (*writes_before_full == 0) {
      allowed = 0;
    } else {
      --*writes_before_full;
    }
  }
  return space_left ? std::min(allowed, *space_left) : allowed;
}

ssize_t FaultyDataDirectory::write_bytes(int fd, const void* data, std::size_t size) {
  ++write_calls;
  if (fault_hits(Call::write, fd)) return -1;
  const std::size_t allowed = writable(size);
  // A write of no bytes is let through even on a full disk.
  if (allowed == 0 && size > 0) {
    errno = ENOSPC;
    return -1;
  }
  // With space_left = 10 a write of 16 puts down 10 bytes and returns 10; the caller's next write
  // then fails with ENOSPC. What is deducted is the count really written, which may be less than
  // allowed.
  const ssize_t n = PosixDataDirectory::write_bytes(fd, data, allowed);
  if (n > 0 && space_left) *space_left -= static_cast<std::size_t>(n);
  return n;
}

int FaultyDataDirectory::reserve_room(int fd, off_t offset, off_t length) {
  const auto size = static_cast<std::size_t>(length);
  if (fault_hits(Call::write, fd)) return -1;
  // There is no partial reservation: asking for 16 with space_left = 10 fails and leaves the 10
  // untouched, though the call still counts against writes_before_full.
  if (writable(size) < size) {
    errno = ENOSPC;
    return -1;
  }
  const int result = PosixDataDirectory::reserve_room(fd, offset, length);
  if (result == 0 && space_left) *space_left -= size;
  return result;
}

int FaultyDataDirectory::rename_file(const std::string& from, const std::string& to) {
  if (fail_rename) {
    errno = EIO;
    return -1;
  }
  // Matched on the old name, so a fault limited to one file must name the source of the rename,
  // not its target.
  if (fault_hits(Call::rename, from)) return -1;
  return PosixDataDirectory::rename_file(from, to);
}

bool FaultyDataDirectory::flush_fails(int fd) {
  // Failed flushes are counted too. The test's own thread is the one that constructed this object.
  // flush_file and datasync_file share these counters and Call::flush.
  ++(std::this_thread::get_id() == test_thread_ ? flushes_here : flushes_elsewhere);
  if (fail_flush) {
    errno = EIO;
    return true;
  }
  return fault_hits(Call::flush, fd);
}

int FaultyDataDirectory::flush_file(int fd) {
  return flush_fails(fd) ? -1 : PosixDataDirectory::flush_file(fd);
}

int FaultyDataDirectory::datasync_file(int fd) {
  return flush_fails(fd) ? -1 : PosixDataDirectory::datasync_file(fd);
}

std::map<std::string, std::string> regular_files(const std::string& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    // Indexing creates the entry before any byte is read, so an empty file is listed with an empty
    // string.
    files[entry.path().filename().string()].assign(std::istreambuf_iterator<char>(in),
                                                   std::istreambuf_iterator<char>());
  }
  return files;
}

int FaultyDataDirectory::make_directory(const std::string& path) {
  // A call that a fault hits never reaches the file system, so the directory stays as it was. The
  // same holds for the overrides below.
  if (fault_hits(Call::make_directory, path)) return -1;
  return PosixDataDirectory::make_directory(path);
}

int FaultyDataDirectory::unlink_file(const std::string& path) {
  if (fault_hits(Call::unlink, path)) return -1;
  return PosixDataDirectory::unlink_file(path);
}

int FaultyDataDirectory::remove_directory(const std::string& path) {
  if (fault_hits(Call::remove_directory, path)) return -1;
  return PosixDataDirectory::remove_directory(path);
}

int FaultyDataDirectory::read_directory(const std::string& path, std::vector<std::string>& names) {
  if (fault_hits(Call::read_directory, path)) return -1;
  return PosixDataDirectory::read_directory(path, names);
}

int FaultyDataDirectory::link_file(const std::string& from, const std::string& to) {
  // As with renames, the fault is matched on the existing name, not on the new link.
  if (fault_hits(Call::link, from)) return -1;
  return PosixDataDirectory::link_file(from, to);
}

int FaultyDataDirectory::file_system_space(const std::string& path, struct statvfs& space) {
  if (fault_hits(Call::free_space, path)) return -1;
  const int result = PosixDataDirectory::file_system_space(path, space);
  if (result == 0 && reported_free_space) {
    // f_bavail counts blocks of f_frsize bytes and the division rounds down: 10000 bytes with
    // blocks of 4096 become 2 blocks, which read as 8192 bytes free.
    space.f_bavail = static_cast<fsblkcnt_t>(*reported_free_space / space.f_frsize);
  }
  return result;
}

// Extended keys get a zero first byte and a scan code; any other key is passed as its own code
// with scan code 0, so 'A' becomes {'A', 0}.
RawKey raw_key_of(KeyCode key) {
  switch (key) {
    case KEY_UP:
      return {0, scan::UP};
    case KEY_DOWN:
      return {0, scan::DOWN};
    case KEY_LEFT:
      return {0, scan::LEFT};
    case KEY_RIGHT:
      return {0, scan::RIGHT};
    case KEY_HOME:
      return {0, scan::HOME};
    case KEY_END:
      return {0, scan::END};
    case KEY_PGUP:
      return {0, scan::PGUP};
    case KEY_PGDN:
      return {0, scan::PGDN};
    case KEY_CTRL_HOME:
      return {0, scan::CTRL_HOME};
    case KEY_CTRL_END:
      return {0, scan::CTRL_END};
    case KEY_INS:
      return {0, scan::INS};
    case KEY_DEL:
      return {0, scan::DEL};
    case KEY_CTRL_LEFT:
      return {0, scan::CTRL_LEFT};
    case KEY_CTRL_RIGHT:
      return {0, scan::CTRL_RIGHT};
    case KEY_F1:
      return {0, scan::F1};
    case KEY_F2:
      return {0, scan::F2};
    case KEY_F3:
      return {0, scan::F3};
    case KEY_F4:
      return {0, scan::F4};
    case KEY_F5:
      return {0, scan::F5};
    case KEY_F6:
      return {0, scan::F6};
    case KEY_F7:
      return {0, scan::F7};
    case KEY_F8:
      return {0, scan::F8};
    case KEY_F9:
      return {0, scan::F9};
    case KEY_F10:
      return {0, scan::F10};
    case KEY_UNKNOWN:
      return {0, 0x68};  // Alt-F1
    default:
      return {key, 0};
  }
}

namespace {
std::unique_ptr<TempDir> fresh_dir() {
  return std::make_unique<TempDir>();
}
}  // namespace

TestApp::TestApp() : TestApp(std::string()) {}

// The initializers rely on the order of the members: own_dir supplies directory, data needs
// directory, and app is built over data and the devices. Destruction runs the other way, so an own
// directory is removed only after the journal, app and data are gone.
TestApp::TestApp(const std::string& existing)
    : own_dir(existing.empty() ? fresh_dir() : nullptr),
      directory(existing.empty() ? own_dir->path() : existing),
      data(directory),
      app(terminal, data, printer, clock) {
  // A test fails where a key changes the state without marking it; the
  // benchmarks time the program as it runs, without the checks.
#ifndef KORVA_BENCHMARKS
  app.changes.check_unmarked = true;
#endif
}

void TestApp::start() {
  start_answering({});
}

void TestApp::start_answering(const std::vector<Keys>& answers) {
  // The title key must be first in the queue, with the answers behind it, before shell::start
  // runs. InputClosed is not caught here, unlike in keys().
  terminal.push({' ', 0x39});
  for (const Keys& item : answers) {
    for (char c : item.text) terminal.push(raw_key_of(static_cast<KeyCode>(c)));
  }
  shell::start(app);
}

storage::EditJournal& TestApp::keep_journal(std::optional<std::chrono::milliseconds> sync_delay) {
  journal = std::make_unique<storage::EditJournal>(data, sync_delay);
  // TestApp owns the journal and app gets a bare pointer, which is set again on each call because
  // the assignment above destroys any earlier journal.
  app.journal = journal.get();
  return *journal;
}

void TestApp::key(KeyCode k) {
  keys({k});
}

void TestApp::keys(std::initializer_list<Keys> items) {
  for (const Keys& item : items) {
    if (item.is_text) {
      for (char c : item.text) terminal.push(raw_key_of(static_cast<KeyCode>(c)));
    } else {
      terminal.push(raw_key_of(static_cast<KeyCode>(item.text[0])));
    }
  }
  // What the test itself changed since the last key counts as a change of
  // the next key.
  app.changes.mark_all_differences();
  // All keys are queued first, so a dialogue inside the loop reads its
  // answer from the same script. A script that ends inside a dialogue
  // leaves it unanswered.
  while (!terminal.empty() && !app.shell.quit_confirmed) {
    // A confirmed quit also ends the loop; keys scripted after it stay queued in the terminal.
    try {
      shell::handle_key(app, shell::read_key(app));
    } catch (const screen::InputClosed&) {
      return;
    }
  }
}

Handler TestApp::active() const {
  return shell::active_handler(app);
}

bool TestApp::at_grid() const {
  return active() == grid::grid_handler;
}

int TestApp::cursor_row() const {
  return app.screen.buffer.cursor_row;
}

int TestApp::cursor_col() const {
  return app.screen.buffer.cursor_col;
}

std::string TestApp::row_text(int row) const {
  return text_at(row, 0, screen::COLS);
}

std::string TestApp::text_at(int row, int col, int length) const {
  std::string out;
  // Stops at the right edge, so the text can be shorter than length. The row is not checked and
  // must be on the screen. The bytes are code page 437, not UTF-8.
  for (int c = col; c < col + length && c < screen::COLS; ++c) {
    out.push_back(static_cast<char>(app.screen.buffer.cells[row][c].ch));
  }
  return out;
}

std::uint8_t TestApp::attr_at(int row, int col) const {
  return app.screen.buffer.cells[row][col].attr;
}

std::string TestApp::screen_text() const {
  std::string out;
  for (int r = 0; r < screen::ROWS; ++r) out += row_text(r) + "\n";
  return out;
}

std::string TestApp::screen_picture() const {
  std::string out;
  for (int r = 0; r < screen::ROWS; ++r) {
    std::string row = row_text(r);
    // In a blank row find_last_not_of returns npos, and npos + 1 wraps to 0, so the whole row is
    // erased.
    row.erase(row.find_last_not_of(' ') + 1);
    out += platform::cp437_to_utf8(row) + "\n";
  }
  return out;
}

std::string TestApp::history() {
  // Without the room reserved for appends at the end.
  std::string text = file(history::HISTORY_FILE);
  // Removes zero bytes anywhere in the copy, not just at its end; the file on disk is unchanged.
  std::erase(text, '\0');
  return text;
}

std::string TestApp::file(const std::string& name) const {
  // Read straight from the disk and not through data, so faults that a test has set neither fail
  // this read nor count it.
  std::ifstream in(directory + "/" + name, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string cp437(const std::string& utf8) {
  const std::optional<std::string> bytes = platform::utf8_to_cp437(utf8);
  // Throwing with the text makes a bad expected value show up as itself and not as a failed
  // comparison.
  if (!bytes) throw std::invalid_argument("not in code page 437: " + utf8);
  return *bytes;
}

}  // namespace testing_support
