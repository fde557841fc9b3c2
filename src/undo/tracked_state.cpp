/*
 * Keeps the undoable state as one flat byte image, the parts of PARTS laid end to end, and moves
 * bytes between that image and the running program. read_tracked fills an image, view_tracked
 * gives the present state part by part, differs_within compares the two, write_spans puts image
 * bytes back and describe_changes turns changed ranges into readable changes. These functions find
 * a part by adding up the sizes before it, so they must all walk the table in the same order.
 * Spans count from the start of their part, while the ranges given to describe_changes count from
 * the start of the image.
 */
#include "undo/tracked_state.h"

#include <algorithm>
#include <cstring>

#include "app.h"
#include "averaging/averaging_state.h"
#include "storage/change_detector.h"
#include "storage/storage_state.h"
#include "sync/conflict_decisions.h"

namespace undo {

namespace {

using storage::StorageState;

// The averaging settings as bytes: the mode, then the term, each a
// little-endian word.
constexpr std::size_t SETTINGS_SIZE = 4;

void read_settings(const App& app, std::uint8_t* out) {
  Le16 words[2];
  words[0].set(app.averaging.mode);
  words[1].set(app.averaging.selected_term);
  std::memcpy(out, words, SETTINGS_SIZE);
}

// The span goes unused: both words are converted back together, so the whole part is marked as
// changed.
void write_settings(App& app, const std::uint8_t* in, storage::Span) {
  Le16 words[2];
  std::memcpy(words, in, SETTINGS_SIZE);
  app.averaging.mode = words[0].get();
  app.averaging.selected_term = words[1].get();
  app.changes.mark_whole(storage::StatePart::averaging_settings);
}

// A part that is a plain member of the storage state, byte for byte.
template <auto Member>
constexpr TrackedPart storage_part(decltype(TrackedPart::describe) describe) {
  // sizeof does not evaluate its operand, so no StorageState is built here.
  return {sizeof(StorageState{}.*Member),
          [](const App& app, std::uint8_t* out) {
            std::memcpy(out, &(app.storage.*Member), sizeof(app.storage.*Member));
          },
          [](const App& app) -> const void* { return &(app.storage.*Member); },
          [](App& app, const std::uint8_t* in, storage::Span span) {
            auto* bytes = reinterpret_cast<std::uint8_t*>(&(app.storage.*Member));
            // The image has the member's own layout, so one offset serves both sides and bytes
            // outside the span keep their present values.
            std::memcpy(bytes + span.begin, in + span.begin, span.end - span.begin);
            app.changes.mark(bytes + span.begin, span.end - span.begin);
          },
          describe};
}

// A row's position is its index in PartSpans and StateView, and it also fixes the part's offset in
// the image. Moving a row without its StatePart would pair spans with the wrong bytes.
const TrackedPart PARTS[] = {
    storage_part<&StorageState::record>(describe_record),
    storage_part<&StorageState::directory>(describe_directory),
    storage_part<&StorageState::equivalents>(describe_disk_equivalents),
    // Identities change only with the students they belong to, whose fields
    // say what changed.
    storage_part<&StorageState::identities>(
        [](const PartImages&, std::span<const ByteRange>, std::vector<Change>&) {}),
    {SETTINGS_SIZE, read_settings, nullptr, write_settings, describe_averaging_settings},
    {OPTIONS_IMAGE_SIZE, read_options, nullptr, write_options, describe_options},
    // A sync conflict's decision names its step, which says what it was.
    {syncing::DECISIONS_IMAGE_SIZE, syncing::read_decisions, syncing::live_decisions,
     syncing::write_decisions,
     [](const PartImages&, std::span<const ByteRange>, std::vector<Change>&) {}},
};

// StateView has room for MAX_TRACKED_PARTS pointers, and the loops here index it by table row.
static_assert(std::size(PARTS) <= MAX_TRACKED_PARTS);

std::array<storage::WatchedPart, std::size(PARTS)> watched() {
  std::array<storage::WatchedPart, std::size(PARTS)> parts{};
  for (std::size_t p = 0; p < std::size(PARTS); ++p) {
    parts[p] = {PARTS[p].size, PARTS[p].read, PARTS[p].live};
  }
  return parts;
}

// Built from PARTS, so it has to stay below that table.
const std::array<storage::WatchedPart, std::size(PARTS)> WATCHED = watched();

}  // namespace

std::span<const TrackedPart> tracked_parts() {
  return PARTS;
}

std::span<const storage::WatchedPart> watched_parts() {
  return WATCHED;
}

std::size_t tracked_size() {
  std::size_t size = 0;
  for (const TrackedPart& part : PARTS) size += part.size;
  return size;
}

void read_tracked(const App& app, std::vector<std::uint8_t>& image) {
  image.resize(tracked_size());
  std::size_t at = 0;
  for (const TrackedPart& part : PARTS) {
    part.read(app, image.data() + at);
    at += part.size;
  }
}

StateView view_tracked(const App& app, const storage::PartSpans& wanted,
                       const std::vector<std::uint8_t>& image, std::vector<std::uint8_t>& scratch) {
  std::size_t converted = 0;
  for (const TrackedPart& part : PARTS) {
    if (part.live == nullptr) converted += part.size;
  }
  // Sized for all converted parts before any pointer into it is taken, since a later resize could
  // move the bytes.
  scratch.resize(converted);
  // Starting from the image gives the unwanted converted parts a valid pointer; the loop replaces
  // the others.
  StateView view = view_of_image(image);
  std::size_t at = 0;
  for (std::size_t p = 0; p < std::size(PARTS); ++p) {
    const TrackedPart& part = PARTS[p];
    if (part.live != nullptr) {
      view.parts[p] = static_cast<const std::uint8_t*>(part.live(app));
      continue;
    }
    if (!wanted[p].empty()) {
      part.read(app, scratch.data() + at);
      view.parts[p] = scratch.data() + at;
    }
    // Advances for an unwanted part too, so each converted part keeps a fixed place in the
    // scratch.
    at += part.size;
  }
  return view;
}

StateView view_of_image(const std::vector<std::uint8_t>& image) {
  StateView view{};
  std::size_t at = 0;
  for (std::size_t p = 0; p < std::size(PARTS); ++p) {
    view.parts[p] = image.data() + at;
    at += PARTS[p].size;
  }
  return view;
}

bool differs_within(const std::vector<std::uint8_t>& image, const StateView& now,
                    const storage::PartSpans& spans) {
  std::size_t at = 0;
  for (std::size_t p = 0; p < std::size(PARTS); ++p) {
    const storage::Span span = spans[p];
    // The now pointers mark the start of a part, but the image pointer needs the part's offset
    // added as well.
    if (!span.empty() && std::memcmp(now.parts[p] + span.begin, image.data() + at + span.begin,
                                     span.end - span.begin) != 0) {
      return true;
    }
    at += PARTS[p].size;
  }
  return false;
}

void write_spans(App& app, const std::vector<std::uint8_t>& image,
                 const storage::PartSpans& spans) {
  std::size_t at = 0;
  for (std::size_t p = 0; p < std::size(PARTS); ++p) {
    // The writer gets the start of its part, not of the span, and adds span.begin itself if it
    // uses the span.
    if (!spans[p].empty()) PARTS[p].write(app, image.data() + at, spans[p]);
    at += PARTS[p].size;
  }
}

std::vector<Change> describe_changes(const std::vector<std::uint8_t>& before,
                                     const StateView& after, std::span<const ByteRange> changed,
                                     int current_class) {
  std::vector<Change> all;
  std::size_t start = 0;
  for (std::size_t p = 0; p < std::size(PARTS); ++p) {
    const TrackedPart& part = PARTS[p];
    const std::size_t end = start + part.size;
    std::vector<ByteRange> inside;
    for (const ByteRange& range : changed) {
      // Clips the range to this part and makes it relative. For a part at 100 to 104, a range at
      // 98 of length 4 gives first 100 and last 102, passed on as offset 0, length 2; the rest
      // falls to the part before.
      const std::size_t first = std::max(range.offset, start);
      const std::size_t last = std::min(range.offset + range.length, end);
      if (first < last) inside.push_back({first - start, last - first});
    }
    if (!inside.empty()) {
      std::vector<Change> found;
      part.describe({before.data() + start, after.parts[p], current_class}, inside, found);
      // The class name and the class tables live in two parts; say so once.
      for (Change& change : found) {
        // Equality looks at who, what and the two values, not at brief, place or row, so the first
        // change found keeps its own.
        if (std::find(all.begin(), all.end(), change) == all.end())
          all.push_back(std::move(change));
      }
    }
    start = end;
  }
  return all;
}

}  // namespace undo
