/*
 * Turns a class's surrounding school records into tab-separated lines and back, and gathers them
 * from a bundle in the first place. context_from copies the chosen class's records out of a
 * RosterBundle, context_lines writes them one a line, and context_of reads such lines again. The
 * first word of a line names its kind, and the writer and the reader must agree on that word and
 * on the order of the fields after it.
 */
#include "exchange/class_context.h"

#include <set>

namespace exchange {

namespace {

// Keeps empty fields, so the later ones stay in their places; an empty line gives one empty field.
// At the last field tab is npos, and substr cuts the huge length down to the end of the line.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string::npos) return fields;
    start = tab + 1;
  }
}

// Tabs and line ends never reach a line of the file.
std::string clean(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there,
    // and so turned into spaces.
    if (static_cast<unsigned char>(c) < 0x20) c = ' ';
  }
  return out;
}

// The tab is put in only when line already has text, so the first field must not be empty. The
// callers pass the record's word there.
std::string joined(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& field : fields) line += (line.empty() ? "" : "\t") + clean(field);
  return line;
}

}  // namespace

// Parts without an id or a value get no line. Sessions are written in their stored order, which
// keeps the class's terms ahead of their parents.
std::vector<std::string> context_lines(const ClassContext& c) {
  std::vector<std::string> lines;
  if (!c.school_id.empty()) lines.push_back(joined({"school", c.school_id, c.school_name}));
  if (!c.course_id.empty()) lines.push_back(joined({"course", c.course_id, c.course_title}));
  if (!c.terms.empty()) lines.push_back(joined({"terms", c.terms}));
  for (const auto& [id, s] : c.sessions) {
    lines.push_back(joined({"session", id, s.title, s.type, s.start, s.end, s.parent, s.year}));
  }
  if (const auto& f = c.fields) {
    lines.push_back(joined({"class", f->title, f->code, f->type, f->grades, f->location,
                            f->subjects, f->subject_codes, f->periods}));
  }
  for (const BundleUser& t : c.teachers) {
    lines.push_back(joined({"teacher", t.id, t.given, t.family, t.username, t.enrollment, t.role}));
  }
  for (const BundleUser& s : c.students) {
    lines.push_back(joined({"student", s.id, s.given, s.family, s.username, s.enrollment, s.role}));
  }
  return lines;
}

ClassContext context_of(const std::vector<std::string>& lines) {
  ClassContext c;
  for (const std::string& line : lines) {
    std::vector<std::string> f = split_tabs(line);
    // The class line is the widest, its word and eight fields. Shorter lines are filled up with
    // empty fields, so that every index below exists.
    f.resize(9);
    // The lines may come in any order, and one with an unknown first word is passed over. A
    // repeated school, course, terms or class line replaces the earlier one, while sessions and
    // people add up.
    if (f[0] == "school") {
      c.school_id = f[1];
      c.school_name = f[2];
    } else if (f[0] == "course") {
      c.course_id = f[1];
      c.course_title = f[2];
    } else if (f[0] == "terms") {
      c.terms = f[1];
    } else if (f[0] == "session" && !f[1].empty()) {
      c.sessions.push_back({f[1], {f[2], f[3], f[4], f[5], f[6], f[7]}});
    } else if (f[0] == "class") {
      c.fields = ClassFields{f[1], f[2], f[3], f[4], f[5], f[6], f[7], f[8]};
    } else if (f[0] == "teacher" && !f[1].empty()) {
      c.teachers.push_back({f[1], f[2], f[3], f[4], f[5], f[6]});
    } else if (f[0] == "student" && !f[1].empty()) {
      c.students.push_back({f[1], f[2], f[3], f[4], f[5], f[6]});
    }
  }
  return c;
}

// bundle.chosen must be the index of a class, as it is used here without a check. A school or
// course the bundle does not describe keeps its id and has an empty name.
ClassContext context_from(const RosterBundle& bundle) {
  ClassContext c;
  const BundleClass& cls = bundle.classes[static_cast<std::size_t>(bundle.chosen)];
  c.school_id = cls.school;
  if (const auto found = bundle.org_names.find(cls.school); found != bundle.org_names.end()) {
    c.school_name = found->second;
  }
  c.course_id = cls.course;
  if (const auto found = bundle.course_titles.find(cls.course);
      found != bundle.course_titles.end()) {
    c.course_title = found->second;
  }
  c.terms = cls.terms;
  std::set<std::string> taken;
  std::vector<std::string> wanted;
  std::size_t start = 0;
  while (start <= cls.terms.size()) {
    std::size_t end = cls.terms.find(',', start);
    if (end == std::string::npos) end = cls.terms.size();
    wanted.push_back(cls.terms.substr(start, end - start));
    start = end + 1;
  }
  // wanted grows while it is walked, hence the index and the copy of the id: push_back may move
  // the strings. Parents go to the end, so terms come first. With terms "t1,t2" under one parent
  // y, wanted becomes t1, t2, y, y and the sessions t1, t2, y; taken drops the repeat and also
  // ends a circle of parents.
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    std::string id = wanted[i];
    while (!id.empty() && id.front() == ' ') id.erase(0, 1);
    while (!id.empty() && id.back() == ' ') id.pop_back();
    const auto found = bundle.sessions.find(id);
    if (found == bundle.sessions.end() || !taken.insert(id).second) continue;
    c.sessions.push_back(*found);
    if (!found->second.parent.empty()) wanted.push_back(found->second.parent);
  }
  c.fields = cls.fields;
  c.teachers = bundle.teachers;
  c.students = bundle.students;
  return c;
}

}  // namespace exchange
