// The floor for typing grades: a bare ncurses program that does the least a
// full-screen program can do for each typed grade cell. It draws a screen of
// grade cells once, then, for every batch of bytes it reads, writes the typed
// digits into the current cell, moves the cursor a row down or up for each
// cursor key, and refreshes once. 'q' ends it. The typing benchmark runs it
// beside the gradebook with the same keys.
#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

constexpr int TOP = 7;
constexpr int LEFT = 25;
constexpr int CELL_WIDTH = 3;

void put(int row, int column, wchar_t character) {
  const wchar_t text[2] = {character, 0};
  cchar_t cell;
  setcchar(&cell, text, A_NORMAL, 0, nullptr);
  mvwadd_wch(stdscr, row, column, &cell);
}

void draw_screen() {
  for (int r = 0; r < LINES; ++r) {
    for (int c = 0; c < COLS; ++c) {
      const bool in_cells = r >= TOP && c >= LEFT && (c - LEFT) % 4 < 2;
      put(r, c, in_cells ? static_cast<wchar_t>('0' + (r * 7 + c) % 10) : L' ');
    }
  }
  const char* ready = "READY";
  for (int i = 0; ready[i] != '\0'; ++i) put(0, 60 + i, static_cast<wchar_t>(ready[i]));
}

}  // namespace

int main() {
  std::setlocale(LC_CTYPE, "");
  SCREEN* const screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return 1;
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  draw_screen();
  int row = TOP;
  int typed = 0;  // characters typed into the current cell
  wmove(stdscr, row, LEFT);
  wrefresh(stdscr);
  std::string pending;
  for (;;) {
    char bytes[256];
    const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n <= 0) break;
    pending.append(bytes, static_cast<std::size_t>(n));
    std::size_t i = 0;
    bool quit = false;
    while (i < pending.size()) {
      const char c = pending[i];
      if (c == 'q') {
        quit = true;
        break;
      }
      if (c == '\033') {
        if (pending.size() - i < 3) break;  // the rest of the sequence comes next
        const char final = pending[i + 2];
        if (final == 'B' && row < LINES - 1) ++row;
        if (final == 'A' && row > TOP) --row;
        typed = 0;
        i += 3;
        continue;
      }
      if (typed < CELL_WIDTH) put(row, LEFT + typed++, static_cast<wchar_t>(c));
      ++i;
    }
    pending.erase(0, i);
    if (quit) break;
    wmove(stdscr, row, LEFT + typed);
    wrefresh(stdscr);
  }
  endwin();
  delscreen(screen);
  return 0;
}
