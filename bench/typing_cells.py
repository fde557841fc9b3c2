"""CPU and terminal bytes per typed grade cell, the real program against the floor.

Types grades into a full class (48 students, 64 assignments, the first of
them not graded yet) the way a teacher enters a column: the two digits of a
grade (arriving together, as a fast typist's do) and then a cursor key,
down the whole column and back up, so that most cursor keys scroll the grid
a row. The gradebook (20 full
classes, --no-backup) and the bare ncurses floor program, which shows the
same screen and scrolls the same way, run at once, each on its own 80x25
pseudo-terminal, on the same processor (this script on another), and are
typed into in turns, cell by cell, so that the machine weighs on both
alike. CPU is the time each process spent on a processor (user and system,
every thread, from /proc/PID/task/*/schedstat) while the cells were typed,
so the measuring script costs nothing.

Three regimes, each a median over the runs, each run paired:
  tight   every key as soon as the last one is answered;
  spaced  keys 20 ms apart, as a teacher types, so caches go cold between;
  shared  as tight, with three other busy programs on the same processor.
Also the time from a typed digit to the first byte of its answer on the
terminal (tight regime), and the bytes per cell.

Usage: typing_cells.py KORVA FLOOR FULL_CLASSES [runs] [cells] [regime ...]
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
STUDENTS = 48
SPACED_S = 0.020
BUSY_PROGRAMS = 3
REGIMES = ("tight", "spaced", "shared")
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
    """Bytes written in answer to the last keys, and the seconds to the
    first of them: waits for the first (when an answer is expected), then
    until the program sleeps again with nothing more to read."""
    got = 0
    start = time.perf_counter()
    first = 0.0
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        waiting = got or not answer_expected
        ready, _, _ = select.select([fd], [], [], 0.0002 if waiting else 0.05)
        if ready:
            if not got:
                first = time.perf_counter() - start
            got += len(os.read(fd, 65536))
        elif waiting and process_state(pid) == "S":
            ready, _, _ = select.select([fd], [], [], 0)
            if not ready:
                return got, first
    raise RuntimeError("no answer to the keys")


def grade(i):
    """Cell i's grade: two digits within the 40 possible points of the full
    classes' first assignment, as a teacher types them (a grade above them
    would be told of on the message line)."""
    return b"%d" % (10 + i % 30)


def cursor_key(i):
    """Cell i's cursor key: down the whole column, then back up, and so on."""
    return DOWN if (i // (STUDENTS - 1)) % 2 == 0 else UP


class Program:
    """One of the two programs on its pseudo-terminal, and what its typing
    cost: bytes, and the seconds from each digit to its answer."""

    def __init__(self, pid, fd):
        self.pid, self.fd = pid, fd
        self.bytes = 0
        self.answer_s = []

    def type_keys(self, keys, timed=False):
        os.write(self.fd, keys)
        got, first = settle(self.fd, self.pid)
        self.bytes += got
        if timed:
            self.answer_s.append(first)


def start_korva(korva, data):
    pid, fd = spawn(korva, data, ["--no-backup"])
    seen = read_until(fd, b"PRESS ANY KEY", b"")
    os.write(fd, b"x")
    read_until(fd, b"USE ESCAPE TO QUIT", seen)
    settle(fd, pid, answer_expected=False)
    return Program(pid, fd)


def start_floor(floor, data):
    pid, fd = spawn(floor, data, [])
    read_until(fd, b"READY", b"")
    settle(fd, pid, answer_expected=False)
    return Program(pid, fd)


def processors(run):
    """The processor both programs run on in this run and the one this
    script runs on: on one processor the two programs meet the same machine,
    and the runs go round the processors so that none weighs on them all.
    None where there is only one."""
    if len(PROCESSORS) < 2:
        return None
    return PROCESSORS[run % len(PROCESSORS)], PROCESSORS[(run + 1) % len(PROCESSORS)]


def busy_programs(processor):
    """Three programs that only spin, on the programs' processor."""
    busy = [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(BUSY_PROGRAMS)]
    for program in busy:
        os.sched_setaffinity(program.pid, {processor})
    return busy


def run_pair(korva, floor, full_classes, cells, run, regime):
    """Both programs at once, typed into in turns cell by cell: the two
    Programs and the CPU ns each used."""
    with tempfile.TemporaryDirectory() as korva_data, \
            tempfile.TemporaryDirectory() as floor_data:
        subprocess.run([full_classes, korva_data, "--ungraded-first"], check=True)
        programs = [start_korva(korva, korva_data), start_floor(floor, floor_data)]
        pinned = processors(run)
        busy = []
        if pinned:
            os.sched_setaffinity(0, {pinned[1]})
            for program in programs:
                os.sched_setaffinity(program.pid, {pinned[0]})
            if regime == "shared":
                busy = busy_programs(pinned[0])
        try:
            before = [cpu_ns(p.pid) for p in programs]
            for i in range(cells):
                # Each program goes first every other cell.
                order = programs if i % 2 == 0 else programs[::-1]
                for keys in (grade(i), cursor_key(i)):
                    typed_at = time.perf_counter()
                    for program in order:
                        program.type_keys(keys, timed=keys[0] != 0x1b)
                    if regime == "spaced":
                        time.sleep(max(0.0, SPACED_S - (time.perf_counter() - typed_at)))
            used = [cpu_ns(p.pid) - b for p, b in zip(programs, before)]
        finally:
            for program in busy:
                program.kill()
                program.wait()
        finish(programs[0].fd, programs[0].pid, [b"\x1b", b"y"])
        finish(programs[1].fd, programs[1].pid, [b"q"])
    return programs, used


def measure(korva, floor, full_classes, runs, cells, regime):
    korva_us, floor_us, ratios, korva_bytes, floor_bytes = [], [], [], [], []
    korva_answer, floor_answer = [], []
    for run in range(runs):
        (k, f), (k_ns, f_ns) = run_pair(korva, floor, full_classes, cells, run, regime)
        korva_us.append(k_ns / cells / 1000)
        floor_us.append(f_ns / cells / 1000)
        ratios.append(k_ns / f_ns)
        korva_bytes.append(k.bytes / cells)
        floor_bytes.append(f.bytes / cells)
        korva_answer.append(statistics.median(k.answer_s) * 1e6)
        floor_answer.append(statistics.median(f.answer_s) * 1e6)
    print("%s: CPU per typed cell: korva %.1f us, floor %.1f us, ratio %.2f (median of %d runs of"
          " %d cells, ratios %.2f..%.2f)" % (regime, statistics.median(korva_us),
                                             statistics.median(floor_us),
                                             statistics.median(ratios), runs, cells, min(ratios),
                                             max(ratios)))
    print("%s: wire bytes per typed cell: korva %.1f, floor %.1f"
          % (regime, statistics.median(korva_bytes), statistics.median(floor_bytes)))
    if regime == "tight":
        print("%s: typed digit to its answer on the terminal: korva %.0f us, floor %.0f us,"
              " ratio %.2f" % (regime, statistics.median(korva_answer),
                               statistics.median(floor_answer),
                               statistics.median(korva_answer) / statistics.median(floor_answer)))


def main():
    korva, floor, full_classes = (os.path.abspath(a) for a in sys.argv[1:4])
    runs = int(sys.argv[4]) if len(sys.argv) > 4 else 15
    cells = int(sys.argv[5]) if len(sys.argv) > 5 else 150
    regimes = sys.argv[6:] or REGIMES
    for regime in regimes:
        measure(korva, floor, full_classes, runs, cells, regime)


if __name__ == "__main__":
    main()
