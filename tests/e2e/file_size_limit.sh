#!/bin/bash
# The real program under a file-size limit smaller than a class file
# (ulimit -f 16: 16 KiB), as on a full disk: the save fails with its
# message, the class file keeps its old content byte for byte, no temporary
# file is left, the edits stay on the screen, the screen says the journal
# cannot protect them, and the quit asks before it drops them. Usage:
# file_size_limit.sh path/to/korva
set -euo pipefail

korva="$(realpath "$1")"
socket_prefix="korva-fsize"
source "$(dirname "$0")/tmux_session.bash"
mkdir -p "$work/data"

# Starts the program in the data directory after the given shell command.
session() {
  rm -f "$work/exit_code"
  tmux_ new-session -d -s korva -x 80 -y 25 \
    "$1; cd '$work/data' && '$korva'; echo \$? > '$work/exit_code'; sleep 60"
  wait_for "PRESS ANY KEY"
  press x
  wait_for " USE ESCAPE TO QUIT "
}

ended() {
  for _ in $(seq 100); do
    [[ -s "$work/exit_code" ]] && return 0
    sleep 0.05
  done
  fail "the program did not end"
}

# Without a limit: a dated assignment and a grade, saved at quit.
session true
press Up 0 9 0 1 2 6 Down 8 5 Down
press Escape
press y
ended
tmux_ kill-session -t korva
[[ "$(stat -c %s "$work/data/class.1")" == 17068 ]] || fail "class.1 was not saved"
cp "$work/data/class.1" "$work/class.1.before"

# Under the limit: a new grade, which the journal cannot hold either (its
# first entry is the class's whole image) and says so, then a class switch
# and a quit that fail.
session "ulimit -f 16"
wait_for "85"
press 7 7
wait_for "77"
wait_for "EDITS NOT PROTECTED: JOURNAL NOT WRITTEN"
press F3 Down Enter
wait_for "FILE NOT WRITTEN, DISK MAY BE FULL"
cmp -s "$work/data/class.1" "$work/class.1.before" || fail "class.1 changed by a failed save"
press Escape
press Escape
press y
wait_for "NOT SAVED, EDITS WOULD BE LOST! QUIT? (Y/N)"
press n
wait_for " USE ESCAPE TO QUIT "
screen_of | grep -qF "77" || fail "the edit is gone after the refused quit"
[[ -z "$(find "$work/data" -maxdepth 1 -name '.*.tmp')" ]] || fail "a temporary file was left"
press Escape
press y
wait_for "NOT SAVED, EDITS WOULD BE LOST! QUIT? (Y/N)"
press y
ended
cmp -s "$work/data/class.1" "$work/class.1.before" || fail "class.1 changed by the quit"
[[ "$(stat -c %s "$work/data/clsdir")" == 441 ]] || fail "clsdir is torn"
[[ "$(stat -c %s "$work/data/diskeq")" == 168 ]] || fail "diskeq is torn"
tmux_ kill-session -t korva

# Without the limit again: the old content loads.
session true
wait_for "85"
press Escape
press y
ended
echo "PASS"
