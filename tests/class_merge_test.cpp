/*
 * Checks the three-way merge of a class: a base and two copies of it, edited separately, go
 * through merge_class, and the result is compared with what a person merging by hand would expect.
 * Most situations are rows of a table run by one parameterized test, which also merges with the
 * sides swapped. The single tests after it cover what a row cannot express: the full content of a
 * conflict, students sharing a name, a class that overflows, and bytes outside the merged fields.
 */
#include "sync/class_merge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "sync_fixture.h"

using namespace sync_fixture;
using syncing::ClassMerge;
using syncing::merge_class;

namespace {

using Edit = std::function<void(ClassVersion&)>;

// A grade expected in the merged class: the student by name.
struct Expected {
  std::string student;
  int assignment;
  // Compared exactly as stored: the blank grade of an inserted student is three spaces, while a
  // grade that was not entered in the base class is an empty string.
  std::string grade;
};

struct Case {
  const char* what;
  // Each edit gets its own copy of the base class; ours stands for this machine, whose value stays
  // when both sides changed a field differently.
  Edit ours;
  Edit theirs;
  std::vector<std::string> names;      // the merged roster, in order
  std::vector<Expected> grades;        // some of the merged grades
  std::vector<std::string> conflicts;  // "student field", or "field" for the class's
};

// Four students with a grade each in assignment 1.
ClassVersion base_class() {
  // Cole and Baker are out of alphabetical order on purpose of the sort cases: sorting swaps slots
  // 2 and 3 and leaves Adams in 1 and Dunn in 4.
  return class_of({{"Adams, Ann", {{1, "85"}}},
                   {"Cole, Cy", {{1, "70"}}},
                   {"Baker, Bo", {{1, "92"}}},
                   {"Dunn, Di", {{1, "60"}}}});
}

std::vector<std::string> conflict_names(const ClassMerge& merge) {
  std::vector<std::string> names;
  for (const syncing::Conflict& c : merge.conflicts) {
    // A conflict without a student belongs to the class itself, so it gives "title 2", where a
    // student's gives "Cole, Cy grade 1". The merge's own order is kept, and the comparison with
    // the table depends on it.
    names.push_back(c.student.empty() ? c.field : c.student + " " + c.field);
  }
  return names;
}

void grade_of(ClassVersion& v, const std::string& student, int a, const std::string& g) {
  // The slot is looked up at the time of the call, so an edit finds its student even after a sort
  // or an insert. The student must be in the class.
  set_grade(v, slot_named(v, student), a, g);
}

const Case CASES[] = {
    {"grades in different cells",
     [](ClassVersion& v) { grade_of(v, "Cole, Cy", 2, "77"); },
     [](ClassVersion& v) { grade_of(v, "Dunn, Di", 2, "-5"); },
     {"Adams, Ann", "Cole, Cy", "Baker, Bo", "Dunn, Di"},
     {{"Cole, Cy", 2, "77"}, {"Dunn, Di", 2, "-5"}, {"Adams, Ann", 1, "85"}},
     {}},
    {"the same cell, the same grade",
     [](ClassVersion& v) { grade_of(v, "Cole, Cy", 1, "75"); },
     [](ClassVersion& v) { grade_of(v, "Cole, Cy", 1, "75"); },
     {"Adams, Ann", "Cole, Cy", "Baker, Bo", "Dunn, Di"},
     {{"Cole, Cy", 1, "75"}},
     {}},
    {"the same cell, different grades: this machine's stays, a conflict",
     [](ClassVersion& v) { grade_of(v, "Cole, Cy", 1, "75"); },
     [](ClassVersion& v) { grade_of(v, "Cole, Cy", 1, "80"); },
     {"Adams, Ann", "Cole, Cy", "Baker, Bo", "Dunn, Di"},
     {{"Cole, Cy", 1, "75"}},
     {"Cole, Cy grade 1"}},
    {"a sort here, grades there",
     [](ClassVersion& v) { sort_by_name(v); },
     [](ClassVersion& v) {
       // On this side Cole is still in slot 2 and Baker in slot 3. The merge must carry the grades
       // to slots 3 and 2, where the other side's sort put these students.
       grade_of(v, "Cole, Cy", 2, "88");
       grade_of(v, "Baker, Bo", 1, "93");
     },
     {"Adams, Ann", "Baker, Bo", "Cole, Cy", "Dunn, Di"},
     {{"Cole, Cy", 2, "88"}, {"Baker, Bo", 1, "93"}, {"Dunn, Di", 1, "60"}},
     {}},
    {"grades here, a sort there",
     [](ClassVersion& v) { grade_of(v, "Cole, Cy", 2, "88"); },
     [](ClassVersion& v) { sort_by_name(v); },
     {"Adams, Ann", "Baker, Bo", "Cole, Cy", "Dunn, Di"},
     {{"Cole, Cy", 2, "88"}},
     {}},
    {"an insert here, grades there",
     [](ClassVersion& v) { insert_student(v, 2, "Bell, Al"); },
     [](ClassVersion& v) {
       // The insert at slot 2 moves Cole from slot 2 to 3 and Dunn from 4 to 5, so grades copied
       // by slot number would land on the wrong students.
       grade_of(v, "Cole, Cy", 2, "66");
       grade_of(v, "Dunn, Di", 2, "61");
     },
     {"Adams, Ann", "Bell, Al", "Cole, Cy", "Baker, Bo", "Dunn, Di"},
     {{"Cole, Cy", 2, "66"}, {"Dunn, Di", 2, "61"}, {"Bell, Al", 1, "   "}},
     {}},
    {"a roster import here (students added), grades there",
     [](ClassVersion& v) {
       // Slots 5 and 6 are the first free ones after the four students of the base.
       set_name(v, 5, "Ek, Eva");
       set_name(v, 6, "Fox, Flo");
     },
     [](ClassVersion& v) { grade_of(v, "Adams, Ann", 3, "B+"); },
     {"Adams, Ann", "Cole, Cy", "Baker, Bo", "Dunn, Di", "Ek, Eva", "Fox, Flo"},
     {{"Adams, Ann", 3, "B+"}},
     {}},
    {"students added on both sides are all kept, in a slot each",
     [](ClassVersion& v) { set_name(v, 5, "Ek, Eva"); },
     [](ClassVersion& v) { set_name(v, 5, "Fox, Flo"); },
     {"Adams, Ann", "Cole, Cy", "Baker, Bo", "Dunn, Di", "Ek, Eva", "Fox, Flo"},
     {},
     {}},
    {"the same student added on both sides is one, its grades merged",
     [](ClassVersion& v) {
       set_name(v, 5, "Ek, Eva");
       set_grade(v, 5, 1, "50");
       set_grade(v, 5, 2, "51");
     },
     [](ClassVersion& v) {
       // The names match although their case differs, so this is one student. The spelling itself
       // then conflicts, as the base has no such student to decide it; grade 1 is 50 on both sides
       // and does not.
       set_name(v, 5, "EK, EVA");
       set_grade(v, 5, 1, "50");
       set_grade(v, 5, 3, "53");
     },
     {"Adams, Ann", "Cole, Cy", "Baker, Bo", "Dunn, Di", "Ek, Eva"},
     {{"Ek, Eva", 2, "51"}, {"Ek, Eva", 3, "53"}},
     {"Ek, Eva name"}},
    {"deleted here, untouched there: gone",
     [](ClassVersion& v) { delete_student(v, 2); },
     [](ClassVersion& v) { grade_of(v, "Adams, Ann", 2, "90"); },
     {"Adams, Ann", "Baker, Bo", "Dunn, Di"},
     {{"Adams, Ann", 2, "90"}},
     {}},
    {"deleted here, graded there: kept with the grade, a conflict",
     [](ClassVersion& v) { delete_student(v, 2); },
     [](ClassVersion& v) { grade_of(v, "Cole, Cy", 2, "90"); },
     {"Adams, Ann", "Cole, Cy", "Baker, Bo", "Dunn, Di"},
     {{"Cole, Cy", 2, "90"}},
     {"Cole, Cy student"}},
    {"graded here, deleted there: kept, a conflict",
     [](ClassVersion& v) { grade_of(v, "Dunn, Di", 2, "90"); },
     [](ClassVersion& v) { delete_student(v, 4); },
     {"Adams, Ann", "Cole, Cy", "Baker, Bo", "Dunn, Di"},
     {{"Dunn, Di", 2, "90"}},
     {"Dunn, Di student"}},
    {"renamed here, graded there: one student",
     [](ClassVersion& v) { set_name(v, 2, "Cole, Cyrus"); },
     [](ClassVersion& v) { grade_of(v, "Cole, Cy", 2, "81"); },
     {"Adams, Ann", "Cole, Cyrus", "Baker, Bo", "Dunn, Di"},
     {{"Cole, Cyrus", 2, "81"}},
     {}},
    {"a heading changed on both sides to different titles",
     [](ClassVersion& v) { set_text(v.record.headers[2].title, 21, "LAB"); },
     [](ClassVersion& v) { set_text(v.record.headers[2].title, 21, "ESSAY"); },
     {"Adams, Ann", "Cole, Cy", "Baker, Bo", "Dunn, Di"},
     {},
     {"title 2"}},
    {"sorted on both sides: the same order, no conflict",
     [](ClassVersion& v) { sort_by_name(v); },
     [](ClassVersion& v) {
       // Both sides make the same move, so the order is no conflict, and the grade made on this
       // side alone is taken over.
       sort_by_name(v);
       grade_of(v, "Dunn, Di", 4, "X");
     },
     {"Adams, Ann", "Baker, Bo", "Cole, Cy", "Dunn, Di"},
     {{"Dunn, Di", 4, "X"}},
     {}},
};

// GoogleTest finds this function through the namespace of Case and uses it to show the parameter
// by its description; otherwise it would print the raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

class ClassMergeCase : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(ClassMergeCase, MergesAsByHand) {
  const Case& c = GetParam();
  const ClassVersion base = base_class();
  ClassVersion ours = base;
  ClassVersion theirs = base;
  c.ours(ours);
  c.theirs(theirs);
  const ClassMerge merge = merge_class(2, base, ours, theirs);
  ASSERT_FALSE(merge.problem) << *merge.problem;
  EXPECT_EQ(names_of(merge.merged), c.names);
  for (const Expected& e : c.grades) {
    // The slot is looked up in the merged class, as the merge may have moved the student; 0 means
    // not found and must not reach grade().
    const int slot = slot_named(merge.merged, e.student);
    ASSERT_NE(slot, 0) << e.student;
    EXPECT_EQ(grade(merge.merged, slot, e.assignment), e.grade)
        << e.student << " #" << e.assignment;
  }
  EXPECT_EQ(conflict_names(merge), c.conflicts);

  // The other machine merging the other way round reaches the same class,
  // but for the conflicting fields, where each keeps its own value.
  const ClassMerge mirrored = merge_class(2, base, theirs, ours);
  ASSERT_FALSE(mirrored.problem);
  // Only the number of students is compared here, because a conflicting name differs between the
  // two results: one keeps "Ek, Eva", the other "EK, EVA".
  EXPECT_EQ(names_of(mirrored.merged).size(), c.names.size());
  if (c.conflicts.empty()) {
    EXPECT_EQ(syncing::class_file_bytes(mirrored.merged), syncing::class_file_bytes(merge.merged));
  }
  // The sizes must agree before the loop, which indexes both lists with one counter.
  ASSERT_EQ(mirrored.conflicts.size(), merge.conflicts.size());
  for (std::size_t i = 0; i < merge.conflicts.size(); ++i) {
    // Swapping the sides swaps the two values: a conflict of 75 here and 80 there becomes 80 here
    // and 75 there.
    EXPECT_EQ(mirrored.conflicts[i].here, merge.conflicts[i].there);
    EXPECT_EQ(mirrored.conflicts[i].there, merge.conflicts[i].here);
  }
}

INSTANTIATE_TEST_SUITE_P(ThreeWay, ClassMergeCase, ::testing::ValuesIn(CASES));

TEST(ClassMerge, ConflictsNameTheStudentTheAssignmentAndAllThreeValues) {
  const ClassVersion base = base_class();
  ClassVersion ours = base;
  ClassVersion theirs = base;
  sort_by_name(ours);  // Cole moves from slot 2 to slot 3
  grade_of(ours, "Cole, Cy", 1, "75");
  // This side did not sort, so the grade goes into slot 2 while the other went into slot 3; the
  // merge must still see one cell.
  grade_of(theirs, "Cole, Cy", 1, "80");
  const ClassMerge merge = merge_class(2, base, ours, theirs);
  ASSERT_EQ(merge.conflicts.size(), 1u);
  const syncing::Conflict& c = merge.conflicts.front();
  EXPECT_EQ(c.file, "class.2");
  EXPECT_EQ(c.field, "grade 1");
  EXPECT_EQ(c.label, "#1 QUIZ 1");
  EXPECT_EQ(c.student, "Cole, Cy");
  // The slot is the one in the merged class, not slot 2 of the base.
  EXPECT_EQ(c.slot, 3);
  EXPECT_EQ(c.base, "70");
  EXPECT_EQ(c.here, "75");
  EXPECT_EQ(c.there, "80");
}

TEST(ClassMerge, StudentsOfOneNameAreToldApartByTheirIdentities) {
  // Two students called Lee, Sam; a sort by rank (here: reversed) on one
  // side and a grade for the second Lee on the other.
  const ClassVersion base = class_of({{"Lee, Sam", {{1, "90"}}, "u-1"},
                                      {"Lee, Sam", {{1, "40"}}, "u-2"},
                                      {"Moss, Al", {}, "u-3"}});
  ClassVersion ours = base;
  ClassVersion theirs = base;
  // Slot 1 is kept aside before it is overwritten, so the two students change places with all that
  // their slots hold.
  const StudentSlot first = syncing::slot_of(ours, 1);
  syncing::put_slot(ours, 1, syncing::slot_of(ours, 2));
  syncing::put_slot(ours, 2, first);
  set_grade(theirs, 2, 2, "55");
  const ClassMerge merge = merge_class(1, base, ours, theirs);
  ASSERT_TRUE(merge.conflicts.empty());
  // The second Lee is now in slot 1, and the 55 entered in slot 2 on the other side must follow
  // u-2 there. The name alone could not tell which Lee it belongs to.
  EXPECT_STREQ(merge.merged.identities.students[1], "u-2");
  EXPECT_EQ(grade(merge.merged, 1, 2), "55");
  EXPECT_EQ(grade(merge.merged, 2, 2), "");
  EXPECT_TRUE(merge.merged.has_identities);
}

TEST(ClassMerge, MoreStudentsThanAClassHoldsIsRefused) {
  std::vector<Student> students;
  for (int s = 0; s < 40; ++s) students.push_back({"Base " + std::to_string(s), {}});
  const ClassVersion base = class_of(students);
  ClassVersion ours = base;
  ClassVersion theirs = base;
  // Each side fills slots 41 to 48 and is a full class of 48 on its own. Together they have 40
  // shared students and 8 new ones from each side, which makes 56.
  for (int s = 41; s <= 48; ++s) {
    set_name(ours, s, "Ours " + std::to_string(s));
    set_name(theirs, s, "Theirs " + std::to_string(s));
  }
  const ClassMerge merge = merge_class(3, base, ours, theirs);
  ASSERT_TRUE(merge.problem);
  EXPECT_EQ(*merge.problem,
            "the two machines' students of class 3 are 56, more than the 48 a class holds");
}

TEST(ClassMerge, BytesNoFieldHoldsAreKeptAndAShortClassFileIsANewRecord) {
  ClassVersion base = base_class();
  base.tail = "tail";
  base.record.reserved_after_flag[3] = 7;
  ClassVersion ours = base;
  ClassVersion theirs = base;
  theirs.record.headers[5].reserved = 9;  // nobody reads it: no conflict
  ours.record.headers[5].reserved = 8;
  grade_of(ours, "Adams, Ann", 2, "1");
  const ClassMerge merge = merge_class(1, base, ours, theirs);
  EXPECT_TRUE(merge.conflicts.empty());
  EXPECT_EQ(merge.merged.tail, "tail");
  EXPECT_EQ(merge.merged.record.reserved_after_flag[3], 7);
  // Both sides changed this value differently, yet it is not listed; this machine's 8 is kept
  // without a conflict.
  EXPECT_EQ(merge.merged.record.headers[5].reserved, 8);

  ClassVersion v;
  // The return value is a problem or nothing, so false means the bytes were accepted.
  EXPECT_FALSE(syncing::read_class_file(std::string(17051, '\0'), v));
  EXPECT_FALSE(syncing::read_class_file("", v));
  // The weight of 10 comes from a new record and not from the bytes given, which were all zero or
  // none.
  EXPECT_EQ(v.record.headers[1].weight.get(), 10);
  // Content that is not a class file is refused with its length in the message.
  EXPECT_EQ(*syncing::read_class_file(std::string(5000, 'x'), v),
            "5000 bytes long, not a class file");
}
