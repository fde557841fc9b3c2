#include "exchange/bundle_export.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "averaging/average_computation.h"
#include "cli/csv_writer.h"
#include "cli/field_text.h"
#include "exchange/uuids.h"

namespace exchange {

namespace {

constexpr const char* ACTIVE = "active";

std::string iso_date(const platform::Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
  return text;
}

// An assignment's date ("09/21/26") as a day, when it is one.
std::optional<platform::Date> date_of(const char* date) {
  const auto two = [&](int at) -> int {
    const char a = date[at] == ' ' ? '0' : date[at];
    const char b = date[at + 1];
    if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
    return (a - '0') * 10 + (b - '0');
  };
  const int month = two(0);
  const int day = two(3);
  const int year = two(6);
  if (date[2] != '/' || date[5] != '/' || month < 1 || month > 12 || day < 1 || day > 31 ||
      year < 0) {
    return std::nullopt;
  }
  return platform::Date{day, month, 2000 + year};
}

std::string utf8(const char* slot, std::size_t size) {
  return cli::trimmed(cli::slot_utf8(slot, size));
}

// The school year (August to July) that holds a day.
struct SchoolYear {
  int first;  // 2026 for 2026-2027
  std::string title() const { return std::to_string(first) + "-" + std::to_string(first + 1); }
  std::string start() const { return std::to_string(first) + "-08-01"; }
  std::string end() const { return std::to_string(first + 1) + "-07-31"; }
};
SchoolYear school_year_of(const platform::Date& day) {
  return {day.month >= 8 ? day.year : day.year - 1};
}

}  // namespace

std::string score_text(long long hundredths) {
  const bool negative = hundredths < 0;
  const long long v = negative ? -hundredths : hundredths;
  std::string text = std::to_string(v / 100);
  const long long cents = v % 100;
  if (cents != 0) {
    char fraction[4];
    std::snprintf(fraction, sizeof fraction, "%02lld", cents);
    text += "." + std::string(fraction);
    if (text.back() == '0') text.pop_back();
  }
  return negative ? "-" + text : text;
}

BundleBuilder::BundleBuilder(Version version, std::string now)
    : version_(version), now_(std::move(now)) {}

void BundleBuilder::add(FileId file, const std::string& id, Fields fields) {
  if (!written_.insert({file, id}).second) return;
  const FileTable& table = *table_of(version_, file);
  fields["sourcedId"] = id;
  fields["status"] = ACTIVE;
  fields["dateLastModified"] = now_;
  std::vector<std::string> row;
  for (const Column& column : table.columns) row.push_back(fields[column.name]);
  rows_[file].push_back(std::move(row));
}

void BundleBuilder::add_class(const ClassExport& in, std::vector<std::string>& warnings) {
  const storage::ClassRecord& record = in.record;
  const std::string class_id = in.identities.class_id;
  const bool v1_1 = version_ == Version::v1_1;
  const int students = storage::number_of_students(record);
  const int assignments = storage::number_of_assignments(record);
  const ClassContext& c = in.context;

  // The school, course and teacher, as they came or as korva makes them.
  const std::string school = c.school_id.empty() ? derived_uuid("school:" + in.login) : c.school_id;
  add(FileId::orgs, school,
      {{"name", c.school_name.empty() ? "School of " + in.full_name : c.school_name},
       {"type", "school"}});
  std::vector<BundleUser> teachers = c.teachers;
  if (teachers.empty()) {
    const std::size_t blank = in.full_name.rfind(' ');
    const std::string given =
        blank == std::string::npos ? in.full_name : in.full_name.substr(0, blank);
    const std::string family =
        blank == std::string::npos ? in.full_name : in.full_name.substr(blank + 1);
    teachers.push_back({derived_uuid("teacher:" + in.login), given, family, in.login});
  }

  // The terms: those that came with the class, else one school year and a
  // term of the whole year; then a grading period per korva term.
  std::optional<platform::Date> first_day;
  for (int a = 1; a <= assignments && !first_day; ++a) first_day = date_of(record.headers[a].date);
  const SchoolYear year = school_year_of(first_day.value_or(in.today));
  std::string terms = c.terms;
  std::string term_start = year.start(), term_end = year.end(),
              school_year = std::to_string(year.first + 1);
  if (c.sessions.empty()) {
    const std::string year_id = derived_uuid("schoolYear:" + class_id);
    terms = derived_uuid("term:" + class_id);
    add(FileId::academic_sessions, year_id,
        {{"title", year.title()},
         {"type", "schoolYear"},
         {"startDate", year.start()},
         {"endDate", year.end()},
         {"schoolYear", school_year}});
    add(FileId::academic_sessions, terms,
        {{"title", in.class_name.empty() ? year.title() : in.class_name + " " + year.title()},
         {"type", "term"},
         {"startDate", year.start()},
         {"endDate", year.end()},
         {"parentSourcedId", year_id},
         {"schoolYear", school_year}});
  } else {
    for (const auto& [id, s] : c.sessions) {
      add(FileId::academic_sessions, id,
          {{"title", s.title},
           {"type", s.type},
           {"startDate", s.start},
           {"endDate", s.end},
           {"parentSourcedId", s.parent},
           {"schoolYear", s.year}});
    }
    term_start = c.sessions.front().second.start;
    term_end = c.sessions.front().second.end;
    school_year = c.sessions.front().second.year;
  }
  const std::string first_term = terms.substr(0, terms.find(','));

  // Korva's terms, each a grading period of the class's first term.
  std::vector<averaging::TermRange> ranges;
  for (int t = 1; t <= 9; ++t) {
    const averaging::TermRange range = averaging::term_range(record, t);
    if (!range.exists || !range.named) break;
    ranges.push_back(range);
  }
  const bool by_term = ranges.size() > 1;
  if (!by_term) ranges = {averaging::term_range(record, 0)};
  std::vector<std::string> periods;
  for (std::size_t t = 0; t < ranges.size(); ++t) {
    std::string start = term_start, end = term_end;
    for (int a = ranges[t].first; a <= ranges[t].last && a <= assignments; ++a) {
      if (const auto day = date_of(record.headers[a].date)) {
        if (start == term_start) start = iso_date(*day);
        end = iso_date(*day);
      }
    }
    if (end < start) end = start;
    const std::string id = derived_uuid("gradingPeriod:" + class_id + ":" + std::to_string(t + 1));
    periods.push_back(id);
    add(FileId::academic_sessions, id,
        {{"title", by_term ? "Term " + std::to_string(t + 1) : "All grades"},
         {"type", "gradingPeriod"},
         {"startDate", start},
         {"endDate", end},
         {"parentSourcedId", first_term},
         {"schoolYear", school_year}});
  }

  const std::string course = c.course_id.empty() ? derived_uuid("course:" + class_id) : c.course_id;
  add(FileId::courses, course,
      {{"title", c.course_title.empty() ? (in.class_name.empty() ? "Class" : in.class_name)
                                        : c.course_title},
       {"orgSourcedId", school}});
  add(FileId::classes, class_id,
      {{"title", in.class_name.empty() ? "Class" : in.class_name},
       {"courseSourcedId", course},
       {"classType", "scheduled"},
       {"schoolSourcedId", school},
       {"termSourcedIds", terms}});

  // The people and their enrollments.
  const auto add_user = [&](const BundleUser& user, const char* role) {
    add(FileId::users, user.id,
        {{"enabledUser", "true"},
         {"orgSourcedIds", school},
         {"role", role},
         {"username", user.username},
         {"givenName", user.given},
         {"familyName", user.family},
         {"primaryOrgSourcedId", school}});
    if (!v1_1) {
      add(FileId::roles, derived_uuid("role:" + user.id + ":" + school + ":" + role),
          {{"userSourcedId", user.id},
           {"roleType", "primary"},
           {"role", role},
           {"orgSourcedId", school}});
    }
    add(FileId::enrollments, derived_uuid("enrollment:" + class_id + ":" + user.id),
        {{"classSourcedId", class_id},
         {"schoolSourcedId", school},
         {"userSourcedId", user.id},
         {"role", role},
         {"primary", std::string(role) == "teacher" ? "true" : "false"}});
  };
  for (const BundleUser& teacher : teachers) add_user(teacher, "teacher");
  for (int s = 1; s <= students; ++s) {
    const std::string name = utf8(record.names[s], sizeof record.names[s]);
    const std::size_t comma = name.find(", ");
    const std::string family = comma == std::string::npos ? name : name.substr(0, comma);
    const std::string given = comma == std::string::npos ? name : name.substr(comma + 2);
    const std::string id = in.identities.students[s];
    add_user({id, given, family, id}, "student");
  }

  // The categories: the class's grading categories, or one for all.
  const averaging::GradingOptions& options = in.options;
  const auto category_id = [&](int k) {
    return derived_uuid("category:" + class_id + ":" + std::to_string(k));
  };
  const auto category_of = [&](int a) {
    return options.category_count == 0 ? 0 : options.category_of[a];
  };
  bool other_used = false;
  for (int a = 1; a <= assignments; ++a) other_used = other_used || category_of(a) == 0;
  if (options.category_count == 0 || other_used) {
    add(FileId::categories, category_id(0),
        {{"title", options.category_count == 0 ? "All" : "Other"},
         {"weight", options.category_count == 0 ? "100" : std::to_string(options.other_weight())}});
  }
  for (int k = 1; k <= options.category_count; ++k) {
    add(FileId::categories, category_id(k),
        {{"title", options.categories[k - 1].name},
         {"weight", std::to_string(options.categories[k - 1].weight)}});
  }

  // The assignments and their grades.
  for (int a = 1; a <= assignments; ++a) {
    const storage::AssignmentHeader& header = record.headers[a];
    const std::string item = in.identities.assignments[a];
    const std::optional<platform::Date> day = date_of(header.date);
    const std::string date = iso_date(day.value_or(in.today));
    std::size_t t = 0;
    while (by_term && t + 1 < ranges.size() && a > ranges[t].last) ++t;
    const std::int16_t points = averaging::possible_points(record, a);
    std::string title = utf8(header.title, sizeof header.title);
    if (title.empty()) title = "Assignment " + std::to_string(a);
    add(FileId::line_items, item,
        {{"title", title},
         {"assignDate", date},
         {"dueDate", date},
         {"classSourcedId", class_id},
         {"categorySourcedId", category_id(category_of(a))},
         {"gradingPeriodSourcedId", periods[t]},
         {"academicSessionSourcedId", periods[t]},
         {"resultValueMin", "0"},
         {"resultValueMax", std::to_string(points)},
         {"schoolSourcedId", school}});
    for (int s = 1; s <= students; ++s) {
      const char* cell = record.cells[a][s];
      if (averaging::is_blank_cell(cell)) continue;
      const std::string student = in.identities.students[s];
      Fields result = {{"lineItemSourcedId", item},
                       {"studentSourcedId", student},
                       {"scoreDate", date},
                       {"classSourcedId", class_id}};
      averaging::GradeScale percent = in.scale;
      percent.mode = averaging::MODE_PERCENTAGE;
      const std::int16_t value = averaging::value_of_cell(in.scale, cell, points);
      std::string typed = cli::trimmed(std::string(cell, strnlen(cell, 3)));
      if (!typed.empty() && typed[0] == '*') typed = cli::trimmed(typed.substr(1));
      const bool letter = !typed.empty() && averaging::is_letter(typed[0]);
      if (value == averaging::GRADE_EXCUSED) {
        result["scoreStatus"] = "exempt";
        if (v1_1) result["score"] = "0";
      } else if (value == averaging::GRADE_ERROR ||
                 (letter && averaging::value_of_cell(percent, cell, points) < 0) ||
                 (points == 0 && in.scale.mode == averaging::MODE_PERCENTAGE)) {
        warnings.push_back("class " + std::to_string(in.class_number) + ", " + title + ", " +
                           utf8(record.names[s], sizeof record.names[s]) + ": the grade " +
                           cli::slot_utf8(cell, 4) +
                           " is not sent (it is not a grade korva can value)");
        continue;
      } else if (letter || in.scale.mode == averaging::MODE_PERCENTAGE) {
        const std::int16_t percentage = averaging::value_of_cell(percent, cell, points);
        result["scoreStatus"] = "fully graded";
        result["score"] = score_text(static_cast<long long>(percentage) * points);
        if (letter && !v1_1) result["textScore"] = typed;
      } else {
        result["scoreStatus"] = "fully graded";
        result["score"] = std::to_string(value);
      }
      add(FileId::results, derived_uuid("result:" + item + ":" + student), result);
    }
  }
}

std::vector<BundleFile> BundleBuilder::files() const {
  std::vector<BundleFile> files;
  std::ostringstream manifest;
  cli::CsvWriter m(manifest);
  m.row({"propertyName", "value"});
  m.row({"manifest.version", "1.0"});
  m.row({"oneroster.version", version_text(version_)});
  std::map<std::string, const FileTable*> tables;
  for (const auto& [id, rows] : rows_) {
    const FileTable* table = table_of(version_, id);
    tables[std::string(table->property).substr(5)] = table;
  }
  for (const std::string& name : manifest_files(version_)) {
    m.row({"file." + name, tables.contains(name) ? "bulk" : "absent"});
  }
  m.row({"source.systemName", "Korva Gradebook"});
  m.row({"source.systemCode", "korva"});
  files.push_back({"manifest.csv", manifest.str()});
  for (const std::string& name : manifest_files(version_)) {
    const auto found = tables.find(name);
    if (found == tables.end()) continue;
    std::ostringstream text;
    cli::CsvWriter csv(text);
    std::vector<std::string> header;
    for (const Column& column : found->second->columns) header.push_back(column.name);
    csv.row(header);
    // In the order of their sourcedIds, so that the same classes always
    // give the same files; line items in the order of the assignments,
    // which an import keeps (it makes the terms).
    std::vector<std::vector<std::string>> rows = rows_.at(found->second->id);
    if (found->second->id != FileId::line_items) std::sort(rows.begin(), rows.end());
    for (const auto& row : rows) csv.row(row);
    files.push_back({found->second->file, text.str()});
  }
  return files;
}

}  // namespace exchange
