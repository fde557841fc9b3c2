#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "sync/conflicts_file.h"

namespace syncing {

// The conflicts one run decides at most; more wait for the next start.
inline constexpr std::size_t MAX_DECIDED = 1024;

// The conflicts of the last syncs this run decides, and their window.
struct SyncState {
  // The conflicts file's entries as read at start-up (those decided in an
  // earlier run left out); the first MAX_DECIDED of them are decided here.
  std::vector<ConflictEntry> entries;
  // The decision of entry i, for undo as bytes (a Decision each); what the
  // file holds of them, to write it only when they change.
  std::uint8_t decisions[MAX_DECIDED] = {};
  std::uint8_t written[MAX_DECIDED] = {};
  // Why the file was not read; it is then never written over.
  std::string damage;
  // The window: the open conflict highlighted and the first one shown,
  // counted among the open ones.
  std::int16_t selected = 0;
  std::int16_t first_shown = 0;
  // The message of start-up, kept for the run.
  std::string start_message;
};

}  // namespace syncing
