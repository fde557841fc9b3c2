#include "sync/class_version.h"

#include <cstring>

#include "storage/disk_files.h"
#include "storage/identities_file.h"

namespace syncing {

namespace {

// The length of the older class files, whose record ended before the last
// secret codes.
constexpr std::size_t OLDER_RECORD_SIZE = 17051;
// Far more than any class file with a tail a program might have left.
constexpr std::size_t MAX_CLASS_FILE = 1024 * 1024;

}  // namespace

std::optional<std::string> read_class_file(std::string_view bytes, ClassVersion& version) {
  const std::size_t size = bytes.size();
  if (size != 0 && size != OLDER_RECORD_SIZE &&
      (size < storage::RECORD_SIZE || size > MAX_CLASS_FILE)) {
    return std::to_string(size) + " bytes long, not a class file";
  }
  storage::clear_to_new_record(
      version.record, storage::built_in_disk_equivalents().standard_letter_to_percent.values);
  const std::size_t in_record = std::min(size, storage::RECORD_SIZE);
  if (in_record > 0) std::memcpy(&version.record, bytes.data(), in_record);
  version.tail = std::string(bytes.substr(in_record));
  return std::nullopt;
}

std::optional<std::string> read_identities_file(std::string_view bytes, ClassVersion& version) {
  version.has_identities = !bytes.empty();
  version.identities = {};
  version.context.clear();
  if (bytes.empty()) return std::nullopt;
  storage::IdentitiesReading reading = storage::parse_identities(bytes);
  if (reading.problem) return *reading.problem;
  version.identities = reading.identities;
  version.context = std::move(reading.context);
  // A class file that moved on without its identities (a crash between the
  // two saves) is matched by name, as loading it does.
  storage::match_identities_to_names(version.identities, version.record, reading.recorded_names);
  return std::nullopt;
}

std::optional<std::string> read_options_file(std::string_view bytes, ClassVersion& version) {
  version.has_options = !bytes.empty();
  version.options = {};
  if (bytes.empty()) return std::nullopt;
  const averaging::OptionsReading reading = averaging::read_options_text(bytes);
  if (!reading.options) return "line " + std::to_string(reading.line) + ": " + reading.error;
  version.options = *reading.options;
  return std::nullopt;
}

std::string class_file_bytes(const ClassVersion& version) {
  std::string bytes(reinterpret_cast<const char*>(&version.record), sizeof version.record);
  return bytes + version.tail;
}

std::string identities_file_bytes(const ClassVersion& version) {
  return storage::identities_text(version.identities, version.record, version.context);
}

std::string options_file_bytes(const ClassVersion& version) {
  return averaging::options_text(version.options);
}

}  // namespace syncing
