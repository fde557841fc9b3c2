/*
 * Writes and reads an index file that tells, for each subject, where its lines lie in the history.
 * The file holds a header, the trail's state per class, a table of subjects, their names, and last
 * the lines grouped by subject. write_index reads the history twice, first to count and then to
 * place the lines, and can go on from an earlier index. HistoryIndex::open checks all but the
 * lines and refuses an index that does not fit the history; lines_of checks one subject's lines
 * when they are asked for.
 */
#include "history/history_index.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "history/history_reader.h"
#include "storage/crc32c.h"

namespace history {

namespace {

constexpr char MAGIC[8] = {'K', 'O', 'R', 'V', 'A', 'I', 'D', 'X'};
constexpr std::uint32_t VERSION = 1;
constexpr std::size_t HEADER_SIZE = 64;
constexpr std::size_t CRC_AT = 12;
constexpr std::size_t CHECKED_FROM = 16;  // the CRC covers what follows it
constexpr std::size_t ROWS = storage::MAX_STUDENTS;
// For each class: one subject number per row, the count of removed subjects, then MAX_REMOVED
// slots whether used or not, 4 bytes each. The fixed size lets the subject table start at a known
// place.
constexpr std::size_t CLASS_STATE_SIZE = (ROWS + 1 + MAX_REMOVED) * 4;
constexpr std::size_t STATE_SIZE = CLASS_STATE_SIZE * storage::MAX_CLASSES;
constexpr std::size_t SUBJECT_SIZE = 24;
constexpr std::size_t NAME_SIZE = 20;
constexpr std::size_t LINE_SIZE = 8;
// Of the history's last bytes before the index's end, so many are checked.
constexpr std::size_t FINGERPRINT = 4096;
// More than a teacher's history holds: a larger count is damage.
constexpr std::uint32_t MAX_SUBJECTS = 1u << 20;
constexpr std::uint32_t MAX_NAMES = 1u << 22;
// A line is packed into 64 bits: the offset in the low 40, the length in the next 16, and the
// assignment in the 8 left at the top.
constexpr int OFFSET_BITS = 40;
constexpr int LENGTH_BITS = 16;
constexpr std::uint64_t MAX_OFFSET = (std::uint64_t{1} << OFFSET_BITS) - 1;
constexpr std::uint32_t MAX_LENGTH = (1u << LENGTH_BITS) - 1;
// Lines waiting to be written in their places while the index is written.
constexpr std::size_t PENDING_LINES = std::size_t{32} << 10;

// The numbers are stored lowest byte first by shifting, so the file does not depend on the
// machine's byte order: 0x01020304 becomes 04 03 02 01.
void put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
void put64(std::uint8_t* at, std::uint64_t value) {
  for (int i = 0; i < 8; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}
std::uint32_t get32(const std::uint8_t* at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= std::uint32_t{at[i]} << (8 * i);
  return value;
}
std::uint64_t get64(const std::uint8_t* at) {
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= std::uint64_t{at[i]} << (8 * i);
  return value;
}

bool read_exactly(storage::DataDirectory::ReadFile& file, std::uint64_t offset, void* buffer,
                  std::size_t size) {
  // A short read counts as a failure, just as an error does.
  return file.read_at(offset, buffer, size) == static_cast<long>(size);
}

// The CRC-32C of the history's bytes just before `end`, and how many.
std::optional<std::pair<std::uint32_t, std::uint32_t>> fingerprint(
    storage::DataDirectory::ReadFile& history, std::uint64_t end) {
  // A history shorter than the limit is taken whole. With end at 10000 the bytes from 5904 to 9999
  // are read; with end at 1000, all 1000. The caller must see to it that end is not past the
  // history's size.
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(end, FINGERPRINT));
  std::uint8_t bytes[FINGERPRINT];
  if (!read_exactly(history, end - length, bytes, length)) return std::nullopt;
  return std::make_pair(storage::crc32c(bytes, length), static_cast<std::uint32_t>(length));
}

// Used by both writer and reader, so that they agree on where the lines begin. One more subject
// with two names moves them by 24 + 2 * 20 = 64 bytes.
std::size_t lines_offset_of(std::uint32_t subjects, std::uint32_t names) {
  return HEADER_SIZE + STATE_SIZE + std::size_t{subjects} * SUBJECT_SIZE +
         std::size_t{names} * NAME_SIZE;
}

std::uint64_t encoded(const IndexedLine& line) {
  // A length that does not fit 16 bits is stored as 0, rather than spilling into the assignment's
  // bits: 65535 is kept, 65536 becomes 0.
  const std::uint64_t length = line.place.length <= MAX_LENGTH ? line.place.length : 0;
  return line.place.offset | length << OFFSET_BITS |
         std::uint64_t(line.assignment) << (OFFSET_BITS + LENGTH_BITS);
}

IndexedLine decoded(std::uint64_t value) {
  return {{value & MAX_OFFSET, static_cast<std::uint32_t>(value >> OFFSET_BITS & MAX_LENGTH)},
          static_cast<int>(value >> (OFFSET_BITS + LENGTH_BITS))};
}

}  // namespace

namespace {

// The index's bytes from its header on, read a piece at a time, their
// CRC-32C kept as they are read.
class MetaReader {
 public:
  // From `at` to `end`, the CRC going on from `crc`.
  MetaReader(storage::DataDirectory::ReadFile& file, std::uint64_t at, std::uint64_t end,
             std::uint32_t crc)
      : file_(file), at_(at), end_(end), crc_(crc) {}

  // The next size bytes (at most a piece), or nullptr when they cannot be read.
  const std::uint8_t* next(std::size_t size) {
    // Unread bytes move to the front before the piece is filled up again, so a record is handed
    // out unbroken even when it straddles two reads. With 4096 filled and 4080 used, a call for 24
    // keeps 16 bytes and reads up to 4080 more. The pointer returned holds only until the next
    // call.
    if (used_ + size > filled_) {
      std::memmove(piece_, piece_ + used_, filled_ - used_);
      filled_ -= used_;
      used_ = 0;
      const std::size_t want =
          static_cast<std::size_t>(std::min<std::uint64_t>(sizeof piece_ - filled_, end_ - at_));
      if (want > 0 && !read_exactly(file_, at_, piece_ + filled_, want)) return nullptr;
      // Summed as read, not as handed out, so the CRC stands for the whole range only once
      // all_read is true.
      crc_ = storage::crc32c(piece_ + filled_, want, crc_);
      filled_ += want;
      at_ += want;
      if (size > filled_) return nullptr;
    }
    const std::uint8_t* bytes = piece_ + used_;
    used_ += size;
    return bytes;
  }
  std::uint32_t get_32() {
    const std::uint8_t* bytes = next(4);
    // A failed read gives a number above any subject count that open accepts, so the range check
    // in subject_at refuses it without a test of its own.
    return bytes != nullptr ? get32(bytes) : UINT32_MAX;
  }
  // The CRC-32C of everything read.
  std::uint32_t crc() const { return crc_; }
  bool all_read() const { return at_ == end_ && used_ == filled_; }

 private:
  storage::DataDirectory::ReadFile& file_;
  std::uint64_t at_;
  std::uint64_t end_;
  std::uint8_t piece_[4096];
  std::size_t filled_ = 0;
  std::size_t used_ = 0;
  std::uint32_t crc_;
};

}  // namespace

std::optional<HistoryIndex> HistoryIndex::open(storage::DataDirectory& data,
                                               storage::DataDirectory::ReadFile& history) {
  HistoryIndex index;
  index.file_ = data.open_read(INDEX_FILE);
  if (index.file_ == nullptr) return std::nullopt;
  storage::DataDirectory::ReadFile& file = *index.file_;
  std::uint8_t header[HEADER_SIZE];
  if (!read_exactly(file, 0, header, HEADER_SIZE) ||
      std::memcmp(header, MAGIC, sizeof MAGIC) != 0 || get32(header + 8) != VERSION) {
    return std::nullopt;
  }
  index.covered_ = get64(header + 16);
  const std::uint32_t subject_count = get32(header + 32);
  const std::uint32_t name_count = get32(header + 36);
  const std::uint64_t line_count = get64(header + 40);
  // The counts are limited before the sizes and allocations below are worked out from them, since
  // the CRC has not been checked yet.
  if (subject_count > MAX_SUBJECTS || name_count > MAX_NAMES) return std::nullopt;
  index.lines_offset_ = lines_offset_of(subject_count, name_count);
  // Dividing the room left bounds line_count first, so the product in the second test cannot
  // overflow. The min keeps the subtraction from wrapping when the file is shorter than its
  // tables; the second test then refuses it.
  if (line_count >
          (file.size() - std::min<std::uint64_t>(file.size(), index.lines_offset_)) / LINE_SIZE ||
      file.size() != index.lines_offset_ + line_count * LINE_SIZE) {
    return std::nullopt;
  }
  // Of this history: as long at least, and the same bytes before its end.
  const std::optional<std::pair<std::uint32_t, std::uint32_t>> found =
      index.covered_ <= history.size() ? fingerprint(history, index.covered_) : std::nullopt;
  // The length is compared along with the CRC; a history that was cut short or altered just before
  // the covered end makes the index useless, as its offsets would point at other text.
  if (!found || found->first != get32(header + 24) || found->second != get32(header + 28)) {
    return std::nullopt;
  }

  // The sum starts with the header's bytes from CHECKED_FROM on and runs through the tables, the
  // same stretch that write_from sums in one go.
  MetaReader meta(file, HEADER_SIZE, index.lines_offset_,
                  storage::crc32c(header + CHECKED_FROM, HEADER_SIZE - CHECKED_FROM));
  index.state_ = std::make_unique<TrailState>();
  const auto subject_at = [&](std::uint32_t& out) {
    out = meta.get_32();
    return out <= subject_count;
  };
  for (int c = 1; c <= storage::MAX_CLASSES; ++c) {
    for (std::size_t r = 1; r <= ROWS; ++r) {
      if (!subject_at(index.state_->rows[c][r])) return std::nullopt;
    }
    std::uint32_t left = 0;
    if (!subject_at(left) || left > MAX_REMOVED) return std::nullopt;
    // All the slots are read, to keep in step with the fixed layout, but only the first `left` are
    // kept, and those must name a subject; 0 is allowed in a row.
    for (std::size_t i = 0; i < MAX_REMOVED; ++i) {
      std::uint32_t subject = 0;
      if (!subject_at(subject)) return std::nullopt;
      if (i < left && subject == 0) return std::nullopt;
      if (i < left) index.state_->removed[c].push_back(subject);
    }
  }
  // Each subject's names follow the one before's.
  std::vector<std::uint16_t> own_names(std::size_t{subject_count} + 1);
  // Subjects are numbered from 1, so entry 0 stays empty and a subject's number is its place in
  // the vector.
  index.subjects_.resize(std::size_t{subject_count} + 1);
  index.lines_.resize(std::size_t{subject_count} + 1);
  std::uint64_t next_line = 0;
  std::uint32_t next_name = 0;
  for (std::uint32_t s = 1; s <= subject_count; ++s) {
    const std::uint8_t* at = meta.next(SUBJECT_SIZE);
    if (at == nullptr) return std::nullopt;
    Subject& subject = index.subjects_[s];
    subject.class_number = at[0];
    subject.by_name = at[1] != 0;
    own_names[s] = static_cast<std::uint16_t>(at[2] | at[3] << 8);
    Lines& lines = index.lines_[s];
    lines.first = get64(at + 8);
    lines.count = get32(at + 16);
    lines.crc = get32(at + 20);
    // Names and lines must follow on without gap or overlap. Comparing with what remains avoids
    // overflow: with 10 names in all and 7 taken, a subject that claims 4 is refused, because only
    // 3 are left.
    if (subject.class_number > storage::MAX_CLASSES || at[1] > 1 || get32(at + 4) != next_name ||
        own_names[s] > name_count - next_name || lines.first != next_line ||
        lines.count > line_count - next_line) {
      return std::nullopt;
    }
    next_line += lines.count;
    next_name += own_names[s];
  }
  // The subjects must use up exactly the names and lines the header counts, or some would belong
  // to nobody.
  if (next_line != line_count || next_name != name_count) return std::nullopt;
  for (std::uint32_t s = 1; s <= subject_count; ++s) {
    for (std::uint32_t n = 0; n < own_names[s]; ++n) {
      const auto* key = reinterpret_cast<const char*>(meta.next(NAME_SIZE));
      if (key == nullptr) return std::nullopt;
      // A name is padded with zeros, so its length is found again by the first zero within its 20
      // bytes.
      index.subjects_[s].add_name({key, strnlen(key, NAME_SIZE)});
    }
  }
  // Checked last, once everything has been read; until here the values are only known to be within
  // range. The index is still local, so a caller gets nothing of a damaged one.
  if (!meta.all_read() || meta.crc() != get32(header + CRC_AT)) {
    return std::nullopt;
  }
  return index;
}

std::uint64_t HistoryIndex::line_count(std::uint32_t subject) const {
  return subject < lines_.size() ? lines_[subject].count : 0;
}

bool HistoryIndex::lines_of(std::uint32_t subject, std::vector<IndexedLine>& out) const {
  // A subject the index does not hold has no lines in it, which is not damage. False is kept for
  // damage, and out may then already have some lines added, so the caller must not use them.
  if (subject == 0 || subject >= lines_.size()) return true;
  const Lines& lines = lines_[subject];
  std::vector<std::uint8_t> bytes(std::size_t{lines.count} * LINE_SIZE);
  // The CRC in the header leaves the lines out, so each subject has its own; opening the index
  // need not read all the lines.
  if (!read_exactly(*file_, lines_offset_ + lines.first * LINE_SIZE, bytes.data(), bytes.size()) ||
      storage::crc32c(bytes.data(), bytes.size()) != lines.crc) {
    return false;
  }
  std::uint64_t previous = 0;
  for (std::size_t i = 0; i < bytes.size(); i += LINE_SIZE) {
    const IndexedLine line = decoded(get64(bytes.data() + i));
    const std::uint64_t offset = line.place.offset;
    // Each line must end before the covered end, and the offsets must rise strictly, which also
    // rules out the same line twice for a subject.
    if (offset + line.place.length >= covered_ || line.assignment > storage::MAX_ASSIGNMENTS ||
        (i > 0 && offset <= previous)) {
      return false;
    }
    previous = offset;
    out.push_back(line);
  }
  return true;
}

namespace {

// The lines of the new index, each written in its subject's place as they
// come, a batch at a time.
class LineWriter {
 public:
  LineWriter(storage::DataDirectory::Replacement& file, std::uint64_t lines_offset,
             std::vector<std::uint64_t> first)
      : file_(file), lines_offset_(lines_offset), next_(std::move(first)), crc_(next_.size()) {}

  void add(std::uint32_t subject, const IndexedLine& line) {
    pending_.push_back({subject, encoded(line)});
    // The result of this flush is not lost: a failure stays in ok_, and the last flush reports it.
    if (pending_.size() == PENDING_LINES) flush();
  }

  bool flush() {
    // Sorting brings a subject's lines together for a single write. It has to be stable, because
    // lines_of refuses offsets that do not rise and the CRC depends on the order.
    std::stable_sort(pending_.begin(), pending_.end(),
                     [](const Pending& a, const Pending& b) { return a.subject < b.subject; });
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < pending_.size();) {
      const std::uint32_t s = pending_[i].subject;
      bytes.clear();
      for (; i < pending_.size() && pending_[i].subject == s; ++i) {
        bytes.resize(bytes.size() + LINE_SIZE);
        put64(bytes.data() + bytes.size() - LINE_SIZE, pending_[i].value);
      }
      // With next_ at 10 and three lines pending, 24 bytes go to 80 bytes past the start of the
      // lines, and next_ becomes 13. After one failure nothing more is written.
      ok_ = ok_ && file_.write_at(lines_offset_ + next_[s] * LINE_SIZE, bytes.data(), bytes.size());
      // Carried on from batch to batch, so it ends up as the CRC of the subject's whole range,
      // which lines_of computes in one go.
      crc_[s] = storage::crc32c(bytes.data(), bytes.size(), crc_[s]);
      next_[s] += bytes.size() / LINE_SIZE;
    }
    pending_.clear();
    return ok_;
  }

  std::uint32_t crc(std::uint32_t subject) const { return crc_[subject]; }

 private:
  struct Pending {
    std::uint32_t subject;
    std::uint64_t value;
  };
  storage::DataDirectory::Replacement& file_;
  std::uint64_t lines_offset_;
  std::vector<std::uint64_t> next_;  // per subject, where its next line goes
  // Must stay declared after next_: the constructor sizes it from next_, which has already taken
  // over the vector passed in.
  std::vector<std::uint32_t> crc_;
  std::vector<Pending> pending_;
  bool ok_ = true;
};

// A subject keeps at most this many names in the index.
constexpr std::size_t MAX_OWN_NAMES = 0xFFFF;

std::size_t names_in(const std::vector<Subject>& subjects) {
  std::size_t count = 0;
  for (const Subject& subject : subjects) {
    // Capped because the subject table keeps the count in 16 bits; the same cap is applied when
    // the names are written, so the totals agree.
    count += std::min(subject.name_list().size(), MAX_OWN_NAMES);
  }
  return count;
}

StudentTrail trail_from(const HistoryIndex* base) {
  return base != nullptr ? StudentTrail(base->state(), base->subjects()) : StudentTrail();
}

}  // namespace

namespace {

// A damaged base is told apart from other failures because write_index can still recover from it
// by starting over without one.
enum class Written { ok, failed, base_damaged };

Written write_from(storage::DataDirectory& data, storage::DataDirectory::ReadFile& history,
                   const HistoryIndex* base) {
  const std::uint64_t start = base != nullptr ? base->covered() : 0;
  // First the lines are counted, to give each subject its place.
  std::vector<std::uint64_t> counts;
  StudentTrail counting = trail_from(base);
  const auto count = [&](std::uint32_t s, const LinePlace&, int) {
    if (counts.size() <= s) counts.resize(std::size_t{s} + 1);
    ++counts[s];
  };
  const std::optional<std::uint64_t> end = read_lines(
      history, start, history.size(),
      [&](const LinePlace& place, std::string_view line) { counting.take(place, line, count); });
  if (!end) return Written::failed;
  // A group of moves the file does not hold whole yet is left to the
  // lines after the index: it takes effect only once it is whole.
  const std::uint64_t covered = counting.open_group().value_or(*end);

  const std::size_t subject_count = counting.subjects().size() - 1;
  // Subjects with no new lines get a count of 0 here, so the sums below can run over all of them.
  counts.resize(subject_count + 1);
  std::vector<std::uint64_t> first(subject_count + 1);
  std::uint64_t total = 0;
  // Each subject's place starts where the one before ends. If subject 1 has 3 lines in the base
  // and 2 new ones, and subject 2 has 4, they start at 0 and 5, and the total is 9.
  for (std::size_t s = 1; s <= subject_count; ++s) {
    first[s] = total;
    total += counts[s] + (base != nullptr ? base->line_count(static_cast<std::uint32_t>(s)) : 0);
  }

  // Then they are read again and written in their places, after the lines
  // of the index they go on from.
  StudentTrail trail = trail_from(base);
  const std::size_t name_count = names_in(counting.subjects());
  // The same limits as in open, so no index is written that would be refused for its counts.
  if (subject_count > MAX_SUBJECTS || name_count > MAX_NAMES) return Written::failed;
  const std::uint64_t lines_offset = lines_offset_of(static_cast<std::uint32_t>(subject_count),
                                                     static_cast<std::uint32_t>(name_count));
  const std::unique_ptr<storage::DataDirectory::Replacement> file =
      data.replace_in_pieces(INDEX_FILE);
  if (file == nullptr) return Written::failed;
  LineWriter writer(*file, lines_offset, first);
  // The base's lines go first: they come from before `start`, so each subject's offsets keep
  // rising when the new ones are added behind them.
  if (base != nullptr) {
    for (std::uint32_t s = 1; s < base->subjects().size(); ++s) {
      std::vector<IndexedLine> lines;
      if (!base->lines_of(s, lines)) return Written::base_damaged;
      for (const IndexedLine& line : lines) writer.add(s, line);
    }
  }
  const std::optional<std::uint64_t> again =
      read_lines(history, start, covered, [&](const LinePlace& place, std::string_view line) {
        trail.take(place, line, [&](std::uint32_t s, const LinePlace& at, int assignment) {
          writer.add(s, {at, assignment});
        });
      });
  // Hands its lines to the same writer, so it has to run before the last flush.
  trail.finish([&](std::uint32_t s, const LinePlace& at, int assignment) {
    writer.add(s, {at, assignment});
  });
  // The places were worked out from the first reading, so the second must come to the same
  // subjects and names. The flush writes the last batch and completes the CRCs that the table
  // below takes from the writer.
  if (!again || trail.subjects().size() != counting.subjects().size() ||
      names_in(trail.subjects()) != name_count || !writer.flush()) {
    return Written::failed;
  }

  // Zeroed at the start, so header bytes not set below and the padding of short names have a fixed
  // value under the CRC.
  std::vector<std::uint8_t> meta(lines_offset, 0);
  std::memcpy(meta.data(), MAGIC, sizeof MAGIC);
  put32(meta.data() + 8, VERSION);
  put64(meta.data() + 16, covered);
  const std::optional<std::pair<std::uint32_t, std::uint32_t>> print =
      fingerprint(history, covered);
  if (!print) return Written::failed;
  put32(meta.data() + 24, print->first);
  put32(meta.data() + 28, print->second);
  put32(meta.data() + 32, static_cast<std::uint32_t>(subject_count));
  put32(meta.data() + 36, static_cast<std::uint32_t>(name_count));
  put64(meta.data() + 40, total);
  std::uint8_t* at = meta.data() + HEADER_SIZE;
  const TrailState& state = trail.state();
  for (int c = 1; c <= storage::MAX_CLASSES; ++c) {
    // The order of these fields must match the order in which open reads them.
    for (std::size_t r = 1; r <= ROWS; ++r, at += 4) put32(at, state.rows[c][r]);
    put32(at, static_cast<std::uint32_t>(state.removed[c].size()));
    at += 4;
    for (std::size_t i = 0; i < MAX_REMOVED; ++i, at += 4) {
      put32(at, i < state.removed[c].size() ? state.removed[c][i] : 0);
    }
  }
  // At this point `at` is the start of the subject table, so the names begin right after it; the
  // loop fills both tables side by side.
  std::uint8_t* names = at + subject_count * SUBJECT_SIZE;
  std::uint32_t next_name = 0;
  for (std::uint32_t s = 1; s <= subject_count; ++s, at += SUBJECT_SIZE) {
    const Subject& subject = trail.subjects()[s];
    const std::vector<std::string_view> own_names = subject.name_list();
    const std::size_t own = std::min(own_names.size(), MAX_OWN_NAMES);
    at[0] = subject.class_number;
    at[1] = subject.by_name ? 1 : 0;
    at[2] = static_cast<std::uint8_t>(own & 0xFF);
    at[3] = static_cast<std::uint8_t>(own >> 8);
    put32(at + 4, next_name);
    put64(at + 8, first[s]);
    put32(at + 16,
          static_cast<std::uint32_t>(counts[s] + (base != nullptr ? base->line_count(s) : 0)));
    put32(at + 20, writer.crc(s));
    for (std::size_t n = 0; n < own; ++n, ++next_name) {
      const std::string_view key = own_names[n];
      // At most 19 bytes are copied, which leaves a zero at the end: a 25-byte name keeps its
      // first 19.
      std::memcpy(names + std::size_t{next_name} * NAME_SIZE, key.data(),
                  std::min(key.size(), NAME_SIZE - 1));
    }
  }
  // Set after everything it covers; its own place lies before CHECKED_FROM and so is not part of
  // the sum.
  put32(meta.data() + CRC_AT,
        storage::crc32c(meta.data() + CHECKED_FROM, meta.size() - CHECKED_FROM));
  // The header and tables go in after the lines, and the commit comes last; no earlier return
  // reaches it.
  return file->write_at(0, meta.data(), meta.size()) && file->commit() ? Written::ok
                                                                       : Written::failed;
}

}  // namespace

bool write_index(storage::DataDirectory& data, storage::DataDirectory::ReadFile& history,
                 const HistoryIndex* base) {
  const Written written = write_from(data, history, base);
  // Without a base the whole history is read from its start, which takes longer but needs nothing
  // from the damaged index.
  if (written == Written::base_damaged) return write_from(data, history, nullptr) == Written::ok;
  return written == Written::ok;
}

}  // namespace history
