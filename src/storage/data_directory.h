#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace storage {

// The folder that holds clsdir, diskeq and class.1..class.20. The real one
// is POSIX files in the chosen directory; tests wrap it to inject faults.
class DataDirectory {
 public:
  enum class WriteResult {
    ok,
    cannot_open,  // the file could not be opened; nothing written
    short_write,  // the content could not be written whole; old file kept
  };

  virtual ~DataDirectory() = default;
  // Whether the file can be opened for reading and writing.
  virtual bool exists(const std::string& name) = 0;
  // Read up to max bytes from the start; nullopt when it cannot be opened.
  virtual std::optional<std::size_t> read(const std::string& name, void* buffer,
                                          std::size_t max) = 0;
  // Create an empty file when none exists. False on failure.
  virtual bool create_empty(const std::string& name) = 0;
  // Both writes are atomic: the file ends with either its old content or
  // the new one, never a mix, and a failure leaves the old file as it was.
  //
  // Overwrite the first size bytes of an existing file, keeping any bytes
  // after them. A missing file is cannot_open and nothing is written.
  virtual WriteResult overwrite_start(const std::string& name, const void* data,
                                      std::size_t size) = 0;
  // Make the file hold exactly these bytes, creating it when missing. A file
  // that is there but cannot be opened for writing is cannot_open and kept.
  virtual WriteResult write_whole(const std::string& name, const void* data, std::size_t size) = 0;

  // A file that only grows (the edit journal).
  class AppendFile {
   public:
    virtual ~AppendFile() = default;
    // Add the bytes at the end in one write. False when they did not all
    // go in (the file may then end with part of them).
    virtual bool append(const void* data, std::size_t size) = 0;
    // Make what was appended durable (fdatasync; for a file this handle
    // created, its name in the folder too). Never called on two threads at
    // once, but may run on another thread than append.
    virtual bool sync() = 0;
  };
  // Open a regular file for appending, creating it when missing. nullptr
  // when it cannot be opened.
  virtual std::unique_ptr<AppendFile> open_append(const std::string& name) = 0;
  // A regular file's bytes, at most max of them; nullopt when it cannot be
  // opened as a regular file.
  virtual std::optional<std::string> read_all(const std::string& name, std::size_t max) = 0;
  // Whether anything at all (a file, a folder, a link, a FIFO) has the name.
  virtual bool has_entry(const std::string& name) = 0;
  // Remove a file durably; true when it is gone (also when it never was).
  virtual bool remove_file(const std::string& name) = 0;
  // Move whatever has the name into the backups/ folder (created when
  // missing) as new_name, or new_name-2, -3, ... when that is taken, and
  // make the move durable. False when it stays where it was.
  virtual bool move_to_backups(const std::string& name, const std::string& new_name) = 0;

  // An exclusive lock on the folder, held until the Lock is destroyed (or
  // the process ends, however it ends).
  class Lock {
   public:
    virtual ~Lock() = default;
  };
  struct LockAttempt {
    std::unique_ptr<Lock> lock;  // set when taken
    long holder = 0;             // when busy: the process holding it (0: not known)
    int error = 0;               // when it could not be tried: the errno
  };
  // Take the lock on the named lock file, without waiting.
  virtual LockAttempt lock(const std::string& name) = 0;
};

}  // namespace storage
