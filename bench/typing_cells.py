"""CPU and terminal bytes per typed grade cell, the real program against the floor.

Types grades into a full class the way a teacher enters a column: the two
digits of a grade (arriving together, as a fast typist's do) and then a
cursor key, down the visible rows and back up, waiting for each answer. The
gradebook (20 full classes, --no-backup) and the bare ncurses floor program
run at once, each on its own 80x25 pseudo-terminal, on the same processor
(this script on another), and are typed into in turns, cell by cell, so that
a busy machine weighs on both alike. CPU is the
time each process spent on a processor (user and system, every thread, from
/proc/PID/task/*/schedstat) while the cells were typed, so the measuring
script costs nothing. Usage:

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
# The processors this script may use, taken once: it pins itself later.
PROCESSORS = sorted(os.sched_getaffinity(0))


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


def type_cell(fd, pid, i):
    """Bytes written in answer to cell i: its grade, then the cursor key."""
    os.write(fd, b"%d" % (60 + i % 40))
    total = settle(fd, pid)
    # Down the visible rows, then back up, and so on.
    going_down = (i // (VISIBLE_ROWS - 1)) % 2 == 0
    os.write(fd, DOWN if going_down else UP)
    return total + settle(fd, pid)


def type_cells(fd, pid, cells):
    """CPU nanoseconds and bytes for typing the cells."""
    before = cpu_ns(pid)
    total = sum(type_cell(fd, pid, i) for i in range(cells))
    return cpu_ns(pid) - before, total


def start_korva(korva, data):
    pid, fd = spawn(korva, data, ["--no-backup"])
    seen = read_until(fd, b"PRESS ANY KEY", b"")
    os.write(fd, b"x")
    read_until(fd, b"USE ESCAPE TO QUIT", seen)
    settle(fd, pid, answer_expected=False)
    return pid, fd


def start_floor(floor, data):
    pid, fd = spawn(floor, data, [])
    read_until(fd, b"READY", b"")
    settle(fd, pid, answer_expected=False)
    return pid, fd


def processors(run):
    """The processor both programs run on in this run and the one this
    script runs on: on one processor the two programs meet the same machine,
    and the runs go round the processors so that none weighs on them all.
    None where there is only one."""
    if len(PROCESSORS) < 2:
        return None
    return PROCESSORS[run % len(PROCESSORS)], PROCESSORS[(run + 1) % len(PROCESSORS)]


def run_pair(korva, floor, full_classes, cells, run):
    """Both programs at once, typed into in turns cell by cell, so that both
    meet the machine as it is at the same moments: (CPU ns, bytes) of each."""
    with tempfile.TemporaryDirectory() as korva_data, \
            tempfile.TemporaryDirectory() as floor_data:
        subprocess.run([full_classes, korva_data], check=True)
        programs = [start_korva(korva, korva_data), start_floor(floor, floor_data)]
        pinned = processors(run)
        if pinned:
            os.sched_setaffinity(0, {pinned[1]})
            for pid, _ in programs:
                os.sched_setaffinity(pid, {pinned[0]})
        before = [cpu_ns(pid) for pid, _ in programs]
        written = [0, 0]
        for i in range(cells):
            # Each program goes first every other cell.
            for n in ((0, 1) if i % 2 == 0 else (1, 0)):
                pid, fd = programs[n]
                written[n] += type_cell(fd, pid, i)
        used = [cpu_ns(pid) - b for (pid, _), b in zip(programs, before)]
        finish(programs[0][1], programs[0][0], [b"\x1b", b"y"])
        finish(programs[1][1], programs[1][0], [b"q"])
    return (used[0], written[0]), (used[1], written[1])


def main():
    korva, floor, full_classes = (os.path.abspath(a) for a in sys.argv[1:4])
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 7
    cells = int(sys.argv[5]) if len(sys.argv) > 5 else 300
    korva_us, floor_us, ratios, korva_bytes, floor_bytes = [], [], [], [], []
    for run in range(runs):
        (k_ns, k_bytes), (f_ns, f_bytes) = run_pair(korva, floor, full_classes, cells, run)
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
