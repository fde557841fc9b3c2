/*
 * Describes the memory of a class as lists of fields, so that merges and comparisons can walk it
 * without knowing its layout. The three lists belong to ClassRecord, ClassIdentities and
 * StudentSlot, and the offsets of one mean nothing in another. Each list is built on first use and
 * then shared by reference. The keys are more than names: the change summary chooses its words by
 * them, and the class merge reads the assignment's number out of a grade's key.
 */
#include "sync/class_fields.h"

#include <cstddef>

#include "averaging/grade_values.h"
#include "sync/student_slots.h"

namespace syncing {

namespace {

using storage::ClassIdentities;
using storage::ClassRecord;
using storage::MAX_ASSIGNMENTS;
using storage::MAX_STUDENTS;

std::string letter_of(int index) {
  std::string letter = averaging::letter_label_of_index(index);
  // A label of blanks alone becomes empty: the search then finds nothing and the erase takes the
  // whole text.
  letter.erase(0, letter.find_first_not_of(' '));
  return letter;
}

}  // namespace

std::string number_label(int assignment) {
  return "#" + std::to_string(assignment);
}

// The record's fields outside the student slots 1..48.
const std::vector<Field>& record_fields() {
  static const std::vector<Field> fields = [] {
    std::vector<Field> f;
    // Opaque fields are added without a key or label.
    const auto add = [&f](std::size_t offset, std::size_t size, FieldKind kind,
                          std::string key = {}, std::string label = {}) {
      f.push_back({offset, size, kind, std::move(key), std::move(label)});
    };
    // Entry 0 of the numbers, headers, cells and codes belongs to no student or assignment and is
    // listed as opaque. Entry 0 of the names is the exception: it holds the class name.
    add(offsetof(ClassRecord, student_numbers), sizeof ClassRecord{}.student_numbers[0],
        FieldKind::opaque);
    add(offsetof(ClassRecord, names), sizeof ClassRecord{}.names[0], FieldKind::text, "class name",
        "CLASS NAME");
    constexpr std::size_t HEADER = sizeof(storage::AssignmentHeader);
    add(offsetof(ClassRecord, headers), HEADER, FieldKind::opaque);
    for (int a = 1; a <= MAX_ASSIGNMENTS; ++a) {
      // Assignments count from 1, so the header of assignment a lies a whole headers into the
      // table. The field sizes below are written out and must be changed together with
      // AssignmentHeader.
      const std::size_t at = offsetof(ClassRecord, headers) + HEADER * static_cast<std::size_t>(a);
      const std::string n = std::to_string(a);
      add(at + offsetof(storage::AssignmentHeader, date), 9, FieldKind::text, "date " + n,
          number_label(a) + " DATE");
      add(at + offsetof(storage::AssignmentHeader, title), 21, FieldKind::text, "title " + n,
          number_label(a) + " TITLE");
      add(at + offsetof(storage::AssignmentHeader, weight), 2, FieldKind::value, "weight " + n,
          number_label(a) + " WEIGHT");
      add(at + offsetof(storage::AssignmentHeader, reserved), 1, FieldKind::opaque);
      add(at + offsetof(storage::AssignmentHeader, points), 4, FieldKind::text, "points " + n,
          number_label(a) + " POINTS");
    }
    constexpr std::size_t CELL = sizeof(storage::GradeCell);
    for (int a = 0; a <= MAX_ASSIGNMENTS; ++a) {
      // The cells run by assignment, then by student, MAX_STUDENTS + 1 to an assignment: with 48
      // students, assignment 2 begins at cell 98. Only that first cell, of slot 0, is taken here;
      // the students' own cells are in student_fields.
      add(offsetof(ClassRecord, cells) + CELL * (MAX_STUDENTS + 1) * static_cast<std::size_t>(a),
          CELL, FieldKind::opaque);
    }
    for (int i = 0; i < storage::EQUIVALENTS_COUNT; ++i) {
      // The key carries the index and the table, so that the same letter in the two tables stays
      // two fields; the label shows the letter.
      add(offsetof(ClassRecord, class_percent_to_letter) + 2 * static_cast<std::size_t>(i), 2,
          FieldKind::value, "class percent-to-letter " + std::to_string(i),
          "CLASS PERCENT " + letter_of(i));
    }
    add(offsetof(ClassRecord, reserved_after_percent_to_letter),
        sizeof ClassRecord{}.reserved_after_percent_to_letter, FieldKind::opaque);
    for (int i = 0; i < storage::EQUIVALENTS_COUNT; ++i) {
      add(offsetof(ClassRecord, class_letter_to_percent) + 2 * static_cast<std::size_t>(i), 2,
          FieldKind::value, "class letter-to-percent " + std::to_string(i),
          "CLASS LETTER " + letter_of(i));
    }
    add(offsetof(ClassRecord, own_equivalents), 2, FieldKind::value, "own equivalents",
        "OWN EQUIVALENTS");
    add(offsetof(ClassRecord, reserved_after_flag), sizeof ClassRecord{}.reserved_after_flag,
        FieldKind::opaque);
    add(offsetof(ClassRecord, secret_codes), sizeof ClassRecord{}.secret_codes[0],
        FieldKind::opaque);
    return f;
  }();
  return fields;
}

// The identities of the class and its assignments (the students' go with
// the students).
const std::vector<Field>& identity_fields() {
  static const std::vector<Field> fields = [] {
    constexpr std::size_t ID = sizeof(storage::Identity);
    std::vector<Field> f;
    f.push_back({offsetof(ClassIdentities, class_id), ID, FieldKind::text, "class identity",
                 "CLASS IDENTITY"});
    // The first entry of both tables goes along as opaque bytes; the assignments' identities start
    // at entry 1.
    f.push_back({offsetof(ClassIdentities, students), ID, FieldKind::opaque, {}, {}});
    f.push_back({offsetof(ClassIdentities, assignments), ID, FieldKind::opaque, {}, {}});
    for (int a = 1; a <= MAX_ASSIGNMENTS; ++a) {
      f.push_back({offsetof(ClassIdentities, assignments) + ID * static_cast<std::size_t>(a), ID,
                   FieldKind::text, "identity " + std::to_string(a),
                   number_label(a) + " IDENTITY"});
    }
    return f;
  }();
  return fields;
}

// A student's fields; a grade's label is its assignment's, found later.
const std::vector<Field>& student_fields() {
  static const std::vector<Field> fields = [] {
    std::vector<Field> f;
    f.push_back({offsetof(StudentSlot, number), 3, FieldKind::text, "number", "NUMBER"});
    f.push_back({offsetof(StudentSlot, name), 21, FieldKind::text, "name", "NAME"});
    f.push_back({offsetof(StudentSlot, code), 13, FieldKind::text, "code", "SECRET CODE"});
    f.push_back({offsetof(StudentSlot, cells), 4, FieldKind::opaque, {}, {}});
    for (int a = 1; a <= MAX_ASSIGNMENTS; ++a) {
      // Cell 0 is no grade, so assignment 5 lies 20 bytes into the cells. The key must stay "grade
      // " and the number, as merge_class cuts off those six characters and parses the rest.
      f.push_back({offsetof(StudentSlot, cells) + 4 * static_cast<std::size_t>(a),
                   4,
                   FieldKind::text,
                   "grade " + std::to_string(a),
                   {}});
    }
    f.push_back({offsetof(StudentSlot, identity), sizeof(storage::Identity), FieldKind::text,
                 "identity", "IDENTITY"});
    f.push_back({offsetof(StudentSlot, withdrawn), 1, FieldKind::value, "withdrawn", "LEFT"});
    return f;
  }();
  return fields;
}

}  // namespace syncing
