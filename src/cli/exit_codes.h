#pragma once

namespace cli {

// Exit codes of the commands without the screen: 0 done, EXIT_FAILED when
// the data or a file says no, EXIT_USAGE when the command line cannot be used.
inline constexpr int EXIT_FAILED = 1;
inline constexpr int EXIT_USAGE = 2;

}  // namespace cli
