#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sync/class_version.h"

// Students as merges see them: each student's fields gathered from the
// record's tables and the identities, and the students of two versions of a
// class matched, so that a student is the same student wherever a sort, an
// insert or a delete has moved it.
namespace syncing {

// Everything of one student slot: number, name, secret code, the grade
// cells of every assignment (cell 0 included, which no screen shows), the
// identity in the school's system and whether the student has left.
struct StudentSlot {
  char number[3];
  char name[21];
  char code[13];
  storage::GradeCell cells[storage::MAX_ASSIGNMENTS + 1];
  storage::Identity identity;
  char withdrawn;  // 1: the student has left the class

  bool operator==(const StudentSlot& other) const {
    return std::memcmp(this, &other, sizeof *this) == 0;
  }
};

// A slot gathered from the parts of a class, wherever they live (the
// withdrawn marks by slot, as GradingOptions keeps them), and put back.
StudentSlot slot_of(const storage::ClassRecord& record, const storage::ClassIdentities& identities,
                    std::uint64_t withdrawn, int s);
void put_slot(storage::ClassRecord& record, storage::ClassIdentities& identities,
              std::uint64_t& withdrawn, int s, const StudentSlot& slot);
inline StudentSlot slot_of(const ClassVersion& version, int s) {
  return slot_of(version.record, version.identities, version.options.withdrawn, s);
}
inline void put_slot(ClassVersion& version, int s, const StudentSlot& slot) {
  put_slot(version.record, version.identities, version.options.withdrawn, s, slot);
}
// A slot as a new record has it: number "  ", everything else zero.
StudentSlot empty_slot();
// No name, code, identity or grade: a slot nobody uses.
bool is_vacant(const StudentSlot& slot);
// Whether any grade cell 1..64 holds a grade.
bool has_grades(const StudentSlot& slot);

// The students of a version: slots 1 up to the last slot in use, vacant
// slots before it included (they hide the students after them from the
// count, and go on doing so).
std::vector<StudentSlot> students_of(const ClassVersion& version);

// For each student of `side`, the index of the student of `base` it is, or
// -1 for a student base does not have. Students are the same by identity,
// else by name key (the k-th of a name with the k-th), else, for a renamed
// student, by slot, when the two share a grade or the older has none. With
// by_slot false (two versions without a common ancestor), never by slot.
std::vector<int> match_students(const std::vector<StudentSlot>& base,
                                const std::vector<StudentSlot>& side, bool by_slot = true);

}  // namespace syncing
