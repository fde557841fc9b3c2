// The floor for typing grades: a bare ncurses program that does the least a
// full-screen program can do for each typed grade cell on the gradebook's
// screen. It shows what the grid shows of class 1 of the benchmarks' full
// classes with an ungraded first assignment (the frame, nine student rows
// of three grade cells, the
// averaging status line on row 20), writes typed digits into the current
// cell, moves a row down or up for each cursor key, and where the current
// student leaves the nine rows writes the student rows again one student
// further (curses finds the rows that moved and lets the terminal move
// them), with one refresh for every batch of bytes read. 'q' ends it. The
// typing benchmark runs it beside the gradebook with the same keys.
#include <curses.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int STUDENTS = 48;
constexpr int SHOWN = 9;
constexpr int FIRST_ROW = 5;
constexpr int ROW_STEP = 2;
constexpr int CELL_COLUMNS[3] = {27, 47, 67};
constexpr int CELL_WIDTH = 3;
constexpr int STATUS_ROW = 20;

// The grades of class 1, assignments 2 and 3, as the benchmarks' fixture
// fills them; the first assignment is ungraded.
const char* const GRADES[] = {"85", "-5", "B+", "*90", "X", "100", "a-", "", "7", "-12", "C", "93"};
char cells[STUDENTS + 1][3][CELL_WIDTH + 1];

void put_text(int row, int column, const char* text, attr_t attributes = A_NORMAL) {
  for (int i = 0; text[i] != '\0'; ++i) {
    const wchar_t character[2] = {static_cast<wchar_t>(text[i]), 0};
    cchar_t cell;
    setcchar(&cell, character, attributes, 0, nullptr);
    mvwadd_wch(stdscr, row, column + i, &cell);
  }
}

// One student row as the grid shows it: number, name and three grades.
void draw_student(int row, int student) {
  char line[81];
  std::memset(line, ' ', 80);
  line[80] = '\0';
  char text[32];
  std::snprintf(text, sizeof text, "%2d) Student %02d", student, student);
  std::memcpy(line, text, std::strlen(text));
  for (int a = 0; a < 3; ++a) {
    std::memcpy(line + CELL_COLUMNS[a], cells[student][a], std::strlen(cells[student][a]));
  }
  put_text(row, 0, line);
}

void draw_students(int first) {
  for (int i = 0; i < SHOWN; ++i) draw_student(FIRST_ROW + i * ROW_STEP, first + i);
}

void draw_screen() {
  put_text(0, 60, " USE ESCAPE TO QUIT ", A_REVERSE);
  put_text(1, 0, "CLASS:               1) 09/02/26         2) 09/03/26         3) 09/04/26",
           A_NORMAL);
  put_text(2, 20, "Assignment 01       Assignment 02       Assignment 03");
  put_text(3, 0, "Class 01            wt   .6 pts 40      wt   .7 pts 60      wt   .8 pts 80");
  put_text(STATUS_ROW, 5, " Averaging Percentage ", A_REVERSE);
  put_text(STATUS_ROW, 30, " STANDARD EQUIVALENTS                         ", A_REVERSE);
  for (int box = 0; box < 4; ++box) {
    mvwhline(stdscr, 22, 20 * box + 2, ACS_HLINE, 16);
    mvwaddch(stdscr, 22, 20 * box + 1, ACS_ULCORNER);
    mvwaddch(stdscr, 22, 20 * box + 18, ACS_URCORNER);
    mvwaddch(stdscr, 23, 20 * box + 1, ACS_VLINE);
    mvwaddch(stdscr, 23, 20 * box + 18, ACS_VLINE);
    mvwaddch(stdscr, 24, 20 * box + 1, ACS_LLCORNER);
    mvwhline(stdscr, 24, 20 * box + 2, ACS_HLINE, 16);
    mvwaddch(stdscr, 24, 20 * box + 18, ACS_LRCORNER);
  }
  put_text(23, 2, "F1: HELP ");
  put_text(23, 22, "F3:SELECT CLASS");
  put_text(23, 42, "F4:PRINTING");
  put_text(23, 62, "F6:AVERAGING");
  draw_students(1);
  put_text(0, 4, "READY");
}

}  // namespace

int main() {
  std::setlocale(LC_CTYPE, "");
  for (int s = 1; s <= STUDENTS; ++s) {
    for (int a = 1; a < 3; ++a) std::strcpy(cells[s][a], GRADES[((a + 1) * 7 + s) % 12]);
  }
  SCREEN* const screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) return 1;
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  draw_screen();
  int student = 1;
  int first = 1;
  int typed = 0;  // characters typed into the current cell
  wmove(stdscr, FIRST_ROW, CELL_COLUMNS[0]);
  wrefresh(stdscr);
  put_text(0, 4, "     ");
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
        if (final == 'B' && student < STUDENTS) ++student;
        if (final == 'A' && student > 1) --student;
        typed = 0;
        i += 3;
        const int moved_first = student < first ? student
                                : student >= first + SHOWN ? student - SHOWN + 1
                                                            : first;
        if (moved_first != first) {
          first = moved_first;
          draw_students(first);
        }
        continue;
      }
      const int row = FIRST_ROW + (student - first) * ROW_STEP;
      if (typed < CELL_WIDTH) {
        char* const cell = cells[student][0];
        if (cell[typed] == '\0') cell[typed + 1] = '\0';
        cell[typed] = c;
        const char text[2] = {c, '\0'};
        put_text(row, CELL_COLUMNS[0] + typed++, text);
      }
      ++i;
    }
    pending.erase(0, i);
    if (quit) break;
    wmove(stdscr, FIRST_ROW + (student - first) * ROW_STEP, CELL_COLUMNS[0] + typed);
    wrefresh(stdscr);
  }
  endwin();
  delscreen(screen);
  return 0;
}
