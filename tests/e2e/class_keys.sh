#!/bin/bash
# The real program in a real terminal (tmux at 80x25): a roster imported,
# grades typed, then Ctrl-N to find a student, Ctrl-D to fill the blank
# cells and Ctrl-G with Tab for the statistics, as the keys arrive from a
# terminal. Usage: class_keys.sh path/to/korva
set -euo pipefail

korva="$(realpath "$1")"
socket_prefix="korva-e2e-keys"
source "$(dirname "$0")/tmux_session.bash"

printf 'Smith, Ana\nJones, Bob\nLee, Cy\n' >"$work/roster.txt"
"$korva" import-roster --dir "$work" --no-backup --class 1 "$work/roster.txt" >/dev/null

tmux_ new-session -d -s korva -x 80 -y 25 "cd '$work' && '$korva' --no-backup; sleep 60"
wait_for "PRESS ANY KEY"
press x
wait_for " USE ESCAPE TO QUIT "
press Up Enter Q u i z Down
press 9 0 Enter
press C-n l e
wait_for "FIND STUDENT: le"
press Enter 7 0
wait_for "  ) Lee, Cy                70"
press C-d
wait_for "FILL BLANK CELLS OF #1 WITH: "
press X Enter
wait_for "FILLED 1 CELL"
wait_for "  ) Jones, Bob             X"
press C-g
wait_for "STATISTICS"
wait_for "MEAN        80.0 %"
press Tab
wait_for "AVERAGES, ALL GRADES"
press Escape
wait_for_absence "STATISTICS"
# Quit, so that nothing is still being saved when the directory goes.
press Escape
wait_for "DO YOU REALLY WANT TO QUIT? (Y/N)"
press y
wait_for "See you later!"
echo "PASS"
