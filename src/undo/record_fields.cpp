// What the changed bytes of the class record are: a grade, a name, a header
// field, a class table entry.
#include <cstring>
#include <new>
#include <optional>

#include "averaging/grade_values.h"
#include "history/history_line.h"
#include "storage/class_record.h"
#include "undo/field_text.h"
#include "undo/student_rows.h"
#include "undo/tracked_state.h"

namespace undo {

namespace {

using grid::Region;
using storage::ClassRecord;

struct Images {
  const ClassRecord& before;
  const ClassRecord& after;
};

// The record in an image: its bytes were copied there from a record, which
// gives them a record's life, and a record's alignment is one byte.
const ClassRecord& record_in(const std::uint8_t* image) {
  return *std::launder(reinterpret_cast<const ClassRecord*>(image));
}

std::string number_label(int assignment) {
  return "#" + std::to_string(assignment);
}

// "#5 QUIZ" (or "#5" without a title), as the assignment is titled after the step.
std::string assignment_label(const Images& images, int assignment) {
  const char* title = images.after.headers[assignment].title;
  const std::string text = slot_text(title, sizeof images.after.headers[0].title);
  return text == "blank" ? number_label(assignment) : number_label(assignment) + " " + text;
}

Change header_change(const Images& images, int a, std::size_t offset) {
  const storage::AssignmentHeader& was = images.before.headers[a];
  const storage::AssignmentHeader& now = images.after.headers[a];
  const std::string number = number_label(a);
  if (offset < offsetof(storage::AssignmentHeader, title)) {
    return make_slot_change("", number + " date", was.date, now.date, sizeof was.date,
                            number + " DATE", Place{0, static_cast<std::uint8_t>(a), Region::date});
  }
  if (offset < offsetof(storage::AssignmentHeader, weight)) {
    return make_slot_change("", number + " title", was.title, now.title, sizeof was.title,
                            number + " TITLE",
                            Place{0, static_cast<std::uint8_t>(a), Region::title});
  }
  if (offset < offsetof(storage::AssignmentHeader, reserved)) {
    return make_change("", number + " weight", tenths_text(was.weight.get()),
                       tenths_text(now.weight.get()), number + " WEIGHT",
                       Place{0, static_cast<std::uint8_t>(a), Region::weight});
  }
  if (offset < offsetof(storage::AssignmentHeader, points)) {
    return make_change("", number + " reserved byte", std::to_string(was.reserved),
                       std::to_string(now.reserved), number + " RESERVED");
  }
  return make_slot_change("", number + " points", was.points, now.points, sizeof was.points,
                          number + " POINTS",
                          Place{0, static_cast<std::uint8_t>(a), Region::points});
}

// name: "class letter-to-percent"; label, its short form: "CLASS LETTER".
Change table_change(const Images& images,
                    const Le16 (ClassRecord::*table)[storage::EQUIVALENTS_COUNT], const char* name,
                    const char* label, int index) {
  std::string letter = averaging::letter_label_of_index(index);
  // The label may be padded in front; the blanks would otherwise show as a gap after the table's
  // name.
  letter.erase(0, letter.find_first_not_of(' '));
  const std::string what = std::string(name) + " " + letter;
  return make_change("", what, tenths_text((images.before.*table)[index].get()),
                     tenths_text((images.after.*table)[index].get()),
                     std::string(label) + " " + letter);
}

std::string equivalents_choice(const Le16& flag) {
  // Only the value 1 means the class's own tables; every other value reads as "disk".
  return flag.get() == 1 ? "own" : "disk";
}

// The student row of the field holding byte `offset`, 0 for a student
// field of row 0 (no student: a sort parks one there), nullopt for a field
// of no student; `end` is set past the field.
std::optional<int> student_of_field(std::size_t offset, std::size_t& end) {
  const auto slot = [&](std::size_t start, std::size_t size) {
    const std::size_t index = (offset - start) / size;
    end = start + (index + 1) * size;
    return static_cast<int>(index);
  };
  if (offset < offsetof(ClassRecord, names)) {
    return slot(offsetof(ClassRecord, student_numbers), sizeof(ClassRecord{}.student_numbers[0]));
  }
  if (offset < offsetof(ClassRecord, headers)) {
    const int s = slot(offsetof(ClassRecord, names), sizeof(ClassRecord{}.names[0]));
    if (s == 0) return std::nullopt;  // the class name
    return s;
  }
  if (offset >= offsetof(ClassRecord, cells) &&
      offset < offsetof(ClassRecord, class_percent_to_letter)) {
    const int cell = slot(offsetof(ClassRecord, cells), sizeof(storage::GradeCell));
    return cell / (storage::MAX_STUDENTS + 1) == 0 ? 0 : cell % (storage::MAX_STUDENTS + 1);
  }
  if (offset >= offsetof(ClassRecord, secret_codes)) {
    return slot(offsetof(ClassRecord, secret_codes), sizeof(ClassRecord{}.secret_codes[0]));
  }
  return std::nullopt;
}

// The change of the field holding byte `offset`, a field of no student;
// `end` is set past the field. Header 0 holds no assignment: in_use is
// cleared for it.
Change field_change(const Images& images, std::size_t offset, std::size_t& end, bool& in_use) {
  const auto span_of = [&](std::size_t start, std::size_t size) {
    const std::size_t index = (offset - start) / size;
    end = start + (index + 1) * size;
    return static_cast<int>(index);
  };
  if (offset < offsetof(ClassRecord, headers)) {
    end = offsetof(ClassRecord, names) + sizeof images.after.names[0];
    return make_slot_change("", "class name", images.before.names[0], images.after.names[0],
                            sizeof images.after.names[0], "CLASS NAME",
                            Place{0, 0, Region::class_name});
  }
  if (offset < offsetof(ClassRecord, cells)) {
    const std::size_t header_size = sizeof(storage::AssignmentHeader);
    const int a = span_of(offsetof(ClassRecord, headers), header_size);
    in_use = a != 0;
    const std::size_t start =
        offsetof(ClassRecord, headers) + static_cast<std::size_t>(a) * header_size;
    const std::size_t in_header = offset - start;
    // Each header field is a field of its own.
    constexpr std::size_t FIELD_ENDS[] = {9, 30, 32, 33, 37};
    for (const std::size_t field_end : FIELD_ENDS) {
      if (in_header < field_end) {
        end = start + field_end;
        break;
      }
    }
    return header_change(images, a, in_header);
  }
  if (offset < offsetof(ClassRecord, reserved_after_percent_to_letter)) {
    const int i = span_of(offsetof(ClassRecord, class_percent_to_letter), sizeof(Le16));
    return table_change(images, &ClassRecord::class_percent_to_letter, "class percent-to-letter",
                        "CLASS PERCENT", i);
  }
  if (offset >= offsetof(ClassRecord, class_letter_to_percent) &&
      offset < offsetof(ClassRecord, own_equivalents)) {
    const int i = span_of(offsetof(ClassRecord, class_letter_to_percent), sizeof(Le16));
    return table_change(images, &ClassRecord::class_letter_to_percent, "class letter-to-percent",
                        "CLASS LETTER", i);
  }
  if (offset >= offsetof(ClassRecord, own_equivalents) &&
      offset < offsetof(ClassRecord, reserved_after_flag)) {
    end = offsetof(ClassRecord, reserved_after_flag);
    return make_change("", "class equivalents", equivalents_choice(images.before.own_equivalents),
                       equivalents_choice(images.after.own_equivalents), "CLASS EQUIVALENTS");
  }
  end = offset + 1;
  return make_change("", "reserved bytes", "", "", "RESERVED BYTES");
}

// A row as the history compares it: a row of one of the two records, or
// no row at all (a student new there).
struct RowOf {
  const ClassRecord* record;  // nullptr: no row
  int s;
};

std::string name_in(const RowOf& row) {
  if (row.record == nullptr) return "";
  const std::string name = slot_text(row.record->names[row.s], sizeof row.record->names[0]);
  return name == "blank" ? "" : name;
}

Change with_row(Change change, int s) {
  change.row = static_cast<std::uint8_t>(s);
  return change;
}

// "SMITH, ANN row 5 -> 2": a student moving; 0 is no row.
Change move_change(const std::string& who, int from, int to) {
  const auto text = [](int s) { return s == 0 ? std::string(history::NO_ROW) : std::to_string(s); };
  const int row = from != 0 ? from : to;
  Change change =
      make_student_change(who, std::string(history::ROW_WHAT), text(from), text(to), "ROW",
                          Place{static_cast<std::uint8_t>(row), 0, Region::name});
  return with_row(std::move(change), row);
}

// The changes of the fields of row `s` after the step against the row it
// came from; a student new there is compared with nothing, and only the
// fields that hold something are told.
void describe_row(const Images& images, const RowOf& was, int s, std::vector<Change>& out) {
  static const ClassRecord NOTHING{};
  const ClassRecord& after = images.after;
  const ClassRecord& before = was.record != nullptr ? *was.record : NOTHING;
  const int b = was.record != nullptr ? was.s : s;
  const bool is_new = was.record == nullptr;
  std::string who = name_in({&after, s});
  if (who.empty()) who = name_in(was);
  // Whether a field is told; its texts are made only then.
  const auto told = [&](const auto& old_slot, const auto& new_slot) {
    if (std::memcmp(old_slot, new_slot, sizeof new_slot) == 0) return false;
    return !is_new || slot_text(new_slot, sizeof new_slot) != "blank";
  };
  const auto row = static_cast<std::uint8_t>(s);
  const auto field = [&](const auto& old_slot, const auto& new_slot, const std::string& what,
                         const std::string& label, Place place) {
    out.push_back(with_row(
        make_student_slot_change(who, what, old_slot, new_slot, sizeof new_slot, label, place), s));
  };
  if (told(before.student_numbers[b], after.student_numbers[s])) {
    field(before.student_numbers[b], after.student_numbers[s], "number", "NUMBER",
          Place{row, 0, Region::number});
  }
  // A name's change on the message line tells the names only.
  if (told(before.names[b], after.names[s])) {
    out.push_back(
        with_row(make_slot_change(who, "name", before.names[b], after.names[s],
                                  sizeof after.names[0], "NAME", Place{row, 0, Region::name}),
                 s));
  }
  for (int a = 1; a <= storage::MAX_ASSIGNMENTS; ++a) {
    if (!told(before.cells[a][b], after.cells[a][s])) continue;
    field(before.cells[a][b], after.cells[a][s], assignment_label(images, a), number_label(a),
          Place{row, static_cast<std::uint8_t>(a), Region::grade});
  }
  // Codes stand for the students on posted grades: the history keeps that
  // one changed, never the code itself.
  if (!is_new && std::memcmp(before.secret_codes[b], after.secret_codes[s],
                             sizeof after.secret_codes[0]) != 0) {
    out.push_back(with_row(
        make_student_change(who, "code", "hidden", "hidden", "CODE", Place{row, 0, Region::name}),
        s));
  }
}

// The students' changes over the changed rows: first those who leave the
// class, move or come into it, then the fields of each row.
void describe_students(const Images& images, const StudentRows& changed,
                       const StudentSources& sources, std::vector<Change>& out) {
  int rows[storage::MAX_STUDENTS];
  int count = 0;
  for (int j = 1; j <= storage::MAX_STUDENTS; ++j) {
    if (changed[j]) rows[count++] = j;
  }
  const std::span<const int> changed_list(rows, static_cast<std::size_t>(count));
  StudentRows moved_away;
  StudentRows moved_in;
  for (const int j : changed_list) {
    if (sources.from[j] != 0 && sources.from[j] != j) {
      moved_away[sources.from[j]] = true;
      moved_in[j] = true;
    }
  }
  StudentRows gone;
  for (const int i : changed_list) {
    if (moved_away[i] || is_empty_row(images.before, i)) continue;
    const bool emptied = sources.from[i] == i && is_empty_row(images.after, i);
    if (moved_in[i] || sources.from[i] == 0 || emptied) {
      gone[i] = true;
      out.push_back(move_change(name_in({&images.before, i}), i, 0));
    }
  }
  for (const int j : changed_list) {
    if (moved_in[j]) out.push_back(move_change(name_in({&images.after, j}), sources.from[j], j));
  }
  for (const int j : changed_list) {
    if (sources.from[j] != 0) continue;
    // A student comes into a row that held another (a new student is
    // typed into an empty row without a word).
    const bool held_another = moved_away[j] || !is_empty_row(images.before, j);
    if (held_another && !is_empty_row(images.after, j)) {
      out.push_back(move_change(name_in({&images.after, j}), 0, j));
    }
  }
  for (const int j : changed_list) {
    RowOf was{&images.before, j};
    if (moved_in[j]) {
      was.s = sources.from[j];
    } else if (sources.from[j] == 0 || moved_away[j] || gone[j]) {
      was.record = nullptr;
    }
    describe_row(images, was, j, out);
  }
}

void describe_fields(const Images& both, std::span<const ByteRange> changed,
                     const StudentSources* known, std::vector<Change>& out) {
  const auto* before = reinterpret_cast<const std::uint8_t*>(&both.before);
  const auto* after = reinterpret_cast<const std::uint8_t*>(&both.after);
  StudentRows touched;
  for (const ByteRange& range : changed) {
    std::size_t offset = range.offset;
    while (offset < range.offset + range.length) {
      std::size_t end = offset + 1;
      if (const std::optional<int> s = student_of_field(offset, end)) {
        if (*s != 0) touched[static_cast<std::size_t>(*s)] = true;
        offset = end;
        continue;
      }
      bool in_use = true;
      const std::size_t field_start = offset;
      Change change = field_change(both, offset, end, in_use);
      // A range may span unchanged fields between two changed ones; from
      // its second field on, offset is where the field starts.
      if (in_use &&
          std::memcmp(before + field_start, after + field_start, end - field_start) != 0) {
        out.push_back(std::move(change));
      }
      offset = end;
    }
  }
  describe_student_rows(both.before, both.after, touched, known, out);
}

}  // namespace

void describe_record(const PartImages& images, std::span<const ByteRange> changed,
                     std::vector<Change>& out) {
  describe_fields({record_in(images.before), record_in(images.after)}, changed, nullptr, out);
}

void describe_class_change(const ClassRecord& before, const ClassRecord& after,
                           const StudentSources* known, std::vector<Change>& out) {
  const ByteRange whole{0, sizeof(ClassRecord)};
  describe_fields({before, after}, {&whole, 1}, known, out);
}

void describe_student_rows(const storage::ClassRecord& before, const storage::ClassRecord& after,
                           const StudentRows& candidates, const StudentSources* known,
                           std::vector<Change>& out) {
  const StudentRows changed = changed_rows(before, after, candidates);
  if (changed.none()) return;
  StudentSources sources;
  if (known != nullptr) {
    sources = *known;
  } else if (changed.count() > 1) {
    sources = moved_students(before, after, changed);
  } else {
    for (int s = 1; s <= storage::MAX_STUDENTS; ++s) sources.from[s] = static_cast<std::uint8_t>(s);
  }
  describe_students({before, after}, changed, sources, out);
}

}  // namespace undo
