#include "storage/backups.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "storage/snapshot_files.h"
#include "storage/snapshot_retention.h"

namespace storage {

namespace {

constexpr const char* BACKUP_NOT_MADE = "BACKUP NOT MADE: ";
constexpr const char* OLD_BACKUPS_KEPT = "OLD BACKUPS NOT REMOVED: ";
constexpr const char* TOO_LITTLE_SPACE = "BACKUP NOT MADE: Too little free disk space";
// The message line shows 44 characters from its first message column.
constexpr std::size_t MESSAGE_ROOM = 44;
// A snapshot under construction; a leftover one is from an interrupted run.
constexpr const char* INCOMPLETE_PREFIX = ".incomplete-";

// A failure that ends the backup, with the errno that caused it.
struct Failure {
  int error;
};

std::string message_of(const char* lead, int error) {
  std::string text = std::string(lead) + std::strerror(error);
  if (text.size() > MESSAGE_ROOM) text.resize(MESSAGE_ROOM);
  return text;
}

void check(int error) {
  if (error != 0) throw Failure{error};
}

std::string inside(const std::string& folder, const std::string& name) {
  return folder.empty() ? name : folder + "/" + name;
}

// One file of a folder ("" for the data directory) into bytes: true when it
// is there, false when it is missing or not a regular file; throws Failure
// on a read error.
bool read_file(DataDirectory& data, const std::string& path, std::string& bytes) {
  const DataDirectory::ReadResult read = data.read_whole(path, bytes, DataDirectory::NO_LIMIT);
  if (read.status == DataDirectory::ReadStatus::failed) throw Failure{read.error};
  return read.status == DataDirectory::ReadStatus::ok;
}

// Room on the stack for one file of a snapshot (a class file is 17,068
// bytes, a longer one goes to the heap), so that a backup on a thread of its
// own leaves nothing behind on the heap and little on its stack.
constexpr std::size_t FILE_ROOM = 17408;
struct FileBytes {
  char room[FILE_ROOM];
  std::string larger;  // a file that does not fit
  std::string_view view;
};

// As read_file, into FileBytes.
bool read_file(DataDirectory& data, const std::string& path, FileBytes& bytes) {
  const DataDirectory::ReadResult read = data.read(path, bytes.room, FILE_ROOM);
  if (read.status == DataDirectory::ReadStatus::cannot_open) return false;
  if (read.status == DataDirectory::ReadStatus::failed) {
    const bool not_a_file = read.error == EISDIR || read.error == ELOOP ||
                            read.error == DataDirectory::NOT_A_REGULAR_FILE;
    if (not_a_file) return false;
    throw Failure{read.error};
  }
  if (read.size < FILE_ROOM) {
    bytes.view = {bytes.room, read.size};
    return true;
  }
  if (!read_file(data, path, bytes.larger)) return false;
  bytes.view = bytes.larger;
  return true;
}

// The snapshot files of a folder; throws Failure on a read error.
std::vector<SnapshotFile> read_data_files(DataDirectory& data, const std::string& folder) {
  std::vector<SnapshotFile> files;
  for (std::string& name : snapshot_files()) {
    std::string bytes;
    const bool there = read_file(data, inside(folder, name), bytes);
    files.push_back(
        {std::move(name), there ? std::optional<std::string>(std::move(bytes)) : std::nullopt});
  }
  return files;
}

bool is_real_folder(DataDirectory& data, const std::string& name) {
  return data.kind_of(name) == DataDirectory::EntryKind::folder;
}

// Removes a file, or a folder with everything in it, as far as it can; 0 or
// the errno of the first failure.
int remove_tree(DataDirectory& data, const std::string& name) {
  if (is_real_folder(data, name)) {
    std::vector<DataDirectory::Entry> entries;
    if (const int error = data.list(name, entries)) return error;
    for (const DataDirectory::Entry& entry : entries) {
      if (const int error = remove_tree(data, name + "/" + entry.name)) return error;
    }
    return data.remove_folder(name);
  }
  return data.remove_file(name);
}

// A snapshot name split for ordering: "20261222-093005-2" is base
// "20261222-093005" with suffix 2; a name without a suffix has suffix 1.
struct SnapshotName {
  std::string base;
  int suffix = 1;
  auto operator<=>(const SnapshotName&) const = default;
  std::string text() const { return suffix == 1 ? base : base + "-" + std::to_string(suffix); }
};

bool all_digits(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::optional<SnapshotName> parse_snapshot_name(const std::string& name) {
  if (name.size() < 15 || name[8] != '-') return std::nullopt;
  if (!all_digits(name.substr(0, 8)) || !all_digits(name.substr(9, 6))) return std::nullopt;
  SnapshotName parsed{name.substr(0, 15)};
  if (name.size() == 15) return parsed;
  const std::string suffix = name.substr(16);
  if (name[15] != '-' || !all_digits(suffix) || suffix.size() > 6) return std::nullopt;
  // Read without the locale, whose tables would cost memory to touch.
  std::from_chars(suffix.data(), suffix.data() + suffix.size(), parsed.suffix);
  if (parsed.suffix < 2) return std::nullopt;
  return parsed;
}

// Snapshot folders in backups/, oldest first; other entries are left alone.
std::vector<SnapshotName> snapshot_names(DataDirectory& data) {
  std::vector<DataDirectory::Entry> entries;
  data.list(BACKUPS_FOLDER, entries);
  std::vector<SnapshotName> names;
  for (const DataDirectory::Entry& entry : entries) {
    const auto parsed = parse_snapshot_name(entry.name);
    if (parsed && entry.kind == DataDirectory::EntryKind::folder) names.push_back(*parsed);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The new snapshot's name sorts after every existing one, even when the
// clock stands still or went back.
SnapshotName next_name(const BackupTime& now, const std::vector<SnapshotName>& existing) {
  SnapshotName name{backup_stamp(now)};
  if (!existing.empty() && existing.back().base >= name.base) {
    name = existing.back();
    ++name.suffix;
  }
  return name;
}

void remove_incomplete_snapshots(DataDirectory& data) {
  std::vector<DataDirectory::Entry> entries;
  data.list(BACKUPS_FOLDER, entries);
  for (const DataDirectory::Entry& entry : entries) {
    if (entry.name.starts_with(INCOMPLETE_PREFIX) &&
        entry.kind == DataDirectory::EntryKind::folder) {
      remove_tree(data, inside(BACKUPS_FOLDER, entry.name));
    }
  }
}

void make_backups_folder(DataDirectory& data) {
  const DataDirectory::EntryKind kind = data.kind_of(BACKUPS_FOLDER);
  if (kind == DataDirectory::EntryKind::folder) return;
  // Something else under the folder's name (a file, a link) is not used.
  if (kind != DataDirectory::EntryKind::none) throw Failure{ENOTDIR};
  check(data.make_folder(BACKUPS_FOLDER));
  check(data.sync_folder(""));
}

// Whether the file system refused the link itself (another device, no hard
// links, too many links), so that a copy can stand in for it.
bool cannot_link(int error) {
  switch (error) {
    case EXDEV:
    case EPERM:
    case EMLINK:
    case ENOTSUP:
    case ENOSYS:
      return true;
    default:
      return false;
  }
}

std::uint64_t room_taken(std::size_t size, std::uint64_t block) {
  return block == 0 ? size : (size + block - 1) / block * block;
}

// A snapshot must leave at least as much free space as the data itself
// takes, so that the data can still be saved after it. Where the free space
// cannot be told, the snapshot is taken.
bool leaves_room(DataDirectory& data, const std::vector<std::optional<std::size_t>>& sizes,
                 const std::vector<bool>& shared) {
  DataDirectory::FreeSpace space;
  if (data.free_space(BACKUPS_FOLDER, space) != 0) return true;
  std::uint64_t needed = space.block_size;  // the snapshot's folder
  std::uint64_t data_size = 0;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    if (!sizes[i]) continue;
    const std::uint64_t taken = room_taken(*sizes[i], space.block_size);
    data_size += taken;
    if (!shared[i]) needed += taken;
  }
  return space.available >= needed + data_size;
}

// The bytes of a file as the backup began; false when it was absent.
bool begun_bytes(DataDirectory& data, const BackupStart& start, const BackupStart::File& file,
                 FileBytes& bytes) {
  switch (file.held) {
    case BackupStart::Held::absent:
      return false;
    case BackupStart::Held::read:
      bytes.view = file.bytes;
      return true;
    case BackupStart::Held::linked:
      if (!read_file(data, inside(start.folder, file.name), bytes)) throw Failure{ENOENT};
      return true;
  }
  return false;
}

// Makes a file of the snapshot under construction its own: a link to the
// newest snapshot's file when shared, else a copy of the bytes, read into
// `bytes` (a linked file is replaced by its copy).
void settle_file(DataDirectory& data, const BackupStart& start, const BackupStart::File& file,
                 bool shared, FileBytes& bytes) {
  const std::string target = inside(start.folder, file.name);
  const std::string replacement = inside(start.folder, "." + file.name + ".new");
  const bool linked = file.held == BackupStart::Held::linked;
  const std::string& written = linked ? replacement : target;
  if (shared) {
    const int error = data.link(inside(start.newest, file.name), written);
    if (!cannot_link(error)) {
      check(error);
      if (linked) check(data.rename(replacement, target));
      return;
    }
  }
  begun_bytes(data, start, file, bytes);
  check(data.write_new(written, bytes.view.data(), bytes.view.size()));
  if (linked) check(data.rename(replacement, target));
}

// Removes the snapshots no longer kept; the errno of the first removal that
// failed, or 0.
int remove_old_snapshots(DataDirectory& data, const BackupTime& now) {
  const std::vector<SnapshotName> names = snapshot_names(data);
  std::vector<std::string> texts;
  for (const SnapshotName& name : names) texts.push_back(name.text());
  const std::vector<bool> kept = snapshots_kept(texts, now);
  int error = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (kept[i]) continue;
    // Renamed out of the snapshots' names first, so that a crash part-way
    // through the removal never leaves a snapshot that lacks files; what is
    // left goes with the next backup's incomplete folders.
    const std::string snapshot = inside(BACKUPS_FOLDER, texts[i]);
    const std::string going = inside(BACKUPS_FOLDER, INCOMPLETE_PREFIX + texts[i]);
    int removed = data.rename(snapshot, going);
    if (removed == 0) {
      data.sync_folder(BACKUPS_FOLDER);
      removed = remove_tree(data, going);
    }
    if (removed != 0 && error == 0) error = removed;
  }
  return error;
}

}  // namespace

std::string backup_stamp(const BackupTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d-%02d%02d%02d", t.year % 10000, t.month % 100,
                t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  return text;
}

BackupTime backup_time_of(std::time_t when) {
  std::tm local{};
  ::localtime_r(&when, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

BackupStart begin_backup(DataDirectory& data, const BackupTime& now) {
  BackupStart start;
  start.now = now;
  for (std::string& name : snapshot_files()) {
    const bool there = data.kind_of(name) == DataDirectory::EntryKind::file;
    start.files.push_back(
        {std::move(name), there ? BackupStart::Held::linked : BackupStart::Held::absent, {}});
  }
  const bool any = std::any_of(start.files.begin(), start.files.end(),
                               [](const auto& f) { return f.held != BackupStart::Held::absent; });
  if (!any) return start;
  try {
    make_backups_folder(data);
    remove_incomplete_snapshots(data);
    const std::vector<SnapshotName> existing = snapshot_names(data);
    if (!existing.empty()) start.newest = inside(BACKUPS_FOLDER, existing.back().text());
    start.name = next_name(now, existing).text();
    // Named only once made, so that a failure removes nothing but its own.
    const std::string folder = inside(BACKUPS_FOLDER, INCOMPLETE_PREFIX + start.name);
    check(data.make_folder(folder));
    start.folder = folder;
    for (BackupStart::File& file : start.files) {
      if (file.held == BackupStart::Held::absent) continue;
      const int error = data.link(file.name, inside(start.folder, file.name));
      if (!cannot_link(error)) {
        check(error);
        continue;
      }
      file.held = read_file(data, file.name, file.bytes) ? BackupStart::Held::read
                                                         : BackupStart::Held::absent;
    }
  } catch (const Failure& failure) {
    if (!start.folder.empty()) remove_tree(data, start.folder);
    start.failure = message_of(BACKUP_NOT_MADE, failure.error);
  } catch (const std::exception&) {
    if (!start.folder.empty()) remove_tree(data, start.folder);
    start.failure = message_of(BACKUP_NOT_MADE, EIO);
  }
  return start;
}

std::optional<std::string> finish_backup(DataDirectory& data, const BackupStart& start) {
  if (start.failure) return start.failure;
  if (start.folder.empty()) return std::nullopt;
  try {
    // Compared one file at a time, so that only two are ever in memory.
    const std::size_t count = start.files.size();
    std::vector<std::optional<std::size_t>> sizes(count);
    std::vector<bool> shared(count, false);
    bool changed = start.newest.empty();
    FileBytes mine;
    FileBytes newest;
    for (std::size_t i = 0; i < count; ++i) {
      const BackupStart::File& file = start.files[i];
      const bool there = begun_bytes(data, start, file, mine);
      if (there) sizes[i] = mine.view.size();
      if (start.newest.empty()) continue;
      const bool there_then = read_file(data, inside(start.newest, file.name), newest);
      shared[i] = there && there_then && mine.view == newest.view;
      if (there != there_then || (there && !shared[i])) changed = true;
    }
    if (!changed) {
      remove_tree(data, start.folder);
      return std::nullopt;
    }
    if (!leaves_room(data, sizes, shared)) {
      remove_tree(data, start.folder);
      return std::string(TOO_LITTLE_SPACE);
    }
    for (std::size_t i = 0; i < count; ++i) {
      if (sizes[i]) settle_file(data, start, start.files[i], shared[i], mine);
    }
    check(data.sync_folder(start.folder));
    check(data.rename(start.folder, inside(BACKUPS_FOLDER, start.name)));
  } catch (const Failure& failure) {
    remove_tree(data, start.folder);
    return message_of(BACKUP_NOT_MADE, failure.error);
  } catch (const std::exception&) {
    remove_tree(data, start.folder);
    return message_of(BACKUP_NOT_MADE, EIO);
  }
  if (const int error = data.sync_folder(BACKUPS_FOLDER)) return message_of(BACKUP_NOT_MADE, error);
  if (const int error = remove_old_snapshots(data, start.now)) {
    return message_of(OLD_BACKUPS_KEPT, error);
  }
  return std::nullopt;
}

std::optional<std::string> back_up_data(DataDirectory& data, const BackupTime& now) {
  return finish_backup(data, begin_backup(data, now));
}

std::vector<Snapshot> list_backups(DataDirectory& data) {
  std::vector<Snapshot> snapshots;
  for (const SnapshotName& name : snapshot_names(data)) {
    Snapshot snapshot{name.text()};
    try {
      for (const SnapshotFile& file : read_data_files(data, inside(BACKUPS_FOLDER, name.text()))) {
        if (file.bytes) ++snapshot.files;
      }
    } catch (const Failure&) {
      // An unreadable file is not counted; the listing goes on.
    }
    snapshots.push_back(snapshot);
  }
  return snapshots;
}

bool is_snapshot_name(const std::string& name) {
  return parse_snapshot_name(name).has_value();
}

SnapshotReading read_snapshot(DataDirectory& data, const std::string& name) {
  SnapshotReading reading;
  try {
    reading.files = read_data_files(data, inside(BACKUPS_FOLDER, name));
  } catch (const Failure& failure) {
    reading.files.clear();
    reading.error = failure.error;
  }
  return reading;
}

}  // namespace storage
