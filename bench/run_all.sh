#!/bin/bash
# The performance record in one command: builds the Release program and
# benchmarks, runs every benchmark of bench/ (medians of 5 repetitions),
# measures the real program from outside, in fresh processes under a
# pseudo-terminal: the start-up, the CPU, answer time and bytes per typed
# grade cell against the bare ncurses floor (three regimes, with
# scrolling), the first key after the title and the snapshots over 20 full
# classes, the low-grades report, the peak memory, the history lookups over
# 10 and 100 MB and the OneRoster export of 20 full classes; and prints one
# table with each figure beside its floor and target.
# Usage: bench/run_all.sh [build-directory]; KORVA_JOBS=n caps the build's
# parallel jobs (default: one per processor).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
source_dir="$(dirname "$here")"
build="${1:-$source_dir/build/bench}"
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT

cmake -S "$source_dir" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"${KORVA_JOBS:-$(nproc)}" --target korva korva_bench korva_full_classes \
  korva_typing_floor >/dev/null

"$build/korva_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_format=json --benchmark_out="$out/bench.json" >/dev/null 2>"$out/bench.err" ||
  { cat "$out/bench.err"; exit 1; }
python3 "$here/startup.py" "$build/korva" 50 --no-backup >"$out/startup.txt"
python3 "$here/wire_bytes.py" "$build/korva" "$build/korva_typing_floor" \
  "$build/korva_full_classes" 3 >"$out/wire.txt"
python3 "$here/typing_cells.py" "$build/korva" "$build/korva_typing_floor" \
  "$build/korva_full_classes" 15 150 >"$out/typing.txt"
python3 "$here/full_disk.py" "$build/korva" "$build/korva_full_classes" 30 10000 >"$out/full_disk.txt"
python3 "$here/report_command.py" "$build/korva" "$build/korva_full_classes" 15 >"$out/report.txt"
python3 "$here/oneroster_export.py" "$build/korva" 15 >"$out/oneroster_export.txt"
python3 "$here/history_lookup.py" "$build/korva" "$build/korva_full_classes" 15 10 100 \
  >"$out/history.txt"

python3 - "$out" <<'EOF'
import json
import re
import sys

out = sys.argv[1]
# Benchmark name -> (what it measures, target in microseconds or None).
TARGETS = {
    "BM_GradeCharacterTyped": ("key handling: a typed character, read to presented, in process"
                               " (memory terminal)", 20),
    "BM_TypeGradeCharacter": ("typed grade character on a full grid", 20),
    "BM_TypeGradeAndMoveDown": ("three grade characters and Down", None),
    "BM_TypedCellWithJournalAndUndo": ("a typed cell (two digits, a cursor key), journal and undo on",
                                       None),
    "BM_ScrollOneRow": ("Down that scrolls the grid one row", None),
    "BM_RedrawGridScreen": ("grid redraw, normal layout", 200),
    "BM_RedrawCompressedGridScreen": ("grid redraw, compressed layout", 200),
    "BM_ComputeAverages": ("averages of a full class (48 x 64)", 50),
    "BM_ComputeAveragesWithOptions/2": ("the same with skip, drop 2, 8 categories", 100),
    "BM_ComputeAveragesWithOptions/9": ("the same with skip, drop 9, 8 categories", 100),
    "BM_F7ToDrawnDisplay": ("F7 to the drawn averages display", 200),
    "BM_DrawAssignmentStatistics": ("statistics window of one assignment, drawn", 200),
    "BM_DrawAverageStatistics": ("statistics window of the averages, drawn", 200),
    "BM_SortAlphabetical": ("sort 48 students by name", 1000),
    "BM_SortByRank": ("sort 48 students by rank", 1000),
    "BM_PrintAllClassAverages": ("report 1, all class averages, 20 full classes", 50000),
    "BM_PrintAutoGradePosting": ("report 4, auto grade posting, 20 full classes", 50000),
    "BM_PrintLowGradesAllClasses/1100": ("report 8, low grades below 110 %, 20 full classes, in"
                                         " process", 50000),
    "BM_PrintLowGradesAllClasses/1120": ("report 8, low grades below 112 %, 20 full classes, in"
                                         " process", 50000),
    "BM_PrintAllReportCards": ("report 10, all report cards, 20 full classes", 50000),
    "BM_HistoryWindowOfOneGrade": ("Ctrl-R on a grade, 10 MB history, in process", None),
    "BM_HistoryCommandForOneStudent": ("korva history --student, 10 MB history, in process",
                                       None),
    "BM_RecoverTenThousandEntryJournal": ("recovery of a 10,000-entry journal", 50000),
    "BM_MergeTwoFullClasses": ("sync: the merge of two full classes (48 x 64), in process", 50000),
}
# Per-key figures the journal benchmarks count themselves: (what, target).
KEY_COUNTERS = {
    "BM_GradeKeyWithoutJournal": "grade character, no journal",
    "BM_GradeKeyWithJournal": "grade character, journal on",
}
UNIT_US = {"ns": 0.001, "us": 1.0, "ms": 1000.0, "s": 1e6}


def shown(us):
    if us >= 1000:
        return "%.2f ms" % (us / 1000)
    return "%.2f us" % us


rows = []
with open(out + "/bench.json") as f:
    benchmarks = json.load(f)["benchmarks"]
def plain_name(b):
    """The benchmark's name without how it was run ("/repeats:9")."""
    name = b.get("run_name", b["name"])
    return re.sub(r"/(repeats|iterations):\d+", "", name)


medians = {}
counters = {}
for b in benchmarks:
    if b.get("aggregate_name", "median") != "median":
        continue
    name = plain_name(b)
    medians[name] = b["real_time"] * UNIT_US[b.get("time_unit", "ns")]
    if name in KEY_COUNTERS:
        counters[name] = b
for name, us in medians.items():
    if name in KEY_COUNTERS:
        b = counters[name]
        for figure, target in (("median_us", 20), ("p99_us", 20)):
            value = b[figure]
            rows.append(("%s, %s" % (KEY_COUNTERS[name], figure[:-3]), shown(value),
                         "< " + shown(target), "ok" if value < target else "OVER"))
        flushes = int(b["key_path_flushes"])
        rows.append(("%s, flushes on the key path" % KEY_COUNTERS[name], str(flushes), "0",
                     "ok" if flushes == 0 else "OVER"))
        continue
    what, target = TARGETS.get(name, (name, None))
    verdict = "" if target is None else ("ok" if us < target else "OVER")
    rows.append((what, shown(us), "< " + shown(target) if target else "-", verdict))

startup = open(out + "/startup.txt").read()
ms = float(re.search(r"median ([0-9.]+) ms", startup).group(1))
kb = int(re.search(r"memory of a session: (\d+) kB", startup).group(1))
rows.append(("start-up to the title frame (real program)", "%.2f ms" % ms, "< 5.00 ms",
             "ok" if ms < 5 else "OVER"))
rows.append(("peak resident memory (real program)", "%.2f MB" % (kb / 1024), "< 4.00 MB",
             "ok" if kb < 4096 else "OVER"))
wire = open(out + "/wire.txt").read()
one = int(re.search(r"one grade character: (\d+)", wire).group(1))
column = int(re.search(r"three grade characters and Down: (\d+)", wire).group(1))
rows.append(("bytes to the terminal, one grade character", "%d B" % one, "-", ""))
rows.append(("bytes to the terminal, three characters and Down", "%d B" % column, "~ 15 B",
             "ok" if column <= 20 else "OVER"))


def within(what, ratio, limit):
    rows.append((what, "%.2f" % ratio, "<= %.2f" % limit, "ok" if ratio <= limit else "OVER"))


def against_floor(text, pattern, what, shown, ratio_what, limit):
    """A figure measured beside its floor (both shown), and their ratio."""
    measured, floor, ratio = (float(x) for x in re.search(pattern, text).groups())
    rows.append((what, shown % (measured, floor), "-", ""))
    within(ratio_what, ratio, limit)


for what, limit in (("a typed cell, nothing scrolls", 9),
                    ("a typed cell whose Down scrolls the grid one row", 60),
                    ("a typed cell, averaged over a 40-cell column", 30)):
    korva_b, floor_b = (float(x) for x in re.search(
        re.escape(what) + r": korva ([0-9.]+), floor ([0-9.]+)", wire).groups())
    rows.append(("bytes, " + what + " (korva / floor)", "%.1f / %.1f B" % (korva_b, floor_b),
                 "<= %d B" % limit, "ok" if korva_b <= limit else "OVER"))

typing = open(out + "/typing.txt").read()
for regime in ("tight", "spaced", "shared"):
    against_floor(typing, regime + r": CPU per typed cell: korva ([0-9.]+) us, floor ([0-9.]+) us,"
                  r" ratio ([0-9.]+)", "CPU per typed cell with scrolling, %s (korva / floor)" % regime,
                  "%.1f / %.1f us", "  ratio to the floor", 1.2)
cell_bytes = re.search(r"tight: wire bytes per typed cell: korva ([0-9.]+), floor ([0-9.]+)", typing)
rows.append(("bytes per typed cell with scrolling (korva / floor)",
             "%s / %s B" % cell_bytes.groups(), "-", ""))
against_floor(typing, r"typed digit to its answer on the terminal: korva ([0-9.]+) us, floor"
              r" ([0-9.]+) us, ratio ([0-9.]+)", "typed digit to its answer (korva / floor)",
              "%.0f / %.0f us", "  ratio to the floor", 1.2)
disk = open(out + "/full_disk.txt").read()
against_floor(disk, r"all changed ([0-9.]+) ms, nothing changed ([0-9.]+) ms, ratio ([0-9.]+)",
              "first key after the title to the grid, 20 full classes, all / nothing changed",
              "%.2f / %.2f ms", "  ratio all changed to nothing changed", 1.2)
to_grid = float(re.search(r"start-up to the grid, 20 full classes all changed: ([0-9.]+) ms",
                          disk).group(1))
rows.append(("start-up to the grid, 20 full classes all changed", "%.2f ms" % to_grid, "-", ""))
snap_ratio = float(re.search(r"snapshots after .*ratio ([0-9.]+)", disk).group(1))
within("ten snapshots, one class changed each, to one snapshot", snap_ratio, 2)
full_kb = int(re.search(r"undo steps: (\d+) kB", disk).group(1))
rows.append(("peak memory, 20 full classes, 10,000 undo steps", "%.2f MiB" % (full_kb / 1024),
             "< 4.00 MiB", "ok" if full_kb < 4096 else "OVER"))
report = open(out + "/report.txt").read()
for low, ms, floor in re.findall(r"below ([0-9]+) %.*?: ([0-9.]+) ms \(CPU [0-9.]+ ms\), floor"
                                 r" ([0-9.]+) ms", report):
    rows.append(("report 8 below %s %%, fresh process (korva / nothing printed)" % low,
                 "%s / %s ms" % (ms, floor), "< 50 ms", "ok" if float(ms) < 50 else "OVER"))

exported = open(out + "/oneroster_export.txt").read()
for kind in ("zip", "folder"):
    ms = float(re.search(r"export to a %s: ([0-9.]+) ms" % kind, exported).group(1))
    rows.append(("OneRoster export of 20 full classes, %s" % kind, "%.0f ms" % ms, "< 100 ms",
                 "ok" if ms < 100 else "OVER"))

history = open(out + "/history.txt").read()
for megabytes, ctrl_r_target in ((10, 5), (100, 10)):
    ms, floor, kb = (float(x) for x in re.search(
        r"Ctrl-R, %d MB: key to window ([0-9.]+) ms, floor ([0-9.]+) ms.*?peak memory (\d+) kB"
        % megabytes, history).groups())
    rows.append(("Ctrl-R on a grade, %d MB history: key to window (floor)" % megabytes,
                 "%.2f (%.2f) ms" % (ms, floor), "< %.2f ms" % ctrl_r_target,
                 "ok" if ms < ctrl_r_target else "OVER"))
    rows.append(("  its peak resident memory", "%.2f MiB" % (kb / 1024), "< 4.00 MiB",
                 "ok" if kb < 4096 else "OVER"))
    if megabytes == 100:
        ms, floor, kb = (float(x) for x in re.search(
            r"--student, 100 MB: ([0-9.]+) ms, floor ([0-9.]+) ms.*?peak memory (\d+) kB",
            history).groups())
        rows.append(("korva history --student, 100 MB history, whole process (floor)",
                     "%.2f (%.2f) ms" % (ms, floor), "< 10.00 ms", "ok" if ms < 10 else "OVER"))
        rows.append(("  its peak resident memory", "%.2f MiB" % (kb / 1024), "< 4.00 MiB",
                     "ok" if kb < 4096 else "OVER"))

width = max(len(r[0]) for r in rows)
print("%-*s  %12s  %12s" % (width, "figure (median)", "measured", "target"))
print("-" * (width + 32))
for what, measured, target, verdict in rows:
    print("%-*s  %12s  %12s  %s" % (width, what, measured, target, verdict))
EOF
