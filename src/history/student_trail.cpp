/*
 * Follows students through the history by keeping, for each class, which subject stands in which
 * row. A line that moves a student to another row joins an open group; another readable line first
 * ends that group and is then told of under its row's subject, or under its name when it has no
 * row. Ending a group applies its moves together and only then tells of its lines. Lines must come
 * in the file's order, and finish must follow the last one, or a group still open is not told of.
 */
#include "history/student_trail.h"

#include <algorithm>

#include "history/history_line.h"
#include "utilities/name_matching.h"

namespace history {

namespace {

constexpr std::string_view ARROW = " -> ";
constexpr std::string_view NAME_WHAT = "name";
constexpr std::string_view BLANK = "blank";

// "12" gives 12, "none" 0; nullopt for anything else.
std::optional<int> row_in(std::string_view text) {
  if (text == NO_ROW) return 0;
  // A leading zero is refused, so "0" and "07" are no rows; at most two digits also keep the sum
  // small.
  if (text.empty() || text.size() > 2 || text.front() == '0') return std::nullopt;
  int row = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    row = row * 10 + (c - '0');
  }
  // The result is used as an index into the rows of a class, so it must not pass the last one.
  if (row > storage::MAX_STUDENTS) return std::nullopt;
  return row;
}

// A value of a change as stored: between quotes when blanks begin or end it.
std::string_view unquoted(std::string_view value) {
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The old and new values of "old -> new"; a quoted old value may hold the arrow.
std::pair<std::string_view, std::string_view> values_of(std::string_view change) {
  std::size_t arrow = std::string_view::npos;
  if (change.starts_with('"')) {
    // Looks for a quote with the arrow right behind it: in `" A -> B" -> C` the arrow inside is
    // passed over, and the values are `" A -> B"` and `C`.
    const std::size_t close = change.find(std::string(1, '"') + std::string(ARROW), 1);
    if (close != std::string_view::npos) arrow = close + 1;
  }
  if (arrow == std::string_view::npos) arrow = change.find(ARROW);
  if (arrow == std::string_view::npos) return {change, {}};
  return {change.substr(0, arrow), change.substr(arrow + ARROW.size())};
}

std::string name_key(std::string_view name) {
  return utilities::name_match_of_utf8(name).key;
}

bool valid_class(int class_number) {
  return class_number >= 1 && class_number <= storage::MAX_CLASSES;
}

}  // namespace

bool Subject::has_name(std::string_view key) const {
  for (const std::string_view name : name_list()) {
    if (name == key) return true;
  }
  return false;
}

void Subject::add_name(std::string_view key) {
  if (key.empty() || has_name(key)) return;
  names.append(key).push_back('\n');
}

// The views point into names, so they must not be used after a key is added.
std::vector<std::string_view> Subject::name_list() const {
  std::vector<std::string_view> list;
  std::string_view rest = names;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    list.push_back(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return list;
}

// Entry 0 is a filler, so that subject 0 can mean none.
StudentTrail::StudentTrail() : subjects_(1) {}

StudentTrail::StudentTrail(const TrailState& state, std::vector<Subject> subjects)
    : state_(state), subjects_(std::move(subjects)) {
  if (subjects_.empty()) subjects_.resize(1);
  // Only subjects met by name go back into the map, under their first key: the one subject_by_name
  // made them with. The others are reached through the rows in the state.
  for (std::uint32_t s = 1; s < subjects_.size(); ++s) {
    const Subject& subject = subjects_[s];
    if (subject.by_name && !subject.names.empty()) {
      by_name_.emplace(
          std::make_pair(int{subject.class_number}, std::string(subject.name_list().front())), s);
    }
  }
}

// Adding may move the whole vector, so subjects are passed on by number; a reference to one does
// not outlast this call.
std::uint32_t StudentTrail::new_subject(int class_number, bool by_name) {
  Subject& subject = subjects_.emplace_back();
  subject.class_number = static_cast<std::uint8_t>(class_number);
  subject.by_name = by_name;
  return static_cast<std::uint32_t>(subjects_.size() - 1);
}

std::uint32_t StudentTrail::subject_by_name(int class_number, const std::string& key) {
  const auto [found, added] = by_name_.try_emplace(std::make_pair(class_number, key), 0);
  if (added) {
    found->second = new_subject(class_number, true);
    subjects_[found->second].add_name(key);
  }
  return found->second;
}

bool StudentTrail::conflicts(const Move& move) const {
  // 0 is not compared: several students may leave or come in within one group. With 3 to 5 in the
  // group, 5 to 3 still fits, but 3 to 7 does not.
  for (const Move& other : group_) {
    if ((move.from != 0 && move.from == other.from) || (move.to != 0 && move.to == other.to)) {
      return true;
    }
  }
  return false;
}

void StudentTrail::take(const LinePlace& place, std::string_view text, const Found& found) {
  const std::optional<EntryView> line = split_line(text);
  if (!line) return;
  const int class_number = class_of(line->class_field);
  const std::string_view cause = cause_of(line->what);
  // Compared without its cause, so that an undone or redone move or rename is handled as a move or
  // rename too.
  const std::string_view what = line->what.substr(cause.size());
  if (what == ROW_WHAT && valid_class(class_number)) {
    const auto [from_text, to_text] = values_of(line->change);
    const std::optional<int> from = row_in(from_text);
    const std::optional<int> to = row_in(to_text);
    // A move from no row to no row, or with a row that cannot be read, is handled below like any
    // other line.
    if (from && to && (*from != 0 || *to != 0)) {
      Move move{place, *from, *to,
                cause == UNDO_PREFIX || cause == REDO_PREFIX || cause == DISCARDED_PREFIX,
                name_key(line->who)};
      GroupKey key{class_number, std::string(line->when), std::string(cause)};
      // Two steps with the same time and cause are still told apart when the second uses a row
      // again that the first has left or filled.
      if (!group_.empty() && (!(key == group_key_) || conflicts(move))) end_group(found);
      group_key_ = std::move(key);
      group_.push_back(std::move(move));
      return;
    }
  }
  // The moves must take effect before a row is looked up: after 3 to 5, a line about row 5 belongs
  // to the student who came from 3.
  end_group(found);
  if (line->row != 0 && valid_class(class_number)) {
    std::uint32_t& subject = state_.rows[class_number][line->row];
    if (subject == 0) subject = new_subject(class_number, false);
    const std::uint32_t s = subject;
    subjects_[s].add_name(name_key(line->who));
    if (what == NAME_WHAT) {
      // Both names are added, so the student is found by the old one as well as the new.
      const auto [was, now] = values_of(line->change);
      for (const std::string_view value : {was, now}) {
        if (value != BLANK) subjects_[s].add_name(name_key(unquoted(value)));
      }
    }
    found(s, place, assignment_of(what));
    return;
  }
  if (line->who.empty()) return;
  const std::string key = name_key(line->who);
  if (key.empty()) return;
  // A class field that names no class counts as none.
  found(subject_by_name(valid_class(class_number) ? class_number : 0, key), place,
        assignment_of(what));
}

void StudentTrail::finish(const Found& found) {
  end_group(found);
}

// The state does not hold the open group's moves yet: whoever goes on from it later must read
// again from this offset.
std::optional<std::uint64_t> StudentTrail::open_group() const {
  if (group_.empty()) return std::nullopt;
  return group_.front().place.offset;
}

std::uint32_t StudentTrail::subject_in(int class_number, int row) const {
  if (!valid_class(class_number) || row < 1 || row > storage::MAX_STUDENTS) return 0;
  return state_.rows[class_number][row];
}

// The group's moves take effect at once: each student goes from its row to
// another, leaves, or comes into a row (back from the students who left,
// when an undo brings one back); a row left and not filled holds no one.
void StudentTrail::end_group(const Found& found) {
  if (group_.empty()) return;
  const int c = group_key_.class_number;
  std::uint32_t(&rows)[storage::MAX_STUDENTS + 1] = state_.rows[c];
  // A student no line has named so far gets a subject now, so that the move has someone to carry
  // along.
  for (const Move& move : group_) {
    if (move.from != 0 && rows[move.from] == 0) rows[move.from] = new_subject(c, false);
  }
  // The moves read from this copy: in a swap of 3 and 5, writing straight into the rows would lose
  // one of the two.
  std::uint32_t before[storage::MAX_STUDENTS + 1];
  std::copy(std::begin(rows), std::end(rows), std::begin(before));
  std::vector<std::uint32_t>& removed = state_.removed[c];
  for (const Move& move : group_) {
    if (move.from != 0 && move.to == 0) removed.push_back(before[move.from]);
  }
  // Those who left in this group are not the ones an undo in it brings back.
  std::size_t left_before = removed.size();
  for (const Move& move : group_) {
    if (move.from != 0 && move.to == 0) --left_before;
  }
  // Every row left is emptied before one is filled; clearing while filling could wipe out a
  // student just put there.
  for (const Move& move : group_) {
    if (move.from != 0) rows[move.from] = 0;
  }
  std::vector<std::uint32_t> subjects;
  for (const Move& move : group_) {
    std::uint32_t subject = move.from != 0 ? before[move.from] : 0;
    if (move.from == 0) {
      if (move.taken_back && left_before > 0) {
        --left_before;
        subject = removed[left_before];
        // What lies below this entry keeps its place, so left_before still counts the earlier
        // leavers for the next move.
        removed.erase(removed.begin() + static_cast<std::ptrdiff_t>(left_before));
      } else {
        subject = new_subject(c, false);
      }
    }
    if (move.to != 0) rows[move.to] = subject;
    // Kept in the group's order, so that entry i belongs to move i when the lines are told of
    // below.
    subjects.push_back(subject);
  }
  // The longest gone are dropped first; an undo takes from the other end.
  if (removed.size() > MAX_REMOVED) {
    removed.erase(removed.begin(), removed.end() - static_cast<std::ptrdiff_t>(MAX_REMOVED));
  }
  for (std::size_t i = 0; i < group_.size(); ++i) {
    subjects_[subjects[i]].add_name(group_[i].name_key);
    found(subjects[i], group_[i].place, 0);
  }
  // An empty group makes the next call return at once, so no move is applied twice.
  group_.clear();
}

}  // namespace history
