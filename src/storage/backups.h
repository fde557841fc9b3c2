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

// A backup in two steps, so that the slow part can run beside the keys.
//
// begin_backup takes the data files as they are now, at once and without
// reading them: it makes the backups folder where there is none and links
// each data file into a new snapshot folder under construction. A save
// replaces a data file by renaming a new one over it, never writes into
// it, so the link keeps the file as it was. Where the file system cannot
// link, the file's bytes are read and kept instead.
//
// finish_backup then compares the files with the newest snapshot. When none
// differs, the folder under construction goes. Otherwise each file of the
// new snapshot is made its own: shared with the newest snapshot (a hard
// link) where it did not change, a copy where it did (or where links fail),
// so that no snapshot shares a file with the data directory; the folder is
// renamed into place, so a snapshot is complete or absent, and the
// snapshots no longer kept (storage/snapshot_retention.h) are removed. One
// that would leave less free space than the data takes is not made.
//
// Both answer nullopt on success (also when nothing changed), otherwise a
// short message for the message line; neither throws.
struct BackupStart {
  enum class Held { absent, linked, read };
  struct File {
    std::string name;
    Held held = Held::absent;
    std::string bytes;  // when read
  };
  std::vector<File> files;
  std::string folder;  // the snapshot under construction; empty: nothing to back up
  std::string name;    // the snapshot's name once complete
  std::string newest;  // the newest snapshot's folder when begun, or empty
  BackupTime now;
  std::optional<std::string> failure;
};
BackupStart begin_backup(DataDirectory& data, const BackupTime& now);
std::optional<std::string> finish_backup(DataDirectory& data, const BackupStart& start);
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
