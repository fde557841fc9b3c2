#include "cli/headless_session.h"

#include <ctime>

#include "storage/backups.h"
#include "storage/class_files.h"

namespace cli {

void read_disk_files(App& app) {
  storage::StorageState& st = app.storage;
  app.data.read(storage::CLASS_DIRECTORY_FILE, &st.directory, sizeof st.directory);
  app.data.read(storage::DISK_EQUIVALENTS_FILE, &st.equivalents, sizeof st.equivalents);
  app.averaging.mode = st.equivalents.saved_averaging_mode().get();
}

std::string class_file(int class_number) {
  char name[16];
  storage::class_file_name(class_number, name);
  return name;
}

void make_current(App& app, int class_number) {
  app.storage.current_class = class_number;
  storage::load_current_class(app);
}

void back_up_first(const std::string& directory, std::ostream& err) {
  const auto message =
      storage::back_up_data(directory, storage::backup_time_of(std::time(nullptr)));
  if (message) err << "korva: " << *message << "\n";
}

}  // namespace cli
