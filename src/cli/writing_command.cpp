#include "cli/writing_command.h"

#include "platform/posix_data_directory.h"
#include "storage/journal_recovery.h"

namespace cli {

WriterClaim claim_for_writing(const std::string& directory) {
  platform::PosixDataDirectory data(directory);
  WriterClaim claim{storage::lock_data_directory(data, directory), {}};
  if (!claim.lock.refusal.empty()) {
    claim.refusal = claim.lock.refusal;
    return claim;
  }
  switch (storage::check_journal(data).state) {
    case storage::JournalState::none:
      break;
    case storage::JournalState::in_files:
      storage::remove_journal(data);
      break;
    case storage::JournalState::unsaved:
    case storage::JournalState::mismatched:
      claim.refusal = storage::unsaved_edits_refusal(directory);
      break;
  }
  return claim;
}

}  // namespace cli
