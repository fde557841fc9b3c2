#pragma once
#include <signal.h>

#include <array>
#include <optional>
#include <string>

#include "platform/key_sequences.h"
#include "platform/narrow_glyphs.h"
#include "screen/terminal.h"

namespace platform {

// The real terminal, through ncursesw (the calls are in ncurses_display). Construction takes the
// terminal over (raw mode: Ctrl-C, Ctrl-S, Ctrl-Z... arrive as keys); destruction gives it back as
// it was. In a UTF-8 locale the code page 437 characters are drawn as Unicode; in any other, frames
// use the terminal's line-drawing set and other characters the locale lacks an ASCII look-alike.
// Typed characters are read in the locale's character set; one of several bytes per character
// other than UTF-8 is refused at construction. The terminal's own function key strings (terminfo)
// are F1..F10 whatever else their bytes could mean.
// Only present() sends anything to the terminal, and only the cells that changed, besides the
// request for 25 rows that a terminal of 24 gets at the start and after every resize; where the
// request goes unanswered, the screen shows without its last row. A terminal smaller than 80x24
// shows a notice, and its keys are ignored, until it is made large enough.
//
// Hang-up and termination (SIGHUP, SIGTERM, SIGINT) make the key read throw
// InputClosed(true) so the program saves as at quit; a crash restores the
// terminal before the program dies.
class NcursesTerminal : public screen::Terminal {
 public:
  // Throws std::runtime_error, saying why, when standard input and output
  // are not a usable terminal.
  NcursesTerminal();
  ~NcursesTerminal() override;
  NcursesTerminal(const NcursesTerminal&) = delete;
  NcursesTerminal& operator=(const NcursesTerminal&) = delete;

  void present(const screen::ScreenBuffer& buffer) override;
  RawKey read_raw_key() override;
  std::optional<RawKey> poll_raw_key() override;
  bool key_waiting() override;
  bool closed() override;

 private:
  enum class Wait { ready, timed_out, interrupted };

  // How one code page 437 byte is drawn: a line-drawing character, or the
  // character; ascii where neither curses nor Unicode is at hand.
  struct Glyph {
    char32_t character = ' ';
    LineGlyph line = LineGlyph::none;
    char ascii = ' ';
  };

  void choose_glyphs(bool utf8);
  // Wait up to timeout_ms (negative: without limit) for input or a signal.
  Wait wait_for_input(int timeout_ms);
  void read_available_bytes();
  // The next key from the bytes read, reading more while a sequence is
  // incomplete; nothing when none came within timeout_ms or a signal came.
  std::optional<RawKey> take_key(int timeout_ms);
  // Act on a suspend or a size change signalled since the last look.
  void follow_signals();
  void follow_suspend();
  // Redraw everything after the terminal changed size.
  void follow_resize();
  // A terminal of 24 rows is asked for 25.
  void ask_for_all_rows();
  // A key typed while the notice is up.
  void drop(const std::optional<RawKey>& key);
  // The answer that tells the program of the keys dropped; `next` (the key
  // that came right after, if any) is the answer of the next read.
  RawKey screen_back(const std::optional<RawKey>& next);
  // Bring the terminal in line with wanted_.
  void show();
  void draw_changed_cells();
  void draw_size_notice();
  void place_cursor();
  void set_cursor_visible(bool visible);
  // Give the terminal back; after a confirmed quit the last frame (the
  // farewell) stays readable on the normal screen.
  void leave();

  screen::ScreenBuffer wanted_;  // the buffer last given to present()
  screen::ScreenBuffer shown_;   // what the curses screen holds
  bool shown_valid_ = false;     // false: redraw every cell
  bool too_small_ = false;
  int cursor_visible_ = -1;  // as last set; -1 not yet
  bool input_closed_ = false;
  // The signal mask while waiting for input: the stop and resize signals
  // let through (held back at every other moment).
  sigset_t waiting_mask_{};
  bool active_ = false;
  bool alternate_screen_ = false;  // the terminal switches screens for the program
  std::string pending_;            // bytes read but not yet decoded
  KeyDecoding decoding_;           // the terminal's function keys, the locale's characters
  int key_wait_ms_ = 0;            // for the rest of a sequence after Esc
  bool keys_dropped_ = false;      // keys came while the notice was up
  // The first key after the notice, read before the program was told of
  // the keys dropped; answered by the next read.
  std::optional<RawKey> held_key_;
  bool utf8_ = true;  // the locale's character set is UTF-8
  std::array<Glyph, 256> glyphs_{};
};

}  // namespace platform
