// What the libFuzzer targets share: the data files held in memory, a
// terminal that never gives a key and checks the cursor, a printer that
// checks the width of every line, and a fixed date.
#pragma once
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "print/print_line.h"
#include "print/printer.h"
#include "screen/screen_services.h"
#include "screen/terminal.h"
#include "storage/data_directory.h"

namespace fuzzing {

// A copy of a file's bytes when opened, read at any place.
class MemoryReadFile : public storage::DataDirectory::ReadFile {
 public:
  explicit MemoryReadFile(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t size() const override { return bytes_.size(); }
  // Reads up to the end of the copy: with 10 bytes, asking for 4 at offset 8 gives 2, and at
  // offset 10 or beyond gives 0. The offset is tested first because the unsigned subtraction below
  // would wrap past the end.
  long read_at(std::uint64_t offset, void* buffer, std::size_t size) override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t n = std::min<std::size_t>(size, bytes_.size() - offset);
    std::memcpy(buffer, bytes_.data() + offset, n);
    return static_cast<long>(n);
  }

 private:
  std::vector<std::uint8_t> bytes_;
};

// A new content that replaces the file's at commit.
class MemoryReplacement : public storage::DataDirectory::Replacement {
 public:
  // Keeps a reference to the directory's map, so the directory must outlive the replacement.
  MemoryReplacement(std::map<std::string, std::vector<std::uint8_t>>& files, std::string name)
      : files_(files), name_(std::move(name)) {}
  bool write_at(std::uint64_t offset, const void* data, std::size_t size) override {
    // Grows but never shrinks, and fills a gap with zeros: 4 bytes written at offset 10 of an
    // empty replacement make 14 bytes, the first ten zero.
    if (bytes_.size() < offset + size) bytes_.resize(offset + size);
    std::memcpy(bytes_.data() + offset, data, size);
    return true;
  }
  bool commit() override {
    // The map is first touched here, so a replacement dropped without a commit leaves the old
    // content as it was. A name not yet in the map is added.
    files_[name_] = bytes_;
    return true;
  }

 private:
  std::map<std::string, std::vector<std::uint8_t>>& files_;
  std::string name_;
  std::vector<std::uint8_t> bytes_;
};

// The data files held in memory, so that each input costs no file system.
class MemoryDataDirectory : public storage::DataDirectory {
 public:
  std::map<std::string, std::vector<std::uint8_t>> files;
  // Names that read reports as read-only and that overwrite_start and replace_in_pieces refuse.
  std::set<std::string> read_only;

  bool exists(const std::string& name) override { return files.count(name) != 0; }
  ReadResult read(const std::string& name, void* buffer, std::size_t max) override {
    const auto found = files.find(name);
    if (found == files.end()) return {ReadStatus::cannot_open, 0, ENOENT};
    // A file shorter than max leaves the rest of the buffer untouched, and the result's count
    // tells how much is valid. An empty file skips the copy, since an empty vector may have a null
    // data pointer.
    const std::size_t n = std::min(max, found->second.size());
    if (n > 0) std::memcpy(buffer, found->second.data(), n);
    return {ReadStatus::ok, n, 0, read_only.count(name) != 0};
  }
  // Replaces the string's content with at most max bytes; if the name is missing, the string keeps
  // what it had.
  ReadResult read_whole(const std::string& name, std::string& bytes, std::size_t max) override {
    const auto found = files.find(name);
    if (found == files.end()) return {ReadStatus::cannot_open, 0, ENOENT};
    bytes.assign(
        found->second.begin(),
        found->second.begin() + static_cast<std::ptrdiff_t>(std::min(max, found->second.size())));
    return {ReadStatus::ok, bytes.size(), 0};
  }
  bool create_empty(const std::string& name) override {
    // An existing file keeps its content, and the call still succeeds.
    files.try_emplace(name);
    return true;
  }
  // Writes over the front of an existing file and keeps any tail: 3 bytes over a 10-byte file
  // leave the last 7. Unlike write_whole, it neither creates a file nor shortens one.
  WriteResult overwrite_start(const std::string& name, const void* data,
                              std::size_t size) override {
    const auto found = files.find(name);
    if (found == files.end() || read_only.count(name) != 0) return WriteResult::cannot_open;
    if (found->second.size() < size) found->second.resize(size);
    if (size > 0) std::memcpy(found->second.data(), data, size);
    return WriteResult::ok;
  }
  WriteResult write_whole(const std::string& name, const void* data, std::size_t size) override {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    files[name].assign(bytes, bytes + size);
    return WriteResult::ok;
  }
  // The loading and the reports never touch folders.
  int write_new(const std::string&, const void*, std::size_t) override { return ENOTSUP; }
  // The map is flat, so a name is a file or nothing, never a folder.
  EntryKind kind_of(const std::string& name) override {
    return files.count(name) != 0 ? EntryKind::file : EntryKind::none;
  }
  int list(const std::string&, std::vector<Entry>&) override { return ENOTSUP; }
  int make_folder(const std::string&) override { return ENOTSUP; }
  int rename(const std::string&, const std::string&) override { return ENOTSUP; }
  int remove_file(const std::string&) override { return ENOTSUP; }
  int remove_folder(const std::string&) override { return ENOTSUP; }
  int sync_folder(const std::string&) override { return ENOTSUP; }
  // Creates the file when the name is new.
  bool append(const std::string& name, const void* data, std::size_t size) override {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::vector<std::uint8_t>& file = files[name];
    file.insert(file.end(), bytes, bytes + size);
    return true;
  }
  std::unique_ptr<AppendFile> open_append(const std::string&, LogKind) override { return nullptr; }
  std::unique_ptr<ReadFile> open_read(const std::string& name) override {
    const auto found = files.find(name);
    if (found == files.end()) return nullptr;
    // The reader gets its own copy, so later writes to the map do not reach it.
    return std::make_unique<MemoryReadFile>(found->second);
  }
  std::unique_ptr<Replacement> replace_in_pieces(const std::string& name) override {
    if (read_only.count(name) != 0) return nullptr;
    return std::make_unique<MemoryReplacement>(files, name);
  }
  // Every request is granted and none is recorded, so a second lock on the same name succeeds too.
  LockAttempt lock(const std::string&) override { return {std::make_unique<Lock>(), 0, 0}; }
  int link(const std::string&, const std::string&) override { return ENOTSUP; }
  int free_space(const std::string&, FreeSpace&) override { return ENOTSUP; }
};

// No key ever comes: a screen that waits for one ends the input.
class KeylessTerminal : public screen::Terminal {
 public:
  // The cursor must lie within 0 to ROWS - 1 and 0 to COLS - 1. Aborting makes libFuzzer report
  // the input as a crash and keep it.
  void present(const screen::ScreenBuffer& buffer) override {
    if (buffer.cursor_row < 0 || buffer.cursor_row >= screen::ROWS || buffer.cursor_col < 0 ||
        buffer.cursor_col >= screen::COLS) {
      std::abort();
    }
  }
  // The exception unwinds out of whatever loop is waiting for a key, which would otherwise never
  // end. Polling only answers that no key is there, so code that merely looks for one goes on.
  RawKey read_raw_key() override { throw screen::InputClosed(false); }
  std::optional<RawKey> poll_raw_key() override { return std::nullopt; }
};

// Every printed line fits 80 columns between its line ends (a form feed
// takes no column).
class CheckingPrinter : public print::Printer {
 public:
  bool write(const void* data, std::size_t size) override {
    // The string is built with the given size, so zero bytes are counted as well and do not end
    // the check.
    for (const char c : std::string(static_cast<const char*>(data), size)) {
      if (c == '\n' || c == '\r') {
        width_ = 0;
      } else if (c != print::FORM_FEED && ++width_ > print::LINE_WIDTH) {
        std::abort();
      }
    }
    return true;
  }

 private:
  // Kept between calls, so that a line written in several pieces is measured as a whole.
  int width_ = 0;
};

class FixedClock : public platform::Clock {
 public:
  // A constant date lets a saved input run the same way on any day.
  platform::Date today() override { return {22, 12, 2026}; }
};

}  // namespace fuzzing
