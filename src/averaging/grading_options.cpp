/*
 * Holds the working parts of a class's grading options: editing the categories, checking the
 * whole, and writing and reading the options file. read_options_text fills a local value line by
 * line and hands it out only after options_problem accepts it; otherwise the caller gets an error
 * and a line number. Sets of assignments travel between text and options as 64-bit masks with bit
 * a - 1 for assignment a, while the options themselves keep a category number, from 1, for each
 * assignment.
 */
#include "averaging/grading_options.h"

#include <algorithm>
#include <cstring>

namespace averaging {

namespace {

// The reader compares the first line with this text exactly, so changing it makes existing files
// unreadable. The keys below are likewise shared by writer and reader.
constexpr const char* VERSION_LINE = "korva class options 1";
constexpr const char* KEY_BLANKS = "blanks";
constexpr const char* KEY_DROP = "drop";
constexpr const char* KEY_CATEGORY = "category";
constexpr const char* KEY_WEIGHT = "weight";
constexpr const char* KEY_ASSIGNMENTS = "assignments";
constexpr const char* KEY_ROUND = "round";
constexpr const char* KEY_MISSING_AFTER = "missing after";
constexpr const char* KEY_WITHDRAWN = "withdrawn";
constexpr const char* BLANKS_ZERO = "zero";
constexpr const char* BLANKS_SKIP = "skip";
constexpr const char* ROUND_TENTH = "tenth";
constexpr const char* ROUND_WHOLE = "whole";
// Withdrawn students are kept by slot, bit s for slot s; the file lists
// slots 1..48, which the ranges hold as bit s - 1.
constexpr std::uint64_t STUDENT_SLOTS = ((std::uint64_t{1} << storage::MAX_STUDENTS) - 1) << 1;

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The sizes are compared first because std::equal reads as many characters of b as a has.
bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

// Only blanks are cut, not tabs; a text of nothing but blanks gives an empty one.
std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A whole number low..high written with digits only.
std::optional<int> number_in(std::string_view text, int low, int high) {
  // Three characters are enough for the largest limit, 999, and keep the sum from overflowing.
  // Leading zeros count towards the three, so "007" is 7 but "0007" is refused.
  if (text.empty() || text.size() > 3) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

int GradingOptions::other_weight() const {
  int named = 0;
  for (int c = 0; c < category_count; ++c) named += categories[c].weight;
  // Categories of 40 and 35 leave 25. The floor of 0 matters for options not checked yet, whose
  // weights may add up to more than 100.
  return std::max(FULL_WEIGHT - named, 0);
}

// Gives the first match, which options_problem relies on to find duplicates.
int GradingOptions::find_category(std::string_view name) const {
  for (int c = 0; c < category_count; ++c) {
    if (same_name(categories[c].name, name)) return c + 1;
  }
  return 0;
}

int GradingOptions::add_category(std::string_view name, int weight) {
  if (category_count >= MAX_CATEGORIES) return 0;
  Category& category = categories[category_count++];
  category = {};
  // The entry was zeroed just before, so a name cut at 12 characters still ends in a zero. The
  // form of the name is for the caller to check with is_category_name.
  std::memcpy(category.name, name.data(), std::min<std::size_t>(name.size(), CATEGORY_NAME_LENGTH));
  category.weight = static_cast<std::int16_t>(weight);
  return category_count;
}

void GradingOptions::set_withdrawn(int slot, bool left) {
  // The one must be 64 bits wide, as slots go beyond 31.
  const std::uint64_t bit = std::uint64_t{1} << slot;
  withdrawn = left ? withdrawn | bit : withdrawn & ~bit;
}

void GradingOptions::remove_category(int c) {
  if (c < 1 || c > category_count) return;
  // c counts from 1, so categories + c is the entry after the removed one, and the later ones move
  // down by one.
  std::copy(categories + c, categories + category_count, categories + c - 1);
  // The freed entry is reset because the comparison of options covers the whole array, unused
  // entries included.
  categories[--category_count] = {};
  // Assignments follow their category's new number: with 2 removed, those in 2 become 0 and those
  // in 3 become 2.
  for (std::uint8_t& of : category_of) {
    if (of == c) {
      of = 0;
    } else if (of > c) {
      --of;
    }
  }
}

bool is_category_name(std::string_view name) {
  if (name.empty() || name.size() > CATEGORY_NAME_LENGTH) return false;
  // A blank at either end would be trimmed when the file is read, and the name would come back
  // different.
  if (name.front() == ' ' || name.back() == ' ') return false;
  return std::all_of(name.begin(), name.end(), [](char c) { return c >= 32 && c <= 126; });
}

std::optional<std::string> options_problem(const GradingOptions& options) {
  if (options.drop_lowest < 0 || options.drop_lowest > MAX_DROPPED) {
    return "the number of grades dropped must be 0 to 9";
  }
  // The count is checked before the loop, which uses it as the bound of the array, as
  // find_category does.
  if (options.category_count < 0 || options.category_count > MAX_CATEGORIES) {
    return "at most 8 categories";
  }
  int total = 0;
  for (int c = 0; c < options.category_count; ++c) {
    const Category& category = options.categories[c];
    const std::string_view name(category.name, strnlen(category.name, sizeof category.name));
    if (!is_category_name(name)) return "a category name is 1 to 12 characters";
    // A repeated name finds its first owner: if categories 1 and 3 are "Quiz" and "QUIZ", the
    // third finds 1 instead of 3.
    if (options.find_category(name) != c + 1) return "category " + std::string(name) + " is named twice";
    if (category.weight < 0 || category.weight > FULL_WEIGHT) return "a weight is 0 to 100";
    total += category.weight;
  }
  if (total > FULL_WEIGHT) {
    return "the weights add up to " + std::to_string(total) + ", more than 100";
  }
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
    if (options.category_of[a] > options.category_count) {
      return "assignment " + std::to_string(a) + " is in no known category";
    }
  }
  if (options.round != RoundRule::tenth && options.round != RoundRule::whole) {
    return "averages round to a tenth or a whole percent";
  }
  // MISSING_OFF is -1, just below the smallest number of days, so one range covers both.
  if (options.missing_after < MISSING_OFF || options.missing_after > MAX_MISSING_AFTER) {
    return "missing work is 0 to 999 days after the date";
  }
  // This refuses bit 0, the scratch slot, as well as the bits above the last student.
  if ((options.withdrawn & ~STUDENT_SLOTS) != 0) return "withdrawn students are rows 1 to 48";
  return std::nullopt;
}

// Days for missing work appear only when blanks are skipped, since they have no effect otherwise.
// Withdrawn students are not mentioned.
std::string options_mark(const GradingOptions& options) {
  std::string mark;
  const auto add = [&mark](const std::string& part) {
    if (!mark.empty()) mark += ", ";
    mark += part;
  };
  if (options.blanks == BlankRule::skip) add("SKIP BLANKS");
  if (options.drop_lowest > 0) add("DROP " + std::to_string(options.drop_lowest));
  if (options.category_count > 0) add("CATEGORIES");
  if (options.round == RoundRule::whole) add("WHOLE %");
  if (options.marks_missing()) {
    add("MISSING AFTER " + std::to_string(options.missing_after) +
        (options.missing_after == 1 ? " DAY" : " DAYS"));
  }
  return mark;
}

std::string ranges_text(std::uint64_t set) {
  // The bounds keep the shift within 0 to 63 and also end the search for a range's last number at
  // 64.
  const auto in = [set](int n) { return n >= 1 && n <= 64 && (set >> (n - 1) & 1) != 0; };
  std::string text;
  for (int n = 1; n <= 64; ++n) {
    if (!in(n)) continue;
    int last = n;
    while (in(last + 1)) ++last;
    if (!text.empty()) text += ", ";
    text += std::to_string(n);
    if (last > n) text += "-" + std::to_string(last);
    // The loop goes on after the range just written: bits 0 to 3 and 8 give "1-4", then "9".
    n = last;
  }
  return text;
}

std::string assignment_ranges(const GradingOptions& options, int c) {
  std::uint64_t set = 0;
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
    if (options.category_of[a] == c) set |= std::uint64_t{1} << (a - 1);
  }
  return ranges_text(set);
}

// Reads from left to right with one position, i, that number() moves along. Blanks and commas
// separate equally and may repeat, but none may stand around a hyphen: "1 - 4" is refused.
// Overlapping ranges simply merge.
std::optional<std::uint64_t> read_assignment_ranges(std::string_view text) {
  std::uint64_t set = 0;
  std::size_t i = 0;
  const auto number = [&]() -> std::optional<int> {
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // Without a digit at this position the text is empty, which number_in refuses.
    return number_in(text.substr(start, i - start), 1, storage::MAX_ASSIGNMENTS);
  };
  for (;;) {
    while (i < text.size() && (text[i] == ' ' || text[i] == ',')) ++i;
    // An empty text is an empty set and not an error, because a category without assignments is
    // written that way.
    if (i == text.size()) return set;
    const auto first = number();
    if (!first) return std::nullopt;
    int last = *first;
    if (i < text.size() && text[i] == '-') {
      ++i;
      const auto end = number();
      if (!end || *end < *first) return std::nullopt;
      last = *end;
    }
    // A number or range must end at a blank, a comma or the end of the text, so "5x" and "1-4-9"
    // are refused.
    if (i < text.size() && text[i] != ' ' && text[i] != ',') return std::nullopt;
    for (int a = *first; a <= last; ++a) set |= std::uint64_t{1} << (a - 1);
  }
}

std::string options_text(const GradingOptions& options) {
  std::string text = std::string(VERSION_LINE) + "\n";
  const auto line = [&text](const char* key, const std::string& value) {
    text += std::string(key) + " = " + value + "\n";
  };
  line(KEY_BLANKS, options.blanks == BlankRule::skip ? BLANKS_SKIP : BLANKS_ZERO);
  line(KEY_DROP, std::to_string(options.drop_lowest));
  // Written only when set, so that the files of the classes that never use
  // them stay as they were.
  if (options.round == RoundRule::whole) line(KEY_ROUND, ROUND_WHOLE);
  if (options.missing_after != MISSING_OFF) {
    line(KEY_MISSING_AFTER, std::to_string(options.missing_after));
  }
  // Slot s is bit s here but bit s - 1 in the ranges: slots 3 and 4 are bits 3 and 4, shifted to 2
  // and 3, and written "3-4".
  if (options.withdrawn != 0) line(KEY_WITHDRAWN, ranges_text(options.withdrawn >> 1));
  // The category line must come before its weight and assignments, which the reader gives to the
  // latest category.
  for (int c = 1; c <= options.category_count; ++c) {
    const Category& category = options.categories[c - 1];
    line(KEY_CATEGORY, std::string(category.name, strnlen(category.name, sizeof category.name)));
    line(KEY_WEIGHT, std::to_string(category.weight));
    line(KEY_ASSIGNMENTS, assignment_ranges(options, c));
  }
  return text;
}

OptionsReading read_options_text(std::string_view text) {
  OptionsReading reading;
  GradingOptions options;
  int line_number = 0;
  // Returns the reading with its options still empty, which is how the caller recognises a
  // failure.
  const auto refuse = [&](const std::string& why) {
    reading.line = line_number;
    reading.error = why;
    return reading;
  };
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    // Without a line end, end is npos and substr takes all the rest, so the last line needs none.
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Lines that end in a carriage return and a line feed are accepted too.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line_number == 1) {
      if (line != VERSION_LINE) return refuse("not a class options file of this version");
      continue;
    }
    if (trimmed(line).empty()) continue;
    // Only the first equals sign divides the line, so a category name may contain one.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) return refuse("no 'key = value'");
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    // The number of the latest category, or 0 before the first; a category line changes it only
    // for the lines after it.
    const int current = options.category_count;
    if (key == KEY_BLANKS) {
      if (value != BLANKS_ZERO && value != BLANKS_SKIP) return refuse("blanks must be zero or skip");
      options.blanks = value == BLANKS_SKIP ? BlankRule::skip : BlankRule::zero;
    } else if (key == KEY_DROP) {
      const auto n = number_in(value, 0, MAX_DROPPED);
      if (!n) return refuse("drop must be 0 to 9");
      options.drop_lowest = static_cast<std::int8_t>(*n);
    } else if (key == KEY_ROUND) {
      if (value != ROUND_TENTH && value != ROUND_WHOLE)
        return refuse("round must be tenth or whole");
      options.round = value == ROUND_WHOLE ? RoundRule::whole : RoundRule::tenth;
    } else if (key == KEY_MISSING_AFTER) {
      const auto days = number_in(value, 0, MAX_MISSING_AFTER);
      if (!days) return refuse("missing after must be 0 to 999 days");
      options.missing_after = static_cast<std::int16_t>(*days);
    } else if (key == KEY_WITHDRAWN) {
      const auto set = read_assignment_ranges(value);
      // The ranges allow numbers up to 64 but there are only 48 students, so any bit left after
      // the shift is a row that does not exist.
      if (!set || *set >> storage::MAX_STUDENTS != 0) {
        return refuse("withdrawn must be rows 1 to 48 or ranges");
      }
      options.withdrawn = *set << 1;
    } else if (key == KEY_CATEGORY) {
      if (!is_category_name(value)) return refuse("a category name is 1 to 12 characters");
      if (options.find_category(value) != 0) return refuse("category named twice");
      // The weight stays 0 unless a weight line follows.
      if (options.add_category(value, 0) == 0) return refuse("at most 8 categories");
    } else if (key == KEY_WEIGHT || key == KEY_ASSIGNMENTS) {
      if (current == 0) return refuse("no category line before it");
      if (key == KEY_WEIGHT) {
        const auto weight = number_in(value, 0, FULL_WEIGHT);
        if (!weight) return refuse("a weight is 0 to 100");
        options.categories[current - 1].weight = static_cast<std::int16_t>(*weight);
      } else {
        const auto set = read_assignment_ranges(value);
        if (!set) return refuse("assignments must be numbers 1 to 64 or ranges");
        for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
          if (!(*set >> (a - 1) & 1)) continue;
          // Any earlier place counts, even one in the same category from another assignments line.
          // A number repeated within one line is no problem, as the set holds it once.
          if (options.category_of[a] != 0) {
            return refuse("assignment " + std::to_string(a) + " is in two categories");
          }
          options.category_of[a] = static_cast<std::uint8_t>(current);
        }
      }
    } else {
      return refuse("unknown key '" + std::string(key) + "'");
    }
  }
  // An empty text never enters the loop, so the line is set to 1 here.
  if (line_number == 0) {
    line_number = 1;
    return refuse("empty file");
  }
  // Some rules need the whole file: weights of 60 and 50 pass singly but fail here with 110. The
  // line reported is then the last one read.
  if (const auto problem = options_problem(options)) return refuse(*problem);
  reading.options = options;
  return reading;
}

}  // namespace averaging
