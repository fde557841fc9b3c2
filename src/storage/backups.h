#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "storage/data_directory.h"

namespace storage {

// Snapshots live in this folder of the data directory, one folder each,
// named YYYYMMDD-HHMMSS (with "-2", "-3", ... when a name is taken).
inline constexpr const char* BACKUPS_FOLDER = "backups";
inline constexpr int BACKUPS_KEPT = 10;

// Local wall-clock time of a snapshot.
struct BackupTime {
  int year = 2000;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};
BackupTime backup_time_of(std::time_t when);
// "YYYYMMDD-HHMMSS", as snapshots are named.
std::string backup_stamp(const BackupTime& t);

struct Snapshot {
  std::string name;  // the folder name inside backups/
  int files = 0;     // data files it holds
};

// Copy clsdir, diskeq, class.1..class.20 and their options and identities
// files into a new snapshot when they differ from the newest one, then keep
// only the
// BACKUPS_KEPT newest. A file the newest snapshot holds as it is now is
// shared with it (a hard link), or copied where the file system cannot
// link. A snapshot is built in a temporary folder and renamed into place,
// so it is complete or absent; one that would leave less free space than
// the data takes is not made. nullopt on success (also when nothing
// changed); otherwise a short message for the message line. Never throws.
std::optional<std::string> back_up_data(DataDirectory& data, const BackupTime& now);

// The snapshots of the data directory, oldest first.
std::vector<Snapshot> list_backups(DataDirectory& data);

}  // namespace storage
