// The walls between the subsystems, read from the sources' own includes:
// storage, the pure computations of averaging, the exchange with school
// systems and the sync's merge reach no screen, grid or shell header and not
// the whole program (app.h), through any chain of headers; no header of a
// subsystem includes app.h; and app.h includes no subsystem's state.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path SOURCES = fs::path(KORVA_SOURCE_DIR) / "src";

// The project headers a file includes, as paths below src/.
std::vector<std::string> includes_of(const std::string& file) {
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<std::string> found;
  std::ifstream in(SOURCES / file);
  std::string line;
  std::smatch m;
  while (std::getline(in, line)) {
    if (std::regex_search(line, m, include) && fs::exists(SOURCES / m[1].str())) {
      found.push_back(m[1].str());
    }
  }
  return found;
}

bool is_forbidden(const std::string& header) {
  return header == "app.h" || header.starts_with("screen/") || header.starts_with("grid/") ||
         header.starts_with("shell/");
}

// The chain of includes from file to the first forbidden header it reaches
// ("a.cpp -> b.h -> screen/c.h"); nothing when it reaches none.
std::optional<std::string> forbidden_chain(
    const std::string& file, bool (*forbidden)(const std::string& header) = is_forbidden) {
  std::map<std::string, std::string> came_from;
  std::vector<std::string> open{file};
  std::set<std::string> seen{file};
  while (!open.empty()) {
    const std::string at = open.back();
    open.pop_back();
    for (const std::string& header : includes_of(at)) {
      if (!seen.insert(header).second) continue;
      came_from[header] = at;
      if (forbidden(header)) {
        std::string chain = header;
        for (std::string step = header; step != file;) {
          step = came_from[step];
          chain = step + " -> " + chain;
        }
        return chain;
      }
      open.push_back(header);
    }
  }
  return std::nullopt;
}

// Every source and header of a folder below src/.
std::vector<std::string> files_of(const std::string& folder) {
  std::vector<std::string> files;
  if (!fs::exists(SOURCES / folder)) return files;
  for (const auto& entry : fs::directory_iterator(SOURCES / folder)) {
    const std::string ext = entry.path().extension().string();
    if (ext == ".cpp" || ext == ".h")
      files.push_back(folder + "/" + entry.path().filename().string());
  }
  return files;
}

// Each name's .h and .cpp in the folder, those that exist.
std::vector<std::string> named(const std::string& folder, const std::vector<std::string>& names) {
  std::vector<std::string> files;
  for (const std::string& name : names) {
    for (const char* ext : {".h", ".cpp"}) {
      const std::string file = folder + "/" + name + ext;
      if (fs::exists(SOURCES / file)) files.push_back(file);
    }
  }
  return files;
}

TEST(IncludeGraph, StorageAndThePureComputationsReachNoScreenAndNotTheWholeProgram) {
  std::vector<std::string> below_the_screen = files_of("storage");
  for (const std::string& file : files_of("exchange")) below_the_screen.push_back(file);
  for (const std::string& file :
       named("averaging", {"average_computation", "clamped_arithmetic", "curve", "due_dates",
                           "equivalents_tables", "grade_values", "grading_options", "letter_grades",
                           "number_reading", "statistics", "statistics_text"})) {
    below_the_screen.push_back(file);
  }
  // The sync's three-way merge of two class versions, as git's merge driver
  // runs it.
  for (const std::string& file :
       named("sync", {"change_summary", "class_fields", "class_merge", "class_version", "conflict",
                      "conflicts_file", "field_merge", "merge_driver", "settings_merge",
                      "student_slots", "three_way"})) {
    below_the_screen.push_back(file);
  }
  ASSERT_GT(below_the_screen.size(), 40u) << "the sources were not found under " << SOURCES;
  for (const std::string& file : below_the_screen) {
    const std::optional<std::string> chain = forbidden_chain(file);
    EXPECT_FALSE(chain) << *chain;
  }
}

TEST(IncludeGraph, NoSubsystemHeaderIncludesTheWholeProgram) {
  for (const auto& entry : fs::recursive_directory_iterator(SOURCES)) {
    if (entry.path().extension() != ".h") continue;
    const std::string file = fs::relative(entry.path(), SOURCES).string();
    if (file == "app.h") continue;
    for (const std::string& header : includes_of(file)) {
      EXPECT_NE(header, "app.h") << file << " includes app.h";
    }
  }
}

// The composition names each subsystem's state by declaration only, so that
// changing one state's header rebuilds only the sources that use it.
TEST(IncludeGraph, TheWholeProgramIncludesNoSubsystemState) {
  const auto is_state = [](const std::string& header) {
    return header.ends_with("_state.h") || header == "storage/change_detector.h";
  };
  const std::optional<std::string> chain = forbidden_chain("app.h", is_state);
  EXPECT_FALSE(chain) << *chain;
}

// The test itself: a chain through headers is found, and named.
TEST(IncludeGraph, AChainThroughHeadersIsNamed) {
  // The class opening draws the grid: it reaches the screen through grid/.
  const std::optional<std::string> chain = forbidden_chain("grid/class_opening.cpp");
  ASSERT_TRUE(chain);
  EXPECT_EQ(chain->substr(0, 26), "grid/class_opening.cpp -> ");
}

}  // namespace
