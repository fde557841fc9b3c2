/*
 * Turns the differences between a kept image and the state now into packed ranges, and reads such
 * ranges back. diff_images writes them; the other functions walk them through each_range to find
 * the parts touched, list the ranges or copy one side into an image. Offsets run through the
 * tracked parts laid end to end, so both directions depend on the same order and sizes from
 * tracked_parts().
 */
#include "undo/step_ranges.h"

#include <cstring>

#include "storage/byte_differences.h"

namespace undo {

namespace {

constexpr std::size_t HEADER = 8;  // offset and length, 4 bytes each

void put_word(std::string& out, std::size_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::size_t get_word(std::string_view in, std::size_t at) {
  std::size_t value = 0;
  for (int i = 0; i < 4; ++i) {
    // Through uint8_t first: a char of 0x80 or more could be negative and would set all the higher
    // bits.
    value |= static_cast<std::size_t>(static_cast<std::uint8_t>(in[at + i])) << (8 * i);
  }
  return value;
}

// Calls visit(offset, length, old bytes, new bytes) for each packed range.
template <typename Visit>
void each_range(std::string_view packed, Visit visit) {
  std::size_t at = 0;
  while (at + HEADER <= packed.size()) {
    const std::size_t offset = get_word(packed, at);
    const std::size_t length = get_word(packed, at + 4);
    const char* old_bytes = packed.data() + at + HEADER;
    visit(offset, length, old_bytes, old_bytes + length);
    // Old and new bytes are equally long, so a range of 2 changed bytes takes 8 + 4 = 12, and the
    // next header follows there.
    at += HEADER + 2 * length;
  }
}

}  // namespace

std::string diff_images(const std::vector<std::uint8_t>& before, const StateView& after,
                        const storage::PartSpans& spans) {
  std::string packed;
  std::size_t base = 0;  // where the part starts in the image
  const std::span<const TrackedPart> parts = tracked_parts();
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const std::uint8_t* was = before.data() + base;
    const std::uint8_t* now = after.parts[p];
    const std::size_t size = parts[p].size;
    // Outside its span the part is as it was.
    std::size_t i = spans[p].begin;
    for (;;) {
      i = storage::first_difference(was, now, i, spans[p].end);
      if (i >= spans[p].end) break;
      const std::size_t start = i;
      std::size_t end = i + 1;  // one past the last differing byte so far
      // Extend while another difference comes within a header's length.
      for (;;) {
        std::size_t next = end;
        // With differences at 10 and 17, end is 11 and the search covers 11 to 18, so 17 joins and
        // end becomes 18. A difference at 19 would have started a new range.
        for (std::size_t j = end; j < size && j < end + HEADER; ++j) {
          if (was[j] != now[j]) next = j + 1;
        }
        if (next == end) break;
        end = next;
      }
      put_word(packed, base + start);
      put_word(packed, end - start);
      packed.append(reinterpret_cast<const char*>(was + start), end - start);
      packed.append(reinterpret_cast<const char*>(now + start), end - start);
      i = end;
    }
    // Moves on by the whole part even when its span was empty, or later offsets would be wrong.
    base += size;
  }
  return packed;
}

storage::PartSpans spans_of(std::string_view packed) {
  storage::PartSpans spans{};
  const std::span<const TrackedPart> parts = tracked_parts();
  // diff_images ends its runs at each part's end, so the part holding a range's first byte holds
  // all of it.
  each_range(packed, [&](std::size_t offset, std::size_t length, const char*, const char*) {
    std::size_t base = 0;
    std::size_t p = 0;
    while (offset >= base + parts[p].size) base += parts[p++].size;
    spans[p].add({offset - base, offset - base + length});
  });
  return spans;
}

std::vector<ByteRange> ranges_of(std::string_view packed) {
  std::vector<ByteRange> ranges;
  each_range(packed, [&](std::size_t offset, std::size_t length, const char*, const char*) {
    ranges.push_back({offset, length});
  });
  return ranges;
}

void apply_ranges(std::string_view packed, std::vector<std::uint8_t>& image, bool to_new) {
  each_range(packed, [&](std::size_t offset, std::size_t length, const char* old_bytes,
                         const char* new_bytes) {
    // Only bytes inside the ranges are written, so the image must already match the step's other
    // side elsewhere.
    std::memcpy(image.data() + offset, to_new ? new_bytes : old_bytes, length);
  });
}

}  // namespace undo
