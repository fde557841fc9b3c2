#include "platform/ncurses_terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "platform/cp437.h"
#include "platform/fd_writes.h"
#include "platform/key_sequences.h"
#include "platform/ncurses_display.h"
#include "platform/size_notice.h"
#include "platform/typed_charset.h"

namespace platform {

namespace {

using screen::Cell;

// How long the rest of an escape sequence, or the digit of Esc and a digit,
// may take to arrive (ESCDELAY, in milliseconds, as curses programs read
// it). A lone Esc is a key after this pause; terminals send a sequence's
// bytes together.
constexpr int DEFAULT_KEY_WAIT_MS = 25;
constexpr int LONGEST_KEY_WAIT_MS = 10000;

int key_wait_ms() {
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr || *text == '\0') return DEFAULT_KEY_WAIT_MS;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 1 || value > LONGEST_KEY_WAIT_MS) return DEFAULT_KEY_WAIT_MS;
  return static_cast<int>(value);
}

constexpr const char* WORKING_TERMINALS = "xterm-256color, tmux-256color, screen, linux or vt100";

// A terminal one row short of the screen shows all of it but its last row,
// the lower border of the function-key boxes.
constexpr int FEWEST_ROWS = screen::ROWS - 1;
// The xterm window-size request for 25 rows, the width kept; most terminal
// programs honour it.
constexpr char ASK_FOR_ALL_ROWS[] = "\x1b[8;25t";

// Signal handlers reach only static storage: these flags are all they share
// with the key read, which looks at them between waits.
volatile std::sig_atomic_t stop_requested = 0;
volatile std::sig_atomic_t resize_requested = 0;
volatile std::sig_atomic_t suspend_requested = 0;

// What the crash handler needs to give the terminal back without curses,
// which must not run in a signal handler. Set while the terminal is taken.
volatile std::sig_atomic_t terminal_taken = 0;
termios shell_modes;
char leave_sequence[128];
std::size_t leave_length = 0;

constexpr int STOP_SIGNALS[] = {SIGHUP, SIGTERM, SIGINT};
constexpr int CRASH_SIGNALS[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};

void on_stop_signal(int) {
  stop_requested = 1;
}
void on_resize_signal(int) {
  resize_requested = 1;
}
void on_suspend_signal(int) {
  suspend_requested = 1;
}

void on_crash_signal(int signal_number) {
  if (terminal_taken) {
    ::tcsetattr(STDIN_FILENO, TCSANOW, &shell_modes);
    [[maybe_unused]] const ssize_t ignored = ::write(STDOUT_FILENO, leave_sequence, leave_length);
  }
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void install_handler(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal_number, &action, nullptr);
}

// The stop, resize and suspend signals are held back except while waiting
// for input, so one can never slip in between a look at the flags and the
// wait.
sigset_t held_signals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : STOP_SIGNALS) sigaddset(&set, s);
  sigaddset(&set, SIGWINCH);
  sigaddset(&set, SIGTSTP);
  return set;
}

sigset_t suspend_signal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  return set;
}

// Installed before curses starts, so that curses keeps its own handlers off
// these signals. Curses would otherwise also switch its suspend handler off
// and on again around every refresh: two calls to the system at each key.
void install_signal_handlers() {
  for (const int s : STOP_SIGNALS) install_handler(s, on_stop_signal);
  install_handler(SIGWINCH, on_resize_signal);
  install_handler(SIGTSTP, on_suspend_signal);
  for (const int s : CRASH_SIGNALS) install_handler(s, on_crash_signal);
  const sigset_t held = held_signals();
  ::pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

// Takes the user's character set; true when it is UTF-8.
bool use_locale() {
  std::setlocale(LC_CTYPE, "");
  return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
}

// The terminal's own function key strings, F1..F10.
void read_function_keys(KeyDecoding& decoding) {
  for (std::size_t i = 0; i < decoding.function_keys.size(); ++i) {
    const std::string name = "kf" + std::to_string(i + 1);
    const char* value = display::capability(name.c_str());
    decoding.function_keys[i] = value != nullptr ? value : "";
  }
}

void append_capability(const char* name) {
  const char* value = display::capability(name);
  if (value == nullptr) return;
  const std::size_t length = std::strlen(value);
  if (leave_length + length > sizeof leave_sequence) return;
  std::memcpy(leave_sequence + leave_length, value, length);
  leave_length += length;
}

bool is_blank(const Cell& cell) {
  return cell.ch == ' ' || cell.ch == 0 || cell.ch == 0xFF;
}

}  // namespace

NcursesTerminal::NcursesTerminal() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') throw std::runtime_error("TERM is not set");
  const bool utf8 = use_locale();
  const std::string unreadable = read_typed_charset(nl_langinfo(CODESET), decoding_);
  if (!unreadable.empty()) throw std::runtime_error(unreadable);
  key_wait_ms_ = key_wait_ms();
  ::tcgetattr(STDIN_FILENO, &shell_modes);
  install_signal_handlers();
  ::pthread_sigmask(SIG_BLOCK, nullptr, &waiting_mask_);
  for (const int s : STOP_SIGNALS) sigdelset(&waiting_mask_, s);
  sigdelset(&waiting_mask_, SIGWINCH);
  sigdelset(&waiting_mask_, SIGTSTP);
  switch (display::start()) {
    case display::StartResult::started:
      break;
    case display::StartResult::unknown_type:
      throw std::runtime_error(std::string("unknown terminal type '") + term +
                               "'; set TERM to one that works, such as " + WORKING_TERMINALS);
    case display::StartResult::no_cursor_motion:
      throw std::runtime_error(std::string("the terminal type '") + term +
                               "' cannot place the cursor; set TERM to one that can, such as " +
                               WORKING_TERMINALS);
  }
  choose_glyphs(utf8);
  read_function_keys(decoding_);
  ask_for_all_rows();
  active_ = true;
  alternate_screen_ = display::capability("rmcup") != nullptr;
  append_capability("rmcup");
  append_capability("cnorm");
  append_capability("sgr0");
  terminal_taken = 1;
}

NcursesTerminal::~NcursesTerminal() {
  leave();
}

void NcursesTerminal::present(const screen::ScreenBuffer& buffer) {
  wanted_ = buffer;
  show();
}

void NcursesTerminal::show() {
  if (!active_) return;
  too_small_ = display::rows() < FEWEST_ROWS || display::columns() < screen::COLS;
  if (too_small_) {
    draw_size_notice();
    return;
  }
  draw_changed_cells();
  place_cursor();
}

void NcursesTerminal::choose_glyphs(bool utf8) {
  utf8_ = utf8;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t character = cp437_to_unicode(static_cast<std::uint8_t>(byte));
    Glyph& glyph = glyphs_[static_cast<std::size_t>(byte)];
    if (utf8 || character < 0x80) {
      glyph = {character, LineGlyph::none, static_cast<char>(character < 0x80 ? character : '?')};
      continue;
    }
    const NarrowGlyph narrow = narrow_glyph(character);
    const bool shown_as_is = narrow.line == LineGlyph::none && display::locale_has(character);
    glyph = {shown_as_is ? character : static_cast<char32_t>(narrow.ascii), narrow.line,
             narrow.ascii};
  }
}

void NcursesTerminal::draw_changed_cells() {
  if (!shown_valid_) display::clear_all();
  const int rows = std::min(display::rows(), screen::ROWS);
  for (int r = 0; r < rows; ++r) {
    if (shown_valid_ &&
        std::memcmp(wanted_.cells[r], shown_.cells[r], sizeof wanted_.cells[r]) == 0) {
      continue;
    }
    for (int c = 0; c < screen::COLS; ++c) {
      const Cell& cell = wanted_.cells[r][c];
      if (shown_valid_ && cell == shown_.cells[r][c]) continue;
      const Glyph& glyph = glyphs_[cell.ch];
      if (glyph.line != LineGlyph::none) {
        display::put_line_glyph(r, c, glyph.line, role_of(cell.attr));
      } else {
        display::put_cell(r, c, glyph.character, role_of(cell.attr));
      }
      shown_.cells[r][c] = cell;
    }
  }
  shown_valid_ = true;
}

void NcursesTerminal::place_cursor() {
  const bool visible = !wanted_.cursor_shape.hidden();
  // Hidden before drawing, shown after, so it never flickers across the screen.
  if (!visible) set_cursor_visible(false);
  const int rows = std::min(display::rows(), screen::ROWS);
  display::refresh_with_cursor_at(std::clamp(wanted_.cursor_row, 0, rows - 1),
                                  std::clamp(wanted_.cursor_col, 0, screen::COLS - 1));
  if (visible) set_cursor_visible(true);
}

void NcursesTerminal::set_cursor_visible(bool visible) {
  if (cursor_visible_ == (visible ? 1 : 0)) return;
  display::set_cursor_visible(visible);
  cursor_visible_ = visible ? 1 : 0;
}

void NcursesTerminal::draw_size_notice() {
  const int rows = display::rows();
  const std::vector<std::string> lines = size_notice_lines(display::columns(), rows);
  display::clear_all();
  for (int r = 0; r < rows && r < static_cast<int>(lines.size()); ++r) {
    display::put_text(r, 0, lines[static_cast<std::size_t>(r)].c_str());
  }
  set_cursor_visible(false);
  display::refresh_with_cursor_at(0, 0);
  shown_valid_ = false;
}

void NcursesTerminal::ask_for_all_rows() {
  if (display::rows() != FEWEST_ROWS || display::columns() < screen::COLS) return;
  // Nothing is lost if the request goes unanswered: the screen then shows
  // without its last row.
  write_all(STDOUT_FILENO, ASK_FOR_ALL_ROWS, sizeof ASK_FOR_ALL_ROWS - 1);
}

void NcursesTerminal::follow_signals() {
  follow_suspend();
  follow_resize();
}

// A suspend from outside (Ctrl-Z is a key here, not a signal) gives the
// terminal back, stops the program, and on continuing takes the terminal
// again and draws the whole screen, at whatever size it has by then.
void NcursesTerminal::follow_suspend() {
  if (!suspend_requested || !active_) return;
  suspend_requested = 0;
  terminal_taken = 0;
  display::finish();
  std::signal(SIGTSTP, SIG_DFL);
  const sigset_t suspend = suspend_signal();
  ::pthread_sigmask(SIG_UNBLOCK, &suspend, nullptr);
  std::raise(SIGTSTP);  // stopped here until continued
  ::pthread_sigmask(SIG_BLOCK, &suspend, nullptr);
  install_handler(SIGTSTP, on_suspend_signal);
  terminal_taken = 1;
  display::clear_all();
  resize_requested = 1;
}

void NcursesTerminal::follow_resize() {
  // While the notice is up, also look at the size itself: the size-change
  // signal of a terminal that grew back may still be on its way when a key
  // typed right after it arrives.
  if (!resize_requested && !too_small_) return;
  resize_requested = 0;
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    const bool changed = size.ws_row != display::rows() || size.ws_col != display::columns();
    display::resize(size.ws_row, size.ws_col);
    if (changed) ask_for_all_rows();
  }
  shown_valid_ = false;
  show();
}

NcursesTerminal::Wait NcursesTerminal::wait_for_input(int timeout_ms) {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  const timespec timeout{timeout_ms / 1000, (timeout_ms % 1000) * 1000000L};
  const int result = ::ppoll(&input, 1, timeout_ms < 0 ? nullptr : &timeout, &waiting_mask_);
  if (result > 0) return Wait::ready;
  if (result == 0) return Wait::timed_out;
  if (errno != EINTR) input_closed_ = true;
  return Wait::interrupted;
}

void NcursesTerminal::read_available_bytes() {
  char bytes[4096];  // a pasted burst of keys at once
  const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
  if (count > 0) {
    pending_.append(bytes, static_cast<std::size_t>(count));
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    input_closed_ = true;  // the terminal hung up
  }
}

std::optional<RawKey> NcursesTerminal::take_key(int timeout_ms) {
  for (;;) {
    if (!pending_.empty()) {
      std::optional<DecodedKey> decoded = decode_key(pending_, false, decoding_);
      if (!decoded) {
        const Wait wait = wait_for_input(key_wait_ms_);
        if (wait == Wait::interrupted) return std::nullopt;
        if (wait == Wait::timed_out) decoded = decode_key(pending_, true, decoding_);
      }
      if (decoded) {
        pending_.erase(0, decoded->length);
        return decoded->key;
      }
    } else if (wait_for_input(timeout_ms) != Wait::ready) {
      return std::nullopt;
    }
    read_available_bytes();
    if (input_closed_) return std::nullopt;
  }
}

RawKey NcursesTerminal::read_raw_key() {
  if (held_key_) return *std::exchange(held_key_, std::nullopt);
  for (;;) {
    if (stop_requested || input_closed_) throw screen::InputClosed(true);
    follow_signals();
    if (keys_dropped_ && !too_small_) return screen_back(std::nullopt);
    const std::optional<RawKey> key = take_key(-1);
    // A key typed right after the terminal grew back may arrive before the
    // size change has been followed: follow it first, then judge the key.
    follow_signals();
    if (too_small_) {
      drop(key);
      continue;
    }
    if (keys_dropped_) return screen_back(key);
    if (key) return *key;
  }
}

// The keys of one read are a batch: one look at the bytes read, no call to
// the system. Only a whole key counts (the rest of a sequence may still be
// on its way), and a key the size notice would swallow must not leave the
// screen unshown.
bool NcursesTerminal::key_waiting() {
  if (held_key_) return true;
  if (stop_requested || input_closed_ || too_small_ || pending_.empty()) return false;
  return decode_key(pending_, false, decoding_).has_value();
}

std::optional<RawKey> NcursesTerminal::poll_raw_key() {
  if (held_key_) return std::exchange(held_key_, std::nullopt);
  follow_signals();
  if (stop_requested || input_closed_) return std::nullopt;
  const std::optional<RawKey> key = take_key(0);
  follow_signals();
  if (too_small_) {
    drop(key);
    return std::nullopt;
  }
  return key;
}

void NcursesTerminal::drop(const std::optional<RawKey>& key) {
  // The notice says that keys are ignored until the terminal is larger.
  if (key) keys_dropped_ = true;
}

RawKey NcursesTerminal::screen_back(const std::optional<RawKey>& next) {
  keys_dropped_ = false;
  held_key_ = next;
  return {0, scan::SCREEN_BACK};
}

bool NcursesTerminal::closed() {
  return stop_requested || input_closed_;
}

void NcursesTerminal::leave() {
  if (!active_) return;
  active_ = false;
  terminal_taken = 0;
  display::finish();
  // After a hang-up or termination signal the last frame is the grid, not a
  // farewell: leave the shell clean.
  if (!alternate_screen_ || input_closed_ || stop_requested) return;
  int last_row = screen::ROWS - 1;
  const auto blank_row = [&](int r) {
    return std::all_of(std::begin(wanted_.cells[r]), std::end(wanted_.cells[r]), is_blank);
  };
  while (last_row >= 0 && blank_row(last_row)) --last_row;
  std::string text;
  for (int r = 0; r <= last_row; ++r) {
    int end = screen::COLS;
    while (end > 0 && is_blank(wanted_.cells[r][end - 1])) --end;
    for (int c = 0; c < end; ++c) {
      const Glyph& glyph = glyphs_[wanted_.cells[r][c].ch];
      if (utf8_) {
        append_utf8(text, glyph.character);
      } else {
        text += glyph.ascii;
      }
    }
    text += '\n';
  }
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace platform
