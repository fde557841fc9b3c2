/*
 * Turns a menu item into the class flag and the disk flag that together decide which equivalents
 * are in force. While the class uses its own set, the two disk items leave the disk flag alone and
 * return true for the caller to report. Apart from that, items for customised sets go on to the
 * table choice and the others return to the grid.
 */
#include "averaging/equivalents_choice.h"

#include "app.h"
#include "averaging/averaging_settings.h"
#include "averaging/table_choice.h"
#include "storage/change_detector.h"
#include "storage/storage_state.h"

namespace averaging {

namespace {
enum Item {
  STANDARD_FOR_DISK = 0,
  CUSTOMISED_FOR_DISK = 1,
  DISK_FOR_CLASS = 2,
  CUSTOMISED_FOR_CLASS = 3,
};
}  // namespace

bool choose_equivalents(App& app, int item) {
  Le16& own_equivalents = app.storage.record.own_equivalents;
  Le16& disk_customised = app.storage.equivalents.disk_customised();
  const bool class_uses_own = own_equivalents.get() == 1;
  switch (item) {
    case STANDARD_FOR_DISK:
      if (!class_uses_own) disk_customised.set(0);
      app.changes.mark(disk_customised);
      leave_to_grid(app);
      return class_uses_own;
    case CUSTOMISED_FOR_DISK:
      if (class_uses_own) {
        leave_to_grid(app);
        return true;
      }
      disk_customised.set(1);
      app.changes.mark(disk_customised);
      show_averaging_status(app);
      open_table_choice(app);
      return false;
    case DISK_FOR_CLASS:
      // Clearing the class flag lets the disk flag decide again, since equivalents_selector looks
      // at the class first.
      own_equivalents.set(0);
      app.changes.mark(own_equivalents);
      leave_to_grid(app);
      return false;
    case CUSTOMISED_FOR_CLASS:
      own_equivalents.set(1);
      app.changes.mark(own_equivalents);
      open_table_choice(app);
      show_averaging_status(app);
      return false;
    default:
      return false;
  }
}

}  // namespace averaging
