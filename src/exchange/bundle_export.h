#pragma once
#include <map>
#include <set>
#include <string>
#include <vector>

#include "averaging/grade_values.h"
#include "averaging/grading_options.h"
#include "exchange/binding_tables.h"
#include "exchange/class_context.h"
#include "platform/clock.h"
#include "storage/class_identities.h"

// A bundle built from classes: every record an export writes, each file in
// the binding's columns, every reference defined in the bundle.
namespace exchange {

// One class as the export sees it. The identities of the class, of its
// students and of its assignments in use are set.
struct ClassExport {
  const storage::ClassRecord& record;
  const storage::ClassIdentities& identities;
  ClassContext context;
  averaging::GradeScale scale;
  averaging::GradingOptions options;
  int class_number = 0;
  std::string class_name;  // UTF-8
  platform::Date today;
  // Who exports, for a class whose teacher never came from a bundle.
  std::string login;
  std::string full_name;
};

struct BundleFile {
  std::string name;  // "users.csv"
  std::string csv;
};

class BundleBuilder {
 public:
  BundleBuilder(Version version, std::string now);
  // Adds the class's records; a grade the export cannot send is said in
  // warnings.
  void add_class(const ClassExport& input, std::vector<std::string>& warnings);
  // The manifest first, then every data file written, in the binding's order.
  std::vector<BundleFile> files() const;

 private:
  using Fields = std::map<std::string, std::string>;  // column -> value
  void add(FileId file, const std::string& id, Fields fields);
  Version version_;
  std::string now_;
  std::map<FileId, std::vector<std::vector<std::string>>> rows_;
  std::set<std::pair<FileId, std::string>> written_;
};

// A score's text: the points, with up to two decimals, no trailing zeros.
std::string score_text(long long hundredths);

}  // namespace exchange
