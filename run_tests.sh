#!/bin/bash
# Builds and runs every test: the Release build with all unit, scripted and
# end-to-end tests (the real program in tmux) and the installation check;
# the unit tests and the bounded key fuzzing again under AddressSanitizer and
# UndefinedBehaviorSanitizer; and, where clang is installed, the unit tests
# built with clang and a bounded libFuzzer run over damaged files. Every
# build tree lives under build/. KORVA_JOBS=n caps the parallel jobs
# (default: one per processor).
set -euo pipefail
cd "$(dirname "$0")"
jobs="${KORVA_JOBS:-$(nproc)}"

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j"$jobs"
ctest --test-dir build/release --output-on-failure -j"$jobs" -E '^e2e_'
# The real program in tmux, one script at a time so that its waits never
# compete with the rest for the processor.
# A script whose timing lost to a busy machine gets one more try (a real
# fault fails both); every first try that failed is named in the summary.
# The randomized kill scripts get no second try (a fault that shows once in
# twenty runs must not pass on the retry): their waits are long instead.
kill_scripts='^e2e_(journal_kills|crash_safety)$'
e2e_log="build/release/e2e.log"
status=0
ctest --test-dir build/release --output-on-failure -R '^e2e_' -E "$kill_scripts" \
  --repeat until-pass:2 2>&1 | tee "$e2e_log" || status=1
ctest --test-dir build/release --output-on-failure -R "$kill_scripts" 2>&1 | tee -a "$e2e_log" ||
  status=1
first_tries=$(grep -E 'Test +#[0-9]+: e2e_[a-z_]+ .*(\*\*\*Failed|Timeout)' "$e2e_log" |
  sed -E 's/.*(e2e_[a-z_]+).*/\1/' | sort | uniq -c || true)
if [[ -n "$first_tries" ]]; then
  echo "End-to-end scripts that failed a try (count of failed tries):"
  echo "$first_tries"
else
  echo "End-to-end scripts that failed a try: none"
fi
((status == 0)) || exit 1

cmake -S . -B build/sanitize -DCMAKE_BUILD_TYPE=Debug -DKORVA_SANITIZE=ON
cmake --build build/sanitize -j"$jobs" --target korva_tests
ctest --test-dir build/sanitize --output-on-failure -j"$jobs" -E '^(e2e_|installation$)'

if command -v clang++-14 >/dev/null; then
  cmake -S . -B build/clang -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14
  cmake --build build/clang -j"$jobs" --target korva_tests
  ctest --test-dir build/clang --output-on-failure -j"$jobs" -E '^(e2e_|installation$)'

  cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++-14 -DKORVA_FUZZERS=ON
  cmake --build build/fuzz -j"$jobs" --target load_files_fuzzer settings_files_fuzzer
  ctest --test-dir build/fuzz --output-on-failure -R '^fuzz_'
fi
