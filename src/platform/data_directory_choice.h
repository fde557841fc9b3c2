#pragma once
#include <optional>
#include <string>

namespace platform {

// What the choice of the data directory reads from the process: the
// environment and whether the current directory holds a gradebook.
struct DirectoryEnvironment {
  std::optional<std::string> korva_dir;      // $KORVA_DIR
  std::optional<std::string> xdg_data_home;  // $XDG_DATA_HOME
  std::optional<std::string> home;           // $HOME, else the user's home of the system
  bool current_holds_gradebook = false;
};
DirectoryEnvironment environment_of_process();

// Whether the directory holds a gradebook: its class directory (clsdir),
// or a class file a command made there without one.
bool holds_gradebook(const std::string& directory);

// The data directory when --dir names none, so that korva keeps one
// gradebook wherever it starts: $KORVA_DIR; else the current directory when
// it holds a gradebook; else the user's data folder,
// ${XDG_DATA_HOME:-~/.local/share}/korva, which is made when missing.
struct DataDirectoryChoice {
  std::string directory;
  std::string reason;  // why this one, for --where (lines after the first begin "  ")
  bool made_when_missing = false;
  std::string problem;  // why none can be chosen, or ""
};
DataDirectoryChoice choose_data_directory(const DirectoryEnvironment& environment);

// Makes the chosen user's data folder if it is missing, with any missing
// folder above it, readable by the owner only (0700). Answers why it could
// not be made, or "".
std::string make_chosen_directory(const DataDirectoryChoice& choice);

// The data directory to use: the one --dir named, or the choice above,
// made when missing. Nothing, with problem set, when there is none.
std::optional<std::string> data_directory_to_use(const std::optional<std::string>& given,
                                                 std::string& problem);

// korva --where: the folder the program would use, then why, one line
// each; nothing, with problem set, when there is none.
std::string where_text(const std::optional<std::string>& given,
                       const DirectoryEnvironment& environment, std::string& problem);

}  // namespace platform
