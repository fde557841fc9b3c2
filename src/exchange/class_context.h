#pragma once
#include <optional>
#include <string>
#include <vector>

#include "exchange/roster_bundle.h"

// What a class keeps of the school system's records around it, so that an
// export sends the school's own records back as they came (its school,
// course, terms, the class's own fields, its teachers and its students'
// names and usernames): the lines of its identities file after the
// assignments, one record a line, fields split by tabs.
//
//   school   <sourcedId> <name>
//   course   <sourcedId> <title>
//   session  <sourcedId> <title> <type> <startDate> <endDate> <parentSourcedId> <schoolYear>
//   terms    <the class's termSourcedIds, split by commas>
//   class    <title> <classCode> <classType> <grades> <location> <subjects> <subjectCodes>
//            <periods>
//   teacher  <sourcedId> <givenName> <familyName> <username> <enrollment> <role>
//   student  <sourcedId> <givenName> <familyName> <username> <enrollment> <role>
//
// where enrollment and role are the sourcedIds of the person's enrollment
// in the class and role at its school.
namespace exchange {

struct ClassContext {
  std::string school_id, school_name;
  std::string course_id, course_title;
  std::vector<std::pair<std::string, BundleSession>> sessions;  // the class's terms first
  std::string terms;                                            // the class's termSourcedIds
  std::optional<ClassFields> fields;                            // when the class came from a bundle
  std::vector<BundleUser> teachers;
  std::vector<BundleUser> students;
};

std::vector<std::string> context_lines(const ClassContext& context);
ClassContext context_of(const std::vector<std::string>& lines);
// The chosen class's records from the bundle: its school, course, terms with
// their parents, and teachers.
ClassContext context_from(const RosterBundle& bundle);

}  // namespace exchange
