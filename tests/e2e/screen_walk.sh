#!/bin/bash
# The real program in tmux at 80x25, walked as a teacher would: the grid
# scrolled, the averages display paged, windows opened over each other and
# closed again. Every screen must show only what is really there: no row of
# the averages display mixes two students, no frame or text of a closed
# window stays. Usage: screen_walk.sh path/to/korva
set -euo pipefail

korva="$(realpath "$1")"
socket_prefix="korva-walk"
source "$(dirname "$0")/tmux_session.bash"

for i in $(seq 1 12); do printf 'Pupil%02d Last\n' "$i"; done >"$work/names.txt"
"$korva" import-roster --dir "$work" --no-backup --class 1 "$work/names.txt" >/dev/null

# The characters of a column over a range of rows (rows from 0).
column_of() {
  screen_of | python3 -c '
import sys
rows = sys.stdin.read().split("\n")
col, first, last = (int(a) for a in sys.argv[1:4])
print("".join(rows[r][col] if col < len(rows[r]) else " " for r in range(first, last + 1)))
' "$@"
}
# The text of one row.
row_of() { screen_of | sed -n "$(($1 + 1))p"; }
# Fails unless the column holds no vertical frame line over the rows.
no_frame_in() {
  [[ "$(column_of "$@")" != *"│"* ]] || fail "a frame stays in column $1, rows $2..$3"
}

tmux_ new-session -d -s korva -x 80 -y 25 "cd '$work' && '$korva' --no-backup; sleep 60"
wait_for "PRESS ANY KEY"
press x
wait_for "Pupil01 Last"

# Dates for assignments 1 to 3 (an assignment counts from its date on) and
# a title for assignment 3, then grades in assignments 3 and 1; typing down
# a column scrolls the grid.
press Up 0 9 0 1 2 6 Enter Up Right 0 9 0 8 2 6 Enter Up Right 1 2 0 1 2 6 Enter
tmux_ send-keys -t korva -l "Final exam zzzz"
press Enter Down
wait_for "Final exam zzzz"
for s in $(seq 1 12); do press "$((80 + s))" Enter; done
press Left Left
for _ in $(seq 12); do press Up; done
for s in $(seq 1 12); do press "$((60 + s))" Enter; done
for _ in $(seq 12); do press Up; done
wait_for "Pupil01 Last           61                                      81"
wait_for "Averaging Percentage     STANDARD EQUIVALENTS"

# Averages display: after PgDn every row is one student, beside its grades.
press F7
wait_for "USE PGUP AND PGDN KEYS"
press PageDown
wait_for "Pupil04 Last"
[[ "$(row_of 5)" == *"Pupil04 Last"*"│"*"84"* ]] || fail "row 5 mixes two students"
[[ "$(row_of 19)" == *"Pupil11 Last"*"│"*"91"* ]] || fail "row 19 mixes two students"
shows "EQUIVALENTS" && fail "a part of the status line stays beside the box"
press Escape
wait_for "Averaging Percentage     STANDARD EQUIVALENTS"

# Print menu: the report-card student selection, then Esc to the narrower menu.
press F4
wait_for "PRINT REPORT CARD"
for _ in 1 2 3 4; do press Up; done
press Enter
wait_for "SELECT NAME USING CURSOR KEYS"
press Escape
wait_for_absence "SELECT NAME USING CURSOR KEYS"
no_frame_in 25 5 21
no_frame_in 75 5 21
# The help over the menu, and the printing wait box, leave nothing either.
press F1
wait_for "FUNCTION KEYS"
press Escape
wait_for_absence "FUNCTION KEYS"
no_frame_in 78 9 21
for _ in 1 2 3 4 5 6 7 8 9; do press Up; done
press Enter
wait_for_absence "TRANSFERRING FILE TO PRINTER"
shows "PRINTER" && fail "a part of the wait box stays beside the menu"
press Escape

# Equivalents editor over the table choice, and back.
press F6
wait_for "SET/SELECT CUSTOMIZED EQUIVALENTS FOR THIS CLASS"
press Down Down Down Enter
wait_for "ENTER LETTER TO PERCENT EQUIVALENTS"
press Enter
wait_for "RETURN: SAVE CHANGES"
# The table choice stays in sight around the editor opened over it.
[[ "$(column_of 78 6 16)" == "│││││││││││" ]] || fail "the table choice is gone under the editor"
press Escape
wait_for_absence "RETURN: SAVE CHANGES"
no_frame_in 40 18 21
press Escape
press Escape
wait_for_absence "SELECT ENTRY TABLE"

# Copy roster: after the copy the class list keeps its frame.
press F2
wait_for "COPY STUDENT ROSTER TO ANOTHER CLASS"
press Down Down Enter
wait_for "CHOOSE CLASS TO EXPORT NAMES AND CODES"
press Down Enter
for _ in $(seq 100); do [[ -s "$work/class.2" ]] && break; sleep 0.05; done
[[ -s "$work/class.2" ]] || fail "the roster was not copied"
sleep 0.2
[[ "$(column_of 50 8 20)" == "│││││││││││││" ]] || fail "the class list's frame is cut"
press Escape
press Escape
wait_for "Averaging Percentage     USING CUSTOMIZED GRADE EQUIVALENTS FOR CLASS"

press Escape
wait_for "DO YOU REALLY WANT TO QUIT? (Y/N)"
press y
wait_for "See you later!"
echo "PASS"
