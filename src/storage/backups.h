#pragma once
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "storage/data_directory.h"

namespace storage {

// Snapshots live in this folder of the data directory, one folder each,
// named YYYYMMDD-HHMMSS (with "-2", "-3", ... when a name is taken). Which
// are kept: storage/snapshot_retention.h.
inline constexpr const char* BACKUPS_FOLDER = "backups";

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

// One file of a snapshot (storage/snapshot_files.h): absent (missing, or
// not a regular file), or its bytes.
struct SnapshotFile {
  std::string name;
  std::optional<std::string> bytes;
  bool operator==(const SnapshotFile&) const = default;
};

// The data files as read at one moment, for a snapshot of that moment.
struct BackupContent {
  std::vector<SnapshotFile> files;
  // Set when they could not be read (or the backups folder not made): the
  // message, and nothing is to be written.
  std::optional<std::string> failure;
};

// A backup in two steps. read_backup_content reads the data files and
// makes the backups folder where there is none; write_backup then compares
// them with the newest snapshot and, when any differs, writes a new one and
// removes the snapshots no longer kept. Between the two the data files may
// be saved over: the snapshot holds them as they were read.
//
// A file the newest snapshot holds as it was read is shared with it (a hard
// link), or copied where the file system cannot link. A snapshot is built
// in a temporary folder and renamed into place, so it is complete or
// absent; one that would leave less free space than the data takes is not
// made. nullopt on success (also when nothing changed); otherwise a short
// message for the message line. Neither throws.
BackupContent read_backup_content(DataDirectory& data);
std::optional<std::string> write_backup(DataDirectory& data, const BackupContent& content,
                                        const BackupTime& now);
// Both steps at once.
std::optional<std::string> back_up_data(DataDirectory& data, const BackupTime& now);

// The snapshots of the data directory, oldest first.
std::vector<Snapshot> list_backups(DataDirectory& data);
// Whether the name is one that snapshots are given (no path, no dot).
bool is_snapshot_name(const std::string& name);
// The files of the snapshot folder backups/NAME, in the order of
// snapshot_files(), or the errno of a file that could not be read.
struct SnapshotReading {
  std::vector<SnapshotFile> files;
  int error = 0;  // 0 when every file was read (or found absent)
};
SnapshotReading read_snapshot(DataDirectory& data, const std::string& name);

}  // namespace storage
