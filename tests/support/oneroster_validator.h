#pragma once
#include <map>
#include <string>
#include <vector>

// An oracle for exported bundles, written from the OneRoster CSV binding's
// tables apart from the program's own: each file's header exactly in the
// binding's column order, every required field filled, status and
// dateLastModified blank as a bulk file has them, enumerations, date and
// number formats, the manifest's rows, unique sourcedIds made of the
// characters of a GUID, and every reference defined in the bundle. The files by name; the faults found, or none.
namespace testing_support {

std::vector<std::string> validate_bundle(const std::map<std::string, std::string>& files);

}  // namespace testing_support
