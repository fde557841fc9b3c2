// The merge as a property: two machines edit one class each with a random
// script (grades, names, numbers, titles, sorts, inserts, deletes, options);
// after merging, every edit of either side is in the result or listed as a
// conflict, nothing else changed, and merging the other way round gives the
// same files but for the conflicting fields.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "averaging/grading_options.h"
#include "sync/class_merge.h"
#include "sync/settings_merge.h"
#include "sync_fixture.h"

using namespace sync_fixture;

namespace {

constexpr int ASSIGNMENTS = 8;
constexpr int PAIRS = 1000;
const char* const GRADES[] = {"", "85", "90", "-5", "A+", "X", "*70", "0"};

// One student's fields as the test follows them.
struct Fields {
  std::string name;
  std::string number;
  std::string grades[ASSIGNMENTS + 1];
  std::string withdrawn;
  bool operator==(const Fields&) const = default;
};

// A version of the class seen by identity: each student's fields, and the
// students in slot order.
struct Seen {
  std::map<std::string, Fields> students;
  std::vector<std::string> order;
  std::string titles[ASSIGNMENTS + 1];
};

std::string text_at(const char* field, std::size_t size) {
  return std::string(field, strnlen(field, size));
}

class Scripts {
 public:
  explicit Scripts(unsigned seed) : random_(seed) {}

  int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

  std::string fresh_name() { return "N" + std::to_string(next_++) + ", X"; }

  ClassVersion base(bool with_ids) {
    std::vector<Student> students;
    const int n = 10 + below(20);
    for (int i = 0; i < n; ++i) {
      Student s(fresh_name());
      for (int a = 1; a <= ASSIGNMENTS; ++a) s.grades[a] = GRADES[below(8)];
      if (with_ids) s.id = "u-" + s.name;
      students.push_back(s);
    }
    return class_of(students, ASSIGNMENTS);
  }

  // A random edit script; renames only where identities follow the students
  // or the script moves nobody (a name is then how a student is known).
  // Whether it moved a student.
  bool edit(ClassVersion& v, bool with_ids, averaging::GradingOptions& options) {
    const int edits = 1 + below(8);
    std::vector<int> kinds;
    for (int i = 0; i < edits; ++i) kinds.push_back(below(10));
    bool moves = false;
    for (const int k : kinds) moves = moves || (k >= 4 && k <= 6);
    for (const int kind : kinds) {
      const int n = count_of(v);
      const int s = 1 + below(n);
      switch (kind) {
        case 0:
        case 1:
          set_grade(v, s, 1 + below(ASSIGNMENTS), GRADES[below(8)]);
          break;
        case 2:
          if (with_ids || !moves) set_name(v, s, fresh_name());
          break;
        case 3:
          set_text(v.record.student_numbers[s], 3, std::to_string(below(99)));
          break;
        case 4:
          sort_by_name(v);
          break;
        case 5: {
          const std::string name = fresh_name();
          insert_student(v, s, name);
          if (with_ids) storage::set_identity(v.identities.students[s], "u-" + name);
          break;
        }
        case 6:
          if (n > 1) delete_student(v, s);
          break;
        case 7:
          set_text(v.record.headers[1 + below(ASSIGNMENTS)].title, 21,
                   "T" + std::to_string(below(3)));
          break;
        default:
          if (below(2) == 0) {
            options.drop_lowest = static_cast<std::int8_t>(below(4));
          } else {
            options.blanks =
                below(2) == 0 ? averaging::BlankRule::skip : averaging::BlankRule::zero;
          }
          break;
      }
    }
    return moves;
  }

  // Everyone's identity: the sourcedId; without identities the name, and
  // for a name a side gave without moving anyone, the student of that slot.
  void learn(const ClassVersion& v, bool with_ids, const Seen* base, bool moved) {
    for (int s = 1; s <= count_of(v); ++s) {
      const std::string name = name_at(v, s);
      if (identity_of_name_.count(name)) continue;
      if (with_ids) {
        identity_of_name_[name] = text_at(v.identities.students[s], sizeof(storage::Identity));
      } else {
        identity_of_name_[name] = base != nullptr && !moved ? base->order[s - 1] : name;
      }
    }
  }

  Seen seen(const ClassVersion& v) const {
    Seen seen;
    for (int s = 1; s <= count_of(v); ++s) {
      const std::string id = identity_of_name_.at(name_at(v, s));
      Fields f;
      f.name = name_at(v, s);
      f.number = text_at(v.record.student_numbers[s], 3);
      for (int a = 1; a <= ASSIGNMENTS; ++a) f.grades[a] = grade(v, s, a);
      f.withdrawn = v.options.is_withdrawn(s) ? "left" : "";
      seen.students[id] = f;
      seen.order.push_back(id);
    }
    for (int a = 1; a <= ASSIGNMENTS; ++a) {
      seen.titles[a] = text_at(v.record.headers[a].title, 21);
    }
    return seen;
  }

 private:
  std::mt19937 random_;
  int next_ = 0;
  std::map<std::string, std::string> identity_of_name_;
};

// What the merge must give for one field: the side that changed it, or, both
// changed to different values, this machine's and a conflict.
struct Want {
  std::string value;
  bool conflict;
};
Want want(const std::string& b, const std::string& o, const std::string& t) {
  if (o == t || t == b) return {o, false};
  if (o == b) return {t, false};
  return {o, true};
}

std::string field_of(const Fields& f, int i) {
  if (i == 0) return f.name;
  if (i == 1) return f.number;
  return f.grades[i - 1];
}

const char* const FIELD_NAMES[] = {"name",    "number",  "grade 1", "grade 2", "grade 3",
                                   "grade 4", "grade 5", "grade 6", "grade 7", "grade 8"};
constexpr int STUDENT_FIELDS = 2 + ASSIGNMENTS;

}  // namespace

TEST(ClassMergeProperty, EveryEditIsMergedOrListedAndEitherOrderGivesTheSameFiles) {
  Scripts scripts(20270104);
  for (int pair = 0; pair < PAIRS; ++pair) {
    SCOPED_TRACE("pair " + std::to_string(pair));
    const bool with_ids = pair % 2 == 0;
    const ClassVersion base = scripts.base(with_ids);
    ClassVersion ours = base;
    ClassVersion theirs = base;
    averaging::GradingOptions base_options;
    base_options.drop_lowest = 1;
    averaging::GradingOptions ours_options = base_options;
    averaging::GradingOptions theirs_options = base_options;
    const bool ours_moved = scripts.edit(ours, with_ids, ours_options);
    const bool theirs_moved = scripts.edit(theirs, with_ids, theirs_options);
    scripts.learn(base, with_ids, nullptr, false);
    const Seen b = scripts.seen(base);
    scripts.learn(ours, with_ids, &b, ours_moved);
    scripts.learn(theirs, with_ids, &b, theirs_moved);
    const Seen o = scripts.seen(ours);
    const Seen t = scripts.seen(theirs);

    const syncing::ClassMerge merge = syncing::merge_class(1, base, ours, theirs);
    const syncing::ClassMerge mirrored = syncing::merge_class(1, base, theirs, ours);
    ASSERT_FALSE(merge.problem || mirrored.problem);
    const Seen m = scripts.seen(merge.merged);
    const Seen mm = scripts.seen(mirrored.merged);
    ASSERT_EQ(m.order, mm.order) << "the two merges order the students alike";

    // The conflicts a merge must list, by student (empty: the class) and field.
    std::set<std::pair<std::string, std::string>> wanted;
    std::set<std::string> ids;
    for (const Seen* v : {&b, &o, &t}) {
      for (const auto& [id, f] : v->students) ids.insert(id);
    }
    for (const std::string& id : ids) {
      const auto in = [&](const Seen& v) -> const Fields* {
        const auto found = v.students.find(id);
        return found == v.students.end() ? nullptr : &found->second;
      };
      const Fields* bf = in(b);
      const Fields* of = in(o);
      const Fields* tf = in(t);
      const Fields* mf = in(m);
      if (bf != nullptr && (of == nullptr || tf == nullptr)) {
        // Deleted on one side at least: gone, unless the other changed it.
        const Fields* kept = of != nullptr ? of : tf;
        if (kept == nullptr || *kept == *bf) {
          EXPECT_EQ(mf, nullptr) << id << " was deleted";
          continue;
        }
        ASSERT_NE(mf, nullptr) << id << " was changed and must stay";
        EXPECT_EQ(*mf, *kept) << id;
        wanted.insert({kept->name, "student"});
        continue;
      }
      if (bf == nullptr) {
        ASSERT_NE(mf, nullptr) << id << " was added";
        EXPECT_EQ(*mf, of != nullptr ? *of : *tf) << id;
        continue;
      }
      ASSERT_NE(mf, nullptr) << id;
      const Fields* mmf = in(mm);
      ASSERT_NE(mmf, nullptr) << id;
      for (int i = 0; i < STUDENT_FIELDS; ++i) {
        const Want w = want(field_of(*bf, i), field_of(*of, i), field_of(*tf, i));
        EXPECT_EQ(field_of(*mf, i), w.value) << id << " " << FIELD_NAMES[i];
        const Want mirrored_want = want(field_of(*bf, i), field_of(*tf, i), field_of(*of, i));
        EXPECT_EQ(field_of(*mmf, i), mirrored_want.value) << id << " " << FIELD_NAMES[i];
        if (w.conflict) wanted.insert({mf->name, FIELD_NAMES[i]});
      }
    }
    for (int a = 1; a <= ASSIGNMENTS; ++a) {
      const Want w = want(b.titles[a], o.titles[a], t.titles[a]);
      EXPECT_EQ(m.titles[a], w.value) << "title " << a;
      if (w.conflict) wanted.insert({"", "title " + std::to_string(a)});
    }
    std::set<std::pair<std::string, std::string>> listed;
    for (const syncing::Conflict& c : merge.conflicts) listed.insert({c.student, c.field});
    EXPECT_EQ(listed, wanted);
    ASSERT_EQ(mirrored.conflicts.size(), merge.conflicts.size());

    // Either order, the same files once each side's value of a conflicting
    // field is set alike.
    ClassVersion same = mirrored.merged;
    for (const syncing::Conflict& c : merge.conflicts) {
      if (c.field == "student") continue;
      for (int s = 1; s <= count_of(same); ++s) {
        if (c.slot != 0 && m.order[c.slot - 1] != mm.order[s - 1]) continue;
        if (c.field == "name") set_name(same, s, c.here);
        if (c.field == "number") set_text(same.record.student_numbers[s], 3, c.here);
        if (c.field.starts_with("grade ")) set_grade(same, s, std::stoi(c.field.substr(6)), c.here);
        if (c.field.starts_with("title ")) {
          set_text(same.record.headers[std::stoi(c.field.substr(6))].title, 21, c.here);
        }
        if (c.slot != 0) break;
      }
    }
    EXPECT_EQ(syncing::class_file_bytes(same), syncing::class_file_bytes(merge.merged));
    EXPECT_EQ(syncing::identities_file_bytes(same), syncing::identities_file_bytes(merge.merged));
    EXPECT_EQ(same.options.withdrawn, merge.merged.options.withdrawn);

    // A side merged with an ancestor that is its own is what git takes
    // whole when only the other side changed: the merge gives it unchanged.
    const syncing::ClassMerge one_sided = syncing::merge_class(1, base, base, theirs);
    EXPECT_EQ(syncing::class_file_bytes(one_sided.merged), syncing::class_file_bytes(theirs));
    EXPECT_EQ(syncing::identities_file_bytes(one_sided.merged),
              syncing::identities_file_bytes(theirs));
    EXPECT_EQ(one_sided.merged.options.withdrawn, theirs.options.withdrawn);
    EXPECT_TRUE(one_sided.conflicts.empty());

    // The options, the same rules.
    const std::string ob = averaging::options_text(base_options);
    const std::string oo = averaging::options_text(ours_options);
    const std::string ot = averaging::options_text(theirs_options);
    const syncing::FileMerge options = syncing::merge_grading_options(1, ob, oo, ot);
    const syncing::FileMerge options_mirrored = syncing::merge_grading_options(1, ob, ot, oo);
    const averaging::GradingOptions merged_options =
        *averaging::read_options_text(options.merged).options;
    const Want drop =
        want(std::to_string(base_options.drop_lowest), std::to_string(ours_options.drop_lowest),
             std::to_string(theirs_options.drop_lowest));
    EXPECT_EQ(std::to_string(merged_options.drop_lowest), drop.value);
    EXPECT_EQ(options.conflicts.size(), options_mirrored.conflicts.size());
    if (options.conflicts.empty()) {
      EXPECT_EQ(options.merged, options_mirrored.merged);
    }
    if (HasFailure()) return;
  }
}
