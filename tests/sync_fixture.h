#pragma once
#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "storage/identities_file.h"
#include "sync/class_version.h"
#include "sync/student_slots.h"
#include "utilities/student_sort.h"

// Classes for the merge tests, and the edits a teacher makes to them, done
// to the record the way the program's utilities do them.
namespace sync_fixture {

using syncing::ClassVersion;
using syncing::StudentSlot;

struct Student {
  Student(std::string name_in, std::map<int, std::string> grades_in = {}, std::string id_in = {})
      : name(std::move(name_in)), grades(std::move(grades_in)), id(std::move(id_in)) {}
  std::string name;
  std::map<int, std::string> grades;  // by assignment
  std::string id;                     // in the school's system, or empty
};

inline void set_text(char* field, std::size_t size, const std::string& text) {
  std::memset(field, 0, size);
  std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

inline void set_grade(ClassVersion& v, int slot, int assignment, const std::string& grade) {
  set_text(v.record.cells[assignment][slot], sizeof(storage::GradeCell), grade);
}

inline std::string grade(const ClassVersion& v, int slot, int assignment) {
  return std::string(v.record.cells[assignment][slot],
                     strnlen(v.record.cells[assignment][slot], sizeof(storage::GradeCell)));
}

inline std::string name_at(const ClassVersion& v, int slot) {
  return std::string(v.record.names[slot], strnlen(v.record.names[slot], 21));
}

inline void set_name(ClassVersion& v, int slot, const std::string& name) {
  set_text(v.record.names[slot], sizeof v.record.names[slot], name);
}

// A class of these students, with assignments 1..assignments titled
// "QUIZ 1", "QUIZ 2" ...; identities when any student has one.
inline ClassVersion class_of(const std::vector<Student>& students, int assignments = 4) {
  ClassVersion v;
  syncing::read_class_file({}, v);
  set_text(v.record.names[0], 21, "BIOLOGY");
  for (int a = 1; a <= assignments; ++a) {
    set_text(v.record.headers[a].title, 21, "QUIZ " + std::to_string(a));
  }
  for (std::size_t i = 0; i < students.size(); ++i) {
    const int s = static_cast<int>(i) + 1;
    set_name(v, s, students[i].name);
    for (const auto& [a, g] : students[i].grades) set_grade(v, s, a, g);
    if (!students[i].id.empty()) {
      v.has_identities = true;
      storage::set_identity(v.identities.students[s], students[i].id);
    }
  }
  return v;
}

// The names of the students in use, in slot order.
inline std::vector<std::string> names_of(const ClassVersion& v) {
  std::vector<std::string> names;
  for (int s = 1; s <= storage::number_of_students(v.record); ++s) names.push_back(name_at(v, s));
  return names;
}

inline std::vector<std::string> names_of_record(const storage::ClassRecord& record) {
  std::vector<std::string> names;
  for (int s = 1; s <= storage::number_of_students(record); ++s) {
    names.emplace_back(record.names[s], strnlen(record.names[s], 21));
  }
  return names;
}

inline int slot_named(const ClassVersion& v, const std::string& name) {
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    if (name_at(v, s) == name) return s;
  }
  return 0;
}

inline int count_of(const ClassVersion& v) {
  return storage::number_of_students(v.record);
}

// The alphabetical sort: by name key, stable.
inline void sort_by_name(ClassVersion& v) {
  const int n = count_of(v);
  std::vector<StudentSlot> slots;
  for (int s = 1; s <= n; ++s) slots.push_back(syncing::slot_of(v, s));
  std::stable_sort(slots.begin(), slots.end(), [](const StudentSlot& a, const StudentSlot& b) {
    char ka[utilities::NAME_KEY_SIZE];
    char kb[utilities::NAME_KEY_SIZE];
    utilities::name_key(a.name, ka);
    utilities::name_key(b.name, kb);
    return std::memcmp(ka, kb, sizeof ka) < 0;
  });
  for (int s = 1; s <= n; ++s) syncing::put_slot(v, s, slots[s - 1]);
}

// A new student at slot `at`, the students from there one slot down.
inline void insert_student(ClassVersion& v, int at, const std::string& name) {
  const int n = count_of(v);
  for (int s = n; s >= at; --s) syncing::put_slot(v, s + 1, syncing::slot_of(v, s));
  StudentSlot fresh = syncing::empty_slot();
  std::memcpy(fresh.number, "99", 3);
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) std::memcpy(fresh.cells[a], "   ", 4);
  syncing::put_slot(v, at, fresh);
  set_name(v, at, name);
}

// The student at slot `at` removed, the students below one slot up; the
// freed slot as the delete utility leaves it.
inline void delete_student(ClassVersion& v, int at) {
  const int n = count_of(v);
  for (int s = at; s < n; ++s) syncing::put_slot(v, s, syncing::slot_of(v, s + 1));
  StudentSlot freed = syncing::empty_slot();
  std::memcpy(freed.number, "99", 3);
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) std::memcpy(freed.cells[a], "   ", 4);
  syncing::put_slot(v, n, freed);
}

}  // namespace sync_fixture
