#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "history/history_reader.h"
#include "storage/class_record.h"
#include "storage/disk_files.h"

// The students of the history followed from line to line: a line about a
// student names the student's row at the time, and the lines of students
// changing rows (a sort, an insert, a delete, an undo of one) say who went
// where, so that every change of a student is found under that one student
// however often the student was renamed or moved. A line written before
// rows were kept is found by the student's name.
namespace history {

// A student so followed, or the old lines of one name of a class. Subjects
// are numbered from 1 in the order the history meets them.
struct Subject {
  std::uint8_t class_number = 0;
  bool by_name = false;  // the lines without a row of one name
  // The match keys of every name it had, each ended by a line end: one
  // text, which most subjects hold without memory of its own.
  std::string names;

  bool has_name(std::string_view key) const;
  // A key it did not have yet (an empty one is none).
  void add_name(std::string_view key);
  std::vector<std::string_view> name_list() const;
};

// What the trail knows after a line, to go on from there.
struct TrailState {
  // The subject in each row of each class; 0: none met yet.
  std::uint32_t rows[storage::MAX_CLASSES + 1][storage::MAX_STUDENTS + 1] = {};
  // Per class, the students who left it (deleted, or replaced by an import),
  // the last one last: an undo that brings one back takes it from here.
  std::vector<std::uint32_t> removed[storage::MAX_CLASSES + 1];
};
// The students kept as having left, per class.
inline constexpr std::size_t MAX_REMOVED = storage::MAX_STUDENTS;

class StudentTrail {
 public:
  // Told of each line about a student: its subject, where the line lies,
  // and the assignment of the grade it changed (0: no grade).
  using Found = std::function<void(std::uint32_t subject, const LinePlace& line, int assignment)>;

  StudentTrail();
  // Going on from a state, with the subjects met before it (index 0 unused).
  StudentTrail(const TrailState& state, std::vector<Subject> subjects);

  // The next line of the history. The lines of students changing rows are
  // told of once their group ends: at the next other line, or at finish.
  void take(const LinePlace& place, std::string_view line, const Found& found);
  void finish(const Found& found);
  // Where a group of lines of students changing rows that has not ended
  // begins, if one is open.
  std::optional<std::uint64_t> open_group() const;

  // The subject in a row now; 0 when no line was about it.
  std::uint32_t subject_in(int class_number, int row) const;
  const TrailState& state() const { return state_; }
  const std::vector<Subject>& subjects() const { return subjects_; }

 private:
  struct Move {
    LinePlace place;
    int from = 0;             // 0: the student comes from no row
    int to = 0;               // 0: the student leaves the class
    bool taken_back = false;  // undone, redone or discarded: a student may come back
    std::string name_key;
  };
  // What the lines of one group share.
  struct GroupKey {
    int class_number = 0;
    std::string when;
    std::string cause;
    bool operator==(const GroupKey&) const = default;
  };

  std::uint32_t new_subject(int class_number, bool by_name);
  std::uint32_t subject_by_name(int class_number, const std::string& key);
  // Whether the move cannot be in the open group: the group already moved
  // a student out of its row, or into it. (In one group each row is left
  // and filled at most once; a line of another time, class or cause is of
  // another step.)
  bool conflicts(const Move& move) const;
  void end_group(const Found& found);

  TrailState state_;
  std::vector<Subject> subjects_;
  std::map<std::pair<int, std::string>, std::uint32_t> by_name_;
  GroupKey group_key_;
  std::vector<Move> group_;
};

}  // namespace history
