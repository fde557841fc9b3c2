/*
 * Picks the folder for the data files and creates it when it is the per-user default.
 * environment_of_process gathers the facts first, so choose_data_directory decides from its
 * argument alone. data_directory_to_use follows the choice with make_chosen_directory, while
 * where_text explains the same choice and creates nothing. A directory given by the caller
 * bypasses the choice in both.
 */
#include "platform/data_directory_choice.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/printable_text.h"

namespace platform {

namespace {

constexpr const char* GRADEBOOK_FILE = "clsdir";
constexpr int CLASSES = 20;
constexpr const char* FOLDER_NAME = "/korva";
constexpr const char* DATA_HOME_UNDER_HOME = "/.local/share";

// A variable set to an empty string counts as unset, so an empty KORVA_DIR falls through to the
// next rule.
std::optional<std::string> variable(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// The folder's absolute form for --where; the folder itself when the
// system cannot say.
std::string absolute(const std::string& folder) {
  if (folder.starts_with("/")) return folder;
  // With a null buffer realpath allocates the result, which must be released with free. It fails
  // for a folder that does not exist yet, and the name is then returned as given.
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) return folder;
  std::string result = resolved;
  std::free(resolved);
  return result;
}

}  // namespace

bool holds_gradebook(const std::string& directory) {
  struct stat status {};
  const auto present = [&](const std::string& name) {
    // lstat looks at the entry itself, so a symbolic link counts as present even when its target
    // is missing.
    return ::lstat((directory + "/" + name).c_str(), &status) == 0;
  };
  if (present(GRADEBOOK_FILE)) return true;
  for (int n = 1; n <= CLASSES; ++n) {
    if (present("class." + std::to_string(n))) return true;
  }
  return false;
}

DirectoryEnvironment environment_of_process() {
  DirectoryEnvironment environment;
  environment.korva_dir = variable("KORVA_DIR");
  environment.xdg_data_home = variable("XDG_DATA_HOME");
  environment.home = variable("HOME");
  // Without a usable HOME, the home directory comes from the user's entry in the password
  // database.
  if (!environment.home) {
    if (const passwd* user = ::getpwuid(::getuid());
        user != nullptr && user->pw_dir != nullptr && *user->pw_dir != '\0') {
      environment.home = user->pw_dir;
    }
  }
  environment.current_holds_gradebook = holds_gradebook(".");
  return environment;
}

DataDirectoryChoice choose_data_directory(const DirectoryEnvironment& environment) {
  if (environment.korva_dir) return {*environment.korva_dir, "set by KORVA_DIR", false, ""};
  if (environment.current_holds_gradebook) {
    return {".", "the current directory, which holds a gradebook (clsdir or a class file)", false,
            ""};
  }
  // One line each under the folder's, for --where.
  const std::string because =
      ",\n  as no --dir or KORVA_DIR names one and the current directory holds none";
  // A relative XDG_DATA_HOME is not to be used, as the XDG base directory
  // rules say.
  if (environment.xdg_data_home && environment.xdg_data_home->starts_with("/")) {
    return {*environment.xdg_data_home + FOLDER_NAME,
            "the user's data folder (XDG_DATA_HOME/korva)" + because, true, ""};
  }
  if (!environment.home) {
    return {"", "", false,
            "cannot choose a data directory: HOME is not set; give one with --dir DIR or "
            "KORVA_DIR"};
  }
  return {*environment.home + DATA_HOME_UNDER_HOME + FOLDER_NAME,
          "the user's data folder (~/.local/share/korva)" + because, true, ""};
}

std::string make_chosen_directory(const DataDirectoryChoice& choice) {
  // Only the per-user default is created; a folder from KORVA_DIR or the current directory is left
  // as it is.
  if (!choice.made_when_missing) return {};
  // Each folder of the path that is missing, from the top.
  for (std::size_t end = choice.directory.find('/', 1);;
       end = choice.directory.find('/', end + 1)) {
    // The search starts at 1 to skip the root slash. For /a/b/c this makes /a, then /a/b, and
    // finally the whole path, when find answers npos and substr takes everything.
    const std::string folder = choice.directory.substr(0, end);
    // The upper folders normally exist already, so EEXIST is no failure.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
      return "cannot make the data directory " + quoted(folder) + ": " + std::strerror(errno);
    }
    // Must come before the loop's step, where npos + 1 would wrap to 0 and start the search over.
    if (end == std::string::npos) break;
  }
  return {};
}

std::optional<std::string> data_directory_to_use(const std::optional<std::string>& given,
                                                 std::string& problem) {
  // On this path problem is left untouched and the directory is neither checked nor created;
  // otherwise problem is overwritten, with an empty string on success.
  if (given) return given;
  const DataDirectoryChoice choice = choose_data_directory(environment_of_process());
  problem = choice.problem.empty() ? make_chosen_directory(choice) : choice.problem;
  if (!problem.empty()) return std::nullopt;
  return choice.directory;
}

std::string where_text(const std::optional<std::string>& given,
                       const DirectoryEnvironment& environment, std::string& problem) {
  if (given) return absolute(*given) + "\n  given by --dir\n";
  const DataDirectoryChoice choice = choose_data_directory(environment);
  problem = choice.problem;
  if (!problem.empty()) return {};
  std::string text = absolute(choice.directory) + "\n  " + choice.reason;
  struct stat status {};
  if (choice.made_when_missing && ::stat(choice.directory.c_str(), &status) != 0) {
    text += "\n  made when korva first starts";
  }
  return text + "\n";
}

}  // namespace platform
