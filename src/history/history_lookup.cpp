#include "history/history_lookup.h"

#include <algorithm>
#include <optional>
#include <set>

#include "history/history_index.h"
#include "history/history_line.h"
#include "history/history_reader.h"
#include "utilities/name_matching.h"

namespace history {

namespace {

// Lines after the index's end are read from the history itself, twice per
// lookup; when more than this lie there, the index is written anew first.
constexpr std::uint64_t TAIL_LIMIT = std::uint64_t{256} << 10;

bool has_name(const Subject& subject, const std::string& key) {
  return std::find(subject.names.begin(), subject.names.end(), key) != subject.names.end();
}

// The subjects the query asks for, as the trail stands at the history's end.
std::set<std::uint32_t> wanted(const StudentTrail& trail, const StudentQuery& query) {
  const std::string key = utilities::name_match_of_utf8(query.name).key;
  const std::vector<Subject>& subjects = trail.subjects();
  std::set<std::uint32_t> found;
  std::vector<std::string> names;
  if (query.row != 0) {
    const std::uint32_t in_row = trail.subject_in(query.class_number, query.row);
    if (in_row != 0) {
      found.insert(in_row);
      names = subjects[in_row].names;
    }
  }
  if (!key.empty()) names.push_back(key);
  for (std::uint32_t s = 1; s < subjects.size(); ++s) {
    const Subject& subject = subjects[s];
    if (query.class_number != 0 && subject.class_number != query.class_number) continue;
    // A row's student is also found on the lines of before rows were kept.
    if (query.row != 0 && !subject.by_name) continue;
    if (std::any_of(names.begin(), names.end(),
                    [&](const std::string& name) { return has_name(subject, name); })) {
      found.insert(s);
    }
  }
  return found;
}

// The offsets of the query's lines, from the index (nullptr: none) and the
// history after it; nullopt when the index proved damaged.
std::optional<std::vector<std::uint64_t>> offsets_of(storage::DataDirectory::ReadFile& history,
                                                     const HistoryIndex* index,
                                                     const StudentQuery& query) {
  const std::uint64_t start = index != nullptr ? index->covered() : 0;
  const auto trail_from_index = [&] {
    return index != nullptr ? StudentTrail(index->state(), index->subjects()) : StudentTrail();
  };
  // The history after the index is read twice: to know who the query's
  // students are at its end, then for their lines.
  const auto read_after_index = [&](StudentTrail& trail, const StudentTrail::Found& found) {
    read_lines(
        history, start, history.size(),
        [&](std::uint64_t offset, std::string_view line) { trail.take(offset, line, found); },
        true);
    trail.finish(found);
  };
  const StudentTrail::Found nothing = [](std::uint32_t, std::uint64_t, int) {};
  StudentTrail trail = trail_from_index();
  read_after_index(trail, nothing);
  const std::set<std::uint32_t> subjects = wanted(trail, query);

  std::vector<std::uint64_t> offsets;
  const StudentTrail::Found keep = [&](std::uint32_t s, std::uint64_t offset, int assignment) {
    if (subjects.contains(s) && (query.assignment == 0 || assignment == query.assignment)) {
      offsets.push_back(offset);
    }
  };
  if (index != nullptr) {
    for (const std::uint32_t s : subjects) {
      std::vector<IndexedLine> lines;
      if (!index->lines_of(s, lines)) return std::nullopt;
      for (const IndexedLine& line : lines) keep(s, line.offset, line.assignment);
    }
  }
  StudentTrail again = trail_from_index();
  read_after_index(again, keep);
  std::sort(offsets.begin(), offsets.end());
  offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
  return offsets;
}

}  // namespace

std::vector<std::string> find_student_lines(storage::DataDirectory& data,
                                            const StudentQuery& query) {
  const std::unique_ptr<storage::DataDirectory::ReadFile> history = data.open_read(HISTORY_FILE);
  if (history == nullptr) return {};
  std::optional<HistoryIndex> index = HistoryIndex::open(data, *history);
  const std::uint64_t indexed = index ? index->covered() : 0;
  if (history->size() - indexed > TAIL_LIMIT &&
      write_index(data, *history, index ? &*index : nullptr)) {
    index = HistoryIndex::open(data, *history);
  }
  std::optional<std::vector<std::uint64_t>> offsets =
      offsets_of(*history, index ? &*index : nullptr, query);
  if (!offsets) {
    // Damaged: written anew, or else the history is read without it.
    index =
        write_index(data, *history, nullptr) ? HistoryIndex::open(data, *history) : std::nullopt;
    if (index) offsets = offsets_of(*history, &*index, query);
    if (!offsets) offsets = offsets_of(*history, nullptr, query);
  }
  std::vector<std::string> lines;
  for (const std::uint64_t offset : *offsets) {
    if (std::optional<std::string> line = line_at(*history, offset)) {
      lines.push_back(std::move(*line));
    }
  }
  return lines;
}

}  // namespace history
