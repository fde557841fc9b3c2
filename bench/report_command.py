"""The low-grades report over 20 full classes as a teacher runs it: korva
report in a fresh process, from its start to its end, beside its floor.

The report (entry 8, the students of every class below a threshold, each
with the page of their grades) is printed to a file with thresholds under
which the full classes have students (their averages run from 107.9 % to
116.3 %): 110 %, some, and 112 %, most. The floor is the same command with
a threshold of 0, under which nobody falls: the same start, reading and
averaging of every class, nothing printed. The two run in turns, pair by
pair; wall time and the processor time of the process (user and system,
from wait4) are taken from outside.

Usage: report_command.py KORVA FULL_CLASSES [runs]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

THRESHOLDS = ("110", "112")


def run(korva, directory, low, printout):
    """Wall and CPU seconds of one fresh `korva report`, and what it printed."""
    if os.path.exists(printout):
        os.remove(printout)
    start = time.perf_counter()
    pid = os.posix_spawn(korva, [korva, "report", "low-all-classes", "--dir", directory, "--low",
                                 low, "--no-backup", "--printer", printout], dict(os.environ))
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError("korva report failed")
    printed = os.path.getsize(printout) if os.path.exists(printout) else 0
    return wall, usage.ru_utime + usage.ru_stime, printed


def main():
    korva, full_classes = (os.path.abspath(a) for a in sys.argv[1:3])
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    with tempfile.TemporaryDirectory() as directory:
        subprocess.run([full_classes, directory], check=True)
        printout = os.path.join(directory, "report.txt")
        run(korva, directory, "0", printout)  # warms the caches
        for low in THRESHOLDS:
            walls, floors, ratios, cpus, printed = [], [], [], [], 0
            for _ in range(runs):
                wall, cpu, printed = run(korva, directory, low, printout)
                floor, _, _ = run(korva, directory, "0", printout)
                walls.append(wall * 1000)
                floors.append(floor * 1000)
                ratios.append(wall / floor)
                cpus.append(cpu * 1000)
            print("low grades below %s %%, 20 full classes, fresh process: %.2f ms (CPU %.2f ms),"
                  " floor %.2f ms, ratio %.2f, %d bytes printed (median of %d pairs)"
                  % (low, statistics.median(walls), statistics.median(cpus),
                     statistics.median(floors), statistics.median(ratios), printed, runs))


if __name__ == "__main__":
    main()
