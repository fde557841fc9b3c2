// What the changed bytes of the class record are: a grade, a name, a header
// field, a class table entry.
#include <cstring>
#include <new>

#include "averaging/grade_values.h"
#include "storage/class_record.h"
#include "undo/field_text.h"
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

// The student's name after the step, or before it when the step blanked
// it; empty for a student without a name.
std::string name_of(const Images& images, int student) {
  for (const ClassRecord* record : {&images.after, &images.before}) {
    const std::string name = slot_text(record->names[student], sizeof record->names[0]);
    if (name != "blank") return name;
  }
  return "";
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

template <std::size_t Count, std::size_t N>
Change slot_change(const Images& images, char (ClassRecord::*slots)[Count][N], int index,
                   std::string who, std::string what, const std::string& label, Place place) {
  return make_change(std::move(who), std::move(what), slot_text((images.before.*slots)[index], N),
                     slot_text((images.after.*slots)[index], N), label, place);
}

Change header_change(const Images& images, int a, std::size_t offset) {
  const storage::AssignmentHeader& was = images.before.headers[a];
  const storage::AssignmentHeader& now = images.after.headers[a];
  const std::string number = number_label(a);
  if (offset < offsetof(storage::AssignmentHeader, title)) {
    return make_change("", number + " date", slot_text(was.date, sizeof was.date),
                       slot_text(now.date, sizeof now.date), number + " DATE",
                       Place{0, static_cast<std::uint8_t>(a), Region::date});
  }
  if (offset < offsetof(storage::AssignmentHeader, weight)) {
    return make_change("", number + " title", slot_text(was.title, sizeof was.title),
                       slot_text(now.title, sizeof now.title), number + " TITLE",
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
  return make_change("", number + " points", slot_text(was.points, sizeof was.points),
                     slot_text(now.points, sizeof now.points), number + " POINTS",
                     Place{0, static_cast<std::uint8_t>(a), Region::points});
}

// name: "class letter-to-percent"; label, its short form: "CLASS LETTER".
Change table_change(const Images& images,
                    const Le16 (ClassRecord::*table)[storage::EQUIVALENTS_COUNT], const char* name,
                    const char* label, int index) {
  std::string letter = averaging::letter_label_of_index(index);
  letter.erase(0, letter.find_first_not_of(' '));
  const std::string what = std::string(name) + " " + letter;
  return make_change("", what, tenths_text((images.before.*table)[index].get()),
                     tenths_text((images.after.*table)[index].get()),
                     std::string(label) + " " + letter);
}

std::string equivalents_choice(const Le16& flag) {
  return flag.get() == 1 ? "own" : "disk";
}

// The change of the field holding byte `offset`; `end` is set past the
// field. The slots of student 0 and header 0 hold no student or assignment
// (a sort parks a student there): in_use is cleared for them.
Change field_change(const Images& images, std::size_t offset, std::size_t& end, bool& in_use) {
  const auto span_of = [&](std::size_t start, std::size_t size) {
    const std::size_t index = (offset - start) / size;
    end = start + (index + 1) * size;
    return static_cast<int>(index);
  };
  const auto used = [&](int index) {
    in_use = index != 0;
    return index;
  };
  if (offset < offsetof(ClassRecord, names)) {
    const int s = used(
        span_of(offsetof(ClassRecord, student_numbers), sizeof images.after.student_numbers[0]));
    const std::string who = name_of(images, s);
    constexpr std::size_t size = sizeof images.after.student_numbers[0];
    return make_student_change(who, "number", slot_text(images.before.student_numbers[s], size),
                               slot_text(images.after.student_numbers[s], size), "NUMBER",
                               Place{static_cast<std::uint8_t>(s), 0, Region::number});
  }
  if (offset < offsetof(ClassRecord, headers)) {
    const int s = span_of(offsetof(ClassRecord, names), sizeof images.after.names[0]);
    if (s == 0) {
      return slot_change(images, &ClassRecord::names, 0, "", "class name", "CLASS NAME",
                         Place{0, 0, Region::class_name});
    }
    return slot_change(images, &ClassRecord::names, s, name_of(images, s), "name", "NAME",
                       Place{static_cast<std::uint8_t>(s), 0, Region::name});
  }
  if (offset < offsetof(ClassRecord, cells)) {
    const std::size_t header_size = sizeof(storage::AssignmentHeader);
    const int a = used(span_of(offsetof(ClassRecord, headers), header_size));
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
  if (offset < offsetof(ClassRecord, class_percent_to_letter)) {
    const int cell = span_of(offsetof(ClassRecord, cells), sizeof(storage::GradeCell));
    const int a = cell / (storage::MAX_STUDENTS + 1);
    const int s = cell % (storage::MAX_STUDENTS + 1);
    in_use = a != 0 && s != 0;
    const std::string who = name_of(images, s);
    return make_student_change(
        who, assignment_label(images, a),
        slot_text(images.before.cells[a][s], sizeof(storage::GradeCell)),
        slot_text(images.after.cells[a][s], sizeof(storage::GradeCell)), number_label(a),
        Place{static_cast<std::uint8_t>(s), static_cast<std::uint8_t>(a), Region::grade});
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
  if (offset >= offsetof(ClassRecord, secret_codes)) {
    const int s =
        used(span_of(offsetof(ClassRecord, secret_codes), sizeof images.after.secret_codes[0]));
    const std::string who = name_of(images, s);
    // Codes stand for the students on posted grades: the history keeps
    // that one changed, never the code itself.
    return make_student_change(who, "code", "hidden", "hidden", "CODE",
                               Place{static_cast<std::uint8_t>(s), 0, Region::name});
  }
  end = offset + 1;
  return make_change("", "reserved bytes", "", "", "RESERVED BYTES");
}

}  // namespace

void describe_record(const PartImages& images, std::span<const ByteRange> changed,
                     std::vector<Change>& out) {
  const Images both{record_in(images.before), record_in(images.after)};
  for (const ByteRange& range : changed) {
    std::size_t offset = range.offset;
    while (offset < range.offset + range.length) {
      std::size_t end = offset + 1;
      bool in_use = true;
      Change change = field_change(both, offset, end, in_use);
      // A range may span unchanged fields between two changed ones; from
      // its second field on, offset is where the field starts.
      if (in_use && std::memcmp(images.before + offset, images.after + offset, end - offset) != 0) {
        out.push_back(std::move(change));
      }
      offset = end;
    }
  }
}

}  // namespace undo
