/*
 * Checks an exported bundle, held in memory as file names and contents, against compact text
 * tables of the columns each format version allows. The manifest is read first, because its
 * version picks the table set and its file rows say which files should be there. Each table line
 * is then parsed into column rules, and the matching file is checked against them row by row. Ids
 * and references are gathered on the way and compared only at the end. Faults are collected as
 * text, so one run reports many of them.
 */
#include "support/oneroster_validator.h"

#include <regex>
#include <set>
#include <sstream>

#include "cli/csv_reader.h"

namespace testing_support {

namespace {

// The binding's tables as it prints them: "*" marks a required column,
// "=a|b" its values, ":date" and ":datetime" its format, "->file" a
// reference (a list where the name ends in "Ids").
const std::map<std::string, std::map<std::string, std::string>> TABLES = {
    {"1.2",
     {{"orgs.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime name* "
       "type*=department|school|district|local|state|national identifier parentSourcedId->orgs"},
      {"academicSessions.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime title* "
       "type*=gradingPeriod|semester|schoolYear|term startDate*:date endDate*:date "
       "parentSourcedId->academicSessions schoolYear*:year"},
      {"courses.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime "
       "schoolYearSourcedId->academicSessions title* courseCode grades orgSourcedId*->orgs "
       "subjects subjectCodes"},
      {"classes.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime title* grades "
       "courseSourcedId*->courses classCode classType*=homeroom|scheduled location "
       "schoolSourcedId*->orgs termSourcedIds*->academicSessions subjects subjectCodes periods"},
      {"users.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime enabledUser*=true|false "
       "username* userIds givenName* familyName* middleName identifier email sms phone "
       "agentSourcedIds->users grades password userMasterIdentifier resourceSourcedIds "
       "preferredGivenName preferredMiddleName preferredFamilyName primaryOrgSourcedId->orgs "
       "pronouns"},
      {"roles.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime userSourcedId*->users "
       "roleType*=primary|secondary "
       "role*=aide|counselor|districtAdministrator|guardian|parent|principal|proctor|relative|"
       "siteAdministrator|student|systemAdministrator|teacher beginDate:date endDate:date "
       "orgSourcedId*->orgs userProfileSourcedId"},
      {"enrollments.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime classSourcedId*->classes "
       "schoolSourcedId*->orgs userSourcedId*->users role*=administrator|proctor|student|teacher "
       "primary=true|false beginDate:date endDate:date"},
      {"categories.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime title* weight:integer"},
      {"lineItems.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime title* description "
       "assignDate*:date dueDate*:date classSourcedId*->classes categorySourcedId*->categories "
       "academicSessionSourcedId*->academicSessions resultValueMin resultValueMax "
       "schoolSourcedId*->orgs"},
      {"results.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime "
       "lineItemSourcedId*->lineItems studentSourcedId*->users "
       "scoreStatus*=exempt|fully graded|not submitted|partially graded|submitted score "
       "scoreDate*:date comment textScore classSourcedId->classes inProgress=true|false "
       "incomplete=true|false late=true|false missing=true|false"}}},
    {"1.1",
     {{"orgs.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime name* "
       "type*=district|school|local|state|national identifier parentSourcedId->orgs"},
      {"academicSessions.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime title* "
       "type*=gradingPeriod|semester|schoolYear|term startDate*:date endDate*:date "
       "parentSourcedId->academicSessions schoolYear*:year"},
      {"courses.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime "
       "schoolYearSourcedId->academicSessions title* courseCode grades orgSourcedId*->orgs "
       "subjects subjectCodes"},
      {"classes.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime title* grades "
       "courseSourcedId*->courses classCode classType*=homeroom|scheduled location "
       "schoolSourcedId*->orgs termSourcedIds*->academicSessions subjects subjectCodes periods"},
      {"users.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime enabledUser*=true|false "
       "orgSourcedIds*->orgs "
       "role*=administrator|aide|guardian|parent|proctor|relative|student|teacher username* "
       "userIds givenName* familyName* middleName identifier email sms phone "
       "agentSourcedIds->users grades password"},
      {"enrollments.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime classSourcedId*->classes "
       "schoolSourcedId*->orgs userSourcedId*->users role*=administrator|proctor|student|teacher "
       "primary=true|false beginDate:date endDate:date"},
      {"categories.csv", "sourcedId* status=active|tobedeleted dateLastModified:datetime title*"},
      {"lineItems.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime title* description "
       "assignDate*:date dueDate*:date classSourcedId*->classes categorySourcedId*->categories "
       "gradingPeriodSourcedId*->academicSessions resultValueMin* resultValueMax*"},
      {"results.csv",
       "sourcedId* status=active|tobedeleted dateLastModified:datetime "
       "lineItemSourcedId*->lineItems studentSourcedId*->users "
       "scoreStatus*=exempt|fully graded|not submitted|partially graded|submitted score* "
       "scoreDate*:date comment"}}}};

// The names the manifest must have a "file." row for, by version and without ".csv". The versions
// must be the same as in TABLES, because one lookup there vouches for both maps. A name with no
// table of its own, such as demographics, is checked only for its manifest row and presence.
const std::map<std::string, std::string> MANIFEST_FILES = {
    {"1.1",
     "academicSessions categories classes classResources courses courseResources demographics "
     "enrollments lineItems orgs resources results users"},
    {"1.2",
     "academicSessions categories classes classResources courses courseResources demographics "
     "enrollments lineItemLearningObjectiveIds lineItems lineItemScoreScales orgs resources "
     "resultLearningObjectiveIds results resultScoreScales roles scoreScales userProfiles "
     "userResources users"}};

// One column as parsed from a table. Empty values, format or target means that check is not made
// for the column.
struct ColumnRule {
  std::string name;
  bool required = false;
  std::set<std::string> values;
  std::string format;
  // Holds the file name with ".csv", so that it matches the keys under which ids are gathered.
  std::string target;
};

// Splits at any run of whitespace, so the blank that ends one string literal in the tables
// separates it from the next.
std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// Splits "role*=a|b", which may hold blanks inside its values.
std::vector<ColumnRule> column_rules_of(const std::string& table) {
  std::vector<ColumnRule> rules;
  std::string text = table;
  // Values with blanks ("fully graded") are joined to their column.
  for (const char* joined : {"fully graded", "not submitted", "partially graded"}) {
    // The blank becomes an underscore for the split into words: "fully graded" travels as
    // "fully_graded". The search ends because a replaced text no longer matches. A new value with
    // a blank must be added to this list, or it would break into two columns.
    std::string with = joined;
    std::string under = with;
    for (char& c : under) c = c == ' ' ? '_' : c;
    for (std::size_t at; (at = text.find(with)) != std::string::npos;)
      text.replace(at, with.size(), under);
  }
  // Markers are cut off from the right end inwards, and the star goes last because it stands
  // directly after the name. For example, "termSourcedIds*->academicSessions" first gives the
  // target "academicSessions.csv", leaving "termSourcedIds*", and then becomes the required column
  // "termSourcedIds".
  for (std::string w : words(text)) {
    ColumnRule s;
    if (const std::size_t arrow = w.find("->"); arrow != std::string::npos) {
      s.target = w.substr(arrow + 2) + ".csv";
      w = w.substr(0, arrow);
    }
    if (const std::size_t colon = w.find(':'); colon != std::string::npos) {
      s.format = w.substr(colon + 1);
      w = w.substr(0, colon);
    }
    if (const std::size_t eq = w.find('='); eq != std::string::npos) {
      // The added bar closes the last value, so the loop needs no special case: "true|false"
      // becomes "true|false|" and yields both.
      std::string v = w.substr(eq + 1) + "|";
      for (std::size_t start = 0, bar; (bar = v.find('|', start)) != std::string::npos;
           start = bar + 1) {
        std::string value = v.substr(start, bar - start);
        // Turns the underscores back into blanks, so no value in the tables may contain an
        // underscore of its own.
        for (char& c : value) c = c == '_' ? ' ' : c;
        s.values.insert(value);
      }
      w = w.substr(0, eq);
    }
    if (!w.empty() && w.back() == '*') {
      s.required = true;
      w.pop_back();
    }
    s.name = w;
    // The order of the rules is kept, as it is both the expected header and the index into each
    // record's fields.
    rules.push_back(s);
  }
  return rules;
}

}  // namespace

// A missing manifest or an unknown version ends the check with that single fault, since nothing
// further could be judged. Other faults are added to the list and the check goes on.
std::vector<std::string> validate_bundle(const std::map<std::string, std::string>& files) {
  std::vector<std::string> faults;
  const auto fault = [&](const std::string& text) { faults.push_back(text); };
  if (!files.contains("manifest.csv")) return {"no manifest.csv"};
  std::map<std::string, std::string> manifest;
  const std::vector<cli::CsvRecord> rows = cli::read_csv(files.at("manifest.csv"));
  if (rows.empty() || rows[0].fields != std::vector<std::string>{"propertyName", "value"}) {
    fault("manifest.csv: header");
  }
  // Row 0 is the header. A property given twice keeps its last value.
  for (std::size_t i = 1; i < rows.size(); ++i) manifest[rows[i].fields[0]] = rows[i].fields.at(1);
  // Indexing gives an empty string for a property that is not there, so a missing row fails the
  // comparisons below like a wrong value.
  const std::string version = manifest["oneroster.version"];
  if (manifest["manifest.version"] != "1.0") fault("manifest.version");
  // Must come before the lookups with at() below, which throw for an unknown version.
  if (!TABLES.contains(version)) return {"oneroster.version " + version};
  for (const std::string& name : words(MANIFEST_FILES.at(version))) {
    const std::string mode = manifest["file." + name];
    if (mode != "bulk" && mode != "absent") fault("file." + name + " is '" + mode + "'");
    // Faults both ways: a file marked bulk that is not in the bundle, and a file in the bundle
    // that is not marked bulk.
    if ((mode == "bulk") != files.contains(name + ".csv")) fault("file." + name + " vs the files");
  }
  if (manifest["source.systemName"].empty()) fault("no source.systemName");
  // These are used with regex_match, which must cover the whole value, so a date followed by a
  // time is not a date.
  const std::regex date("\\d{4}-\\d{2}-\\d{2}");
  // The fraction of a second is optional but the closing Z is not: 2024-09-01T08:00:00Z and
  // 2024-09-01T08:00:00.000Z both pass.
  const std::regex date_time("\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?Z");
  const std::regex year("\\d{4}");
  const std::regex integer("-?\\d+");
  // A GUID: fewer than 256 of these characters.
  const std::regex guid("[0-9A-Za-z._/@-]{1,255}");
  // The sourcedIds seen so far, by file name with ".csv".
  std::map<std::string, std::set<std::string>> defined;
  // References wait here until every file is read, because files come in name order and
  // classes.csv points to courses.csv, which is read after it.
  std::vector<std::tuple<std::string, std::string, std::string>> references;  // file, target, id
  for (const auto& [file, table] : TABLES.at(version)) {
    // No fault here, as the manifest check has already compared presence with the mode.
    if (!files.contains(file)) continue;
    const std::vector<ColumnRule> rules = column_rules_of(table);
    const std::vector<cli::CsvRecord> records = cli::read_csv(files.at(file));
    std::vector<std::string> header;
    for (const ColumnRule& s : rules) header.push_back(s.name);
    // Without the right header, columns cannot be matched to rules by position, so the file is
    // skipped. Its ids then stay undefined, and references to them are reported too.
    if (records.empty() || records[0].fields != header) {
      fault(file + ": header not in the binding's order");
      continue;
    }
    for (std::size_t r = 1; r < records.size(); ++r) {
      const std::vector<std::string>& f = records[r].fields;
      const std::string at = file + " line " + std::to_string(records[r].line) + ": ";
      // The width must match before fields are indexed below. A row skipped here defines no id.
      if (f.size() != rules.size()) {
        fault(at + "width");
        continue;
      }
      // insert reports false for an id already in this file; the same id in two different files is
      // no fault.
      if (!defined[file].insert(f[0]).second) fault(at + "sourcedId again");
      if (!std::regex_match(f[0], guid)) fault(at + "sourcedId '" + f[0] + "' is not a GUID");
      for (std::size_t c = 0; c < rules.size(); ++c) {
        const ColumnRule& s = rules[c];
        const std::string& v = f[c];
        // An empty optional field is fine and skips the value, format and reference checks, which
        // would reject it.
        if (v.empty()) {
          if (s.required) fault(at + "no " + s.name);
          continue;
        }
        // A bulk file leaves status and dateLastModified blank.
        if (s.name == "status" || s.name == "dateLastModified") {
          fault(at + s.name + " filled in a bulk file");
        }
        // The match is exact, including case and blanks.
        if (!s.values.empty() && !s.values.contains(v)) fault(at + s.name + " '" + v + "'");
        if ((s.format == "date" && !std::regex_match(v, date)) ||
            (s.format == "datetime" && !std::regex_match(v, date_time)) ||
            (s.format == "year" && !std::regex_match(v, year)) ||
            (s.format == "integer" && !std::regex_match(v, integer))) {
          fault(at + s.name + " format '" + v + "'");
        }
        if (!s.target.empty()) {
          // The added comma closes the last id: "a,b" becomes "a,b," and gives "a" and "b". A
          // stray comma at the end gives an empty id, which fails the GUID pattern. The comma is
          // not a GUID character, so no valid id is cut.
          std::string list = v + ",";
          for (std::size_t start = 0, comma; (comma = list.find(',', start)) != std::string::npos;
               start = comma + 1) {
            const std::string id = list.substr(start, comma - start);
            if (!std::regex_match(id, guid)) fault(at + s.name + " '" + id + "' is not a GUID");
            references.emplace_back(at + s.name, s.target, id);
          }
        }
      }
    }
  }
  for (const auto& [where, target, id] : references) {
    // For a target file that is not in the bundle, indexing makes an empty set, so each reference
    // into it is reported.
    if (!defined[target].contains(id)) fault(where + " '" + id + "' not defined in " + target);
  }
  return faults;
}

}  // namespace testing_support
