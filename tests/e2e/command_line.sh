#!/bin/bash
# The command-line conventions of the real program, as a table: short and
# long options, "--" before a file name that starts with a dash, messages
# that name the program once and give the system's reason for every file
# error, counts that agree with their nouns, --student by row or by the
# student number, a help that fits a 25-row terminal. Usage:
# command_line.sh path/to/korva
set -euo pipefail

korva="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cd "$work"
mkdir data
printf 'name,number\nAnn,12\nBob,7\nCid,7\n' >numbered.csv
printf 'Dee\n' >-weird.csv
"$korva" import-roster --dir data --no-backup --class 1 numbered.csv >/dev/null

failures=0
# check CODE STDERR STDOUT ARGUMENT...: the exit code and standard error
# exactly; standard output must contain STDOUT ("" for anything).
check() {
  local code="$1" err="$2" out="$3"
  shift 3
  local got_out got_err got_code=0
  got_out="$("$korva" "$@" 2>"$work/err")" || got_code=$?
  got_err="$(cat "$work/err")"
  if [[ "$got_code" != "$code" || "$got_err" != "$err" || "$got_out" != *"$out"* ]]; then
    echo "FAIL: korva $*"
    echo "  exit $got_code (wanted $code)"
    echo "  stderr: $got_err"
    [[ "$got_err" == "$err" ]] || echo "  wanted: $err"
    [[ "$got_out" == *"$out"* ]] || echo "  stdout lacks: $out"
    failures=$((failures + 1))
  fi
}

version="$("$korva" --version)"
check 0 "" "$version" -V
check 0 "" "Usage: korva" -h
check 0 "" "Usage: korva" report -h
check 2 "korva: unknown option '--frobnicate' (try 'korva --help')" "" --frobnicate
check 2 "korva: cannot use data directory '$work/none': No such file or directory" "" \
  --dir "$work/none"
check 2 "korva: import-roster needs one roster FILE" "" import-roster --dir data --class 2
check 0 "" "Imported 1 student into class 2." import-roster --dir data --class 2 -- -weird.csv
check 2 "korva: import-roster has no option '-weird.csv' (try 'korva --help')" "" \
  import-roster --dir data --class 3 -weird.csv
check 1 "korva: cannot read '$work': Is a directory" "" import-roster --dir data --class 3 "$work"
check 1 "korva: cannot read 'missing.csv': No such file or directory" "" \
  import-roster --dir data --class 3 missing.csv
printf 'Name;Grade\r\nAnn;90\r\n' >grades.csv
check 2 "korva: import-grades needs one grade FILE" "" import-grades --dir data --class 1 --assignment 1
check 1 "korva: nothing written; 'grades.csv' cannot be imported:
  assignment 1 of class 1 is not in use (it has no date and no title)" "" \
  import-grades --dir data --class 1 --assignment 1 grades.csv
check 0 "" "Ann" report --dir data student-grades --class 1 --student '#12'
check 0 "" "Cid" report --dir data student-grades --class 1 --student 3
check 1 "korva: class 1 has 2 students numbered 7, in rows 2 and 3; give the row instead" "" \
  report --dir data student-grades --class 1 --student '#7'
check 1 "korva: class 1 has no student numbered 8" "" \
  report --dir data report-card --class 1 --student '#8'
check 2 "korva: option '--student' must be a row 1 to 48 or '#NUMBER', not '#x'" "" \
  report --dir data 5 --student '#x'
check 1 "korva: the printer did not take the report: cannot open '$work/none/out': No such file or directory" "" \
  report --dir data 0 --printer "$work/none/out"
check 1 "korva: the printer did not take the report: 'exit 3' exited with status 3" "" \
  report --dir data 0 --printer '|exit 3'
check 0 "" "Backups in data/backups" --backups --dir data
"$korva" --backups --dir data | grep -qE '^  [0-9]{8}-[0-9]{6}  1 file$' ||
  { echo "FAIL: a snapshot of one file is not listed as '1 file'"; failures=$((failures + 1)); }
for command in "export --dir data --class 1" "--version"; do
  # shellcheck disable=SC2086  # the words of the command
  message="$("$korva" $command 2>&1 >/dev/full)" && code=0 || code=$?
  [[ "$code" == 1 && "$message" == "korva: could not write "*": No space left on device" ]] ||
    { echo "FAIL: korva $command >/dev/full: exit $code, $message"; failures=$((failures + 1)); }
done

# The help leaves a 25-row terminal room for the command and the next prompt.
lines="$("$korva" --help | wc -l)"
widest="$("$korva" --help | awk '{ if (length($0) > w) w = length($0) } END { print w }')"
if ((lines > 23 || widest > 79)); then
  echo "FAIL: --help is $lines lines, $widest columns wide"
  failures=$((failures + 1))
fi
((failures == 0)) || exit 1
echo "command line conventions hold"
