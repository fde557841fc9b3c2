/*
 * Words the failure to read a data file, in full or as a capitalised note cut to the message line.
 */
#include "storage/read_problems.h"

#include <cerrno>
#include <cstring>

#include "storage/data_directory.h"
#include "storage/storage_state.h"

namespace storage {

namespace {

constexpr const char* CANNOT_READ = "CANNOT READ ";
constexpr std::size_t MESSAGE_ROOM = 44;

}  // namespace

std::string read_problem(int error) {
  switch (error) {
    case ELOOP:  // data files are opened without following a link
      return "Is a symbolic link";
    case DataDirectory::NOT_A_REGULAR_FILE:
      return "Not a regular file";
    default:
      return std::strerror(error);
  }
}

std::string unreadable_message(const StorageState& state) {
  std::string reason = read_problem(state.unreadable_error);
  for (char& c : reason) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  std::string text = CANNOT_READ + state.unreadable_file + ": " + reason;
  // The end of the reason is what gets cut: "CANNOT READ class.2: " takes 21 characters, which
  // leaves 23 for it.
  if (text.size() > MESSAGE_ROOM) text.resize(MESSAGE_ROOM);
  return text;
}

}  // namespace storage
