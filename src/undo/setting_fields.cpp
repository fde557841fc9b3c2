// What the changed bytes of the class directory, the disk equivalents and
// the averaging settings are.
#include <cstring>

#include "averaging/averaging_state.h"
#include "averaging/grade_values.h"
#include "storage/disk_files.h"
#include "undo/field_text.h"
#include "undo/tracked_state.h"

namespace undo {

namespace {

// Each with its short form for the message line.
constexpr const char* TABLE_LABELS[] = {
    "STANDARD LETTER", "STANDARD PERCENT", "DISK LETTER",
    "DISK PERCENT",    "CLASS LETTER",     "CLASS PERCENT",
};
constexpr const char* TABLE_NAMES[] = {
    "standard letter-to-percent", "standard percent-to-letter", "disk letter-to-percent",
    "disk percent-to-letter",     "class letter-to-percent",    "class percent-to-letter",
};
constexpr std::size_t TABLE_SIZE = sizeof(storage::EquivalentsTable);
constexpr std::size_t WORD = sizeof(Le16);

// The word is copied out because an offset in a byte image promises no alignment for a Le16.
// Nothing is checked here: offset plus WORD has to lie within the image.
int word_at(const std::uint8_t* image, std::size_t offset) {
  Le16 word;
  std::memcpy(&word, image + offset, WORD);
  return word.get();
}

// Two words for all values: whatever is not MODE_POINTS reads "percent".
std::string mode_text(int mode) {
  return mode == averaging::MODE_POINTS ? "points" : "percent";
}

// offset counts from the start of the disk equivalents and falls on a word. Division by the table
// size gives the table, the remainder the word in it: with words of 2 bytes, offset TABLE_SIZE + 4
// is table 1, index 2. The table number also indexes both label arrays, so their order has to be
// that of the tables on disk.
Change disk_change(const PartImages& images, std::size_t offset) {
  const std::size_t table = offset / TABLE_SIZE;
  const std::size_t index = offset % TABLE_SIZE / WORD;
  const int was = word_at(images.before, offset);
  const int now = word_at(images.after, offset);
  // The words below the count are the equivalents themselves, one per letter. A word after them
  // means something different in each table, so the tests below go by table number.
  if (index < storage::EQUIVALENTS_COUNT) {
    std::string letter = averaging::letter_label_of_index(static_cast<int>(index));
    // The label may be padded in front; unstripped, the padding would show as a gap after the
    // table's name.
    letter.erase(0, letter.find_first_not_of(' '));
    const std::string what = std::string(TABLE_NAMES[table]) + " " + letter;
    return make_change("", what, tenths_text(was), tenths_text(now),
                       std::string(TABLE_LABELS[table]) + " " + letter);
  }
  // The first table's trailing word is a flag, and each nonzero value reads "customized".
  if (table == 0) {
    const auto choice = [](int flag) { return std::string(flag != 0 ? "customized" : "standard"); };
    return make_change("", "disk equivalents", choice(was), choice(now), "DISK EQUIVALENTS");
  }
  if (table == 1) {
    return make_change("", "averaging mode", mode_text(was), mode_text(now), "AVERAGING MODE");
  }
  // The disk's tables keep the secret codes' seed there: the history keeps
  // that it changed, never the seed, from which the codes could be worked
  // out.
  if (table == 2 || table == 3) {
    return make_change("", "secret code seed", "hidden", "hidden", "SECRET CODE SEED");
  }
  // What is left is the trailing word of the two class tables, shown as a plain number.
  const std::string what = std::string(TABLE_NAMES[table]) + " trailing word";
  return make_change("", what, std::to_string(was), std::to_string(now), upper(what));
}

// Calls field for each field of `size` bytes that holds a changed byte.
template <typename Field>
void each_changed_field(const PartImages& images, std::span<const ByteRange> changed,
                        std::size_t size, Field field) {
  // A range may begin inside a field, so its start is rounded down to the field's. With fields of
  // 2 bytes, a range at offset 5 of length 4 visits 4, 6 and 8.
  for (const ByteRange& range : changed) {
    for (std::size_t start = range.offset / size * size; start < range.offset + range.length;
         start += size) {
      // A range can also cover equal bytes, since diff_images joins runs that lie close together;
      // the comparison leaves out fields that did not change.
      if (std::memcmp(images.before + start, images.after + start, size) != 0) field(start);
    }
  }
}

}  // namespace

void describe_directory(const PartImages& images, std::span<const ByteRange> changed,
                        std::vector<Change>& out) {
  constexpr std::size_t ENTRY = sizeof(storage::ClassDirectory::entries[0]);
  each_changed_field(images, changed, ENTRY, [&](std::size_t start) {
    // Entries count from 0, classes from 1: the entry at offset 0 is class 1.
    const int class_number = static_cast<int>(start / ENTRY) + 1;
    const auto* was = reinterpret_cast<const char*>(images.before + start);
    const auto* now = reinterpret_cast<const char*>(images.after + start);
    // The current class's entry is its class name, which the record holds too.
    if (class_number == images.current_class) {
      // The place goes with the change because close_step sends the cursor to the first change's
      // place when the step has no name.
      out.push_back(make_slot_change("", "class name", was, now, ENTRY, "CLASS NAME",
                                     Place{0, 0, grid::Region::class_name}));
      // Leaves this entry only; the walk goes on with the entries after it.
      return;
    }
    const std::string what = "class " + std::to_string(class_number) + " name";
    out.push_back(make_slot_change("", what, was, now, ENTRY, upper(what)));
  });
}

void describe_disk_equivalents(const PartImages& images, std::span<const ByteRange> changed,
                               std::vector<Change>& out) {
  each_changed_field(images, changed, WORD,
                     [&](std::size_t start) { out.push_back(disk_change(images, start)); });
}

void describe_averaging_settings(const PartImages& images, std::span<const ByteRange> changed,
                                 std::vector<Change>& out) {
  // The first word is the averaging mode, and a change in a later one is reported as the term.
  each_changed_field(images, changed, WORD, [&](std::size_t start) {
    const int was = word_at(images.before, start);
    const int now = word_at(images.after, start);
    if (start == 0) {
      out.push_back(
          make_change("", "averaging mode", mode_text(was), mode_text(now), "AVERAGING MODE"));
      return;
    }
    // Term 0 stands for all terms, so a change from 0 to 2 reads "all" to "2".
    const auto term = [](int t) { return t == 0 ? std::string("all") : std::to_string(t); };
    out.push_back(make_change("", "term", term(was), term(now), "TERM"));
  });
}

}  // namespace undo
