/*
 * Turns class records into the CSV files of a OneRoster bundle in two stages. add_classes builds
 * each class into a Part of its own, on several threads; build writes its records through add,
 * which stores a sort key and the finished CSV line in one text buffer, and then sorts them by
 * key, line items excepted. files() comes afterwards and merges the parts, dropping records whose
 * key was already written, so a school or student shared by classes appears once. Ids that did not
 * come with a class are derived from fixed names, which lets equal records meet in the merge.
 */
#include "exchange/bundle_export.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <set>
#include <sstream>
#include <system_error>
#include <thread>

#include "averaging/average_computation.h"
#include "cli/csv_writer.h"
#include "cli/field_text.h"
#include "exchange/uuids.h"

namespace exchange {

namespace {

// Classes built at once; more gain little beside the compression after.
constexpr std::size_t MAX_THREADS = 8;

std::string iso_date(const platform::Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year % 10000, d.month % 100, d.day % 100);
  return text;
}

// An assignment's date ("09/21/26") as a day, when it is one.
std::optional<platform::Date> date_of(const char* date) {
  // Reads two digits, taking a blank first one as zero, so " 9/21/26" gives month 9. Anything else
  // gives -1, which the range checks below turn into no date. Positions 0 to 7 are read whatever
  // they hold, so the field must have eight characters.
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
// August starts a new school year: 2026-09-21 and 2027-03-01 both give first = 2026.
SchoolYear school_year_of(const platform::Date& day) {
  return {day.month >= 8 ? day.year : day.year - 1};
}

}  // namespace

// Writes hundredths as a decimal without trailing zeros: 9000 gives "90", 8550 gives "85.5", 8505
// gives "85.05" and -50 gives "-0.5". The sign is put on last, because -50 / 100 is 0 and would
// lose it.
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

// A file the version lacks keeps an empty column list. For 1.1 that is roles, so build must not
// add roles records there.
BundleBuilder::BundleBuilder(Version version) : version_(version) {
  for (std::size_t f = 0; f < FILE_KINDS; ++f) {
    if (const FileTable* table = table_of(version, static_cast<FileId>(f))) {
      for (const Column& column : table->columns) columns_[f].emplace_back(column.name);
    }
  }
}

// Compares the first eight bytes of the keys as one number and reads the full keys only when those
// are equal. add packs the bytes from the high end down, so the number orders as the text does.
bool BundleBuilder::precedes(const FileRecords& in_a, const Record& a, const FileRecords& in_b,
                             const Record& b) {
  if (a.key_start != b.key_start) return a.key_start < b.key_start;
  return in_a.key(a) < in_b.key(b);
}

// Appends the key and then the CSV line to the file's text, and remembers both by offset, since
// the text may move as it grows. The offsets are 32 bits wide, so one class's text for one file
// must stay below 4 GiB. Without a key, the record is sorted and merged by its id.
void BundleBuilder::add(Part& part, FileId file, std::string_view id,
                        std::initializer_list<Field> fields, std::string_view key) const {
  const std::size_t f = static_cast<std::size_t>(file);
  FileRecords& records = part.files[f];
  std::string& text = records.text;
  Record record{};
  record.key_at = static_cast<std::uint32_t>(text.size());
  text += key.empty() ? id : key;
  record.key_size = static_cast<std::uint32_t>(text.size() - record.key_at);
  // A key shorter than eight bytes is filled up with zeros: "AB" becomes 0x4142000000000000.
  for (std::size_t i = 0; i < 8; ++i) {
    const unsigned char byte = i < record.key_size ? text[record.key_at + i] : 0;
    record.key_start = record.key_start << 8 | byte;
  }
  record.line_at = static_cast<std::uint32_t>(text.size());
  cli::append_csv_field(text, id);
  // Column 0 is the id just written. A column no field names stays empty, as status and
  // dateLastModified do, and a field whose column the version lacks is passed over, so build can
  // give the fields of both versions in one list.
  for (std::size_t c = 1; c < columns_[f].size(); ++c) {
    text += ',';
    const std::string_view column = columns_[f][c];
    for (const Field& field : fields) {
      if (field.column.size() == column.size() && field.column[0] == column[0] &&
          field.column == column) {
        cli::append_csv_field(text, field.value);
        break;
      }
    }
  }
  text += cli::CsvWriter::LINE_END;
  record.line_size = static_cast<std::uint32_t>(text.size() - record.line_at);
  records.records.push_back(record);
}

// Changes nothing but its own part, so several threads can run it at once on different parts.
// Students and assignments count from 1, while ranges and periods count from 0.
void BundleBuilder::build(const ClassExport& in, Part& part) const {
  std::vector<std::string>& warnings = part.warnings;
  const storage::ClassRecord& record = in.record;
  const std::string class_id = in.identities.class_id;
  const bool v1_1 = version_ == Version::v1_1;
  const int students = storage::number_of_students(record);
  const int assignments = storage::number_of_assignments(record);
  const ClassContext& c = in.context;

  // The school, course and teacher, as they came or as korva makes them.
  const std::string school = c.school_id.empty() ? derived_uuid("school:" + in.login) : c.school_id;
  // The derived id depends on the login and not on the class, so classes of one login name the
  // same school and files() writes it once.
  add(part, FileId::orgs, school,
      {{"name", c.school_name.empty() ? "School of " + in.full_name : c.school_name},
       {"type", "school"}});
  std::vector<BundleUser> teachers = c.teachers;
  if (teachers.empty()) {
    const std::size_t blank = in.full_name.rfind(' ');
    const std::string given =
        blank == std::string::npos ? in.full_name : in.full_name.substr(0, blank);
    const std::string family =
        blank == std::string::npos ? in.full_name : in.full_name.substr(blank + 1);
    teachers.push_back({derived_uuid("teacher:" + in.login), given, family, in.login, {}, {}});
  }

  // The terms: those that came with the class, else one school year and a
  // term of the whole year; then a grading period per korva term.
  std::optional<platform::Date> first_day;
  // The first dated assignment by number decides the school year, not the earliest date; today
  // decides when none has one.
  for (int a = 1; a <= assignments && !first_day; ++a) first_day = date_of(record.headers[a].date);
  const SchoolYear year = school_year_of(first_day.value_or(in.today));
  std::string terms = c.terms;
  // The schoolYear column names the year in which the school year ends: 2027 for 2026-2027.
  std::string term_start = year.start(), term_end = year.end(),
              school_year = std::to_string(year.first + 1);
  if (c.sessions.empty()) {
    const std::string year_id = derived_uuid("schoolYear:" + class_id);
    terms = derived_uuid("term:" + class_id);
    add(part, FileId::academic_sessions, year_id,
        {{"title", year.title()},
         {"type", "schoolYear"},
         {"startDate", year.start()},
         {"endDate", year.end()},
         {"schoolYear", school_year}});
    add(part, FileId::academic_sessions, terms,
        {{"title", in.class_name.empty() ? year.title() : in.class_name + " " + year.title()},
         {"type", "term"},
         {"startDate", year.start()},
         {"endDate", year.end()},
         {"parentSourcedId", year_id},
         {"schoolYear", school_year}});
  } else {
    for (const auto& [id, s] : c.sessions) {
      add(part, FileId::academic_sessions, id,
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
  // terms may hold several ids separated by commas. Without a comma, find gives npos and substr
  // returns the whole text.
  const std::string first_term = terms.substr(0, terms.find(','));

  // Korva's terms, each a grading period of the class's first term.
  std::vector<averaging::TermRange> ranges;
  // The terms must follow each other from 1: the first that is missing or unnamed ends the list,
  // even if a later one exists.
  for (int t = 1; t <= 9; ++t) {
    const averaging::TermRange range = averaging::term_range(record, t);
    if (!range.exists || !range.named) break;
    ranges.push_back(range);
  }
  const bool by_term = ranges.size() > 1;
  // With one term or none, the range of term 0 takes its place, so ranges has at least one entry
  // and periods[0] exists for the line items.
  if (!by_term) ranges = {averaging::term_range(record, 0)};
  std::vector<std::string> periods;
  for (std::size_t t = 0; t < ranges.size(); ++t) {
    // From the earliest to the latest date of its assignments, whatever
    // their order; the whole term when none has a date.
    std::string start, end;
    for (int a = ranges[t].first; a <= ranges[t].last && a <= assignments; ++a) {
      if (const auto day = date_of(record.headers[a].date)) {
        const std::string iso = iso_date(*day);
        if (start.empty() || iso < start) start = iso;
        if (end.empty() || iso > end) end = iso;
      }
    }
    if (start.empty()) {
      start = term_start;
      end = term_end;
    }
    const std::string id = derived_uuid("gradingPeriod:" + class_id + ":" + std::to_string(t + 1));
    periods.push_back(id);
    add(part, FileId::academic_sessions, id,
        {{"title", by_term ? "Term " + std::to_string(t + 1) : "All grades"},
         {"type", "gradingPeriod"},
         {"startDate", start},
         {"endDate", end},
         {"parentSourcedId", first_term},
         {"schoolYear", school_year}});
  }

  const std::string course = c.course_id.empty() ? derived_uuid("course:" + class_id) : c.course_id;
  add(part, FileId::courses, course,
      {{"title", c.course_title.empty() ? (in.class_name.empty() ? "Class" : in.class_name)
                                        : c.course_title},
       {"orgSourcedId", school}});
  // A class from a bundle goes back as it came; one korva made, by its name.
  const ClassFields own = c.fields.value_or(ClassFields{
      in.class_name.empty() ? "Class" : in.class_name, {}, "scheduled", {}, {}, {}, {}, {}});
  add(part, FileId::classes, class_id,
      {{"title", own.title},
       {"grades", own.grades},
       {"courseSourcedId", course},
       {"classCode", own.code},
       {"classType", own.type},
       {"location", own.location},
       {"schoolSourcedId", school},
       {"termSourcedIds", terms},
       {"subjects", own.subjects},
       {"subjectCodes", own.subject_codes},
       {"periods", own.periods}});

  // The people and their enrollments.
  const auto add_user = [&](const BundleUser& user, const char* role) {
    add(part, FileId::users, user.id,
        {{"enabledUser", "true"},
         {"orgSourcedIds", school},
         {"role", role},
         {"username", user.username},
         {"givenName", user.given},
         {"familyName", user.family},
         {"primaryOrgSourcedId", school}});
    if (!v1_1) {
      // The derived id holds user, school and role but no class, so a student in two classes of a
      // school gets one roles record after the merge. The enrollment id below does hold the class,
      // so there the student keeps one per class.
      add(part, FileId::roles,
          user.role.empty() ? derived_uuid("role:" + user.id + ":" + school + ":" + role)
                            : user.role,
          {{"userSourcedId", user.id},
           {"roleType", "primary"},
           {"role", role},
           {"orgSourcedId", school}});
    }
    add(part, FileId::enrollments,
        user.enrollment.empty() ? derived_uuid("enrollment:" + class_id + ":" + user.id)
                                : user.enrollment,
        {{"classSourcedId", class_id},
         {"schoolSourcedId", school},
         {"userSourcedId", user.id},
         {"role", role},
         {"primary", std::string(role) == "teacher" ? "true" : "false"}});
  };
  for (const BundleUser& teacher : teachers) add_user(teacher, "teacher");
  // A student from the bundle goes back as it came, with its own names
  // and username (not those the class file's 20 characters could hold);
  // one korva made, by its name in the class.
  for (int s = 1; s <= students; ++s) {
    const std::string id = in.identities.students[s];
    const auto came = std::find_if(c.students.begin(), c.students.end(),
                                   [&](const BundleUser& student) { return student.id == id; });
    if (came != c.students.end()) {
      add_user(*came, "student");
      continue;
    }
    const std::string name = utf8(record.names[s], sizeof record.names[s]);
    // "Ruiz, Ana" gives the family name "Ruiz" and the given name "Ana"; the 2 skips the comma and
    // the blank. A name without ", " serves as both.
    const std::size_t comma = name.find(", ");
    const std::string family = comma == std::string::npos ? name : name.substr(0, comma);
    const std::string given = comma == std::string::npos ? name : name.substr(comma + 2);
    add_user({id, given, family, id, {}, {}}, "student");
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
  // Category 0 takes the assignments that have no category of their own. It is written only if a
  // line item will point to it: as "All" when the class has no categories, else as "Other".
  for (int a = 1; a <= assignments; ++a) other_used = other_used || category_of(a) == 0;
  if (options.category_count == 0 || other_used) {
    add(part, FileId::categories, category_id(0),
        {{"title", options.category_count == 0 ? "All" : "Other"},
         {"weight", options.category_count == 0 ? "100" : std::to_string(options.other_weight())}});
  }
  for (int k = 1; k <= options.category_count; ++k) {
    add(part, FileId::categories, category_id(k),
        {{"title", options.categories[k - 1].name},
         {"weight", std::to_string(options.categories[k - 1].weight)}});
  }

  // The assignments and their grades: room for a result a cell.
  std::string& results = part.files[static_cast<std::size_t>(FileId::results)].text;
  // Reserves 240 bytes per cell: 40 assignments and 30 students make 288000. A buffer that is too
  // small grows to at least twice its capacity.
  const std::size_t room = results.size() + static_cast<std::size_t>(assignments * students) * 240;
  if (results.capacity() < room) results.reserve(std::max(room, 2 * results.capacity()));
  for (int a = 1; a <= assignments; ++a) {
    const storage::AssignmentHeader& header = record.headers[a];
    const std::string item = in.identities.assignments[a];
    const std::optional<platform::Date> day = date_of(header.date);
    const std::string date = iso_date(day.value_or(in.today));
    // Moves on to the first term that ends at or after the assignment: with terms ending at 4 and
    // 9, assignment 6 gives t = 1. An assignment beyond the last term stays in the last one.
    std::size_t t = 0;
    while (by_term && t + 1 < ranges.size() && a > ranges[t].last) ++t;
    const std::int16_t points = averaging::possible_points(record, a);
    std::string title = utf8(header.title, sizeof header.title);
    if (title.empty()) title = "Assignment " + std::to_string(a);
    add(part, FileId::line_items, item,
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
    const std::string result_of = "result:" + item + ":";
    for (int s = 1; s <= students; ++s) {
      const char* cell = record.cells[a][s];
      if (averaging::is_blank_cell(cell)) continue;
      const std::string_view student = in.identities.students[s];
      averaging::GradeScale percent = in.scale;
      percent.mode = averaging::MODE_PERCENTAGE;
      const std::int16_t value = averaging::value_of_cell(in.scale, cell, points);
      std::string typed = cli::trimmed(std::string(cell, strnlen(cell, 3)));
      if (!typed.empty() && typed[0] == '*') typed = cli::trimmed(typed.substr(1));
      const bool letter = !typed.empty() && averaging::is_letter(typed[0]);
      std::string_view status = "fully graded";
      std::string score;
      // Excused is tested first, since an excused cell is sent as exempt and must not reach the
      // refusals below. Version 1.1 requires a score, so it gets "0"; 1.2 leaves it empty.
      if (value == averaging::GRADE_EXCUSED) {
        status = "exempt";
        if (v1_1) score = "0";
      } else if (value == averaging::GRADE_ERROR ||
                 (letter && averaging::value_of_cell(percent, cell, points) < 0) ||
                 (points == 0 && in.scale.mode == averaging::MODE_PERCENTAGE)) {
        warnings.push_back("class " + std::to_string(in.class_number) + ", " + title + ", " +
                           utf8(record.names[s], sizeof record.names[s]) + ": the grade " +
                           cli::slot_utf8(cell, 4) +
                           " is not sent (it is not a grade korva can value)");
        continue;
      } else if (letter || in.scale.mode == averaging::MODE_PERCENTAGE) {
        // A percentage times the points is the score in hundredths: 85 percent of 50 points is
        // 4250, written as "42.5".
        const std::int16_t percentage = averaging::value_of_cell(percent, cell, points);
        score = score_text(static_cast<long long>(percentage) * points);
      } else {
        score = std::to_string(value);
      }
      // In the order of the line items and then of the students.
      std::string key = item;
      // The separator sorts below digits and letters, so the results of "a1" all come before those
      // of "a10" and the two do not mix.
      key += '\x01';
      key += student;
      add(part, FileId::results, derived_uuid(result_of + std::string(student)),
          {{"lineItemSourcedId", item},
           {"studentSourcedId", student},
           {"scoreStatus", status},
           {"score", score},
           {"scoreDate", date},
           {"textScore", letter && !v1_1 ? std::string_view(typed) : std::string_view()}},
          key);
    }
  }
  // Each file in the order of its keys (the sourcedIds, or for results
  // their line item's and student's), so that the same classes always give
  // the same files; line items in the order of the assignments, which an
  // import keeps (it makes the terms).
  for (std::size_t f = 0; f < FILE_KINDS; ++f) {
    if (static_cast<FileId>(f) == FileId::line_items) continue;
    FileRecords& records = part.files[f];
    // Just the Record entries move; the text stays where it is. The merge in files() needs each
    // part sorted like this. Stable sorting keeps the first added in front among equal keys, and
    // that is the one written.
    std::stable_sort(
        records.records.begin(), records.records.end(),
        [&](const Record& a, const Record& b) { return precedes(records, a, records, b); });
  }
}

// Can be called again: earlier parts stay, and the new ones follow in the order of `classes`. Each
// class has a fixed place, so the outcome does not depend on which thread finishes first.
void BundleBuilder::add_classes(const std::vector<ClassExport>& classes,
                                std::vector<std::string>& warnings) {
  const std::size_t first = parts_.size();
  // The parts are made before a thread starts, since growing the vector later would move parts
  // being written.
  parts_.resize(first + classes.size());
  // Each thread takes the next class not yet taken.
  std::atomic<std::size_t> next = 0;
  const auto work = [&] {
    for (std::size_t i; (i = next++) < classes.size();) build(classes[i], parts_[first + i]);
  };
  // hardware_concurrency may return 0 when it does not know, so at least 1 is taken. The count
  // includes the calling thread, which is why the helpers start at 1.
  const std::size_t threads = std::min<std::size_t>(
      {classes.size(), std::max(1u, std::thread::hardware_concurrency()), MAX_THREADS});
  std::vector<std::thread> helpers;
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      helpers.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no more threads to be had: the others take the rest
    }
  }
  work();
  // The warnings may be read only after the helpers are done. The loop below begins at `first`, so
  // those of earlier calls are not repeated.
  for (std::thread& helper : helpers) helper.join();
  for (std::size_t i = first; i < parts_.size(); ++i) {
    warnings.insert(warnings.end(), parts_[i].warnings.begin(), parts_[i].warnings.end());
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
  for (std::size_t f = 0; f < FILE_KINDS; ++f) {
    const bool any = std::any_of(parts_.begin(), parts_.end(),
                                 [&](const Part& part) { return !part.files[f].records.empty(); });
    if (!any) continue;
    const FileTable* table = table_of(version_, static_cast<FileId>(f));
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
    const FileTable& table = *found->second;
    const std::size_t f = static_cast<std::size_t>(table.id);
    std::ostringstream head;
    cli::CsvWriter(head).row(std::vector<std::string>(columns_[f].begin(), columns_[f].end()));
    std::string text = head.str();
    std::size_t size = text.size();
    for (const Part& part : parts_) size += part.files[f].text.size();
    text.reserve(size);
    // The classes' records merged in the order of their keys; a record
    // added twice (a student of two classes) is written once, as the
    // first class has it. Line items class after class.
    if (table.id == FileId::line_items) {
      std::set<std::string_view> written;
      for (const Part& part : parts_) {
        const FileRecords& records = part.files[f];
        for (const Record& record : records.records) {
          if (written.insert(records.key(record)).second) {
            text.append(records.text, record.line_at, record.line_size);
          }
        }
      }
    } else {
      // The next record of each class, the earliest on top (the first
      // class's among equal keys).
      struct Next {
        const FileRecords* records;
        std::size_t part;
        std::size_t at;
        const Record& record() const { return records->records[at]; }
      };
      // The standard heap puts the greatest element on top, so the comparison is turned round to
      // get the earliest key there. Among equal keys the lower part number wins, which makes the
      // first class's record the one that is written.
      const auto later = [](const Next& a, const Next& b) {
        if (precedes(*b.records, b.record(), *a.records, a.record())) return true;
        return !precedes(*a.records, a.record(), *b.records, b.record()) && a.part > b.part;
      };
      std::vector<Next> heap;
      for (std::size_t p = 0; p < parts_.size(); ++p) {
        if (!parts_[p].files[f].records.empty()) heap.push_back({&parts_[p].files[f], p, 0});
      }
      std::make_heap(heap.begin(), heap.end(), later);
      std::string_view last;
      bool first = true;
      while (!heap.empty()) {
        std::pop_heap(heap.begin(), heap.end(), later);
        // pop_heap moves the earliest entry to the back but leaves it in the vector, so
        // heap.front() is then the earliest of the other classes. The reference holds until
        // pop_back or push_heap, and both are followed by a break.
        Next& next = heap.back();
        // A class's records run on while they come before every other
        // class's next one (a line item's results, one after the other).
        while (true) {
          const Record& record = next.record();
          const std::string_view key = next.records->key(record);
          // Equal keys come out one after another, so comparing with the last one is enough. With
          // keys A, C in class 1 and B, C in class 2, the output is A, B and the C of class 1; the
          // second C is dropped.
          if (first || key != last) {
            text.append(next.records->text, record.line_at, record.line_size);
          }
          first = false;
          last = key;
          if (++next.at == next.records->records.size()) {
            heap.pop_back();
            break;
          }
          // With one entry left, front() is `next` itself, so there is nothing to compare and the
          // class runs to its end.
          if (heap.size() > 1 && later(next, heap.front())) {
            std::push_heap(heap.begin(), heap.end(), later);
            break;
          }
        }
      }
    }
    files.push_back({table.file, std::move(text)});
  }
  return files;
}

}  // namespace exchange
