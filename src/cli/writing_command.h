#pragma once
#include <string>

#include "storage/data_lock.h"

namespace cli {

// A command that writes holds the writer lock for its whole run, and
// refuses to write over the unsaved edits of an interrupted run. A journal
// whose edits are all in the files has nothing left to say and goes, so
// that the files this command writes are never taken for changed behind it.
struct WriterClaim {
  storage::DataLock lock;
  std::string refusal;
};

WriterClaim claim_for_writing(const std::string& directory);

}  // namespace cli
