/*
 * Copies a student's row out of a class and back, and finds which students of two versions are the
 * same. slot_of gathers the row from the class record, the identities and the withdrawn bits, and
 * put_slot writes the same parts back, so the two must cover the same fields. match_students works
 * on lists such as students_of makes and pairs by identity, then by name, then by slot, each pass
 * taking only students still unpaired.
 */
#include "sync/student_slots.h"

#include <map>

#include "utilities/student_sort.h"

namespace syncing {

namespace {

using storage::MAX_ASSIGNMENTS;
using storage::MAX_STUDENTS;

// Nothing but blanks before the terminator.
bool blank(const char* text, std::size_t size) {
  for (std::size_t i = 0; i < size && text[i] != '\0'; ++i) {
    if (text[i] != ' ') return false;
  }
  return true;
}

std::string key_of(const StudentSlot& slot) {
  char key[utilities::NAME_KEY_SIZE];
  utilities::name_key(slot.name, key);
  return std::string(key, strnlen(key, sizeof key));
}

// Two students that both have an identity in the school's system are the
// same only when it is the same one.
bool may_be_same(const StudentSlot& a, const StudentSlot& b) {
  return !storage::has_identity(a.identity) || !storage::has_identity(b.identity) ||
         std::strcmp(a.identity, b.identity) == 0;
}

// The same text for the same assignment; blanks on both sides prove nothing and do not count.
bool share_a_grade(const StudentSlot& a, const StudentSlot& b) {
  for (int c = 1; c <= MAX_ASSIGNMENTS; ++c) {
    if (!blank(a.cells[c], sizeof a.cells[c]) &&
        std::strncmp(a.cells[c], b.cells[c], sizeof a.cells[c]) == 0) {
      return true;
    }
  }
  return false;
}

}  // namespace

StudentSlot slot_of(const storage::ClassRecord& r, const storage::ClassIdentities& identities,
                    std::uint64_t withdrawn, int s) {
  StudentSlot slot;
  std::memcpy(slot.number, r.student_numbers[s], sizeof slot.number);
  std::memcpy(slot.name, r.names[s], sizeof slot.name);
  std::memcpy(slot.code, r.secret_codes[s], sizeof slot.code);
  // Column 0 is copied along, though has_grades looks only from 1 on.
  for (int a = 0; a <= MAX_ASSIGNMENTS; ++a) {
    std::memcpy(slot.cells[a], r.cells[a][s], sizeof slot.cells[a]);
  }
  std::memcpy(slot.identity, identities.students[s], sizeof slot.identity);
  // Student s has bit s: with withdrawn 10, binary 1010, students 1 and 3 are marked.
  slot.withdrawn = static_cast<char>(withdrawn >> s & 1);
  return slot;
}

void put_slot(storage::ClassRecord& r, storage::ClassIdentities& identities,
              std::uint64_t& withdrawn, int s, const StudentSlot& slot) {
  std::memcpy(r.student_numbers[s], slot.number, sizeof slot.number);
  std::memcpy(r.names[s], slot.name, sizeof slot.name);
  std::memcpy(r.secret_codes[s], slot.code, sizeof slot.code);
  for (int a = 0; a <= MAX_ASSIGNMENTS; ++a) {
    std::memcpy(r.cells[a][s], slot.cells[a], sizeof slot.cells[a]);
  }
  std::memcpy(identities.students[s], slot.identity, sizeof slot.identity);
  // A 64-bit one, because shifting a plain int would fail for the higher slots.
  const std::uint64_t bit = std::uint64_t{1} << s;
  withdrawn = slot.withdrawn != 0 ? withdrawn | bit : withdrawn & ~bit;
}

StudentSlot empty_slot() {
  StudentSlot slot;
  std::memset(&slot, 0, sizeof slot);
  // The number is blanks, not zeros like the rest.
  std::memcpy(slot.number, "  ", sizeof slot.number);
  return slot;
}

bool has_grades(const StudentSlot& slot) {
  for (int a = 1; a <= MAX_ASSIGNMENTS; ++a) {
    if (!blank(slot.cells[a], sizeof slot.cells[a])) return true;
  }
  return false;
}

// The number is not looked at: a slot with nothing but a number is vacant.
bool is_vacant(const StudentSlot& slot) {
  return blank(slot.name, sizeof slot.name) && blank(slot.code, sizeof slot.code) &&
         !storage::has_identity(slot.identity) && slot.withdrawn == 0 && !has_grades(slot);
}

// Slot s is at index s - 1. Vacant slots between students stay, so that positions still tell the
// slot; only those after the last student are cut. Students in slots 1 and 3 give a list of three.
std::vector<StudentSlot> students_of(const ClassVersion& version) {
  std::vector<StudentSlot> students;
  int last = 0;
  for (int s = 1; s <= MAX_STUDENTS; ++s) {
    students.push_back(slot_of(version, s));
    if (!is_vacant(students.back())) last = s;
  }
  students.resize(last);
  return students;
}

// Gives for each student of side the index in base, or -1 for one without a match. A student of
// base is given out at most once.
std::vector<int> match_students(const std::vector<StudentSlot>& base,
                                const std::vector<StudentSlot>& side, bool by_slot) {
  std::vector<int> of_side(side.size(), -1);
  std::vector<bool> base_taken(base.size(), false);
  const auto pair = [&](std::size_t b, std::size_t s) {
    of_side[s] = static_cast<int>(b);
    base_taken[b] = true;
  };
  // By identity, where it is one student's on each side.
  std::map<std::string, std::vector<std::size_t>> base_ids;
  std::map<std::string, std::vector<std::size_t>> side_ids;
  for (std::size_t b = 0; b < base.size(); ++b) {
    if (storage::has_identity(base[b].identity)) base_ids[base[b].identity].push_back(b);
  }
  for (std::size_t s = 0; s < side.size(); ++s) {
    if (storage::has_identity(side[s].identity)) side_ids[side[s].identity].push_back(s);
  }
  for (const auto& [id, sides] : side_ids) {
    const auto found = base_ids.find(id);
    // An identity found twice on a side decides nothing; its students are left to the passes
    // below.
    if (sides.size() == 1 && found != base_ids.end() && found->second.size() == 1) {
      pair(found->second.front(), sides.front());
    }
  }
  // By name key: the k-th student of a name on one side with the k-th left
  // on the other, in slot order.
  std::map<std::string, std::vector<std::size_t>> base_names;
  for (std::size_t b = 0; b < base.size(); ++b) {
    const std::string key = key_of(base[b]);
    if (!base_taken[b] && !key.empty()) base_names[key].push_back(b);
  }
  for (std::size_t s = 0; s < side.size(); ++s) {
    if (of_side[s] >= 0) continue;
    // An empty key is not in the map, so nameless slots get no match here.
    const auto found = base_names.find(key_of(side[s]));
    if (found == base_names.end()) continue;
    for (const std::size_t b : found->second) {
      // Takes the first one left that no differing identity rules out. Without identities, two of
      // a name at 0 and 4 in base and at 1 and 2 in side pair as 1 with 0 and 2 with 4.
      if (!base_taken[b] && may_be_same(base[b], side[s])) {
        pair(b, s);
        break;
      }
    }
  }
  // By slot: a student renamed in place keeps its grades.
  for (std::size_t s = 0; by_slot && s < side.size() && s < base.size(); ++s) {
    if (of_side[s] >= 0 || base_taken[s] || !may_be_same(base[s], side[s])) continue;
    // If the student in base has grades, one must be unchanged, or a new student in a reused slot
    // would be taken for the old one. Without grades the slot alone decides.
    if (!has_grades(base[s]) || share_a_grade(base[s], side[s])) pair(s, s);
  }
  return of_side;
}

}  // namespace syncing
