/*
 * Builds the per-version tables of CSV files and columns, and the lists of names a manifest must
 * mention. The 1.1 tables are written out in full; the 1.2 tables start as a copy of them and are
 * then edited, so a change to a 1.1 table reaches 1.2 unless an edit replaces it. table_of and
 * manifest_files build their data on the first call and hand out pointers and references that stay
 * valid for the rest of the run.
 */
#include "exchange/binding_tables.h"

#include <cstdlib>
#include <string_view>

namespace exchange {

namespace {

using K = FieldKind;

// These constants are built in the order they are written, so a value list must stand above any
// column that copies it, as STATUS does above STATUS_COLUMN. Column entries are filled by
// position: name, required, kind, values, extensible.
const std::vector<const char*> STATUS = {"active", "tobedeleted"};
const Column SOURCED_ID = {"sourcedId", true};
const Column STATUS_COLUMN = {"status", false, K::text, STATUS};
const Column DATE_LAST_MODIFIED = {"dateLastModified", false, K::date_time};

// Every table begins with the same three columns.
std::vector<Column> with_head(std::vector<Column> columns) {
  // The three go in front in this order, so sourcedId is column 0 of each table built here; the
  // exporter writes the record's id there without looking at the name.
  columns.insert(columns.begin(), {SOURCED_ID, STATUS_COLUMN, DATE_LAST_MODIFIED});
  return columns;
}

const std::vector<const char*> ORG_TYPES_1_1 = {"district", "school", "local", "state", "national"};
const std::vector<const char*> ORG_TYPES_1_2 = {"department", "school", "district",
                                                "local",      "state",  "national"};
const std::vector<const char*> SESSION_TYPES = {"gradingPeriod", "semester", "schoolYear", "term"};
const std::vector<const char*> CLASS_TYPES = {"homeroom", "scheduled"};
// Used for the role column of users, which exists in the 1.1 tables alone; the 1.2 counterpart is
// ROLES_1_2 on the roles table.
const std::vector<const char*> USER_ROLES_1_1 = {
    "administrator", "aide", "guardian", "parent", "proctor", "relative", "student", "teacher"};
const std::vector<const char*> ROLES_1_2 = {"aide",
                                            "counselor",
                                            "districtAdministrator",
                                            "guardian",
                                            "parent",
                                            "principal",
                                            "proctor",
                                            "relative",
                                            "siteAdministrator",
                                            "student",
                                            "systemAdministrator",
                                            "teacher"};
const std::vector<const char*> ROLE_TYPES = {"primary", "secondary"};
// Shared by both versions: the 1.2 tables keep this list and just mark the column extensible.
const std::vector<const char*> ENROLLMENT_ROLES = {"administrator", "proctor", "student",
                                                   "teacher"};
const std::vector<const char*> SCORE_STATUS = {"exempt", "fully graded", "not submitted",
                                               "partially graded", "submitted"};
const std::vector<const char*> TRUE_FALSE = {"true", "false"};

// The order of the columns is the order of the exported CSV. The order of the tables matters to
// tables_1_2, which inserts roles by position: orgs is 0, users is 4 and enrollments is 5.
std::vector<FileTable> tables_1_1() {
  return {
      {FileId::orgs, "orgs.csv", "file.orgs",
       with_head({{"name", true},
                  {"type", true, K::text, ORG_TYPES_1_1},
                  {"identifier", false},
                  {"parentSourcedId", false}})},
      {FileId::academic_sessions, "academicSessions.csv", "file.academicSessions",
       with_head({{"title", true},
                  {"type", true, K::text, SESSION_TYPES},
                  {"startDate", true, K::date},
                  {"endDate", true, K::date},
                  {"parentSourcedId", false},
                  {"schoolYear", true, K::year}})},
      {FileId::courses, "courses.csv", "file.courses",
       with_head({{"schoolYearSourcedId", false},
                  {"title", true},
                  {"courseCode", false},
                  {"grades", false},
                  {"orgSourcedId", true},
                  {"subjects", false},
                  {"subjectCodes", false}})},
      {FileId::classes, "classes.csv", "file.classes",
       with_head({{"title", true},
                  {"grades", false},
                  {"courseSourcedId", true},
                  {"classCode", false},
                  {"classType", true, K::text, CLASS_TYPES},
                  {"location", false},
                  {"schoolSourcedId", true},
                  {"termSourcedIds", true},
                  {"subjects", false},
                  {"subjectCodes", false},
                  {"periods", false}})},
      {FileId::users, "users.csv", "file.users",
       with_head({{"enabledUser", true, K::boolean, TRUE_FALSE},
                  {"orgSourcedIds", true},
                  {"role", true, K::text, USER_ROLES_1_1},
                  {"username", true},
                  {"userIds", false},
                  {"givenName", true},
                  {"familyName", true},
                  {"middleName", false},
                  {"identifier", false},
                  {"email", false},
                  {"sms", false},
                  {"phone", false},
                  {"agentSourcedIds", false},
                  {"grades", false},
                  {"password", false}})},
      {FileId::enrollments, "enrollments.csv", "file.enrollments",
       with_head({{"classSourcedId", true},
                  {"schoolSourcedId", true},
                  {"userSourcedId", true},
                  {"role", true, K::text, ENROLLMENT_ROLES},
                  {"primary", false, K::boolean, TRUE_FALSE},
                  {"beginDate", false, K::date},
                  {"endDate", false, K::date}})},
      {FileId::categories, "categories.csv", "file.categories", with_head({{"title", true}})},
      {FileId::line_items, "lineItems.csv", "file.lineItems",
       with_head({{"title", true},
                  {"description", false},
                  {"assignDate", true, K::date},
                  {"dueDate", true, K::date},
                  {"classSourcedId", true},
                  {"categorySourcedId", true},
                  {"gradingPeriodSourcedId", true},
                  {"resultValueMin", true, K::number},
                  {"resultValueMax", true, K::number}})},
      {FileId::results, "results.csv", "file.results",
       with_head({{"lineItemSourcedId", true},
                  {"studentSourcedId", true},
                  {"scoreStatus", true, K::text, SCORE_STATUS},
                  {"score", true, K::number},
                  {"scoreDate", true, K::date},
                  {"comment", false}})},
  };
}

// The columns of a table by name.
Column& column(FileTable& table, std::string_view name) {
  // The reference points into table.columns, so it must not be kept across a push_back or insert
  // on that vector; the callers below use it within one statement.
  for (Column& c : table.columns) {
    if (name == c.name) return c;
  }
  // A name that is not in the table is a mistake in this file, not in the data. table_of builds
  // both versions on its first call, so such a mistake ends the program then, whichever version
  // was asked for.
  std::abort();
}

std::vector<FileTable> tables_1_2() {
  std::vector<FileTable> tables = tables_1_1();
  for (FileTable& table : tables) {
    switch (table.id) {
      case FileId::orgs:
        // The 1.2 list takes the place of the 1.1 list and differs from it by "department";
        // extensible then also admits values that begin with "ext:".
        column(table, "type").values = ORG_TYPES_1_2;
        column(table, "type").extensible = true;
        break;
      case FileId::academic_sessions:
        column(table, "type").extensible = true;
        break;
      case FileId::classes:
        column(table, "classType").extensible = true;
        break;
      case FileId::enrollments:
        column(table, "role").extensible = true;
        break;
      // The whole list is replaced: role and orgSourcedIds are gone from the middle of it, and in
      // 1.2 the exporter puts the school into primaryOrgSourcedId and into the roles records.
      case FileId::users:
        // The roles move to roles.csv; 1.2 adds its columns at the end.
        table.columns = with_head({{"enabledUser", true, K::boolean, TRUE_FALSE},
                                   {"username", true},
                                   {"userIds", false},
                                   {"givenName", true},
                                   {"familyName", true},
                                   {"middleName", false},
                                   {"identifier", false},
                                   {"email", false},
                                   {"sms", false},
                                   {"phone", false},
                                   {"agentSourcedIds", false},
                                   {"grades", false},
                                   {"password", false},
                                   {"userMasterIdentifier", false},
                                   {"resourceSourcedIds", false},
                                   {"preferredGivenName", false},
                                   {"preferredMiddleName", false},
                                   {"preferredFamilyName", false},
                                   {"primaryOrgSourcedId", false},
                                   {"pronouns", false}});
        break;
      case FileId::categories:
        table.columns.push_back({"weight", false, K::integer});
        break;
      case FileId::line_items:
        // Renaming in place keeps the column's position. From here on the old name is no longer
        // found, and column() would abort on it.
        column(table, "gradingPeriodSourcedId").name = "academicSessionSourcedId";
        column(table, "resultValueMin").required = false;
        column(table, "resultValueMax").required = false;
        table.columns.push_back({"schoolSourcedId", true});
        break;
      case FileId::results:
        // In 1.1 score stays required, which is why the exporter writes "0" for an exempt result
        // there and leaves the field empty in 1.2.
        column(table, "score").required = false;
        column(table, "scoreStatus").extensible = true;
        // These go after the 1.1 columns, comment included, so the positions of the earlier ones
        // do not move.
        table.columns.insert(table.columns.end(), {{"textScore", false},
                                                   {"classSourcedId", false},
                                                   {"inProgress", false, K::boolean, TRUE_FALSE},
                                                   {"incomplete", false, K::boolean, TRUE_FALSE},
                                                   {"late", false, K::boolean, TRUE_FALSE},
                                                   {"missing", false, K::boolean, TRUE_FALSE}});
        break;
      // Courses has no case of its own, so its 1.2 table equals the 1.1 one.
      default:
        break;
    }
  }
  // Done after the loop, since inserting moves the elements the loop walks over. Position 5 lies
  // just behind users, which puts roles where FileId has it; the fixed number holds only while
  // tables_1_1 keeps its first five tables.
  tables.insert(tables.begin() + 5, {FileId::roles, "roles.csv", "file.roles",
                                     with_head({{"userSourcedId", true},
                                                {"roleType", true, K::text, ROLE_TYPES},
                                                {"role", true, K::text, ROLES_1_2, true},
                                                {"beginDate", false, K::date},
                                                {"endDate", false, K::date},
                                                {"orgSourcedId", true},
                                                {"userProfileSourcedId", false}})});
  return tables;
}

}  // namespace

// Any value other than v1_1 reads as 1.2.
const char* version_text(Version version) {
  return version == Version::v1_1 ? "1.1" : "1.2";
}

// Looks the table up by id, so callers do not depend on the order of the tables. Both static
// vectors are built once and not changed afterwards, so the returned pointer can be kept and read
// from several threads.
const FileTable* table_of(Version version, FileId id) {
  static const std::vector<FileTable> v1_1 = tables_1_1();
  static const std::vector<FileTable> v1_2 = tables_1_2();
  for (const FileTable& table : version == Version::v1_1 ? v1_1 : v1_2) {
    if (table.id == id) return &table;
  }
  return nullptr;
}

// The names stand bare, without "file." in front or ".csv" behind; the exporter adds the prefix
// and writes its files in this order. Some names, such as demographics, have no FileTable here,
// and the exporter reports those as absent. The lists are alphabetical without regard to case,
// which puts classes before classResources.
const std::vector<std::string>& manifest_files(Version version) {
  static const std::vector<std::string> v1_1 = {
      "academicSessions", "categories",   "classes",     "classResources", "courses",
      "courseResources",  "demographics", "enrollments", "lineItems",      "orgs",
      "resources",        "results",      "users"};
  static const std::vector<std::string> v1_2 = {"academicSessions",
                                                "categories",
                                                "classes",
                                                "classResources",
                                                "courses",
                                                "courseResources",
                                                "demographics",
                                                "enrollments",
                                                "lineItemLearningObjectiveIds",
                                                "lineItems",
                                                "lineItemScoreScales",
                                                "orgs",
                                                "resources",
                                                "resultLearningObjectiveIds",
                                                "results",
                                                "resultScoreScales",
                                                "roles",
                                                "scoreScales",
                                                "userProfiles",
                                                "userResources",
                                                "users"};
  return version == Version::v1_1 ? v1_1 : v1_2;
}

}  // namespace exchange
