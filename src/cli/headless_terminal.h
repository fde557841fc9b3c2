#pragma once
#include "screen/terminal.h"

namespace cli {

// The terminal of a run without a screen: nothing is shown and no key can
// come, so a screen that waits for a key ends the run instead of hanging.
class HeadlessTerminal : public screen::Terminal {
 public:
  void present(const screen::ScreenBuffer&) override {}
  RawKey read_raw_key() override { throw screen::InputClosed(false); }
  std::optional<RawKey> poll_raw_key() override { return std::nullopt; }
};

}  // namespace cli
