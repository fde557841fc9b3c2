/*
 * Merges three versions of the class directory, the disk equivalents or a class's grading options,
 * and counts the fields that differ between two. The two binary files are copied into their
 * layouts and handled through tables of fields that give offset, size and kind. The options become
 * a row of texts instead, one a field, which are compared as strings and turned back by
 * options_of. Both ways start the result from this machine's version, so a field in conflict among
 * the options keeps our value until the teacher decides.
 */
#include "sync/settings_merge.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "averaging/grade_values.h"
#include "averaging/grading_options.h"
#include "storage/disk_files.h"
#include "sync/field_merge.h"

namespace syncing {

namespace {

using storage::EQUIVALENTS_COUNT;

// Lays the bytes over a copy of start: a file shorter than the layout keeps start's values in its
// tail, an empty one is start itself, and bytes beyond the layout are dropped.
template <typename Layout>
Layout read_layout(std::string_view bytes, const Layout& start) {
  Layout layout = start;
  // An empty view may have a null data pointer, which memcpy must not be given even for no bytes.
  if (!bytes.empty()) std::memcpy(&layout, bytes.data(), std::min(bytes.size(), sizeof layout));
  return layout;
}

template <typename Layout>
FileMerge merge_layout(const std::vector<Field>& fields, const char* file, const Layout& start,
                       std::string_view base, std::string_view ours, std::string_view theirs) {
  const Layout b = read_layout(base, start);
  const Layout o = read_layout(ours, start);
  const Layout t = read_layout(theirs, start);
  // Starts as ours, so whatever merge_fields does not write keeps this machine's bytes.
  Layout merged = o;
  FileMerge result;
  merge_fields(fields, &b, &o, &t, &merged,
               [&](const Field& f, std::string vb, std::string vo, std::string vt) {
                 result.conflicts.push_back(
                     field_conflict(file, f, std::move(vb), std::move(vo), std::move(vt)));
               });
  // The whole layout is written, even when ours was empty or shorter than it.
  result.merged.assign(reinterpret_cast<const char*>(&merged), sizeof merged);
  return result;
}

// Both versions are read over the same start, so a missing file and one that holds just the start
// values differ in nothing.
template <typename Layout>
int layout_differences(const std::vector<Field>& fields, const Layout& start,
                       std::string_view before, std::string_view after) {
  const Layout b = read_layout(before, start);
  const Layout a = read_layout(after, start);
  int count = 0;
  for_each_changed(fields, &b, &a, [&count](const Field&) { ++count; });
  return count;
}

const std::vector<Field>& directory_fields() {
  // Built by the first call and kept for the run, so the reference returned stays valid.
  static const std::vector<Field> fields = [] {
    std::vector<Field> f;
    constexpr std::size_t ENTRY = sizeof storage::ClassDirectory{}.entries[0];
    for (int n = 1; n <= storage::MAX_CLASSES; ++n) {
      const std::string number = std::to_string(n);
      // Classes count from 1 and entries from 0: class 1 is at offset 0, class 3 at twice ENTRY.
      f.push_back({ENTRY * static_cast<std::size_t>(n - 1), ENTRY, FieldKind::text,
                   "class name " + number, "CLASS " + number + " NAME"});
    }
    // The entry after the last class is no class's name, so it goes in as opaque, without key or
    // label.
    f.push_back({ENTRY * storage::MAX_CLASSES, ENTRY, FieldKind::opaque, {}, {}});
    return f;
  }();
  return fields;
}

const std::vector<Field>& equivalents_fields() {
  static const std::vector<Field> fields = [] {
    // The tables the teacher edits come first; the class set is only a
    // working copy of the current class's tables.
    constexpr const char* LABELS[] = {"STANDARD LETTER", "STANDARD PERCENT", "DISK LETTER",
                                      "DISK PERCENT"};
    constexpr std::size_t TABLE = sizeof(storage::EquivalentsTable);
    constexpr std::size_t WORD = sizeof(Le16);
    std::vector<Field> f;
    for (std::size_t table = 0; table < std::size(LABELS); ++table) {
      // One step past the last equivalent, for the word that follows them in each table. What it
      // holds depends on the table: a setting in the first two, nothing with a label in the
      // others.
      for (int i = 0; i <= EQUIVALENTS_COUNT; ++i) {
        const std::size_t offset = TABLE * table + WORD * static_cast<std::size_t>(i);
        // The word is counted from the start of the file, not of the table, so the same letter has
        // a different key in each table. with the label only for the teacher to read.
        const std::string key = "word " + std::to_string(offset / WORD);
        if (i < EQUIVALENTS_COUNT) {
          std::string letter = averaging::letter_label_of_index(i);
          // Takes off the blanks in front, so that one space parts the table's name from the
          // letter.
          letter.erase(0, letter.find_first_not_of(' '));
          f.push_back(
              {offset, WORD, FieldKind::value, key, std::string(LABELS[table]) + " " + letter});
        } else if (table == 0) {
          f.push_back({offset, WORD, FieldKind::value, key, "DISK EQUIVALENTS"});
        } else if (table == 1) {
          f.push_back({offset, WORD, FieldKind::value, key, "AVERAGING MODE"});
        } else {
          f.push_back({offset, WORD, FieldKind::opaque, {}, {}});
        }
      }
    }
    // The two tables after the four labelled ones are covered by a single opaque field.
    f.push_back({TABLE * std::size(LABELS), TABLE * 2, FieldKind::opaque, {}, {}});
    return f;
  }();
  return fields;
}

// The options' own fields as texts, one a row of this table; the marks of
// the students who left go with the students instead (merge_class).
constexpr int CATEGORY_OF = 5;  // the field of assignment a is CATEGORY_OF - 1 + a
// Rows 0 to 4 are the keys of option_key in their order, and assignments 1 to MAX_ASSIGNMENTS
// follow in rows 5 to MAX_ASSIGNMENTS + 4. The added 1 makes this a count rather than the last
// row.
constexpr int OPTION_FIELDS = CATEGORY_OF - 1 + storage::MAX_ASSIGNMENTS + 1;

// The key a conflict records and with_option looks up again, so the two must agree. Row 7 gives 7
// - 5 + 1, "category 3".
std::string option_key(int i) {
  constexpr const char* KEYS[] = {"blanks", "drop", "categories", "round", "missing after"};
  if (i < CATEGORY_OF) return KEYS[i];
  return "category " + std::to_string(i - CATEGORY_OF + 1);
}

// Must keep the order of option_key's rows; this is the text shown for the same field.
std::string option_label(int i) {
  constexpr const char* LABELS[] = {"BLANKS COUNT", "GRADES DROPPED", "CATEGORIES", "ROUNDING",
                                    "MISSING AFTER"};
  if (i < CATEGORY_OF) return LABELS[i];
  return "#" + std::to_string(i - CATEGORY_OF + 1) + " CATEGORY";
}

std::string category_name(const averaging::Category& category) {
  // A name that fills its array has no terminator, so the length is bounded by the array.
  return std::string(category.name, strnlen(category.name, sizeof category.name));
}

// Turns the options into the texts that are compared, merged and recorded in conflicts. An
// assignment without a category has an empty text. The marks of the students who left are not
// among them, so each caller has to see to those.
std::vector<std::string> option_values(const averaging::GradingOptions& options) {
  std::vector<std::string> values(OPTION_FIELDS);
  values[0] = options.blanks == averaging::BlankRule::skip ? "skip" : "zero";
  values[1] = std::to_string(options.drop_lowest);
  for (int c = 0; c < options.category_count; ++c) {
    if (c > 0) values[2] += ", ";
    values[2] +=
        category_name(options.categories[c]) + "=" + std::to_string(options.categories[c].weight);
  }
  values[3] = options.round == averaging::RoundRule::whole ? "whole" : "tenth";
  values[4] = options.missing_after == averaging::MISSING_OFF
                  ? "off"
                  : std::to_string(options.missing_after);
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
    const int c = options.category_of[a];
    // category_of counts from 1, with 0 for none, while the categories array counts from 0.
    if (c > 0) values[CATEGORY_OF - 1 + a] = category_name(options.categories[c - 1]);
  }
  return values;
}

// The options whose categories are those of `with` and whose other fields
// are the values'; an assignment in a category the list lacks is refused.
std::optional<averaging::GradingOptions> options_of(const std::vector<std::string>& values,
                                                    const averaging::GradingOptions& with) {
  // The copy brings the category list and the marks of the students who left from `with`.
  // values[2], the list as text, is not read here: a caller that changes the list must pass
  // options that already hold it.
  averaging::GradingOptions options = with;
  options.blanks = values[0] == "skip" ? averaging::BlankRule::skip : averaging::BlankRule::zero;
  options.drop_lowest = static_cast<std::int8_t>(std::atoi(values[1].c_str()));
  options.round = values[3] == "whole" ? averaging::RoundRule::whole : averaging::RoundRule::tenth;
  options.missing_after = values[4] == "off"
                              ? averaging::MISSING_OFF
                              : static_cast<std::int16_t>(std::atoi(values[4].c_str()));
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
    const std::string& name = values[CATEGORY_OF - 1 + a];
    const int c = name.empty() ? 0 : options.find_category(name);
    // Refused rather than set to none, so that a caller notices an assignment whose category has
    // gone.
    if (!name.empty() && c == 0) return std::nullopt;
    options.category_of[a] = static_cast<std::uint8_t>(c);
  }
  return options;
}

// The options with the categories of a list "HW=40, TESTS=60" and nothing
// else changed (assignments of a category no longer there in none).
std::optional<averaging::GradingOptions> with_categories(const averaging::GradingOptions& options,
                                                         std::string_view list) {
  averaging::GradingOptions categories = options;
  categories.category_count = 0;
  // Clears the old entries too, so that nothing of a longer list stays behind a shorter one.
  for (averaging::Category& c : categories.categories) c = {};
  while (!list.empty()) {
    const std::size_t end = list.find(", ");
    const std::string_view item = list.substr(0, end);
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 2);
    // The last equals sign parts name and weight, so a name may hold one itself: "A=B=40" is the
    // category A=B with weight 40.
    const std::size_t equals = item.rfind('=');
    if (equals == std::string_view::npos) return std::nullopt;
    categories.add_category(item.substr(0, equals),
                            std::atoi(std::string(item.substr(equals + 1)).c_str()));
  }
  // Assignments are carried over by the name of their category, not its number, because a category
  // may have another place in the new list. If TESTS moves from 2 to 1, its assignments follow it.
  std::vector<std::string> values = option_values(options);
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
    std::string& name = values[CATEGORY_OF - 1 + a];
    // Cleared here, so that options_of finds no name to refuse.
    if (categories.find_category(name) == 0) name.clear();
  }
  return options_of(values, categories);
}

// The values of an options file's text; nothing when it cannot be read.
std::optional<std::vector<std::string>> option_values_of(std::string_view text) {
  // An empty text stands for default options, so it differs in nothing from a file that reads as
  // the defaults.
  if (text.empty()) return option_values({});
  const averaging::OptionsReading reading = averaging::read_options_text(text);
  if (!reading.options) return std::nullopt;
  return option_values(*reading.options);
}

}  // namespace

// Finds the row by its key, replaces that one text and builds the options again. "category 3" is
// row 7, and an empty value there takes assignment 3 out of its category.
std::optional<averaging::GradingOptions> with_option(const averaging::GradingOptions& options,
                                                     const std::string& field,
                                                     const std::string& value) {
  int i = 0;
  while (i < OPTION_FIELDS && option_key(i) != field) ++i;
  if (i == OPTION_FIELDS) return std::nullopt;
  std::optional<averaging::GradingOptions> result;
  // The category list needs its own way, since options_of does not read it from the values.
  if (i == 2) {
    result = with_categories(options, value);
  } else {
    std::vector<std::string> values = option_values(options);
    values[i] = value;
    result = options_of(values, options);
  }
  // Options that can be built may still be refused as a whole by options_problem.
  if (result && averaging::options_problem(*result)) return std::nullopt;
  return result;
}

int class_directory_differences(std::string_view before, std::string_view after) {
  return layout_differences(directory_fields(), storage::ClassDirectory{}, before, after);
}

// An empty version is read as the built-in equivalents, so a first file that equals them counts 0.
int disk_equivalents_differences(std::string_view before, std::string_view after) {
  return layout_differences(equivalents_fields(), storage::built_in_disk_equivalents(), before,
                            after);
}

int grading_options_differences(std::string_view before, std::string_view after) {
  const auto b = option_values_of(before);
  const auto a = option_values_of(after);
  // With a side that cannot be read there are no fields to compare: the same bytes count 0, others
  // 1.
  if (!b || !a) return before == after ? 0 : 1;
  int count = 0;
  for (int i = 0; i < OPTION_FIELDS; ++i) count += (*b)[i] != (*a)[i];
  return count;
}

FileMerge merge_class_directory(std::string_view base, std::string_view ours,
                                std::string_view theirs) {
  return merge_layout(directory_fields(), storage::CLASS_DIRECTORY_FILE, storage::ClassDirectory{},
                      base, ours, theirs);
}

FileMerge merge_disk_equivalents(std::string_view base, std::string_view ours,
                                 std::string_view theirs) {
  return merge_layout(equivalents_fields(), storage::DISK_EQUIVALENTS_FILE,
                      storage::built_in_disk_equivalents(), base, ours, theirs);
}

// Merges row by row, then makes the assignments fit the one category list that was chosen. The
// second step can add conflicts of its own.
OptionsMerge merge_option_fields(int class_number, const averaging::GradingOptions& base,
                                 const averaging::GradingOptions& ours,
                                 const averaging::GradingOptions& theirs) {
  OptionsMerge result;
  const std::string file = "class." + std::to_string(class_number) + ".options";
  const std::vector<std::string> b = option_values(base);
  const std::vector<std::string> o = option_values(ours);
  const std::vector<std::string> t = option_values(theirs);
  std::vector<std::string> merged = o;
  std::vector<int> conflicted;
  for (int i = 0; i < OPTION_FIELDS; ++i) {
    // Both sides agree, or only ours changed: ours is in merged already.
    if (o[i] == t[i] || t[i] == b[i]) continue;
    if (o[i] == b[i]) {
      // Only the other side changed it. With rounding "tenth" in base and ours and "whole" in
      // theirs, "whole" is taken.
      merged[i] = t[i];
    } else {
      // Both changed it, and differently: with 0 grades dropped in base, 1 in ours and 2 in
      // theirs, merged keeps 1 and a conflict is recorded.
      conflicted.push_back(i);
    }
  }
  // The categories are one field: the list of one side (or of the ancestor).
  const averaging::GradingOptions& categories =
      merged[2] == o[2] ? ours : (merged[2] == t[2] ? theirs : base);
  // This fails when the list comes from one side and an assignment's category from the other. Say
  // ours replaced HW by LABS and theirs put assignment 3, in no category before, into HW: the list
  // is ours, but row 7 says HW.
  std::optional<averaging::GradingOptions> options = options_of(merged, categories);
  // An assignment the other side put in a category that is no longer there
  // keeps this machine's category, and the teacher decides.
  for (int a = 1; !options && a <= storage::MAX_ASSIGNMENTS; ++a) {
    const int i = CATEGORY_OF - 1 + a;
    if (!merged[i].empty() && categories.find_category(merged[i]) == 0) {
      // Falls back on our category if the chosen list has it, else on none. In the example above
      // row 7 becomes empty, which is not the HW of theirs, so it is a conflict.
      merged[i] = categories.find_category(o[i]) != 0 ? o[i] : "";
      if (merged[i] != t[i]) conflicted.push_back(i);
      // Tried again after each repair; the loop ends once no name is left that the list lacks.
      options = options_of(merged, categories);
    }
  }
  // A row may have been added by both loops. Sorting brings the two together for unique and puts
  // the conflicts in the order of the rows.
  std::sort(conflicted.begin(), conflicted.end());
  conflicted.erase(std::unique(conflicted.begin(), conflicted.end()), conflicted.end());
  for (const int i : conflicted) {
    // The options have no byte layout here, so offset and size are 0 and the key and label name
    // the field.
    const Field field{0, 0, FieldKind::text, option_key(i), option_label(i)};
    result.conflicts.push_back(field_conflict(file, field, b[i], o[i], t[i]));
  }
  result.merged = *options;
  // The options were built on the side that gave the category list, whose marks came with it; ours
  // are put back.
  result.merged.withdrawn = ours.withdrawn;
  return result;
}

FileMerge merge_grading_options(int class_number, std::string_view base, std::string_view ours,
                                std::string_view theirs) {
  FileMerge result;
  const std::string file = "class." + std::to_string(class_number) + ".options";
  averaging::GradingOptions versions[3];
  const std::string_view texts[3] = {base, ours, theirs};
  constexpr const char* SIDES[] = {"the common version's", "this machine's", "the other machine's"};
  for (int v = 0; v < 3; ++v) {
    // An empty version keeps the default options.
    if (texts[v].empty()) continue;
    const averaging::OptionsReading reading = averaging::read_options_text(texts[v]);
    if (!reading.options) {
      // The problem names the side, the file and the line; merged stays empty, so a caller must
      // look at problem first.
      result.problem = std::string(SIDES[v]) + " " + file + " line " +
                       std::to_string(reading.line) + ": " + reading.error;
      return result;
    }
    versions[v] = *reading.options;
  }
  OptionsMerge merge = merge_option_fields(class_number, versions[0], versions[1], versions[2]);
  // Without the class, the marks of the students who left merge by slot.
  for (int s = 0; s <= storage::MAX_STUDENTS; ++s) {
    const auto bit = [s](const averaging::GradingOptions& o) { return o.is_withdrawn(s); };
    // Theirs is taken only where ours left the mark as it was. A mark has two values, so two sides
    // that both changed it agree, and no conflict can arise.
    if (bit(versions[1]) == bit(versions[0]) && bit(versions[2]) != bit(versions[0])) {
      merge.merged.set_withdrawn(s, bit(versions[2]));
    }
  }
  result.conflicts = std::move(merge.conflicts);
  result.merged = averaging::options_text(merge.merged);
  return result;
}

}  // namespace syncing
