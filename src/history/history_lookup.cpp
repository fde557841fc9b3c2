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

// Lines after the index's end are read from the history itself; when more
// than this lie there, the index is written anew first.
constexpr std::uint64_t TAIL_LIMIT = std::uint64_t{256} << 10;

// The subjects the query asks for, as the trail stands at the history's end.
std::set<std::uint32_t> wanted(const StudentTrail& trail, const StudentQuery& query) {
  const std::string key = utilities::name_match_of_utf8(query.name).key;
  const std::vector<Subject>& subjects = trail.subjects();
  std::set<std::uint32_t> found;
  std::vector<std::string_view> names;
  if (query.row != 0) {
    const std::uint32_t in_row = trail.subject_in(query.class_number, query.row);
    if (in_row != 0) {
      found.insert(in_row);
      names = subjects[in_row].name_list();
    }
  }
  if (!key.empty()) names.push_back(key);
  for (std::uint32_t s = 1; s < subjects.size(); ++s) {
    const Subject& subject = subjects[s];
    if (query.class_number != 0 && subject.class_number != query.class_number) continue;
    // A row's student is also found on the lines of before rows were kept.
    if (query.row != 0 && !subject.by_name) continue;
    if (std::any_of(names.begin(), names.end(),
                    [&](std::string_view name) { return subject.has_name(name); })) {
      found.insert(s);
    }
  }
  return found;
}

// The places of the query's lines, from the index (nullptr: none) and the
// history after it; nullopt when the index proved damaged.
std::optional<std::vector<LinePlace>> places_of(storage::DataDirectory::ReadFile& history,
                                                HistoryIndex* index, const StudentQuery& query) {
  const std::uint64_t start = index != nullptr ? index->covered() : 0;
  const auto read_after_index = [&](StudentTrail& trail, const StudentTrail::Found& found) {
    read_lines(
        history, start, history.size(),
        [&](const LinePlace& place, std::string_view line) { trail.take(place, line, found); },
        true);
    trail.finish(found);
  };
  // Who the query's students are is known at the history's end. A short
  // history after the index is read once, keeping where every student's
  // lines are; a long one (the index could not be written) twice, the
  // second time for the query's students only.
  struct Found {
    std::uint32_t subject;
    LinePlace place;
    int assignment;
  };
  std::vector<Found> after_index;
  const bool short_after_index = history.size() - start <= TAIL_LIMIT;
  StudentTrail trail =
      index != nullptr ? StudentTrail(index->state(), index->give_up_subjects()) : StudentTrail();
  std::optional<StudentTrail> from_index;
  if (!short_after_index) from_index = trail;
  read_after_index(trail, [&](std::uint32_t s, const LinePlace& place, int assignment) {
    if (short_after_index) after_index.push_back({s, place, assignment});
  });
  const std::set<std::uint32_t> subjects = wanted(trail, query);

  std::vector<LinePlace> places;
  const StudentTrail::Found keep = [&](std::uint32_t s, const LinePlace& place, int assignment) {
    if (subjects.contains(s) && (query.assignment == 0 || assignment == query.assignment)) {
      places.push_back(place);
    }
  };
  if (index != nullptr) {
    for (const std::uint32_t s : subjects) {
      std::vector<IndexedLine> lines;
      if (!index->lines_of(s, lines)) return std::nullopt;
      for (const IndexedLine& line : lines) keep(s, line.place, line.assignment);
    }
  }
  if (short_after_index) {
    for (const Found& found : after_index) keep(found.subject, found.place, found.assignment);
  } else {
    trail = std::move(*from_index);
    read_after_index(trail, keep);
  }
  const auto earlier = [](const LinePlace& a, const LinePlace& b) { return a.offset < b.offset; };
  std::sort(places.begin(), places.end(), earlier);
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

// The lines at the places; nullopt when there are no places (a damaged
// index) or a line is not where it was found.
std::optional<std::vector<std::string>> lines_at(
    storage::DataDirectory::ReadFile& history,
    const std::optional<std::vector<LinePlace>>& places) {
  if (!places) return std::nullopt;
  std::vector<std::string> lines;
  lines.reserve(places->size());
  for (const LinePlace& place : *places) {
    std::optional<std::string> line = line_at(history, place);
    if (!line) return std::nullopt;
    lines.push_back(std::move(*line));
  }
  return lines;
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
  // Lines that are not where the index says they are make it damaged too.
  std::optional<std::vector<std::string>> lines =
      lines_at(*history, places_of(*history, index ? &*index : nullptr, query));
  if (!lines) {
    // Damaged: written anew, or else the history is read without it.
    index =
        write_index(data, *history, nullptr) ? HistoryIndex::open(data, *history) : std::nullopt;
    if (index) lines = lines_at(*history, places_of(*history, &*index, query));
    if (!lines) lines = lines_at(*history, places_of(*history, nullptr, query));
  }
  return lines ? std::move(*lines) : std::vector<std::string>{};
}

}  // namespace history
