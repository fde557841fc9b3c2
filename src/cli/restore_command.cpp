#include "cli/restore_command.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "cli/counted.h"
#include "cli/exit_codes.h"
#include "cli/field_text.h"
#include "cli/writing_command.h"
#include "history/history_file.h"
#include "history/history_line.h"
#include "platform/printable_text.h"
#include "storage/backups.h"
#include "storage/class_record.h"
#include "storage/disk_files.h"
#include "storage/identities_file.h"
#include "storage/journal_format.h"
#include "storage/returning_students.h"
#include "storage/snapshot_files.h"
#include "undo/class_change_history.h"

namespace cli {

namespace {

constexpr const char* LEAD = "korva: ";
constexpr std::size_t CLASS_NAME_SIZE = sizeof storage::ClassDirectory{}.entries[0];

// A file as it is to be after the restore: its bytes, or absent.
using Content = std::optional<std::string>;

struct Change {
  std::string name;
  Content content;
  Content replaced;  // what the file holds before the restore
};

Content read_current(storage::DataDirectory& data, const std::string& name, int& error) {
  std::string bytes;
  const storage::DataDirectory::ReadResult read =
      data.read_whole(name, bytes, storage::DataDirectory::NO_LIMIT);
  if (read.status == storage::DataDirectory::ReadStatus::failed) error = read.error;
  if (read.status != storage::DataDirectory::ReadStatus::ok) return std::nullopt;
  return bytes;
}

// The class directory with one class's name taken from the snapshot's; the
// other names stay as they are now.
Content with_class_name(const Content& now, const Content& then, int class_number) {
  const std::size_t at = CLASS_NAME_SIZE * static_cast<std::size_t>(class_number - 1);
  std::string name(CLASS_NAME_SIZE, '\0');
  if (then && then->size() > at) name = then->substr(at, CLASS_NAME_SIZE);
  name.resize(CLASS_NAME_SIZE, '\0');
  std::string bytes = now.value_or("");
  if (!now && name == std::string(CLASS_NAME_SIZE, '\0')) return now;
  if (bytes.size() < at + CLASS_NAME_SIZE) bytes.resize(at + CLASS_NAME_SIZE, '\0');
  bytes.replace(at, CLASS_NAME_SIZE, name);
  return bytes;
}

const Content& content_of(const std::vector<storage::SnapshotFile>& files,
                          const std::string& name) {
  static const Content absent;
  for (const storage::SnapshotFile& file : files) {
    if (file.name == name) return file.bytes;
  }
  return absent;
}

// What the restore would write, file by file, leaving out the files that
// already hold it; false, with the reason on err, when a file of the data
// directory cannot be read.
bool plan_changes(storage::DataDirectory& data, const RestoreOptions& options,
                  const std::vector<storage::SnapshotFile>& snapshot, std::vector<Change>& changes,
                  std::ostream& err) {
  std::vector<std::pair<std::string, Content>> wanted;
  if (options.class_number == 0) {
    for (const storage::SnapshotFile& file : snapshot) wanted.emplace_back(file.name, file.bytes);
  } else {
    for (const std::string& name : storage::class_files(options.class_number)) {
      wanted.emplace_back(name, content_of(snapshot, name));
    }
  }
  const auto unreadable = [&](const std::string& name, int error) {
    err << LEAD << "cannot read " << name << " in " << platform::quoted(options.dir) << ": "
        << std::strerror(error) << "; nothing was restored\n";
    return false;
  };
  for (auto& [name, content] : wanted) {
    int error = 0;
    const Content now = read_current(data, name, error);
    if (error != 0) return unreadable(name, error);
    if (now != content) changes.push_back({name, std::move(content), now});
  }
  if (options.class_number != 0) {
    // The class's name in the class directory goes back with it.
    int error = 0;
    const Content directory = read_current(data, storage::CLASS_DIRECTORY_FILE, error);
    if (error != 0) return unreadable(storage::CLASS_DIRECTORY_FILE, error);
    Content named = with_class_name(directory, content_of(snapshot, storage::CLASS_DIRECTORY_FILE),
                                    options.class_number);
    if (named != directory) {
      changes.push_back({storage::CLASS_DIRECTORY_FILE, std::move(named), directory});
    }
  }
  return true;
}

// Writes one change the safe way; 0 or the errno.
int apply(storage::DataDirectory& data, const Change& change) {
  if (!change.content) {
    const int error = data.remove_file(change.name);
    return error == ENOENT ? 0 : error;
  }
  errno = 0;
  if (data.write_whole(change.name, change.content->data(), change.content->size()) ==
      storage::DataDirectory::WriteResult::ok) {
    return 0;
  }
  return errno != 0 ? errno : EIO;
}

// A class file's record as a load reads it: zeros after a shorter file's
// end, and for a file that is absent.
std::unique_ptr<storage::ClassRecord> record_of(const Content& file) {
  auto record = std::make_unique<storage::ClassRecord>();
  if (file) std::memcpy(record.get(), file->data(), std::min(file->size(), sizeof *record));
  return record;
}

const Change* change_of(const std::vector<Change>& changes, const std::string& name) {
  for (const Change& change : changes) {
    if (change.name == name) return &change;
  }
  return nullptr;
}

// A class's identities as a file holds them; none where it is absent or
// damaged.
std::unique_ptr<storage::ClassIdentities> identities_of(const Content& file) {
  auto ids = std::make_unique<storage::ClassIdentities>();
  if (!file) return ids;
  storage::IdentitiesReading reading = storage::parse_identities(*file);
  if (!reading.problem) *ids = reading.identities;
  return ids;
}

// Where each student of the restored record stood before: in the same row
// when its name and identity are those of that row, else by identity or
// name (a sort or a deletion since moved the students).
undo::StudentSources sources_of(const storage::ClassRecord& before,
                                const storage::ClassIdentities& before_ids,
                                const storage::ClassRecord& after,
                                const storage::ClassIdentities& after_ids) {
  undo::StudentSources sources;
  storage::ReturningStudents returning(before, before_ids);
  const auto same = [&](int s) {
    return storage::name_without_blanks(before.names[s]) ==
               storage::name_without_blanks(after.names[s]) &&
           std::strcmp(before_ids.students[s], after_ids.students[s]) == 0;
  };
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    if (!same(s)) continue;
    returning.keep(s);
    sources.from[s] = static_cast<std::uint8_t>(s);
  }
  for (int s = 1; s <= storage::MAX_STUDENTS; ++s) {
    if (sources.from[s] != 0 || after.names[s][0] == '\0') continue;
    sources.from[s] = static_cast<std::uint8_t>(
        returning.take(after_ids.students[s], storage::name_without_blanks(after.names[s])));
  }
  return sources;
}

// The lines of each class record restored: every grade, name and field
// put back, and the students who moved, as an undo tells them, so that
// Ctrl-R on a restored cell finds the value it got back. `now` reads a
// file as it is after the restore.
std::string restored_class_lines(const std::vector<Change>& changes,
                                 const std::function<Content(const std::string&)>& now,
                                 const std::string& when) {
  std::string names = now(storage::CLASS_DIRECTORY_FILE).value_or("");
  names.resize(CLASS_NAME_SIZE * storage::MAX_CLASSES, '\0');
  std::string lines;
  for (int n = 1; n <= storage::MAX_CLASSES; ++n) {
    const Change* file =
        change_of(changes, storage::journal_file_name(storage::journal_file_of_class(n)));
    if (file == nullptr) continue;
    const std::string ids_name = storage::identities_file_name(n);
    const Change* ids = change_of(changes, ids_name);
    const Content ids_after = ids != nullptr ? ids->content : now(ids_name);
    const auto before = record_of(file->replaced);
    const auto after = record_of(file->content);
    const auto before_ids = identities_of(ids != nullptr ? ids->replaced : ids_after);
    const auto after_ids = identities_of(ids_after);
    const undo::StudentSources sources = sources_of(*before, *before_ids, *after, *after_ids);
    undo::ClassChange restored;
    restored.class_number = n;
    restored.class_name = names.data() + CLASS_NAME_SIZE * static_cast<std::size_t>(n - 1);
    restored.before = before.get();
    restored.after = after.get();
    restored.sources = &sources;
    restored.prefix = history::RESTORED_PREFIX;
    lines += undo::class_change_lines(restored, when);
  }
  return lines;
}

std::string class_name_of(const Content& directory, int class_number) {
  const std::size_t at = CLASS_NAME_SIZE * static_cast<std::size_t>(class_number - 1);
  if (!directory || directory->size() < at + CLASS_NAME_SIZE) return "";
  return trimmed(slot_utf8(directory->data() + at, CLASS_NAME_SIZE));
}

}  // namespace

int run_restore(const RestoreOptions& options, platform::Clock& clock, std::ostream& out,
                std::ostream& err) {
  return run_writing_command({options.dir, false, clock}, out, err, [&](WritingSession& w) {
    storage::DataDirectory& data = w.data();
    const std::string folder = std::string(storage::BACKUPS_FOLDER) + "/" + options.snapshot;
    if (!storage::is_snapshot_name(options.snapshot) ||
        data.kind_of(folder) != storage::DataDirectory::EntryKind::folder) {
      return refusal(err,
                     "no snapshot " + platform::quoted(options.snapshot) + " in " +
                         platform::quoted(options.dir + "/" + storage::BACKUPS_FOLDER) +
                         " (korva --backups lists them)",
                     EXIT_FAILED);
    }
    // Read whole before the backup, which may remove old snapshots.
    const storage::SnapshotReading snapshot = storage::read_snapshot(data, options.snapshot);
    if (snapshot.error != 0) {
      return refusal(err,
                     "cannot read snapshot " + options.snapshot + ": " +
                         std::strerror(snapshot.error) + "; nothing was restored",
                     EXIT_FAILED);
    }
    auto changes = std::make_shared<std::vector<Change>>();
    if (!plan_changes(data, options, snapshot.files, *changes, err)) return refusal(EXIT_FAILED);
    const std::string restored = options.class_number == 0
                                     ? "snapshot " + options.snapshot
                                     : "class " + std::to_string(options.class_number) +
                                           " from snapshot " + options.snapshot;
    WritePlan plan;
    if (changes->empty()) {
      plan.message = "Nothing to restore: " +
                     (options.class_number == 0 ? std::string("every file")
                                                : "class " + std::to_string(options.class_number)) +
                     " is already as in snapshot " + options.snapshot + ".\n";
      return plan;
    }
    // The files replaced are backed up first, whatever --no-backup says.
    plan.backup_required = true;
    plan.write = [&w, &options, &err, changes] {
      for (std::size_t i = 0; i < changes->size(); ++i) {
        if (const int error = apply(w.data(), (*changes)[i])) {
          err << LEAD << "could not write " << (*changes)[i].name << " in "
              << platform::quoted(options.dir) << ": " << std::strerror(error) << "; "
              << counted(static_cast<long long>(i), "file")
              << " restored, the files as they were are in snapshot " << w.backup_snapshot()
              << "\n";
          return EXIT_FAILED;
        }
      }
      w.data().sync_folder("");
      return 0;
    };
    plan.describe = [&w, &clock, &options, restored, changes](WritePlan& done) {
      const std::size_t count = changes->size();
      done.message = "Restored " + restored + ": " +
                     counted(static_cast<long long>(count), "file") +
                     " put back; the files replaced are in snapshot " + w.backup_snapshot() + ".\n";
      history::Entry entry;
      entry.when = history::time_text(clock.now());
      entry.class_number = options.class_number;
      const auto now = [&w](const std::string& name) {
        int error = 0;
        return read_current(w.data(), name, error);
      };
      if (options.class_number != 0) {
        entry.class_name = class_name_of(now(storage::CLASS_DIRECTORY_FILE), options.class_number);
      }
      entry.what = "restored " + restored +
                   " (korva restore); the files replaced are in snapshot " + w.backup_snapshot();
      // The restore's own line, then what it put back in each class.
      done.history = history::format_line(entry) + restored_class_lines(*changes, now, entry.when);
    };
    return plan;
  });
}

int restore_command(CommandCall& call) {
  CommandArguments& args = call.args;
  RestoreOptions options;
  args.read_number("--class", 1, 20, options.class_number);
  if (args.ok() && args.positionals().size() != 1) {
    args.fail("restore needs one SNAPSHOT (korva --backups lists them)");
  }
  if (const std::optional<int> refused = call.arguments_refused()) return *refused;
  options.dir = call.context.data_directory;
  options.snapshot = args.positionals().front();
  return run_restore(options, call.clock, call.out, call.err);
}

}  // namespace cli
