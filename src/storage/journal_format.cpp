/*
 * Writes and reads the bytes of the journal: a header with a fingerprint for each data file, then
 * numbered entries made of byte ranges. The header's own CRC is the chain value that seeds the CRC
 * of every entry, which ties entries to the journal they were written for. Reading takes entries
 * in order up to the first bad one, then decides whether the rest is the torn end of a crash or
 * damage. Replaying lays the ranges of the good entries over each other to give the images of the
 * files.
 */
#include "storage/journal_format.h"

#include <cstring>

#include "storage/class_files.h"
#include "storage/crc32c.h"

namespace storage {

namespace {

constexpr char MAGIC[8] = {'K', 'O', 'R', 'V', 'A', 'J', 'L', '1'};
// An entry: sequence and number of ranges, the ranges, the CRC. A range:
// file, offset and size, then the bytes.
constexpr std::size_t ENTRY_HEAD_SIZE = 6;
constexpr std::size_t RANGE_HEAD_SIZE = 6;
constexpr std::size_t CRC_SIZE = 4;

// Low byte first: 0x1234 is stored as 34 12. Higher bits are dropped, so ranges, offsets and sizes
// have to stay below 65536.
void put16(std::string& out, std::size_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

std::uint32_t get16(std::string_view bytes, std::size_t at) {
  // The casts keep a byte of 0x80 or more from being widened as a negative number, which would set
  // all the higher bits.
  return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
}

std::uint32_t get32(std::string_view bytes, std::size_t at) {
  return get16(bytes, at) | get16(bytes, at + 2) << 16;
}

}  // namespace

std::string journal_file_name(int file) {
  if (file == JOURNAL_CLASS_DIRECTORY) return CLASS_DIRECTORY_FILE;
  if (file == JOURNAL_DISK_EQUIVALENTS) return DISK_EQUIVALENTS_FILE;
  char name[16];
  // A class's file index is one above its class number: index 4 is class 3.
  class_file_name(file - 1, name);
  return name;
}

std::size_t journal_image_size(int file) {
  if (file == JOURNAL_CLASS_DIRECTORY) return CLASS_DIRECTORY_SIZE;
  if (file == JOURNAL_DISK_EQUIVALENTS) return DISK_EQUIVALENTS_SIZE;
  return RECORD_SIZE;
}

Fingerprint fingerprint_of(const void* bytes, std::size_t size) {
  // The length is kept beside the CRC, and a file that could not be read is given length 0 by the
  // caller.
  return {crc32c(bytes, size), static_cast<std::uint32_t>(size)};
}

std::string journal_header(const Fingerprints& begun_on) {
  std::string header(MAGIC, sizeof MAGIC);
  for (const Fingerprint& f : begun_on) {
    put32(header, f.crc);
    put32(header, f.length);
  }
  put32(header, crc32c(header.data(), header.size()));
  return header;
}

std::uint32_t journal_chain(std::string_view header) {
  // Needs at least a whole header. The place is counted from the start, so a header alone and a
  // full journal give the same value.
  return get32(header, JOURNAL_HEADER_SIZE - CRC_SIZE);
}

// Writes nothing yet. The start is remembered because out may already hold other bytes, as the
// header does in a checkpoint.
JournalEntryWriter::JournalEntryWriter(std::string& out, std::uint32_t chain,
                                       std::uint32_t sequence)
    : out_(out), chain_(chain), sequence_(sequence), start_(out.size()) {}

void JournalEntryWriter::add(int file, std::size_t offset, const void* bytes, std::size_t size) {
  // The head is written with the first range, so a key that changed nothing leaves out untouched.
  if (ranges_ == 0) {
    put32(out_, sequence_);
    put16(out_, 0);  // the number of ranges, set by end()
  }
  put16(out_, static_cast<std::size_t>(file));
  put16(out_, offset);
  put16(out_, size);
  out_.append(static_cast<const char*>(bytes), size);
  ++ranges_;
}

void JournalEntryWriter::end() {
  if (ranges_ == 0) return;
  // The count is filled in before the CRC is taken, since the CRC covers the head as well. An
  // entry with one range of 5 bytes is 6 + 6 + 5 + 4 = 21 bytes long.
  out_[start_ + 4] = static_cast<char>(ranges_ & 0xFF);
  out_[start_ + 5] = static_cast<char>(ranges_ >> 8);
  put32(out_, crc32c(out_.data() + start_, out_.size() - start_, chain_));
}

namespace {

// One entry at the start of bytes, or nothing when it is not good; seen
// tells which files had a range before it, and gains this entry's files.
std::optional<JournalEntry> entry_at(std::string_view bytes, std::uint32_t chain,
                                     std::uint32_t sequence,
                                     std::array<bool, JOURNAL_FILES>& seen) {
  if (bytes.size() < ENTRY_HEAD_SIZE + CRC_SIZE) return std::nullopt;
  JournalEntry entry;
  entry.sequence = get32(bytes, 0);
  const std::size_t count = get16(bytes, 4);
  if (entry.sequence != sequence || count == 0 || count > JOURNAL_FILES) return std::nullopt;
  // Worked on as a copy, so that a rejected entry leaves seen as it was.
  std::array<bool, JOURNAL_FILES> now_seen = seen;
  std::size_t at = ENTRY_HEAD_SIZE;
  for (std::size_t i = 0; i < count; ++i) {
    // From here on at + CRC_SIZE stays within bytes: this check and the one on the range's size
    // see to it. Without them the unsigned subtractions would wrap round to huge values.
    if (bytes.size() - at < RANGE_HEAD_SIZE + CRC_SIZE) return std::nullopt;
    JournalRange range;
    range.file = static_cast<int>(get16(bytes, at));
    range.offset = get16(bytes, at + 2);
    const std::size_t size = get16(bytes, at + 4);
    if (range.file >= JOURNAL_FILES || size == 0) return std::nullopt;
    const std::size_t image = journal_image_size(range.file);
    if (range.offset + size > image) return std::nullopt;
    // The first range of a file must be its whole image, since replay has nothing older to lay a
    // partial range over.
    if (!now_seen[range.file] && (range.offset != 0 || size != image)) return std::nullopt;
    at += RANGE_HEAD_SIZE;
    if (bytes.size() - at - CRC_SIZE < size) return std::nullopt;
    range.bytes = bytes.substr(at, size);
    at += size;
    now_seen[range.file] = true;
    entry.ranges.push_back(range);
  }
  // Checked last, because only the walk over the ranges tells where the CRC lies.
  if (crc32c(bytes.data(), at, chain) != get32(bytes, at)) return std::nullopt;
  seen = now_seen;
  return entry;
}

// What the heads of an entry at the start of bytes say, without its CRC:
// its length, or where its first head that no entry could have starts.
struct EntryHeads {
  bool valid = false;
  std::size_t length = 0;  // when valid; may run past the end of bytes
  std::size_t bad_at = 0;  // when not valid
};

EntryHeads heads_at(std::string_view bytes) {
  // Too short for a head: the smallest possible length is given, which is more than bytes holds,
  // so callers see the entry as cut short.
  if (bytes.size() < ENTRY_HEAD_SIZE) return {true, ENTRY_HEAD_SIZE + CRC_SIZE, 0};
  const std::size_t count = get16(bytes, 4);
  if (count == 0 || count > JOURNAL_FILES) return {false, 0, 0};
  std::size_t at = ENTRY_HEAD_SIZE;
  for (std::size_t i = 0; i < count; ++i) {
    // The sizes read so far may already lead past the end; the length returned then does too.
    if (bytes.size() < at + RANGE_HEAD_SIZE) return {true, at + RANGE_HEAD_SIZE + CRC_SIZE, 0};
    const std::size_t file = get16(bytes, at);
    const std::size_t offset = get16(bytes, at + 2);
    const std::size_t size = get16(bytes, at + 4);
    if (file >= JOURNAL_FILES || size == 0 ||
        offset + size > journal_image_size(static_cast<int>(file))) {
      return {false, 0, at};
    }
    at += RANGE_HEAD_SIZE + size;
  }
  return {true, at + CRC_SIZE, 0};
}

// Whether the bad entry at the start of tail is the torn end a crash
// leaves: cut short, or zeros from somewhere in it to the end.
bool is_torn_tail(std::string_view tail) {
  const std::size_t last = tail.find_last_not_of('\0');
  // The start of the run of zeros at the end, or the full size when the last byte is not zero.
  const std::size_t zeros_from = last == std::string_view::npos ? 0 : last + 1;
  if (zeros_from == 0) return true;
  const EntryHeads heads = heads_at(tail);
  // For an entry of 21 bytes in a tail of 40, zeros from byte 12 on mean a torn write. Zeros only
  // from byte 21 on mean that the entry is there in full and its CRC is wrong, which is damage.
  if (heads.valid) return heads.length > tail.size() || zeros_from < heads.length;
  const std::size_t head_size = heads.bad_at == 0 ? ENTRY_HEAD_SIZE : RANGE_HEAD_SIZE;
  // A head that makes no sense is still a torn one if the zeros begin inside it: for a bad range
  // head at 6, which ends at 12, zeros from 8 on count as torn.
  return zeros_from < heads.bad_at + head_size;
}

// The entries with a good CRC in bytes, found wherever they start: what a
// damaged journal still holds after its first bad entry.
std::size_t entries_in(std::string_view bytes, std::uint32_t chain) {
  std::size_t found = 0;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::string_view rest = bytes.substr(at);
    const EntryHeads heads = heads_at(rest);
    // The length is compared first, so the CRC is read only inside rest. Sequence numbers are not
    // checked, as entries before these may be lost.
    if (heads.valid && heads.length <= rest.size() &&
        crc32c(rest.data(), heads.length - CRC_SIZE, chain) ==
            get32(rest, heads.length - CRC_SIZE)) {
      ++found;
      at += heads.length;
    } else {
      // After a bad entry its length cannot be relied on, so the search tries each following byte
      // as a start.
      ++at;
    }
  }
  return found;
}

}  // namespace

ReadJournal read_journal(std::string_view bytes) {
  ReadJournal journal;
  // The order matters: the size check comes first because the comparisons after it read a whole
  // header.
  if (bytes.size() < JOURNAL_HEADER_SIZE || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0 ||
      crc32c(bytes.data(), JOURNAL_HEADER_SIZE - CRC_SIZE) != journal_chain(bytes)) {
    return journal;
  }
  journal.header_good = true;
  for (int f = 0; f < JOURNAL_FILES; ++f) {
    const std::size_t at = sizeof MAGIC + 8 * static_cast<std::size_t>(f);
    journal.begun_on[f] = {get32(bytes, at), get32(bytes, at + 4)};
  }
  const std::uint32_t chain = journal_chain(bytes);
  std::array<bool, JOURNAL_FILES> seen{};
  std::size_t at = JOURNAL_HEADER_SIZE;
  // Entries must be numbered 1, 2, 3 without a gap; the first that fails ends the part that can be
  // replayed.
  for (std::uint32_t sequence = 1;; ++sequence) {
    std::optional<JournalEntry> entry = entry_at(bytes.substr(at), chain, sequence, seen);
    if (!entry) break;
    at += ENTRY_HEAD_SIZE + CRC_SIZE;
    for (const JournalRange& range : entry->ranges) at += RANGE_HEAD_SIZE + range.bytes.size();
    journal.entries.push_back(std::move(*entry));
  }
  journal.good_size = at;
  const std::string_view tail = bytes.substr(at);
  if (!tail.empty() && !is_torn_tail(tail)) {
    // Counts the bad entry itself and the good ones after it: one bad entry followed by two good
    // ones gives 3. The search starts one byte on, past the start already found bad.
    journal.damaged_entries = 1 + entries_in(tail.substr(1), chain);
  }
  return journal;
}

JournalImages replayed_images(const ReadJournal& journal) {
  JournalImages images;
  for (const JournalEntry& entry : journal.entries) {
    for (const JournalRange& range : entry.ranges) {
      std::optional<std::string>& image = images[range.file];
      // The zeros are only a buffer of the right size: the first range of a file covers it all,
      // and later ones patch it in order. A file without ranges keeps no image, which is different
      // from an image of zeros.
      if (!image) image.emplace(journal_image_size(range.file), '\0');
      image->replace(range.offset, range.bytes.size(), range.bytes);
    }
  }
  return images;
}

}  // namespace storage
