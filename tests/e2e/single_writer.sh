#!/bin/bash
# One writer at a time, with the real program in tmux: while it runs, a
# second copy, import-roster, report and options all refuse with exit code 1
# before touching a file or the terminal, and export still reads. Nothing the
# first copy typed is lost, even with its lock file deleted under it; a
# SIGKILL frees the directory at once. Usage:
# single_writer.sh korva
set -euo pipefail

korva="$(realpath "$1")"
socket_prefix="korva-writer"
source "$(dirname "$0")/tmux_session.bash"
data="$work/data"
mkdir -p "$data"
printf 'Young\nWard\n' >"$work/roster.txt"
"$korva" import-roster --dir "$data" --no-backup --class 1 "$work/roster.txt" >/dev/null

tmux_ new-session -d -s first -x 80 -y 25 "exec '$korva' --dir '$data' --no-backup"
wait_for -t first "PRESS ANY KEY"
press -t first x
wait_for -t first " USE ESCAPE TO QUIT "
press -t first 8 7
wait_for -t first "87"
pid=$(tmux_ display -p -t first '#{pane_pid}')
in_use="korva: $data is in use by another korva (process $pid)"
files_before=$(cd "$data" && ls -l --time-style=+%s.%N clsdir diskeq class.* | md5sum)

# A second full-screen copy says why on standard error and never takes the
# terminal over: its screen holds the message and the exit code only.
tmux_ new-session -d -s second -x 80 -y 25 \
  "'$korva' --dir '$data' --no-backup; echo \"exit \$?\"; sleep 60"
wait_for -t second "exit 1"
[[ "$(screen_of -t second | sed 's/ *$//' | grep -v '^$')" == "$in_use"$'\n'"exit 1" ]] ||
  fail "the second copy showed: $(screen_of -t second)"

for command in "import-roster --class 1 --replace $work/roster.txt" "report 0 --class 1" \
  "options --class 1 --drop 2"; do
  # shellcheck disable=SC2086  # the command's words
  if "$korva" $command --dir "$data" --no-backup >"$work/out" 2>"$work/err"; then
    fail "korva $command ran beside the program"
  else
    code=$?
  fi
  ((code == 1)) || fail "korva $command: exit code $code, not 1"
  [[ "$(cat "$work/err")" == "$in_use" && ! -s "$work/out" ]] ||
    fail "korva $command said: $(cat "$work/out" "$work/err")"
done
[[ ! -e "$data/printout.txt" ]] || fail "report printed beside the program"
[[ ! -e "$data/class.1.options" ]] || fail "options wrote beside the program"

# Given as ".", the folder is named by its absolute path; and with the lock
# file deleted under the running program a second writer is still refused.
rm "$data/lock"
for command in "import-roster --class 1 --replace $work/roster.txt" "report 0 --class 1" \
  "options --class 1 --drop 2"; do
  # shellcheck disable=SC2086  # the command's words
  if (cd "$data" && "$korva" $command --dir . --no-backup >"$work/out" 2>"$work/err"); then
    fail "korva $command ran beside the program once the lock file was deleted"
  fi
  [[ "$(cat "$work/err")" == "korva: $(realpath "$data") is in use by another korva"* ]] ||
    fail "korva $command with the lock file deleted said: $(cat "$work/err")"
done
[[ ! -e "$data/printout.txt" ]] || fail "report printed beside the program"
[[ ! -e "$data/class.1.options" ]] || fail "options wrote beside the program"
"$korva" export --dir "$data" --class 1 >/dev/null 2>"$work/err" ||
  fail "export did not read beside the program"
[[ "$(cat "$work/err")" == "korva: $data holds edits not yet saved; exported as last saved" ]] ||
  fail "export beside the program said: $(cat "$work/err")"
[[ "$(cd "$data" && ls -l --time-style=+%s.%N clsdir diskeq class.* | md5sum)" == "$files_before" ]] ||
  fail "a refused writer touched the files"

# The first copy saves its grade at quit: the refused writers changed
# nothing of it.
press -t first Escape
wait_for -t first "DO YOU REALLY WANT TO QUIT? (Y/N)"
press -t first y
for _ in $(seq 100); do alive -t first || break; sleep 0.02; done
# Student 1's first grade lies at byte 3781 of the class file.
[[ "$(head -c 3783 "$data/class.1" | tail -c 2)" == 87 ]] || fail "the first copy's grade was lost"

# A killed holder frees the directory for the next writer at once.
tmux_ new-session -d -s third -x 80 -y 25 "exec '$korva' --dir '$data' --no-backup"
wait_for -t third "PRESS ANY KEY"
kill -9 "$(tmux_ display -p -t third '#{pane_pid}')"
for _ in $(seq 100); do alive -t third || break; sleep 0.02; done
"$korva" import-roster --dir "$data" --no-backup --class 2 "$work/roster.txt" >/dev/null ||
  fail "import-roster refused after the holder was killed"
echo "PASS"
