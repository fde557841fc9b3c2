#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "exchange/bundle_reader.h"

// What a bundle's rostering files say about its classes: read in one pass
// over each file, checked as the binding asks, in memory of a few bytes per
// user and enrollment, so that a whole district reads in a moment.
namespace exchange {

struct BundleUser {
  std::string id;
  std::string given;
  std::string family;
  std::string username;
  // The sourcedIds of the user's enrollment in the chosen class and of its
  // role at the class's school, when the bundle has them.
  std::string enrollment;
  std::string role;
};

struct BundleSession {
  std::string title;
  std::string type;
  std::string start;
  std::string end;
  std::string parent;
  std::string year;
};

// A class's own fields, as its row has them.
struct ClassFields {
  std::string title;
  std::string code;  // classCode
  std::string type;  // classType
  std::string grades;
  std::string location;
  std::string subjects;
  std::string subject_codes;
  std::string periods;
};

struct BundleClass {
  std::string id;
  ClassFields fields;
  std::string course;
  std::string school;
  std::string terms;  // sourcedIds split by commas
  int active_students = 0;
  std::vector<std::string> teacher_names;  // "Family, Given", in enrollment order
};

struct RosterBundle {
  Version version = Version::v1_2;
  std::vector<BundleClass> classes;
  std::map<std::string, BundleSession> sessions;
  std::map<std::string, std::string> org_names;
  std::map<std::string, std::string> course_titles;
  // The chosen class's active students and its teachers, in file order,
  // with their enrollments and roles.
  int chosen = -1;
  std::vector<BundleUser> students;
  std::vector<BundleUser> teachers;
};

// Reads the bundle's manifest, orgs, academicSessions, courses, classes,
// users, roles and enrollments. With a class to choose (its sourcedId, or
// its classCode when no sourcedId matches), keeps that class's active
// students and teachers; an unknown or ambiguous class is a problem. False
// when anything is wrong, every fault in problems.
bool read_roster_bundle(BundleFiles& files, const std::string* choose, RosterBundle& bundle,
                        Problems& problems);

}  // namespace exchange
