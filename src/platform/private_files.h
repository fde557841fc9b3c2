#pragma once
#include <sys/types.h>

#include <string>

namespace platform {

// Grades are private: what the program creates is for its owner only.
inline constexpr mode_t PRIVATE_FILE_MODE = 0600;
inline constexpr mode_t PRIVATE_FOLDER_MODE = 0700;

// open(2) with O_CREAT: an existing file is opened as it is (its mode
// kept); a missing one is created with PRIVATE_FILE_MODE whatever the umask.
// With O_EXCL in flags an existing file fails (EEXIST), as open(2) does.
int open_private(const std::string& path, int flags);
// mkdir(2) with PRIVATE_FOLDER_MODE whatever the umask. False with errno
// set on failure (EEXIST when something is there).
bool make_private_folder(const std::string& path);

}  // namespace platform
