/*
 * Writers widen one marked span per part; a look compares just those bytes with a shadow copy,
 * narrows them to the outermost differences, copies these into the shadow and adds them to what
 * each taker has pending. Taking looks first, then hands over and clears that one taker's spans.
 * Until start has laid out the shadow, marks are dropped and a take answers every byte.
 */
#include "storage/change_detector.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "storage/byte_differences.h"

namespace storage {

void Span::add(Span other) {
  if (other.empty()) return;
  // An empty span is replaced, not merged: widening {0, 0} by {10, 12} would give {0, 12}.
  if (empty()) {
    *this = other;
    return;
  }
  begin = std::min(begin, other.begin);
  end = std::max(end, other.end);
}

Span Span::within(std::size_t size) const {
  return {std::min(begin, size), std::min(end, size)};
}

bool any_span(const PartSpans& spans) {
  return std::any_of(spans.begin(), spans.end(), [](const Span& s) { return !s.empty(); });
}

void ChangeDetector::mark(StatePart part, std::size_t offset, std::size_t size) {
  const auto p = static_cast<std::size_t>(part);
  if (!started_ || size == 0) return;
  marked_[p].add({offset, std::min(offset + size, parts_[p].size)});
}

void ChangeDetector::mark_whole(StatePart part) {
  const auto p = static_cast<std::size_t>(part);
  if (started_) marked_[p] = {0, parts_[p].size};
}

void ChangeDetector::mark(const void* field, std::size_t size) {
  if (!started_) return;
  // As addresses, since the field and a part need not be one object.
  const auto at = reinterpret_cast<std::uintptr_t>(field);
  for (std::size_t p = 0; p < parts_.size(); ++p) {
    const auto live = reinterpret_cast<std::uintptr_t>(live_[p]);
    // The field must lie wholly inside one part. Parts converted into bytes have a zero address
    // here and never match, so they must be marked by part and offset.
    if (live != 0 && at >= live && at + size <= live + parts_[p].size) {
      mark(static_cast<StatePart>(p), at - live, size);
      return;
    }
  }
  // A mark that misses every part is a fault of its writer: the tests fail
  // on it; a run compares everything instead.
  if (check_unmarked) throw std::logic_error("a marked field lies in no followed part");
  for (std::size_t p = 0; p < parts_.size(); ++p) mark_whole(static_cast<StatePart>(p));
}

void ChangeDetector::start(const App& app, std::span<const WatchedPart> parts) {
  app_ = &app;
  parts_ = parts;
  std::size_t size = 0;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    at_[p] = size;
    size += parts[p].size;
    live_[p] = parts[p].live ? static_cast<const std::uint8_t*>(parts[p].live(app)) : nullptr;
  }
  shadow_.resize(size);
  for (std::size_t p = 0; p < parts.size(); ++p) {
    std::memcpy(shadow_.data() + at_[p], current(p), parts[p].size);
  }
  marked_ = {};
  untaken_ = {};
  // The journal may have copies from before: it compares them whole once.
  untaken_[static_cast<std::size_t>(ChangeTaker::journal)] = whole();
  started_ = true;
}

PartSpans ChangeDetector::whole() const {
  PartSpans spans{};
  for (std::size_t p = 0; p < parts_.size(); ++p) spans[p] = {0, parts_[p].size};
  return spans;
}

const std::uint8_t* ChangeDetector::current(std::size_t p) {
  if (live_[p] != nullptr) return live_[p];
  // A converted part is written out whole even for a small mark, and the next converted part
  // overwrites it, so the pointer must be used before then.
  scratch_.resize(parts_[p].size);
  parts_[p].read(*app_, scratch_.data());
  return scratch_.data();
}

void ChangeDetector::look() {
  if (!started_) return;
  for (std::size_t p = 0; p < parts_.size(); ++p) {
    const Span span = marked_[p];
    if (span.empty()) continue;
    marked_[p] = {};
    const std::uint8_t* now = current(p) + span.begin;
    std::uint8_t* was = shadow_.data() + at_[p] + span.begin;
    const std::size_t size = span.end - span.begin;
    // Offsets here count from the span's start: with {100, 120} marked and bytes 103 and 107
    // changed, end is 8, first is 3 and changed is {103, 108}.
    const std::size_t end = end_of_differences(was, now, size);
    if (end == 0) continue;
    const std::size_t first = first_difference(was, now, 0, end);
    std::memcpy(was + first, now + first, end - first);
    const Span changed{span.begin + first, span.begin + end};
    for (PartSpans& untaken : untaken_) untaken[p].add(changed);
  }
  if (!check_unmarked) return;
  // The marked differences are in the shadow by now, so whatever still differs had no mark.
  for (std::size_t p = 0; p < parts_.size(); ++p) {
    const Span span = unmarked(p);
    if (!span.empty()) {
      throw std::logic_error("part " + std::to_string(p) + " changed at byte " +
                             std::to_string(span.begin) + " without a mark");
    }
  }
}

Span ChangeDetector::unmarked(std::size_t p) {
  const std::uint8_t* now = current(p);
  const std::uint8_t* was = shadow_.data() + at_[p];
  const std::size_t end = end_of_differences(was, now, parts_[p].size);
  if (end == 0) return {};
  return {first_difference(was, now, 0, end), end};
}

void ChangeDetector::mark_all_differences() {
  if (!started_) return;
  // The shadow is left as it was, so the next look finds these differences again and passes them
  // on.
  for (std::size_t p = 0; p < parts_.size(); ++p) marked_[p].add(unmarked(p));
}

PartSpans ChangeDetector::take(ChangeTaker taker) {
  if (!started_) {
    PartSpans every{};
    every.fill(EVERY_BYTE);
    return every;
  }
  look();
  PartSpans& untaken = untaken_[static_cast<std::size_t>(taker)];
  const PartSpans spans = untaken;
  untaken = {};
  return spans;
}

bool ChangeDetector::has_changes_for(ChangeTaker taker) const {
  // True can still lead to an empty take, when a marked field was written with the value it
  // already had.
  return !started_ || any_span(marked_) || any_span(untaken_[static_cast<std::size_t>(taker)]);
}

}  // namespace storage
