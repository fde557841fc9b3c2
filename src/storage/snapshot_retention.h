#pragma once
#include <string>
#include <vector>

namespace storage {

struct BackupTime;

// How many snapshots are kept: the newest ones, and the newest of each of
// the last days and months (counted back from today, today included).
inline constexpr int NEWEST_KEPT = 10;
inline constexpr int DAYS_KEPT = 14;
inline constexpr int MONTHS_KEPT = 12;

// Which snapshots stay, given their names ("YYYYMMDD-HHMMSS", with an
// optional "-N"), oldest first: the NEWEST_KEPT newest, the newest of each
// of the last DAYS_KEPT days and the newest of each of the last MONTHS_KEPT
// months. One flag per name, true to keep it.
std::vector<bool> snapshots_kept(const std::vector<std::string>& oldest_first,
                                 const BackupTime& now);

}  // namespace storage
