#pragma once
#include <string>
#include <string_view>

#include "history/history_line.h"
#include "storage/data_directory.h"

struct App;

namespace history {

// Shown once per run, the first time a line could not be added.
inline constexpr const char* HISTORY_NOT_WRITTEN = "HISTORY NOT WRITTEN, EDITS ARE KEPT";

// Add lines (each with its line end) at the end of the history file.
bool append_history(storage::DataDirectory& data, std::string_view lines);

// Add lines for the running program. A failure never stops it and keeps
// every edit; show_history_failure tells of the first one.
void write_history(App& app, std::string_view lines);
// At the end of the run: closes the history file, which gives back the
// room reserved for its appends, and also room that an earlier run left
// (it ended before it could) when this one wrote no line.
void close_history(App& app);
// After a key: once per run, when a line could not be added, shows
// HISTORY_NOT_WRITTEN, as soon as no other message is on the line (a failed
// save's message comes first) and the program is not ending.
void show_history_failure(App& app);
// The line of a journal recovery: accepted, or declined with where the
// journal was kept.
void record_recovery(App& app, bool recovered, std::string_view journal_kept_as);

}  // namespace history
