#pragma once
#include <memory>
#include <string>
#include <vector>

#include "app.h"
#include "storage/change_detector.h"
#include "storage/edit_journal.h"
#include "support/power_loss_directory.h"
#include "support/test_app.h"

namespace testing_support {

// The program over a power-loss directory, keys fed as TestApp feeds them.
// A PowerCut thrown by the directory goes through to the caller.
struct PowerLossSession {
  explicit PowerLossSession(const std::string& directory)
      : data(directory), app(terminal, data, printer, clock) {
    app.changes.check_unmarked = true;
  }
  // Keep an edit journal whose entries are flushed only before saves and by
  // journal->sync_now().
  void keep_journal();
  void start();
  void keys(const std::vector<Keys>& items);

  MemoryTerminal terminal;
  PowerLossDirectory data;
  MemoryPrinter printer;
  FixedClock clock;
  App app;
  std::unique_ptr<storage::EditJournal> journal;
};

}  // namespace testing_support
