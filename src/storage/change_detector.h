#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <type_traits>
#include <vector>

struct App;

namespace storage {

// The pieces of the program's state that undo and the journal follow, in
// the order of undo's table of tracked parts.
enum class StatePart : std::uint8_t {
  record,
  directory,
  equivalents,
  identities,
  averaging_settings,
  grading_options,
  sync_decisions,
};
inline constexpr std::size_t MAX_STATE_PARTS = 8;

// The bytes [begin, end) of one part; none when begin == end.
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
  bool empty() const { return begin == end; }
  // Grows to cover other as well.
  void add(Span other);
  // The same span cut to a part of this size.
  Span within(std::size_t size) const;
};
// Every byte of a part, whatever its size.
inline constexpr Span EVERY_BYTE{0, std::numeric_limits<std::size_t>::max()};
using PartSpans = std::array<Span, MAX_STATE_PARTS>;
bool any_span(const PartSpans& spans);

// How a part is read: its size and its live bytes, or, for a part that is
// converted into bytes, the conversion.
struct WatchedPart {
  std::size_t size;
  void (*read)(const App& app, std::uint8_t* out);
  const void* (*live)(const App& app);
};

// Who takes what changed; each takes it once.
enum class ChangeTaker : std::uint8_t { undo, journal };

// The one place that finds what the keys changed in the followed state.
// The few code paths that write the state mark what they write; a look
// compares only the marked bytes with the state as the last look left it,
// so that a key costs what it touched, whatever the size of the state. What
// differs is kept for undo and for the journal until each takes it, so
// each can ask at its own moments (undo after every key, the journal after
// a batch of keys, before a wait and before a save) and both see the same
// changes.
class ChangeDetector {
 public:
  // Writers: these bytes of a part may have changed.
  void mark(StatePart part, std::size_t offset, std::size_t size);
  void mark_whole(StatePart part);
  // A field of a part kept as its bytes (the record, the class directory,
  // the disk equivalents), found by its address.
  void mark(const void* field, std::size_t size);
  template <typename Field>
  void mark(const Field& field) {
    static_assert(!std::is_enum_v<Field> && !std::is_pointer_v<Field>);
    mark(&field, sizeof field);
  }

  // The state of this App now is what later looks compare with; the
  // detector reads the parts from it from then on. Until then every take
  // answers the whole of every part.
  void start(const App& app, std::span<const WatchedPart> parts);
  // Compares the marked bytes; what differs goes to every taker.
  void look();
  // What changed for this taker since it last took (EVERY_BYTE of every
  // part before the start, and the whole parts at the journal's first take
  // after it). Looks first.
  PartSpans take(ChangeTaker taker);
  // Whether a take could answer anything: marks not looked at yet, or
  // changes not taken.
  bool has_changes_for(ChangeTaker taker) const;

  // Marks whatever differs from what the last look left, comparing every
  // part whole: for changes made without marks, as a test's set-up between
  // keys is.
  void mark_all_differences();
  // Tests: after every look, every part is compared whole, and a change
  // that was not marked throws, naming the part and the byte.
  bool check_unmarked = false;

 private:
  PartSpans whole() const;
  const std::uint8_t* current(std::size_t p);
  // Where part p differs from what the last look left.
  Span unmarked(std::size_t p);

  const App* app_ = nullptr;  // the state followed, from the start on
  std::span<const WatchedPart> parts_;
  std::array<const std::uint8_t*, MAX_STATE_PARTS> live_{};
  std::array<std::size_t, MAX_STATE_PARTS> at_{};  // where each part starts in shadow_
  std::vector<std::uint8_t> shadow_;               // every part as the last look left it
  std::vector<std::uint8_t> scratch_;              // a converted part now
  PartSpans marked_{};
  std::array<PartSpans, 2> untaken_{};
  bool started_ = false;
};

}  // namespace storage
