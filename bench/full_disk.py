"""The real program over 20 full classes, under a pseudo-terminal.

- The first key after the title, from the moment it is typed to the grid on
  the terminal, with every class changed since the newest snapshot (so a
  snapshot is taken at each start) against the same with nothing changed,
  in turns; the ratio is taken pair by pair. The key is typed as soon as the
  title is shown, as a teacher who knows the program does. Also the whole
  start-up to the grid (the start, the title and that key).
- Disk use of the snapshots after ten start-ups that each changed one class,
  against one snapshot (du: blocks shared by hard links count once).
- Peak resident memory (VmHWM) of a session that types grade cells (each one
  an undo step), read at the quit question; the median of five sessions,
  since where the program's code lands in memory (a new place at each start)
  changes how much of it the kernel maps in by about 0.2 MB.

Usage: full_disk.py KORVA FULL_CLASSES [runs] [undo steps]
FULL_CLASSES is korva_full_classes, built beside korva.
"""
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import finish, peak_memory_kb, read_until, spawn  # noqa: E402
from typing_cells import Program, cursor_key, grade, settle  # noqa: E402

CELLS_OFFSET = 3581  # the grade cells in a class file
STUDENTS = 49        # cells per assignment, slot 0 included
MEMORY_SESSIONS = 5


def change_class(directory, n, rng):
    """A new grade for student 1 in assignment 1 of class n."""
    with open(os.path.join(directory, "class.%d" % n), "r+b") as f:
        f.seek(CELLS_OFFSET + (1 * STUDENTS + 1) * 4)
        f.write(b"%d\0" % rng.randint(10, 99))


def session(korva, directory, typed_cells=0):
    """The first key's time to the grid and the start-up to the grid, in ms,
    and the peak memory at the quit question."""
    start = time.perf_counter()
    pid, fd = spawn(korva, directory, [])
    seen = read_until(fd, b"PRESS ANY KEY", b"")
    key = time.perf_counter()
    os.write(fd, b"x")
    read_until(fd, b"USE ESCAPE TO QUIT", seen)
    grid = time.perf_counter()
    if typed_cells:
        settle(fd, pid, answer_expected=False)
        program = Program(pid, fd)
        for i in range(typed_cells):
            program.type_keys(grade(i))
            program.type_keys(cursor_key(i))
    os.write(fd, b"\x1b")
    read_until(fd, b"(Y/N)", b"")
    peak_kb = peak_memory_kb(pid)
    finish(fd, pid, [b"y"])
    return (grid - key) * 1000, (grid - start) * 1000, peak_kb


def du_kb(path):
    return int(subprocess.run(["du", "-sk", path], capture_output=True, text=True,
                              check=True).stdout.split()[0])


def main():
    korva, full_classes = (os.path.abspath(a) for a in sys.argv[1:3])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 30
    undo_steps = int(sys.argv[4]) if len(sys.argv) > 4 else 10000
    rng = random.Random(1)

    with tempfile.TemporaryDirectory() as directory:
        subprocess.run([full_classes, directory], check=True)
        session(korva, directory)  # the first snapshot; warms the caches
        unchanged, changed, ratios, to_grid = [], [], [], []
        for _ in range(runs):
            same_ms, _, _ = session(korva, directory)
            for n in range(1, 21):
                change_class(directory, n, rng)
            all_ms, whole_ms, _ = session(korva, directory)
            unchanged.append(same_ms)
            changed.append(all_ms)
            ratios.append(all_ms / same_ms)
            to_grid.append(whole_ms)
    print("first key after the title to the grid, 20 full classes: all changed %.2f ms, nothing"
          " changed %.2f ms, ratio %.2f (median of %d pairs, ratios %.2f..%.2f)"
          % (statistics.median(changed), statistics.median(unchanged), statistics.median(ratios),
             runs, min(ratios), max(ratios)))
    print("start-up to the grid, 20 full classes all changed: %.2f ms (median of %d)"
          % (statistics.median(to_grid), runs))

    with tempfile.TemporaryDirectory() as directory:
        subprocess.run([full_classes, directory], check=True)
        session(korva, directory)
        backups = os.path.join(directory, "backups")
        one = du_kb(os.path.join(backups, sorted(os.listdir(backups))[0]))
        for i in range(10):
            change_class(directory, 1 + i, rng)
            session(korva, directory)
        ten = du_kb(backups)
        count = len(os.listdir(backups))
    print("snapshots after ten start-ups that each changed one class: %d kB for %d, one %d kB,"
          " ratio %.2f" % (ten, count, one, ten / one))

    peaks = []
    for _ in range(MEMORY_SESSIONS):
        with tempfile.TemporaryDirectory() as directory:
            subprocess.run([full_classes, directory, "--ungraded-first"], check=True)
            peaks.append(session(korva, directory, undo_steps)[2])
    print("peak resident memory, 20 full classes and %d undo steps: %d kB (median of %d sessions,"
          " %d..%d)" % (undo_steps, statistics.median(peaks), MEMORY_SESSIONS, min(peaks),
                        max(peaks)))


if __name__ == "__main__":
    main()
