#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "screen/shortened_text.h"
#include "storage/change_detector.h"
#include "undo/student_rows.h"
#include "undo/undo_state.h"

struct App;

namespace undo {

// One changed field, in code page 437 as the record holds it.
struct Change {
  std::string who;   // the student, or empty
  std::string what;  // for the history: "#5 QUIZ", "name", "averaging mode"
  std::string old_value;
  std::string new_value;
  // For the message line, "SMITH, ANN #5 85 -> 90": the names and values may
  // be shortened to fit, the label and the arrow stay whole.
  std::vector<screen::TextPart> brief;
  std::optional<Place> place;  // the field on the grid, when it has one
  std::uint8_t row = 0;        // the student's row (1..48) at the change, 0 for no student
  bool operator==(const Change& other) const {
    return who == other.who && what == other.what && old_value == other.old_value &&
           new_value == other.new_value;
  }
};

// A changed run of bytes, counted from the start of a part.
struct ByteRange {
  std::size_t offset;
  std::size_t length;
};

// The images of one part before and after a step, and the class current.
struct PartImages {
  const std::uint8_t* before;
  const std::uint8_t* after;
  int current_class;
};

// A piece of the program's state that steps change and undo restores, as a
// byte image. Another state joins undo as one more row of the table, in the
// order of storage::StatePart, and its writers mark what they change.
struct TrackedPart {
  std::size_t size;
  void (*read)(const App& app, std::uint8_t* out);
  // The part's bytes where they live, for a part that is kept as its image
  // is; nullptr for one that read converts.
  const void* (*live)(const App& app);
  // Writes the bytes of the span from the part's image (a converted part
  // is written whole) and marks them changed.
  void (*write)(App& app, const std::uint8_t* in, storage::Span span);
  // The changes of the fields that hold the changed bytes, in order.
  void (*describe)(const PartImages& images, std::span<const ByteRange> changed,
                   std::vector<Change>& out);
};

std::span<const TrackedPart> tracked_parts();
inline constexpr std::size_t MAX_TRACKED_PARTS = storage::MAX_STATE_PARTS;
// The same parts as the change detector reads them.
std::span<const storage::WatchedPart> watched_parts();

// The tracked state now, part by part, without copying the large parts:
// each points at the live bytes or, for a converted part, into the scratch
// it was made with (valid while that scratch and the state are unchanged).
// A converted part outside the wanted spans is not converted: it points
// into the image, which holds it unchanged.
struct StateView {
  const std::uint8_t* parts[MAX_TRACKED_PARTS];
};
StateView view_tracked(const App& app, const storage::PartSpans& wanted,
                       const std::vector<std::uint8_t>& image, std::vector<std::uint8_t>& scratch);
// The parts of a whole image as a view.
StateView view_of_image(const std::vector<std::uint8_t>& image);

// The size of the whole image: every part, one after the other.
std::size_t tracked_size();
void read_tracked(const App& app, std::vector<std::uint8_t>& image);
// Whether an image and the state now differ within the spans.
bool differs_within(const std::vector<std::uint8_t>& image, const StateView& now,
                    const storage::PartSpans& spans);
// Puts the image's bytes of the spans into the state.
void write_spans(App& app, const std::vector<std::uint8_t>& image, const storage::PartSpans& spans);
// The changes between an image and the state now over the given ranges
// (offsets from the start of the image), each field once.
std::vector<Change> describe_changes(const std::vector<std::uint8_t>& before,
                                     const StateView& after, std::span<const ByteRange> changed,
                                     int current_class);

// The record's fields (record_fields.cpp).
void describe_record(const PartImages& images, std::span<const ByteRange> changed,
                     std::vector<Change>& out);
// Every change between two records of the current class, the students'
// sources as given or, with nullptr, found.
void describe_class_change(const storage::ClassRecord& before, const storage::ClassRecord& after,
                           const StudentSources* known, std::vector<Change>& out);
// The students' changes between two records over the candidate rows: who
// left, moved or came (as the sources given, or as found by their rows'
// contents when none are), then the changed fields of each row.
void describe_student_rows(const storage::ClassRecord& before, const storage::ClassRecord& after,
                           const StudentRows& candidates, const StudentSources* known,
                           std::vector<Change>& out);
// The class directory, the disk equivalents and the averaging settings
// (setting_fields.cpp).
void describe_directory(const PartImages& images, std::span<const ByteRange> changed,
                        std::vector<Change>& out);
void describe_disk_equivalents(const PartImages& images, std::span<const ByteRange> changed,
                               std::vector<Change>& out);
void describe_averaging_settings(const PartImages& images, std::span<const ByteRange> changed,
                                 std::vector<Change>& out);

// The current class's grading options (options_fields.cpp): written to their
// file at once when undo or redo changes them.
extern const std::size_t OPTIONS_IMAGE_SIZE;
void read_options(const App& app, std::uint8_t* out);
void write_options(App& app, const std::uint8_t* in, storage::Span);
void describe_options(const PartImages& images, std::span<const ByteRange> changed,
                      std::vector<Change>& out);

}  // namespace undo
