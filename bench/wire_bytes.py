"""Bytes the real program sends to the terminal for typing grades, beside the floor.

Starts korva on an 80x25 pseudo-terminal, passes the title, waits until the
grid is drawn and the output has gone quiet, then counts the bytes written
in answer to each key, every key typed after the last answer:

- in a fresh directory: one grade character typed into an empty cell, and
  three grade characters (100, the possible points) followed by Down (the
  way a column of grades is entered);
- in a full class (48 students, 64 assignments, the first not graded yet):
  a typed cell of the first assignment (two digits arriving together, then a
  cursor key) down the nine visible rows and back
  up, where nothing scrolls; a typed cell whose Down scrolls the grid one
  student row; and the average over a column of 40 cells typed from the
  first student down, most of whose Downs scroll.

The full-class figures are also taken from the bare ncurses floor program
(korva_typing_floor), which shows the same screen and scrolls the same way.
Usage: wire_bytes.py KORVA FLOOR FULL_CLASSES [runs]
"""
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import finish  # noqa: E402
from typing_cells import DOWN, UP, grade, start_floor, start_korva  # noqa: E402

VISIBLE_ROWS = 9  # students shown at once in the normal layout
SCROLLED_CELLS = 5
COLUMN_CELLS = 40


def typed(program, keys):
    """Bytes sent in answer to the keys, each typed after the last answer."""
    before = program.bytes
    for key in keys:
        program.type_keys(key)
    return program.bytes - before


def full_class_figures(start):
    """Bytes per typed cell without scrolling, per cell whose Down scrolls,
    and per cell of a 40-cell column, for the program start() starts."""
    program, end = start()
    still = [typed(program, [grade(i), DOWN if i < VISIBLE_ROWS - 1 else UP])
             for i in range(2 * (VISIBLE_ROWS - 1))]
    typed(program, [DOWN] * (VISIBLE_ROWS - 1))  # to the last visible row
    scrolled = [typed(program, [grade(i), DOWN]) for i in range(SCROLLED_CELLS)]
    end(program)
    program, end = start()
    column = [typed(program, [grade(i), DOWN]) for i in range(COLUMN_CELLS)]
    end(program)
    return statistics.mean(still), statistics.median(scrolled), statistics.mean(column)


def fresh_directory_figures(korva):
    with tempfile.TemporaryDirectory() as directory:
        program = start_korva(korva, directory)
        one = typed(program, [b"8"])
        typed(program, [DOWN])
        column = typed(program, [b"1", b"0", b"0", DOWN])
        finish(program.fd, program.pid, [b"\x1b", b"y"])
    return one, column


def main():
    korva, floor, full_classes = (os.path.abspath(a) for a in sys.argv[1:4])
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 3

    def start_full_korva():
        directory = tempfile.TemporaryDirectory()
        subprocess.run([full_classes, directory.name, "--ungraded-first"], check=True)

        def end(program):
            finish(program.fd, program.pid, [b"\x1b", b"y"])
            directory.cleanup()
        return start_korva(korva, directory.name), end

    def start_full_floor():
        def end(program):
            finish(program.fd, program.pid, [b"q"])
        return start_floor(floor, "."), end

    ones, columns, figures = [], [], {"korva": [], "floor": []}
    for _ in range(runs):
        one, column = fresh_directory_figures(korva)
        ones.append(one)
        columns.append(column)
        figures["korva"].append(full_class_figures(start_full_korva))
        figures["floor"].append(full_class_figures(start_full_floor))
    print("wire bytes for one grade character: %d" % statistics.median(ones))
    print("wire bytes for three grade characters and Down: %d" % statistics.median(columns))
    median = {name: [statistics.median(f[i] for f in runs_of) for i in range(3)]
              for name, runs_of in figures.items()}
    for i, what in enumerate(("a typed cell, nothing scrolls",
                              "a typed cell whose Down scrolls the grid one row",
                              "a typed cell, averaged over a 40-cell column")):
        print("wire bytes for %s: korva %.1f, floor %.1f" % (what, median["korva"][i],
                                                           median["floor"][i]))


if __name__ == "__main__":
    main()
