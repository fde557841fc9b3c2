#pragma once
#include <cstddef>
#include <cstdint>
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

  // Add the bytes at the end of a log file, which only ever grows; it is
  // created when missing and kept readable by its owner only (0600). False
  // when the file cannot be opened or not every byte was written.
  virtual bool append(const std::string& name, const void* data, std::size_t size) = 0;
  // The size of the file in bytes; nullopt when it cannot be opened.
  virtual std::optional<std::size_t> size_of(const std::string& name) = 0;
};

}  // namespace storage
