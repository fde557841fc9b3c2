/*
 * Checks which data directory korva picks, how it explains the choice and how it makes the folder.
 * The environment is handed in as a value, so the order of preference is tested with made-up
 * paths, while the other tests work in temporary directories. A choice carries its directory,
 * reason and problem text, and make_chosen_directory acts on it, returning an empty text on
 * success.
 */
#include "platform/data_directory_choice.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "support/test_app.h"

using testing_support::TempDir;

namespace {

// Without --dir, one gradebook wherever korva starts: KORVA_DIR first, then
// a current directory that holds one, then the user's data folder.
TEST(DataDirectoryChoice, KorvaDirThenTheCurrentGradebookThenTheUsersDataFolder) {
  const std::string nowhere =
      ",\n  as no --dir or KORVA_DIR names one and the current directory holds none";
  const struct {
    platform::DirectoryEnvironment environment;
    std::string directory;
    std::string reason;
    // Only the user's data folder is marked to be made when missing; a directory named by
    // KORVA_DIR is not.
    bool made;
  } cases[] = {
      {{"/srv/grades", "/x", "/home/ann", true}, "/srv/grades", "set by KORVA_DIR", false},
      {{{}, "/x", "/home/ann", true},
       ".",
       "the current directory, which holds a gradebook (clsdir or a class file)",
       false},
      {{{}, "/x", "/home/ann", false},
       "/x/korva",
       "the user's data folder (XDG_DATA_HOME/korva)" + nowhere,
       true},
      {{{}, {}, "/home/ann", false},
       "/home/ann/.local/share/korva",
       "the user's data folder (~/.local/share/korva)" + nowhere,
       true},
      // A relative XDG_DATA_HOME is passed over, as the XDG rules say.
      {{{}, "data", "/home/ann", false},
       "/home/ann/.local/share/korva",
       "the user's data folder (~/.local/share/korva)" + nowhere,
       true},
  };
  for (const auto& c : cases) {
    const platform::DataDirectoryChoice choice = platform::choose_data_directory(c.environment);
    EXPECT_EQ(choice.directory, c.directory);
    EXPECT_EQ(choice.reason, c.reason) << c.directory;
    EXPECT_EQ(choice.made_when_missing, c.made) << c.directory;
    EXPECT_EQ(choice.problem, "") << c.directory;
  }
  // With every source empty there is no fallback directory, and the choice carries a problem
  // instead.
  EXPECT_EQ(platform::choose_data_directory({}).problem,
            "cannot choose a data directory: HOME is not set; give one with --dir DIR or "
            "KORVA_DIR");
}

// A class file made by a command is a gradebook too, though the class
// directory is written only by the program at the screen.
TEST(DataDirectoryChoice, AGradebookIsAClassDirectoryOrAClassFile) {
  // A fresh directory for each name shows that any one of them is enough. The files are empty, so
  // the name decides and not the content.
  for (const char* name : {"clsdir", "class.1", "class.20"}) {
    TempDir dir;
    EXPECT_FALSE(platform::holds_gradebook(dir.path()));
    dir.write(name, "");
    EXPECT_TRUE(platform::holds_gradebook(dir.path())) << name;
  }
  TempDir dir;
  // Class numbers run from 1 to 20, so 0 and 21 fall just outside, and diskeq or history alone do
  // not make a gradebook.
  for (const char* name : {"class.21", "class.0", "diskeq", "history"}) dir.write(name, "");
  EXPECT_FALSE(platform::holds_gradebook(dir.path()));
}

TEST(DataDirectoryChoice, TheUsersDataFolderIsMadePrivateWithTheFoldersAboveIt) {
  TempDir dir;
  // The home folder itself does not exist yet, so four levels have to be made.
  const platform::DataDirectoryChoice choice =
      platform::choose_data_directory({{}, {}, dir.path() + "/home", false});
  std::string problem;
  // Asking where the data goes creates nothing: the text still says the folder is to be made.
  EXPECT_EQ(platform::where_text({}, {{}, {}, dir.path() + "/home", false}, problem),
            dir.path() + "/home/.local/share/korva\n  " + choice.reason +
                "\n  made when korva first starts\n");
  EXPECT_EQ(platform::make_chosen_directory(choice), "");
  for (const char* folder :
       {"/home", "/home/.local", "/home/.local/share", "/home/.local/share/korva"}) {
    struct stat status {};
    ASSERT_EQ(::stat((dir.path() + folder).c_str(), &status), 0) << folder;
    // The mask drops the file type bits, leaving the permissions: the owner has full access, group
    // and others none.
    EXPECT_EQ(status.st_mode & 0777, 0700u) << folder;
  }
  // Made already: nothing to do, nothing more said.
  EXPECT_EQ(platform::make_chosen_directory(choice), "");
  EXPECT_EQ(platform::where_text({}, {{}, {}, dir.path() + "/home", false}, problem),
            dir.path() + "/home/.local/share/korva\n  " + choice.reason + "\n");

  // A plain file stands where a parent folder is needed, so making the directory fails and the
  // system's reason ends the message.
  dir.write("file", "");
  EXPECT_EQ(platform::make_chosen_directory({dir.file("file") + "/korva", "", true, ""}),
            "cannot make the data directory '" + dir.file("file") + "/korva': Not a directory");
}

}  // namespace
