#include "storage/backups.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/private_files.h"
#include "storage/class_files.h"
#include "storage/disk_files.h"

namespace storage {

namespace {

namespace fs = std::filesystem;

constexpr const char* BACKUP_NOT_MADE = "BACKUP NOT MADE: ";
constexpr const char* OLD_BACKUPS_KEPT = "OLD BACKUPS NOT REMOVED: ";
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

std::vector<std::string> data_file_names() {
  std::vector<std::string> names = {CLASS_DIRECTORY_FILE, DISK_EQUIVALENTS_FILE};
  for (int n = 1; n <= MAX_CLASSES; ++n) {
    char name[16];
    class_file_name(n, name);
    names.emplace_back(name);
  }
  return names;
}

// One data file as found: absent (or not a regular file), or its bytes.
struct FileContent {
  std::string name;
  std::optional<std::string> bytes;
  bool operator==(const FileContent&) const = default;
};

// Reads a regular file whole. nullopt when it is missing or not a regular
// file (a data directory treats such a file as absent); throws Failure on a
// read error.
std::optional<std::string> read_regular_file(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ELOOP || errno == ENOTDIR) return std::nullopt;
    throw Failure{errno};
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string bytes;
  char chunk[8192];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int error = errno;
      ::close(fd);
      throw Failure{error};
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return bytes;
}

std::vector<FileContent> read_data_files(const fs::path& folder) {
  std::vector<FileContent> files;
  for (const std::string& name : data_file_names()) {
    files.push_back({name, read_regular_file(folder / name)});
  }
  return files;
}

void check(bool ok) {
  if (!ok) throw Failure{errno};
}

void sync_folder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  check(fd >= 0);
  const bool ok = ::fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  if (!ok) throw Failure{error};
}

void write_new_file(const fs::path& path, const std::string& bytes) {
  const int fd = platform::open_private(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW);
  check(fd >= 0);
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  int error = 0;
  while (error == 0 && left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : ENOSPC;
    } else {
      p += n;
      left -= static_cast<std::size_t>(n);
    }
  }
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) throw Failure{error};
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
  parsed.suffix = std::stoi(suffix);
  if (parsed.suffix < 2) return std::nullopt;
  return parsed;
}

bool is_real_directory(const fs::path& path) {
  std::error_code ec;
  return fs::symlink_status(path, ec).type() == fs::file_type::directory;
}

// Snapshot folders in backups/, oldest first; other entries are left alone.
std::vector<SnapshotName> snapshot_names(const fs::path& backups) {
  std::vector<SnapshotName> names;
  std::error_code ec;
  for (fs::directory_iterator it(backups, ec), end; !ec && it != end; it.increment(ec)) {
    const auto parsed = parse_snapshot_name(it->path().filename().string());
    if (parsed && is_real_directory(it->path())) names.push_back(*parsed);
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

void remove_incomplete_snapshots(const fs::path& backups) {
  std::error_code ec;
  for (fs::directory_iterator it(backups, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename().string().starts_with(INCOMPLETE_PREFIX) &&
        is_real_directory(it->path())) {
      std::error_code ignored;
      fs::remove_all(it->path(), ignored);
    }
  }
}

void make_backups_folder(const fs::path& data_dir, const fs::path& backups) {
  if (is_real_directory(backups)) return;
  // Something else under the folder's name (a file, a link) is not used.
  std::error_code ec;
  if (fs::exists(fs::symlink_status(backups, ec))) throw Failure{ENOTDIR};
  check(platform::make_private_folder(backups));
  sync_folder(data_dir);
}

void write_snapshot(const fs::path& backups, const SnapshotName& name,
                    const std::vector<FileContent>& files) {
  const fs::path temporary = backups / (INCOMPLETE_PREFIX + name.text());
  check(platform::make_private_folder(temporary));
  try {
    for (const FileContent& file : files) {
      if (file.bytes) write_new_file(temporary / file.name, *file.bytes);
    }
    sync_folder(temporary);
    check(::rename(temporary.c_str(), (backups / name.text()).c_str()) == 0);
  } catch (const Failure&) {
    std::error_code ignored;
    fs::remove_all(temporary, ignored);
    throw;
  }
  sync_folder(backups);
}

// Removes all but the BACKUPS_KEPT newest snapshots; the errno of the first
// removal that failed, or 0.
int remove_old_snapshots(const fs::path& backups) {
  std::vector<SnapshotName> names = snapshot_names(backups);
  int error = 0;
  while (names.size() > static_cast<std::size_t>(BACKUPS_KEPT)) {
    std::error_code ec;
    fs::remove_all(backups / names.front().text(), ec);
    if (ec && error == 0) error = ec.value();
    names.erase(names.begin());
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

std::optional<std::string> back_up_data(const std::string& data_dir, const BackupTime& now) {
  const fs::path data(data_dir);
  const fs::path backups = data / BACKUPS_FOLDER;
  try {
    const std::vector<FileContent> files = read_data_files(data);
    const bool any = std::any_of(files.begin(), files.end(),
                                 [](const FileContent& f) { return f.bytes.has_value(); });
    if (!any) return std::nullopt;
    make_backups_folder(data, backups);
    remove_incomplete_snapshots(backups);
    const std::vector<SnapshotName> existing = snapshot_names(backups);
    if (!existing.empty() && read_data_files(backups / existing.back().text()) == files) {
      return std::nullopt;
    }
    write_snapshot(backups, next_name(now, existing), files);
  } catch (const Failure& failure) {
    return message_of(BACKUP_NOT_MADE, failure.error);
  } catch (const std::exception&) {
    return message_of(BACKUP_NOT_MADE, EIO);
  }
  if (const int error = remove_old_snapshots(backups)) return message_of(OLD_BACKUPS_KEPT, error);
  return std::nullopt;
}

std::vector<Snapshot> list_backups(const std::string& data_dir) {
  const fs::path backups = fs::path(data_dir) / BACKUPS_FOLDER;
  std::vector<Snapshot> snapshots;
  for (const SnapshotName& name : snapshot_names(backups)) {
    Snapshot snapshot{name.text()};
    try {
      for (const FileContent& file : read_data_files(backups / name.text())) {
        if (file.bytes) ++snapshot.files;
      }
    } catch (const Failure&) {
      // An unreadable file is not counted; the listing goes on.
    }
    snapshots.push_back(snapshot);
  }
  return snapshots;
}

}  // namespace storage
