"""History lookups of the real program, from outside, over a long history.

A history of the given size is written as the program writes it (20 classes
of 48 students each, a grade changed per line, now and then a rename or a
sort that moves every student of a class), over the 20 full classes of
korva_full_classes. Then, as fresh processes, each paired in one run with
its floor, the same work over an empty history:

- Ctrl-R on a grade: the program started under a pseudo-terminal, the
  title's key, Ctrl-R on the first grade, timed from the key to the window
  drawn; the peak resident memory (VmHWM) read with the window open.
- `korva history --student`: the whole process, from its start to its end,
  printing the student's lines (to a pipe that is read and counted); its
  peak resident memory as /usr/bin/time reports it, in a run of its own.

The first lookup over a history without its index writes the index; it is
timed on its own, then every counted run reads the index. Medians of the
runs; the floor is measured in turn with each run.

Usage: history_lookup.py KORVA FULL_CLASSES [runs] [megabytes ...]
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

CLASSES = 20
STUDENTS = 48
ASSIGNMENTS = 64
GRADES = ["85", "-5", "B+", "*90", "X", "100", "A-", "blank", "7", "-12", "C", "93"]
STUDENT = "Student 01-07"  # looked up by name: student 7 of class 1
# The last text the window draws: its footer, or with nothing found the note.
WINDOW_MARK = b"ESC: CLOSE"
NOTHING_MARK = b"NO CHANGES RECORDED"


def write_history(path, megabytes, seed=1):
    """A history of about this many megabytes, one class after another in
    turns, a year of days."""
    rng = random.Random(seed)
    rows = [[s for s in range(STUDENTS + 1)] for _ in range(CLASSES + 1)]  # row -> student
    target = megabytes * 1000 * 1000
    written = 0
    line_number = 0
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        while written < target:
            line_number += 1
            day = line_number * 365 // (target // 170 + 1)
            when = "2026-%02d-%02d %02d:%02d:%02d" % (day // 31 % 12 + 1, day % 28 + 1,
                                                   line_number % 24, line_number % 60,
                                                   line_number * 7 % 60)
            c = rng.randint(1, CLASSES)
            where = "class %d Class %02d" % (c, c)
            lines = []
            roll = rng.random()
            if roll < 0.001:
                # A sort: every student one row down, the last to the top.
                lines.append("%s\t%s\t\tsorted by name\t" % (when, where))
                before = rows[c][:]
                for r in range(1, STUDENTS + 1):
                    to = r % STUDENTS + 1
                    lines.append("%s\t%s\tStudent %02d-%02d\trow\t%d -> %d\trow %d" %
                                 (when, where, c, before[r], r, to, r))
                    rows[c][to] = before[r]
            else:
                r = rng.randint(1, STUDENTS)
                who = "Student %02d-%02d" % (c, rows[c][r])
                if roll < 0.005:
                    lines.append("%s\t%s\t%s\tname\t%s -> %s\trow %d" %
                                 (when, where, who, who.upper(), who, r))
                else:
                    a = rng.randint(1, ASSIGNMENTS)
                    lines.append("%s\t%s\t%s\t#%d Assignment %02d\t%s -> %s\trow %d" %
                                 (when, where, who, a, a, rng.choice(GRADES),
                                  rng.choice(GRADES), r))
            text = "".join(line + "\n" for line in lines)
            out.write(text)
            written += len(text.encode("utf-8"))
    return written


def ctrl_r(korva, directory, mark=WINDOW_MARK):
    """Ctrl-R on the first grade of a fresh program: milliseconds from the
    start to the window drawn (the title's key and the grid on the way),
    from the key to the window, and the peak memory with the window open."""
    start = time.perf_counter()
    pid, fd = spawn(korva, directory, ["--no-backup"])
    seen = read_until(fd, b"PRESS ANY KEY", b"")
    os.write(fd, b"x")
    read_until(fd, b"USE ESCAPE TO QUIT", seen)
    pressed = time.perf_counter()
    os.write(fd, b"\x12")
    read_until(fd, mark, b"", timeout=30)
    drawn = time.perf_counter()
    peak_kb = peak_memory_kb(pid)
    os.write(fd, b"\x1b")
    time.sleep(0.02)
    os.write(fd, b"\x1b")
    read_until(fd, b"(Y/N)", b"")
    finish(fd, pid, [b"y"])
    return (drawn - start) * 1000, (drawn - pressed) * 1000, peak_kb


def history_command(korva, directory):
    """`korva history --student` as a whole process: milliseconds and the
    lines printed."""
    read_end, write_end = os.pipe()
    start = time.perf_counter()
    pid = os.posix_spawn(korva, [korva, "history", "--dir", directory, "--student", STUDENT],
                         os.environ, file_actions=[(os.POSIX_SPAWN_DUP2, write_end, 1),
                                                   (os.POSIX_SPAWN_CLOSE, read_end)])
    os.close(write_end)
    printed = 0
    while True:
        chunk = os.read(read_end, 1 << 16)
        if not chunk:
            break
        printed += chunk.count(b"\n")
    _, status = os.waitpid(pid, 0)
    elapsed = (time.perf_counter() - start) * 1000
    os.close(read_end)
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("korva history failed")
    return elapsed, printed


def history_command_memory(korva, directory):
    """Its peak resident memory in kB, as /usr/bin/time reports it (a fork
    of that small program, so nothing of this one counts)."""
    result = subprocess.run(["/usr/bin/time", "-f", "%M", korva, "history", "--dir", directory,
                             "--student", STUDENT], stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE, text=True, check=True)
    return int(result.stderr.split()[-1])


def paired(runs, measure, floor):
    """The measure and its floor in turns; their medians and the median of
    the differences pair by pair."""
    measured, floors, differences = [], [], []
    for _ in range(runs):
        m = measure()
        f = floor()
        measured.append(m)
        floors.append(f)
        differences.append(m[0] - f[0])
    return measured, floors, statistics.median(differences)


def main():
    korva, full_classes = (os.path.abspath(a) for a in sys.argv[1:3])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    sizes = [int(a) for a in sys.argv[4:]] or [10, 100]
    with tempfile.TemporaryDirectory() as empty:
        subprocess.run([full_classes, empty], check=True)
        open(os.path.join(empty, "history"), "w").close()
        for megabytes in sizes:
            with tempfile.TemporaryDirectory() as directory:
                subprocess.run([full_classes, directory], check=True)
                size = write_history(os.path.join(directory, "history"), megabytes)
                building, lines = history_command(korva, directory)
                index_kb = os.path.getsize(os.path.join(directory, "history.index")) // 1024
                print("history of %.1f MB: the first lookup writes the index (%d kB) in %.0f ms"
                      % (size / 1e6, index_kb, building))

                measured, floors, difference = paired(
                    runs, lambda: ctrl_r(korva, directory),
                    lambda: ctrl_r(korva, empty, NOTHING_MARK))
                print("Ctrl-R, %d MB: key to window %.2f ms, floor %.2f ms (empty history);"
                      " start to window %.2f ms, floor %.2f ms, difference %.2f ms;"
                      " peak memory %d kB, floor %d kB (medians of %d)"
                      % (megabytes, statistics.median(m[1] for m in measured),
                         statistics.median(f[1] for f in floors),
                         statistics.median(m[0] for m in measured),
                         statistics.median(f[0] for f in floors), difference,
                         statistics.median(m[2] for m in measured),
                         statistics.median(f[2] for f in floors), runs))



                measured, floors, difference = paired(
                    runs, lambda: history_command(korva, directory),
                    lambda: history_command(korva, empty))
                peaks = [history_command_memory(korva, directory) for _ in range(3)]
                floor_peaks = [history_command_memory(korva, empty) for _ in range(3)]
                print("korva history --student, %d MB: %.2f ms, floor %.2f ms (empty history),"
                      " difference %.2f ms; peak memory %d kB, floor %d kB; %d lines"
                      " (medians of %d)"
                      % (megabytes, statistics.median(m[0] for m in measured),
                         statistics.median(f[0] for f in floors), difference,
                         statistics.median(peaks), statistics.median(floor_peaks), lines, runs))


if __name__ == "__main__":
    main()
