#!/usr/bin/env python3
"""`korva oneroster export` of 20 full classes (48 students, 64 assignments,
61,440 graded cells), as fresh processes, beside its floor: `korva export
--class all` of the same classes as CSV to /dev/null.

- The first export, which makes the identities the classes lack and keeps
  them in class.N.ids (a writer, under the lock), once.
- Then, in turns, the export as a zip archive, as a folder, and the floor:
  the median wall time of each and the median ratio to the floor, pair by
  pair, with the largest peak resident memory.

Usage: oneroster_export.py KORVA [runs]
korva_full_classes is expected beside KORVA.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

korva = os.path.abspath(sys.argv[1])
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
work = tempfile.mkdtemp(prefix="korva-oneroster-export-")
data = os.path.join(work, "data")
os.mkdir(data)
subprocess.run([os.path.join(os.path.dirname(korva), "korva_full_classes"), data], check=True,
               stdout=subprocess.DEVNULL)


def timed(args):
    """Wall seconds and peak resident MB of one run."""
    with open(os.devnull, "wb") as null:
        start = time.perf_counter()
        child = subprocess.Popen(args, stdout=null, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(child.pid, 0)
        took = time.perf_counter() - start
    if os.WEXITSTATUS(status) != 0:
        sys.exit("failed: " + " ".join(args) + "\n" + child.stderr.read().decode())
    child.stderr.close()
    return took, usage.ru_maxrss / 1024


def export(out):
    return [korva, "oneroster", "export", "--dir", data, "--no-backup", "--class", "all",
            os.path.join(work, out)]


floor = [korva, "export", "--dir", data, "--class", "all"]
first, first_mb = timed(export("first.zip"))
commands = {"zip": export("out.zip"), "folder": export("out"), "floor": floor}
times = {name: [] for name in commands}
peaks = {name: 0.0 for name in commands}
for name, args in commands.items():
    timed(args)  # warm-up
for _ in range(runs):
    for name, args in commands.items():
        took, mb = timed(args)
        times[name].append(took)
        peaks[name] = max(peaks[name], mb)

print("20 full classes, 61,440 graded cells; %d runs in turns, medians" % runs)
print("first export (makes the identities): %.0f ms, %.1f MB peak" % (first * 1000, first_mb))
for name in ("zip", "folder"):
    ratio = statistics.median(t / f for t, f in zip(times[name], times["floor"]))
    print("export to a %s: %.0f ms, %.1f MB peak, floor %.0f ms, ratio %.1f"
          % (name, statistics.median(times[name]) * 1000, peaks[name],
             statistics.median(times["floor"]) * 1000, ratio))
print("sizes: zip %.1f MB, folder %.1f MB"
      % (os.path.getsize(os.path.join(work, "out.zip")) / 1e6,
         sum(os.path.getsize(os.path.join(work, "out", f))
             for f in os.listdir(os.path.join(work, "out"))) / 1e6))
shutil.rmtree(work)
