/*
 * Reads a bundle's tables into a RosterBundle and, when a class is asked for, picks it out with
 * its people. The order of the tables matters: organisations, sessions and courses come before
 * classes, and classes and users before enrollments, so that each reference meets a finished index
 * and each enrollment finds its class and user. Roles come last, because they are matched to the
 * people whom the enrollments put in the chosen class. Row faults do not stop the reading; they
 * gather in problems and make the result false.
 */
#include "exchange/roster_bundle.h"

#include <algorithm>
#include <unordered_map>

#include "platform/printable_text.h"

namespace exchange {

namespace {

constexpr std::string_view TO_BE_DELETED = "tobedeleted";

// std::hash promises equal results only within one run of the program, so these keys must not be
// stored.
std::uint64_t key_of(std::string_view text) {
  return std::hash<std::string_view>{}(text);
}

// Every user's names, packed: a district's users take a few megabytes.
class UserNames {
 public:
  // The three names go into one string, split by '\x1f', and the entry keeps where they start and
  // how long they are. "Ann", "Lee" and "alee" take 3 + 1 + 3 + 1 + 4 = 12 bytes. Offsets are 32
  // bits wide, which bounds the text of all users together at 4 GiB.
  void add(std::string_view id, std::string_view given, std::string_view family,
           std::string_view username, bool active) {
    const std::uint32_t at = static_cast<std::uint32_t>(text_.size());
    text_.append(given).push_back('\x1f');
    text_.append(family).push_back('\x1f');
    text_.append(username);
    entries_.push_back({key_of(id), at, static_cast<std::uint32_t>(text_.size() - at), active});
  }
  // Has to run after the last add and before the first find, which is a binary search by key.
  void seal() {
    std::sort(entries_.begin(), entries_.end(),
              [](const Entry& a, const Entry& b) { return a.key < b.key; });
  }
  // The user's record, when the bundle has one.
  bool find(std::string_view id, BundleUser& user, bool& active) const {
    const std::uint64_t key = key_of(id);
    const auto found = std::lower_bound(entries_.begin(), entries_.end(), key,
                                        [](const Entry& e, std::uint64_t k) { return e.key < k; });
    // An unknown id leaves user and active as they were. A known one fills the id and the names,
    // but not enrollment or role, which the caller sets.
    if (found == entries_.end() || found->key != key) return false;
    // For "Ann", "Lee", "alee" the separators are at 3 and 7, so family is the 3 characters from 4
    // and username starts at 8.
    const std::string_view packed = std::string_view(text_).substr(found->at, found->size);
    const std::size_t first = packed.find('\x1f');
    const std::size_t second = packed.find('\x1f', first + 1);
    user.id = id;
    user.given = packed.substr(0, first);
    user.family = packed.substr(first + 1, second - first - 1);
    user.username = packed.substr(second + 1);
    active = found->active;
    return true;
  }

 private:
  struct Entry {
    std::uint64_t key;
    std::uint32_t at;
    std::uint32_t size;
    bool active;
  };
  std::string text_;
  std::vector<Entry> entries_;
};

// What the steps of one read share: the manifest, the place for faults, and an id index for each
// table. It is filled by position, so the order of its members matters.
struct Reading {
  BundleFiles& files;
  Manifest manifest;
  Problems& problems;
  IdIndex orgs, sessions, courses, classes, users, roles, enrollments;

  // Null when the version has no such table or the manifest does not list it as bulk. Callers need
  // not tell the two apart.
  const FileTable* table(FileId id) const {
    const FileTable* t = table_of(manifest.version, id);
    return t != nullptr && manifest.holds(*t) ? t : nullptr;
  }
  // A table that is not there counts as read. Its index then stays not present, so that references
  // into it are not checked.
  bool read(const FileTable* t, IdIndex& ids, const std::function<void(const TableRow&)>& each) {
    return t == nullptr || read_table(files, *t, problems, ids, each);
  }
};

}  // namespace

bool read_roster_bundle(BundleFiles& files, const std::string* choose, RosterBundle& bundle,
                        Problems& problems) {
  Reading r{files, {}, problems, {}, {}, {}, {}, {}, {}, {}};
  if (!read_manifest(files, r.manifest, problems)) return false;
  bundle.version = r.manifest.version;
  // All three are looked at before giving up, so that each one missing is named. Past the return
  // below, the pointers to these tables are not null, and the code relies on that.
  for (const FileId needed : {FileId::classes, FileId::users, FileId::enrollments}) {
    const FileTable* t = table_of(r.manifest.version, needed);
    if (r.table(needed) == nullptr) {
      problems.add(std::string("the manifest lists no ") + t->file + " as bulk; korva reads " +
                   "the classes, users and enrollments of a bulk bundle");
    }
  }
  if (problems.any()) return false;

  const FileTable* orgs = r.table(FileId::orgs);
  std::vector<std::pair<std::string, int>> org_parents;
  r.read(orgs, r.orgs, [&](const TableRow& row) {
    bundle.org_names[std::string(row[0])] = row[column_of(*orgs, "name")];
    const std::string_view parent = row[column_of(*orgs, "parentSourcedId")];
    // A parent may stand on a later line, and the index can be searched only once read_table has
    // sealed it. The references are therefore kept with their lines and checked after the read.
    if (!parent.empty()) org_parents.emplace_back(parent, row.line);
  });
  for (const auto& [parent, line] : org_parents) {
    check_reference(r.orgs, "orgs.csv", parent, "orgs.csv", line, "parentSourcedId", problems);
  }

  const FileTable* sessions = r.table(FileId::academic_sessions);
  r.read(sessions, r.sessions, [&](const TableRow& row) {
    const auto field = [&](const char* name) {
      return std::string(row[column_of(*sessions, name)]);
    };
    bundle.sessions[std::string(row[0])] = {field("title"),           field("type"),
                                            field("startDate"),       field("endDate"),
                                            field("parentSourcedId"), field("schoolYear")};
  });
  // Also checked after the read, as a parent may come later in the file. Lines are not kept for
  // sessions, so the message names the session by its id.
  for (const auto& [id, session] : bundle.sessions) {
    if (!session.parent.empty() && !bundle.sessions.contains(session.parent)) {
      problems.add("academicSessions.csv: parentSourcedId " + platform::quoted(session.parent) +
                   " of " + platform::quoted(id) + " is not in academicSessions.csv");
    }
  }

  const FileTable* courses = r.table(FileId::courses);
  r.read(courses, r.courses, [&](const TableRow& row) {
    bundle.course_titles[std::string(row[0])] = row[column_of(*courses, "title")];
    check_reference(r.orgs, "orgs.csv", row[column_of(*courses, "orgSourcedId")], "courses.csv",
                    row.line, "orgSourcedId", problems);
    check_reference(r.sessions, "academicSessions.csv",
                    row[column_of(*courses, "schoolYearSourcedId")], "courses.csv", row.line,
                    "schoolYearSourcedId", problems);
  });

  const FileTable* classes = r.table(FileId::classes);
  std::unordered_map<std::uint64_t, int> class_index;
  r.read(classes, r.classes, [&](const TableRow& row) {
    const auto field = [&](const char* name) {
      return std::string(row[column_of(*classes, name)]);
    };
    // These references share one check. termSourcedIds may be a list, which check_reference splits
    // itself.
    for (const auto& [column, target, file] :
         {std::tuple{"courseSourcedId", &r.courses, "courses.csv"},
          std::tuple{"schoolSourcedId", &r.orgs, "orgs.csv"},
          std::tuple{"termSourcedIds", &r.sessions, "academicSessions.csv"}}) {
      check_reference(*target, file, row[column_of(*classes, column)], "classes.csv", row.line,
                      column, problems);
    }
    // Taken before the push_back, so the size is the index that the new class is about to get.
    class_index[key_of(row[0])] = static_cast<int>(bundle.classes.size());
    bundle.classes.push_back(
        {std::string(row[0]),
         {field("title"), field("classCode"), field("classType"), field("grades"),
          field("location"), field("subjects"), field("subjectCodes"), field("periods")},
         field("courseSourcedId"),
         field("schoolSourcedId"),
         field("termSourcedIds"),
         0,
         {}});
  });
  // A matching sourcedId wins over any classCode, and a classCode counts only when a single class
  // has it. With faults already found the search is skipped, since a class missing because of its
  // faulty row would be reported as unknown too. A failed choice does not end the reading, so the
  // later tables' faults are still named.
  if (choose != nullptr && !problems.any()) {
    std::vector<int> by_code;
    for (std::size_t i = 0; i < bundle.classes.size(); ++i) {
      if (bundle.classes[i].id == *choose) bundle.chosen = static_cast<int>(i);
      if (bundle.classes[i].fields.code == *choose) by_code.push_back(static_cast<int>(i));
    }
    if (bundle.chosen < 0 && by_code.size() == 1) bundle.chosen = by_code[0];
    if (bundle.chosen < 0) {
      problems.add(by_code.empty()
                       ? "classes.csv holds no class whose sourcedId or classCode is " +
                             platform::quoted(*choose)
                       : std::to_string(by_code.size()) +
                             " classes of classes.csv have the classCode " +
                             platform::quoted(*choose) + "; give the sourcedId instead");
    }
  }

  const FileTable* users = r.table(FileId::users);
  UserNames names;
  const bool v1_1 = r.manifest.version == Version::v1_1;
  r.read(users, r.users, [&](const TableRow& row) {
    // A user marked for deletion is stored as well, but not active; the enrollments below pass
    // over such users.
    names.add(row[0], row[column_of(*users, "givenName")], row[column_of(*users, "familyName")],
              row[column_of(*users, "username")], row[1] != TO_BE_DELETED);
    // The two versions name the user's organisation column differently, and column_of aborts on a
    // name the table lacks.
    const char* orgs_column = v1_1 ? "orgSourcedIds" : "primaryOrgSourcedId";
    check_reference(r.orgs, "orgs.csv", row[column_of(*users, orgs_column)], "users.csv", row.line,
                    orgs_column, problems);
  });
  names.seal();

  const FileTable* enrollments = r.table(FileId::enrollments);
  // Looked up once here instead of for every row. It needs a table that is not null, which the
  // check of the manifest above ensures.
  const std::size_t class_column = column_of(*enrollments, "classSourcedId");
  const std::size_t user_column = column_of(*enrollments, "userSourcedId");
  const std::size_t school_column = column_of(*enrollments, "schoolSourcedId");
  const std::size_t role_column = column_of(*enrollments, "role");
  // References are checked before the status, so a row marked for deletion can still have faults.
  // After that, a row whose class or user was not kept is dropped without another message.
  r.read(enrollments, r.enrollments, [&](const TableRow& row) {
    check_reference(r.classes, "classes.csv", row[class_column], "enrollments.csv", row.line,
                    "classSourcedId", problems);
    check_reference(r.users, "users.csv", row[user_column], "enrollments.csv", row.line,
                    "userSourcedId", problems);
    check_reference(r.orgs, "orgs.csv", row[school_column], "enrollments.csv", row.line,
                    "schoolSourcedId", problems);
    if (row[1] == TO_BE_DELETED) return;
    const auto found = class_index.find(key_of(row[class_column]));
    if (found == class_index.end()) return;
    BundleUser user;
    bool active = false;
    if (!names.find(row[user_column], user, active) || !active) return;
    const std::string_view role = row[role_column];
    // When no class is chosen, bundle.chosen is negative and equals no index.
    const bool chosen = found->second == bundle.chosen;
    user.enrollment = row[0];
    // Students are counted and teachers named for every class, but the people themselves are kept
    // for the chosen class alone. Other roles add nothing.
    if (role == "student") {
      ++bundle.classes[static_cast<std::size_t>(found->second)].active_students;
      if (chosen) bundle.students.push_back(user);
    } else if (role == "teacher") {
      bundle.classes[static_cast<std::size_t>(found->second)].teacher_names.push_back(
          user.family + ", " + user.given);
      if (chosen) bundle.teachers.push_back(user);
    }
  });

  // Read after the enrollments, so that the roles of the chosen class's
  // people are known: each one's role at the class's school, as its
  // enrollment has it, else its first.
  if (const FileTable* roles = r.table(FileId::roles)) {
    // The keys view the ids inside the two vectors and the values point at their elements, so
    // neither vector may grow or be reordered while this map is in use.
    std::unordered_map<std::string_view, BundleUser*> chosen_users;
    for (auto* people : {&bundle.students, &bundle.teachers}) {
      for (BundleUser& user : *people) chosen_users.emplace(user.id, &user);
    }
    // Without a chosen class the map is empty and the school is never compared, but the references
    // of each role are still checked.
    const std::string school =
        bundle.chosen >= 0 ? bundle.classes[static_cast<std::size_t>(bundle.chosen)].school : "";
    const std::size_t user_of = column_of(*roles, "userSourcedId");
    const std::size_t org_of = column_of(*roles, "orgSourcedId");
    const std::size_t role_of = column_of(*roles, "role");
    r.read(roles, r.roles, [&](const TableRow& row) {
      check_reference(r.users, "users.csv", row[user_of], "roles.csv", row.line, "userSourcedId",
                      problems);
      check_reference(r.orgs, "orgs.csv", row[org_of], "roles.csv", row.line, "orgSourcedId",
                      problems);
      const auto found = chosen_users.find(row[user_of]);
      if (found == chosen_users.end()) return;
      BundleUser& user = *found->second;
      // The address tells which list the person is in, and so which role to look for.
      const bool student =
          std::find_if(bundle.students.begin(), bundle.students.end(),
                       [&](const BundleUser& u) { return &u == &user; }) != bundle.students.end();
      const bool fits = row[org_of] == school && row[role_of] == (student ? "student" : "teacher");
      // The first role seen is a stand-by until one fits. With r1 at another school and r2 at this
      // one, role is r1 and then r2; the erase makes any later row leave it alone.
      if (user.role.empty() || fits) user.role = row[0];
      if (fits) chosen_users.erase(found);  // its role is found
    });
  }
  // On false the bundle may be partly filled, so use it only when this returns true.
  return !problems.any();
}

}  // namespace exchange
