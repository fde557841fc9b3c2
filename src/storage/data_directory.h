#pragma once
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace storage {

// The folder that holds clsdir, diskeq, class.1..class.20 and the folders
// beside them (backups/). Every file operation of the program on it goes
// through here: the real one is POSIX files in the chosen directory, tests
// wrap it to make any operation fail.
//
// A name is a path inside the directory with '/' between folders
// ("clsdir", "backups/20261222-093005/clsdir"); "" is the directory itself.
// Operations that answer an int give 0 on success, otherwise the errno of
// the failure.
class DataDirectory {
 public:
  enum class WriteResult {
    ok,
    cannot_open,  // the file could not be opened; nothing written
    short_write,  // the content could not be written whole; old file kept
  };

  enum class ReadStatus {
    ok,
    // No file of that name: the caller may take it as missing.
    cannot_open,
    // Something is there but could not be read (no permission, a folder, a
    // symbolic link, a FIFO, an I/O error): its content is unknown and it
    // must not be taken as short, empty or missing.
    failed,
  };
  struct ReadResult {
    ReadStatus status = ReadStatus::ok;
    std::size_t size = 0;    // bytes read, when ok
    int error = 0;           // the errno, when not ok (see NOT_A_REGULAR_FILE)
    bool read_only = false;  // when ok: the file cannot be opened for writing
  };
  // The error of a name that is there but is neither a regular file nor a
  // folder (a FIFO, a device, a socket); a folder gives EISDIR and a
  // symbolic link ELOOP.
  static constexpr int NOT_A_REGULAR_FILE = EINVAL;

  // What a name stands for; a symbolic link is never followed.
  enum class EntryKind { none, file, folder, other };
  struct Entry {
    std::string name;
    EntryKind kind = EntryKind::none;
  };

  // The room left on the file system, in bytes, for the program's user.
  struct FreeSpace {
    std::uint64_t available = 0;
    std::uint64_t block_size = 0;  // what one file takes at least
  };

  virtual ~DataDirectory() = default;

  // Whether anything is there under the name, readable or not.
  virtual bool exists(const std::string& name) = 0;
  // Read up to max bytes from the start of a data file, opened for reading
  // only and without blocking or following a symbolic link. Only a missing
  // file is cannot_open; anything else that cannot be read is failed.
  virtual ReadResult read(const std::string& name, void* buffer, std::size_t max) = 0;
  // Read a regular file whole into bytes, opened for reading only (to copy
  // it), but at most max bytes of it (NO_LIMIT: all). Only a missing name or
  // one that is not a regular file is cannot_open; any other failure is
  // failed.
  static constexpr std::size_t NO_LIMIT = SIZE_MAX;
  virtual ReadResult read_whole(const std::string& name, std::string& bytes, std::size_t max) = 0;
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
  // Create a file that must not exist yet, write the bytes and flush them to
  // disk. Not atomic: a failure can leave part of the file behind.
  virtual int write_new(const std::string& name, const void* data, std::size_t size) = 0;

  virtual EntryKind kind_of(const std::string& name) = 0;
  // The entries of a folder, in no particular order, without "." and "..".
  virtual int list(const std::string& folder, std::vector<Entry>& entries) = 0;
  virtual int make_folder(const std::string& name) = 0;
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int remove_file(const std::string& name) = 0;
  // The folder must be empty.
  virtual int remove_folder(const std::string& name) = 0;
  // Flush a folder's entries (new, renamed and removed names) to disk.
  virtual int sync_folder(const std::string& name) = 0;

  // What zero bytes at the end of a log mean. A log of text lines holds no
  // zero byte: there they are room that a run reserved for its appends and
  // did not give back (it ended before it could), and appends go in before
  // them. In a binary log they may be data: appends go after them, and its
  // reader finds where its entries end by their own format.
  enum class LogKind { text_lines, binary };

  // Add the bytes at the end of a log of text lines, which only ever grows;
  // it is created when missing and kept readable by its owner only (0600).
  // False when the file cannot be opened or not every byte was written.
  virtual bool append(const std::string& name, const void* data, std::size_t size) = 0;

  // A file that only grows (the edit journal, the history).
  class AppendFile {
   public:
    virtual ~AppendFile() = default;
    // Add the bytes at the end, at once: a program killed right after
    // leaves them in the file. False when they did not all go in (the file
    // may then end with part of them).
    virtual bool append(const void* data, std::size_t size) = 0;
    // Make what was appended durable (fdatasync; for a file this handle
    // created, its name in the folder too). Never called on two threads at
    // once, but may run on another thread than append.
    virtual bool sync() = 0;
  };
  // Open a regular file for appending, creating it (0600) when missing.
  // nullptr when it cannot be opened. While it is open, and after a run
  // that ended without closing it, the file may end with zero bytes of
  // reserved room (see LogKind).
  virtual std::unique_ptr<AppendFile> open_append(const std::string& name, LogKind kind) = 0;

  // A regular file read at any place, for a reader that takes only the
  // parts it needs of a large file.
  class ReadFile {
   public:
    virtual ~ReadFile() = default;
    // Its size when it was opened.
    virtual std::uint64_t size() const = 0;
    // Up to size bytes from offset into buffer: how many were read (fewer
    // only at the end), or -1 on a failure.
    virtual long read_at(std::uint64_t offset, void* buffer, std::size_t size) = 0;
  };
  // nullptr when the name is missing, not a regular file or unreadable.
  virtual std::unique_ptr<ReadFile> open_read(const std::string& name) = 0;

  // The new content of a file written piece by piece, in any order, to a
  // temporary file beside it, and put in its place whole by commit (flushed,
  // renamed over it, the folder flushed); without commit the file stays as
  // it was. A new file is its owner's only (0600).
  class Replacement {
   public:
    virtual ~Replacement() = default;
    virtual bool write_at(std::uint64_t offset, const void* data, std::size_t size) = 0;
    virtual bool commit() = 0;
  };
  // nullptr when the temporary file cannot be made, or while another
  // replacement of the same name is being written (by any process).
  virtual std::unique_ptr<Replacement> replace_in_pieces(const std::string& name) = 0;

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
  // Give an existing file a second name (a hard link: both names share one
  // content); a symbolic link is linked as itself. EXDEV, EPERM, EMLINK or
  // ENOTSUP when the file system cannot link it.
  virtual int link(const std::string& existing, const std::string& new_name) = 0;
  // The free space of the file system that holds the name.
  virtual int free_space(const std::string& name, FreeSpace& space) = 0;
};

}  // namespace storage
