#!/bin/bash
# How much of the build a change costs: for each file named, touch it, build
# the default targets and print the objects compiled again and the seconds
# the build took. The build tree must be built already (an untouched build
# compiles nothing). Usage: bench/rebuild_figures.sh [build-dir] [jobs] [file...]
# (default: build/release, 4 jobs, src/app.h, src/storage/class_record.h and
# one leaf source).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build/release}"
jobs="${2:-4}"
shift $(($# < 2 ? $# : 2))
files=("$@")
((${#files[@]})) || files=(src/app.h src/storage/class_record.h src/grid/date_region.cpp)

cmake --build "$build" -j"$jobs" >/dev/null
printf '%-36s %8s %8s\n' file objects seconds
for file in "${files[@]}"; do
  touch "$file"
  start=$(date +%s.%N)
  log=$(cmake --build "$build" -j"$jobs")
  end=$(date +%s.%N)
  objects=$(grep -c 'Building CXX object' <<<"$log" || true)
  printf '%-36s %8d %8.1f\n' "$file" "$objects" "$(echo "$end - $start" | bc)"
done
