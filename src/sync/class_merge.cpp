/*
 * Merges two versions of a class with their common ancestor and collects the conflicts left for
 * the teacher. merge_class merges the fields of the class as a whole, then pairs the students of
 * the three versions, so that a grade is compared with the same student's grade even where rows
 * moved. Each student is merged alone and merged_order decides the rows; only then are the slots
 * written and the students' conflicts given their row, name and label. Where both sides ordered
 * the students differently, their contents decide and not which side is called ours.
 */
#include "sync/class_merge.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>

#include "sync/class_fields.h"
#include "sync/field_merge.h"
#include "sync/settings_merge.h"
#include "sync/student_slots.h"

namespace syncing {

namespace {

using storage::MAX_STUDENTS;

// Every line gets a newline, the last one too, because lines_of depends on it.
std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Undoes joined. Each line must end in a newline, since the place after it is where the next
// search starts; empty text gives no lines.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The raw bytes of a slot, which let two slots be ordered by their contents alone.
std::string bytes_text(const StudentSlot& slot) {
  return std::string(reinterpret_cast<const char*>(&slot), sizeof slot);
}

// One student of the merge: where each version has it, and what it holds.
struct MergedStudent {
  // Places in the student lists of the three versions, counted from 0; -1 where that version does
  // not have the student.
  int base = -1;
  int ours = -1;
  int theirs = -1;
  // False for a student the merge drops, who then gets no slot.
  bool alive = true;
  StudentSlot slot{};
  // The same on either machine: the smaller of the two sides' bytes.
  std::string order_key;
};

// A conflict of a student's field, placed once the students are ordered.
struct StudentConflict {
  // An index into the merged students, not a slot: the slots are not known yet when the conflict
  // is found.
  std::size_t student;
  std::string field;
  int assignment;  // for a grade's label, else 0
  std::string label;
  std::string base, here, there;
};

// The students of one side in its order, as indexes of the merged students
// that are alive.
std::vector<int> sequence(const std::vector<int>& merged_of,
                          const std::vector<MergedStudent>& all) {
  std::vector<int> seq;
  for (const int m : merged_of) {
    // Dropped students are skipped here but stay in the list of all, so that the indexes of the
    // others remain valid.
    if (all[m].alive) seq.push_back(m);
  }
  return seq;
}

// Compares two orders student by student by their keys; when one is the beginning of the other,
// the shorter comes first.
bool keys_less(const std::vector<int>& a, const std::vector<int>& b,
               const std::vector<MergedStudent>& all) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [&all](int x, int y) {
    return all[x].order_key < all[y].order_key;
  });
}

// The order of the merged students: the students both sides kept, as the
// side that reordered them has them (where both did differently, the order
// whose keys come first); each student only one side has (new, or kept
// against a deletion) after the student it follows there.
std::vector<int> merged_order(const std::vector<int>& seq_base, const std::vector<int>& seq_ours,
                              const std::vector<int>& seq_theirs,
                              const std::vector<MergedStudent>& all) {
  // Only students that all three versions have can show who reordered; the others are placed
  // around them.
  const auto common = [&all](int m) {
    return all[m].base >= 0 && all[m].ours >= 0 && all[m].theirs >= 0;
  };
  const auto only_common = [&](const std::vector<int>& seq) {
    std::vector<int> out;
    std::copy_if(seq.begin(), seq.end(), std::back_inserter(out), common);
    return out;
  };
  const std::vector<int> b = only_common(seq_base);
  const std::vector<int> o = only_common(seq_ours);
  const std::vector<int> t = only_common(seq_theirs);
  std::vector<int> skeleton;
  // With A B C in the base and in ours but C A B in theirs, only theirs moved students and its
  // order is taken. If ours has B A C as well, both moved them, and the order with the smaller
  // keys is taken.
  if (o == t || t == b) {
    skeleton = o;
  } else if (o == b) {
    skeleton = t;
  } else {
    skeleton = keys_less(t, o, all) ? t : o;
  }
  // Each side's other students, by the common student they follow (-1: the start).
  const auto blocks_of = [&](const std::vector<int>& seq) {
    // With A and B common, the sequence A X Y B Z gives the block X Y after A and the block Z
    // after B.
    std::map<int, std::vector<int>> blocks;
    int anchor = -1;
    for (const int m : seq) {
      if (common(m)) {
        anchor = m;
      } else {
        blocks[anchor].push_back(m);
      }
    }
    return blocks;
  };
  const std::map<int, std::vector<int>> ours_blocks = blocks_of(seq_ours);
  const std::map<int, std::vector<int>> theirs_blocks = blocks_of(seq_theirs);
  std::vector<bool> placed(all.size(), false);
  std::vector<int> order;
  const auto place = [&](int m) {
    // A student both sides added stands in a block of each side; the first place reached counts,
    // and the second is passed over.
    if (placed[m]) return;
    placed[m] = true;
    order.push_back(m);
  };
  const auto place_blocks = [&](int anchor) {
    static const std::vector<int> none;
    const auto o_found = ours_blocks.find(anchor);
    const auto t_found = theirs_blocks.find(anchor);
    const std::vector<int>& ob = o_found == ours_blocks.end() ? none : o_found->second;
    const std::vector<int>& tb = t_found == theirs_blocks.end() ? none : t_found->second;
    // Where both sides have students after the same one, the block with the smaller keys goes
    // first, whichever side it comes from.
    const bool theirs_first = keys_less(tb, ob, all);
    for (const int m : theirs_first ? tb : ob) place(m);
    for (const int m : theirs_first ? ob : tb) place(m);
  };
  // The skeleton holds every common student, and a block hangs on one of those or on the start, so
  // no block is left out.
  place_blocks(-1);
  for (const int m : skeleton) {
    place(m);
    place_blocks(m);
  }
  return order;
}

}  // namespace

ClassMerge merge_class(int class_number, const ClassVersion& base, const ClassVersion& ours,
                       const ClassVersion& theirs) {
  ClassMerge result;
  ClassVersion& merged = result.merged;
  // The students' slots are still those of ours until they are written below, and stay so when the
  // merge ends with a problem.
  merged = ours;
  const std::string file = "class." + std::to_string(class_number);
  const auto class_conflict = [&](const Field& f, std::string b, std::string o, std::string t) {
    result.conflicts.push_back(field_conflict(file, f, std::move(b), std::move(o), std::move(t)));
  };
  merge_fields(record_fields(), &base.record, &ours.record, &theirs.record, &merged.record,
               class_conflict);
  merge_fields(identity_fields(), &base.identities, &ours.identities, &theirs.identities,
               &merged.identities, class_conflict);
  merged.tail = merged_opaque(base.tail, ours.tail, theirs.tail);
  // The context is handed over as one text rather than line by line, then split again.
  merged.context =
      lines_of(merged_opaque(joined(base.context), joined(ours.context), joined(theirs.context)));
  merged.has_identities = base.has_identities || ours.has_identities || theirs.has_identities;
  // The options' own fields; the students' marks follow the students below.
  merged.has_options = base.has_options || ours.has_options || theirs.has_options;
  OptionsMerge options =
      merge_option_fields(class_number, base.options, ours.options, theirs.options);
  merged.options = options.merged;

  // The students of each version, matched to the common ancestor's.
  const std::vector<StudentSlot> b = students_of(base);
  const std::vector<StudentSlot> o = students_of(ours);
  const std::vector<StudentSlot> t = students_of(theirs);
  // For each student of the side, its index among the base's students, below 0 for one the base
  // does not have.
  const std::vector<int> o_to_b = match_students(b, o);
  const std::vector<int> t_to_b = match_students(b, t);
  std::vector<MergedStudent> all(b.size());
  // The base's students come first and in their order, so index i here is also student i of the
  // base; new students are appended after them.
  for (std::size_t i = 0; i < b.size(); ++i) all[i].base = static_cast<int>(i);
  std::vector<int> ours_new;
  std::vector<int> theirs_new;
  for (std::size_t i = 0; i < o.size(); ++i) {
    if (o_to_b[i] >= 0) {
      all[o_to_b[i]].ours = static_cast<int>(i);
    } else {
      ours_new.push_back(static_cast<int>(i));
    }
  }
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t_to_b[i] >= 0) {
      all[t_to_b[i]].theirs = static_cast<int>(i);
    } else {
      theirs_new.push_back(static_cast<int>(i));
    }
  }
  // A student both sides added is one student.
  std::vector<StudentSlot> o_new;
  std::vector<StudentSlot> t_new;
  for (const int i : ours_new) o_new.push_back(o[i]);
  for (const int i : theirs_new) t_new.push_back(t[i]);
  // These indexes count within the lists of new students and are led back through ours_new and
  // theirs_new. If ours added its students 20 and 21 and theirs added a 20 who is ours' 21, this
  // is {1}, the reverse is {-1, 0}, and the second new student gets ours 21 and theirs 20.
  const std::vector<int> t_new_to_o_new = match_students(o_new, t_new, false);
  std::vector<int> o_new_to_t_new(o_new.size(), -1);
  for (std::size_t i = 0; i < t_new.size(); ++i) {
    if (t_new_to_o_new[i] >= 0) o_new_to_t_new[t_new_to_o_new[i]] = static_cast<int>(i);
  }
  for (std::size_t i = 0; i < o_new.size(); ++i) {
    MergedStudent m;
    m.ours = ours_new[i];
    if (o_new_to_t_new[i] >= 0) m.theirs = theirs_new[o_new_to_t_new[i]];
    all.push_back(m);
  }
  for (std::size_t i = 0; i < t_new.size(); ++i) {
    // Already joined to the entry of ours above; a second entry would put the student in the class
    // twice.
    if (t_new_to_o_new[i] >= 0) continue;
    MergedStudent m;
    m.theirs = theirs_new[i];
    all.push_back(m);
  }

  // What each student holds.
  std::vector<StudentConflict> student_conflicts;
  const StudentSlot nobody = empty_slot();
  for (std::size_t i = 0; i < all.size(); ++i) {
    MergedStudent& m = all[i];
    const StudentSlot* bs = m.base >= 0 ? &b[m.base] : nullptr;
    const StudentSlot* os = m.ours >= 0 ? &o[m.ours] : nullptr;
    const StudentSlot* ts = m.theirs >= 0 ? &t[m.theirs] : nullptr;
    const auto presence = [&](const char* here, const char* there) {
      student_conflicts.push_back({i, "student", 0, "STUDENT", "", here, there});
    };
    if (os != nullptr && ts != nullptr) {
      // A student both sides added has no ancestor, so an empty slot takes its place in the
      // comparison.
      const StudentSlot& from = bs != nullptr ? *bs : nobody;
      m.slot = *os;
      merge_fields(student_fields(), &from, os, ts, &m.slot,
                   [&](const Field& f, std::string vb, std::string vo, std::string vt) {
                     // "grade 5" gives 5. The label of a grade is still empty here and is made
                     // from the number once the conflicts are placed.
                     const int assignment =
                         f.key.starts_with("grade ") ? std::stoi(f.key.substr(6)) : 0;
                     student_conflicts.push_back({i, f.key, assignment, f.label, std::move(vb),
                                                  std::move(vo), std::move(vt)});
                   });
      // The smaller of the two is the same when the sides are swapped, which ours alone would not
      // be.
      m.order_key = std::min(bytes_text(*os), bytes_text(*ts));
    } else if (os != nullptr || ts != nullptr) {
      const StudentSlot& kept = os != nullptr ? *os : *ts;
      m.slot = kept;
      m.order_key = bytes_text(kept);
      // A missing student the base had was deleted by the other side. That deletion stands only if
      // the remaining slot equals the base's; one the base did not have is new and is kept without
      // a conflict.
      if (bs != nullptr && kept == *bs) {
        m.alive = false;  // deleted on one side, untouched on the other
      } else if (bs != nullptr) {
        // Deleted on one side, changed on the other: kept, so that nothing
        // of the changes is lost, until the teacher decides.
        if (os != nullptr) {
          presence("changed", "deleted");
        } else {
          presence("deleted", "changed");
        }
      }
    } else {
      m.alive = false;  // deleted on both sides
    }
  }

  std::vector<int> b_seq;
  std::vector<int> o_seq(o.size());
  std::vector<int> t_seq(t.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].base >= 0) b_seq.push_back(static_cast<int>(i));
    // Puts each student's merged index at its place in the side's own order; the base's needs no
    // such step, being in order already.
    if (all[i].ours >= 0) o_seq[all[i].ours] = static_cast<int>(i);
    if (all[i].theirs >= 0) t_seq[all[i].theirs] = static_cast<int>(i);
  }
  const std::vector<int> order =
      merged_order(sequence(b_seq, all), sequence(o_seq, all), sequence(t_seq, all), all);
  // Tested before any slot is written, as there are none after 48: a base of 46 to which each side
  // added two different students comes to 50.
  if (order.size() > static_cast<std::size_t>(MAX_STUDENTS)) {
    result.problem = "the two machines' students of class " + std::to_string(class_number) +
                     " are " + std::to_string(order.size()) + ", more than the 48 a class holds";
    return result;
  }

  // Stays 0 for dropped students. Conflicts are recorded only for kept ones, so theirs is at least
  // 1 and never slot 0, which holds the class name.
  std::vector<int> slot_of_student(all.size(), 0);
  for (std::size_t i = 0; i < order.size(); ++i) {
    const int s = static_cast<int>(i) + 1;
    put_slot(merged, s, all[order[i]].slot);
    slot_of_student[order[i]] = s;
  }
  // The slots after the students: as the versions that leave them unused
  // have them.
  for (int s = static_cast<int>(order.size()) + 1; s <= MAX_STUDENTS; ++s) {
    // True where the version has no student in slot s. If the base has 20 students and each side
    // deleted a different one, 18 remain: slot 19 is in use in all three versions and is emptied,
    // while slot 20 is unused on both sides and is chosen between them.
    const bool in_b = s > static_cast<int>(b.size());
    const bool in_o = s > static_cast<int>(o.size());
    const bool in_t = s > static_cast<int>(t.size());
    StudentSlot filler = in_b ? slot_of(base, s) : nobody;
    if (in_o && in_t) {
      const StudentSlot os = slot_of(ours, s);
      const StudentSlot ts = slot_of(theirs, s);
      const Taken taken = take(&filler, &os, &ts, sizeof filler, FieldKind::opaque);
      filler = taken == Taken::theirs ? ts : os;
    } else if (in_o || in_t) {
      filler = slot_of(in_o ? ours : theirs, s);
    }
    put_slot(merged, s, filler);
  }

  // Sorted by row for the teacher; the sort is stable, so that the conflicts of one student keep
  // the order of the fields.
  std::stable_sort(student_conflicts.begin(), student_conflicts.end(),
                   [&](const StudentConflict& x, const StudentConflict& y) {
                     return slot_of_student[x.student] < slot_of_student[y.student];
                   });
  for (StudentConflict& sc : student_conflicts) {
    const int s = slot_of_student[sc.student];
    Conflict c;
    c.file = file;
    c.field = sc.field;
    c.label = sc.label;
    if (sc.assignment != 0) {
      // The title comes from the merged headers, so these must be merged first. With its outer
      // blanks removed it follows the number, as in "#5 QUIZ"; without a title the number stands
      // alone.
      const char* title = merged.record.headers[sc.assignment].title;
      std::string text(text_of(title, sizeof merged.record.headers[0].title));
      text.erase(0, text.find_first_not_of(' '));
      text.erase(text.find_last_not_of(' ') + 1);
      c.label = number_label(sc.assignment) + (text.empty() ? "" : " " + text);
    }
    // Name and identity are read from the merged slot, so they are what the merged class shows
    // even if the conflict is about one of them.
    c.student = std::string(text_of(merged.record.names[s], sizeof merged.record.names[s]));
    c.student_id =
        std::string(text_of(merged.identities.students[s], sizeof merged.identities.students[s]));
    c.slot = s;
    c.base = std::move(sc.base);
    c.here = std::move(sc.here);
    c.there = std::move(sc.there);
    result.conflicts.push_back(std::move(c));
  }
  // The conflicts of the options come last, after those of the class and of the students.
  for (Conflict& c : options.conflicts) result.conflicts.push_back(std::move(c));
  return result;
}

}  // namespace syncing
