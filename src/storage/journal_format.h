#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/disk_files.h"

namespace storage {

// The edit journal in the data directory: a header naming the files it was
// begun on, then entries, each the new bytes of one range of one file.
inline constexpr const char* JOURNAL_FILE = "journal";

// The files a journal changes, by number: clsdir, diskeq, class.1..class.20.
inline constexpr int JOURNAL_CLASS_DIRECTORY = 0;
inline constexpr int JOURNAL_DISK_EQUIVALENTS = 1;
inline constexpr int JOURNAL_FILES = 2 + MAX_CLASSES;
constexpr int journal_file_of_class(int class_number) {
  return class_number + 1;
}
std::string journal_file_name(int file);
// The bytes of the file that the program holds in memory and journals:
// the record, the class directory, the disk equivalents.
std::size_t journal_image_size(int file);

// What a file held: the CRC-32C and the length of its first image-size
// bytes (all of a shorter file; a missing file counts as empty). Bytes
// beyond the image are never read by the program, so they do not count.
struct Fingerprint {
  std::uint32_t crc = 0;
  std::uint32_t length = 0;
  bool operator==(const Fingerprint&) const = default;
};
Fingerprint fingerprint_of(const void* bytes, std::size_t size);
using Fingerprints = std::array<Fingerprint, JOURNAL_FILES>;

// "KORVAJL1", the fingerprint of every file, and the header's CRC-32C.
inline constexpr std::size_t JOURNAL_HEADER_SIZE = 8 + 8 * JOURNAL_FILES + 4;
std::string journal_header(const Fingerprints& begun_on);
// The CRC of a header; it seeds each entry's CRC, so that entries are
// good only after the header they were written after.
std::uint32_t journal_chain(std::string_view header);

// One entry holds what one key changed: ranges of new bytes, each at an
// offset of one file's image, under one sequence number and one CRC, so
// that a key's changes are replayed all or not at all. Sequence numbers
// run 1, 2, 3, ... from the header. The first range of a file holds its
// whole image, so that what it is replayed onto never matters.
struct JournalRange {
  int file = 0;
  std::size_t offset = 0;
  std::string_view bytes;
};

// Builds an entry at the end of out: add its ranges, then end it with its
// CRC. An entry without ranges leaves out as it was.
class JournalEntryWriter {
 public:
  JournalEntryWriter(std::string& out, std::uint32_t chain, std::uint32_t sequence);
  void add(int file, std::size_t offset, const void* bytes, std::size_t size);
  void end();
  bool empty() const { return ranges_ == 0; }

 private:
  std::string& out_;
  std::uint32_t chain_;
  std::uint32_t sequence_;
  std::size_t start_;
  std::size_t ranges_ = 0;
};

struct JournalEntry {
  std::uint32_t sequence = 0;
  std::vector<JournalRange> ranges;  // pointing into the bytes read
};

struct ReadJournal {
  bool header_good = false;
  Fingerprints begun_on{};
  // The good entries, up to the first one that is short, fails its CRC or
  // its sequence number, or has a range that does not fit its file.
  std::vector<JournalEntry> entries;
  std::size_t good_size = 0;  // the header and the good entries
  // What follows the good entries. A torn tail is what a crash leaves: the
  // last entry cut short, or zeros from somewhere in it to the end; it
  // counts nothing here. Anything else is damage: the bad entry and every
  // entry found after it, none of which can be replayed.
  std::size_t damaged_entries = 0;
};
ReadJournal read_journal(std::string_view bytes);

// The image of every file the entries change, as the entries leave it.
using JournalImages = std::array<std::optional<std::string>, JOURNAL_FILES>;
JournalImages replayed_images(const ReadJournal& journal);

}  // namespace storage
