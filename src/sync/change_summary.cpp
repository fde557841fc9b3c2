/*
 * Turns two versions of a class, the class directory, the disk equivalents or the grading options
 * into a short phrase of counts. Each function fills a fresh Tally and returns its text. For a
 * class, the differing fields are passed to count_field, which picks a word by the field's key;
 * the students are matched first, so that one who only moved to another row does not count as
 * changed names and grades. The other functions add a single number of differences.
 */
#include "sync/change_summary.h"

#include <vector>

#include "sync/class_fields.h"
#include "sync/settings_merge.h"
#include "sync/student_slots.h"

namespace syncing {

namespace {

// Counts of changes, each with its words, in the order the teacher reads
// them: what the students got first.
class Tally {
 public:
  Tally() {
    for (const auto& [singular, plural] : WORDS) entries_.push_back({singular, plural, 0});
  }
  // The word must be spelled as a singular in WORDS; one that is not there is counted nowhere.
  // Adding 0 leaves the entry out of the text.
  void add(const char* singular, int count = 1) {
    for (Entry& e : entries_) {
      if (e.singular == singular) e.count += count;
    }
  }
  // The order is that of WORDS, not of the calls: a new order, 1 name and 12 grades give "12
  // grades, 1 name, new order".
  std::string text() const {
    std::string out;
    for (const Entry& e : entries_) {
      if (e.count == 0) continue;
      if (!out.empty()) out += ", ";
      if (e.plural == nullptr) {
        out += e.singular;  // a change without a number
      } else {
        out += std::to_string(e.count) + " " + (e.count == 1 ? e.singular : e.plural);
      }
    }
    return out;
  }

 private:
  static constexpr std::pair<const char*, const char*> WORDS[] = {
      {"grade", "grades"},
      {"name", "names"},
      {"number", "numbers"},
      {"secret code", "secret codes"},
      {"new student", "new students"},
      {"student removed", "students removed"},
      {"new order", nullptr},
      {"heading", "headings"},
      {"equivalent", "equivalents"},
      {"class name", "class names"},
      {"identity", "identities"},
      {"withdrawal", "withdrawals"},
      {"grading option", "grading options"},
      {"value", "values"},
  };
  struct Entry {
    std::string singular;
    const char* plural;
    int count;
  };
  std::vector<Entry> entries_;
};

// A changed field of the class or of a student, in the tally's words.
void count_field(Tally& tally, const std::string& key) {
  // The order of the tests matters: "class name" also begins with "class ", so it is compared
  // before that prefix.
  if (key.starts_with("grade ")) {
    tally.add("grade");
  } else if (key == "name") {
    tally.add("name");
  } else if (key == "number") {
    tally.add("number");
  } else if (key == "code") {
    tally.add("secret code");
  } else if (key == "class name") {
    tally.add("class name");
  } else if (key.starts_with("date ") || key.starts_with("title ") || key.starts_with("weight ") ||
             key.starts_with("points ")) {
    tally.add("heading");
  } else if (key.starts_with("class ") || key == "own equivalents") {
    tally.add("equivalent");
  } else if (key == "withdrawn") {
    tally.add("withdrawal");
  } else {
    tally.add("identity");
  }
}

// The fields are offsets into Layout, so list and type must belong together, as student_fields and
// StudentSlot do.
template <typename Layout>
void count_fields(Tally& tally, const std::vector<Field>& fields, const Layout& before,
                  const Layout& after) {
  for_each_changed(fields, &before, &after, [&](const Field& f) { count_field(tally, f.key); });
}

}  // namespace

std::string class_changes(const ClassVersion& before, const ClassVersion& after) {
  Tally tally;
  count_fields(tally, record_fields(), before.record, after.record);
  count_fields(tally, identity_fields(), before.identities, after.identities);
  const std::vector<StudentSlot> old_students = students_of(before);
  const std::vector<StudentSlot> new_students = students_of(after);
  // For each new student the index of the same one among the old, below 0 if there was none.
  const std::vector<int> was = match_students(old_students, new_students);
  std::vector<bool> kept(old_students.size(), false);
  int last = -1;
  bool reordered = false;
  for (std::size_t i = 0; i < new_students.size(); ++i) {
    if (was[i] < 0) {
      if (!is_vacant(new_students[i])) tally.add("new student");
      continue;
    }
    kept[was[i]] = true;
    // Only the matched students are compared, so adding or removing some is no new order: A B C
    // turned into A C gives 0, 2, which still rises, while B A C gives 1, 0, 2, which falls once.
    reordered = reordered || was[i] < last;
    last = was[i];
    count_fields(tally, student_fields(), old_students[was[i]], new_students[i]);
  }
  for (std::size_t i = 0; i < old_students.size(); ++i) {
    // An old student that no new one was matched to is gone; a vacant slot was no student.
    if (!kept[i] && !is_vacant(old_students[i])) tally.add("student removed");
  }
  if (reordered) tally.add("new order");
  return tally.text();
}

std::string directory_changes(std::string_view before, std::string_view after) {
  Tally tally;
  tally.add("class name", class_directory_differences(before, after));
  return tally.text();
}

std::string equivalents_changes(std::string_view before, std::string_view after) {
  Tally tally;
  tally.add("value", disk_equivalents_differences(before, after));
  return tally.text();
}

std::string options_changes(std::string_view before, std::string_view after) {
  Tally tally;
  tally.add("grading option", grading_options_differences(before, after));
  return tally.text();
}

}  // namespace syncing
