#include "storage/journal_format.h"

#include <cstring>

#include "storage/class_files.h"
#include "storage/crc32c.h"

namespace storage {

namespace {

constexpr char MAGIC[8] = {'K', 'O', 'R', 'V', 'A', 'J', 'L', '1'};
// Sequence, file, offset and size; the bytes and the CRC follow.
constexpr std::size_t ENTRY_HEAD_SIZE = 10;
constexpr std::size_t CRC_SIZE = 4;

void put16(std::string& out, std::size_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

void put32(std::string& out, std::uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}

std::uint32_t get16(std::string_view bytes, std::size_t at) {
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
  class_file_name(file - 1, name);
  return name;
}

std::size_t journal_image_size(int file) {
  if (file == JOURNAL_CLASS_DIRECTORY) return CLASS_DIRECTORY_SIZE;
  if (file == JOURNAL_DISK_EQUIVALENTS) return DISK_EQUIVALENTS_SIZE;
  return RECORD_SIZE;
}

Fingerprint fingerprint_of(const void* bytes, std::size_t size) {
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
  return get32(header, JOURNAL_HEADER_SIZE - CRC_SIZE);
}

void append_journal_entry(std::string& out, std::uint32_t chain, std::uint32_t sequence, int file,
                          std::size_t offset, const void* bytes, std::size_t size) {
  const std::size_t start = out.size();
  put32(out, sequence);
  put16(out, static_cast<std::size_t>(file));
  put16(out, offset);
  put16(out, size);
  out.append(static_cast<const char*>(bytes), size);
  put32(out, crc32c(out.data() + start, out.size() - start, chain));
}

ReadJournal read_journal(std::string_view bytes) {
  ReadJournal journal;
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
  for (std::uint32_t sequence = 1;; ++sequence) {
    if (bytes.size() - at < ENTRY_HEAD_SIZE + CRC_SIZE) break;
    JournalEntry entry;
    entry.sequence = get32(bytes, at);
    entry.file = static_cast<int>(get16(bytes, at + 4));
    entry.offset = get16(bytes, at + 6);
    const std::size_t size = get16(bytes, at + 8);
    if (entry.sequence != sequence || entry.file >= JOURNAL_FILES || size == 0) break;
    const std::size_t image = journal_image_size(entry.file);
    if (entry.offset + size > image) break;
    if (!seen[entry.file] && (entry.offset != 0 || size != image)) break;
    if (bytes.size() - at - ENTRY_HEAD_SIZE - CRC_SIZE < size) break;
    const std::size_t end = at + ENTRY_HEAD_SIZE + size;
    if (crc32c(bytes.data() + at, end - at, chain) != get32(bytes, end)) break;
    entry.bytes = bytes.substr(at + ENTRY_HEAD_SIZE, size);
    seen[entry.file] = true;
    journal.entries.push_back(entry);
    at = end + CRC_SIZE;
  }
  journal.good_size = at;
  return journal;
}

JournalImages replayed_images(const ReadJournal& journal) {
  JournalImages images;
  for (const JournalEntry& entry : journal.entries) {
    std::optional<std::string>& image = images[entry.file];
    if (!image) image.emplace(journal_image_size(entry.file), '\0');
    image->replace(entry.offset, entry.bytes.size(), entry.bytes);
  }
  return images;
}

}  // namespace storage
