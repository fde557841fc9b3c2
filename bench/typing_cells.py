"""CPU and terminal bytes per typed grade cell, the real program against the floor.

Types grades into a full class the way a teacher enters a column: the two
digits of a grade (arriving together, as a fast typist's do) and then a
cursor key, down the visible rows and back up, waiting for each answer. The
same keys go to the gradebook (20 full classes, --no-backup) and to the bare
ncurses floor program, each on its own 80x25 pseudo-terminal, in turns. CPU
is the time the process spent on a processor (user and system, from
/proc/PID/task/*/schedstat, all threads) while the cells were typed, so the measuring script
costs nothing. Usage:

  typing_cells.py KORVA FLOOR FULL_CLASSES [runs] [cells]

FLOOR is korva_typing_floor and FULL_CLASSES korva_full_classes, both built
beside korva.
"""
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import finish, read_until, spawn  # noqa: E402

DOWN = b"\x1bOB"
UP = b"\x1bOA"
VISIBLE_ROWS = 9  # students shown at once in the normal layout


def process_state(pid):
    with open("/proc/%d/stat" % pid) as stat:
        return stat.read().rsplit(")", 1)[1].split()[0]


def cpu_ns(pid):
    """Processor time of every thread of the process (the journal's flushes
    run on one of their own)."""
    total = 0
    for task in os.listdir("/proc/%d/task" % pid):
        with open("/proc/%d/task/%s/schedstat" % (pid, task)) as schedstat:
            total += int(schedstat.read().split()[0])
    return total


def settle(fd, pid, answer_expected=True, timeout=5.0):
    """Bytes written in answer to the last keys: waits for the first (when
    an answer is expected), then until the program sleeps again with nothing
    more to read."""
    got = 0
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        waiting = got or not answer_expected
        ready, _, _ = select.select([fd], [], [], 0.0002 if waiting else 0.05)
        if ready:
            got += len(os.read(fd, 65536))
        elif waiting and process_state(pid) == "S":
            ready, _, _ = select.select([fd], [], [], 0)
            if not ready:
                return got
    raise RuntimeError("no answer to the keys")


def type_cells(fd, pid, cells):
    """CPU nanoseconds and bytes for typing the cells."""
    before = cpu_ns(pid)
    total = 0
    going_down = True
    for i in range(cells):
        os.write(fd, b"%d" % (60 + i % 40))
        total += settle(fd, pid)
        if i % (VISIBLE_ROWS - 1) == 0 and i > 0:
            going_down = not going_down
        os.write(fd, DOWN if going_down else UP)
        total += settle(fd, pid)
    return cpu_ns(pid) - before, total


def run_korva(korva, data, cells):
    pid, fd = spawn(korva, data, ["--no-backup"])
    seen = read_until(fd, b"PRESS ANY KEY", b"")
    os.write(fd, b"x")
    read_until(fd, b"USE ESCAPE TO QUIT", seen)
    settle(fd, pid, answer_expected=False)
    result = type_cells(fd, pid, cells)
    finish(fd, pid, [b"\x1b", b"y"])
    return result


def run_floor(floor, data, cells):
    pid, fd = spawn(floor, data, [])
    read_until(fd, b"READY", b"")
    settle(fd, pid, answer_expected=False)
    result = type_cells(fd, pid, cells)
    finish(fd, pid, [b"q"])
    return result


def main():
    korva, floor, full_classes = (os.path.abspath(a) for a in sys.argv[1:4])
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 7
    cells = int(sys.argv[5]) if len(sys.argv) > 5 else 300
    korva_us, floor_us, ratios, korva_bytes, floor_bytes = [], [], [], [], []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as data:
            subprocess.run([full_classes, data], check=True)
            k_ns, k_bytes = run_korva(korva, data, cells)
        with tempfile.TemporaryDirectory() as data:
            f_ns, f_bytes = run_floor(floor, data, cells)
        korva_us.append(k_ns / cells / 1000)
        floor_us.append(f_ns / cells / 1000)
        ratios.append(k_ns / f_ns)
        korva_bytes.append(k_bytes / cells)
        floor_bytes.append(f_bytes / cells)
    print("CPU per typed cell: korva %.1f us, floor %.1f us, ratio %.2f (median of %d runs,"
          " ratios %.2f..%.2f)" % (statistics.median(korva_us), statistics.median(floor_us),
                                   statistics.median(ratios), runs, min(ratios), max(ratios)))
    print("wire bytes per typed cell: korva %.1f, floor %.1f"
          % (statistics.median(korva_bytes), statistics.median(floor_bytes)))


if __name__ == "__main__":
    main()
