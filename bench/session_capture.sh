#!/bin/bash
# A 29-key session of the real program in tmux at 80x25, recorded whole: the
# screen (with its attributes) and the cursor after each key, and every file
# of the data folder at the end, so that two builds can be compared byte for
# byte (`diff -r OUT1 OUT2`). The clock is held at one moment (faketime), so
# the dates and the history lines are the same at every run; the lock holds
# the process id and is recorded by its size only.
# Usage: bench/session_capture.sh path/to/korva OUT
set -euo pipefail

korva="$(realpath "$1")"
out="$2"
command -v faketime >/dev/null || { echo "needs faketime (apt-get install faketime)" >&2; exit 2; }
rm -rf "$out"
mkdir -p "$out/screens" "$out/files"
work="$(mktemp -d)"
socket="korva-capture-$$"
tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tmux_ kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

export LC_ALL=C.UTF-8 KORVA_DIR=. FAKETIME_DONT_FAKE_MONOTONIC=1
frozen=(faketime -f '2024-03-04 10:00:00')
mkdir "$work/data"
printf 'Ann Abel\nBo Brandt\nCy Cole\nDee Dunn\n' >"$work/names.txt"
(cd "$work" && "${frozen[@]}" "$korva" import-roster --dir data --no-backup --class 1 names.txt) \
  >"$out/import.txt"

tmux_ new-session -d -s korva -x 80 -y 25 \
  "cd '$work/data' && ${frozen[*]@Q} '$korva' --no-backup; echo \$? >'$work/exit_code'; sleep 60"

shot=0
capture() {
  sleep 0.5
  local name
  name="$(printf '%s/screens/%02d' "$out" "$shot")"
  tmux_ capture-pane -p -e -t korva >"$name"
  tmux_ display -p -t korva '#{cursor_x},#{cursor_y} #{cursor_flag}' >>"$name"
  shot=$((shot + 1))
}
capture
# Dates for assignments 1 and 2, then the cursor to the first grade.
tmux_ send-keys -t korva x Up 0 3 0 1 2 4 Enter Up Right 0 3 0 2 2 4 Enter Down Left
capture

# Grades typed, the averages, undo and redo, the averaging menu, a class
# switched to and back, the compressed grid, a cell's history, and quit.
keys=(8 5 Enter 7 2 Enter 9 Enter Right 6 0 Enter F7 Escape C-z C-y F6 Escape
  F3 Down Enter F3 Up Enter F5 C-r Escape Escape y)
((${#keys[@]} == 29)) || { echo "the session has ${#keys[@]} keys" >&2; exit 2; }
for key in "${keys[@]}"; do
  tmux_ send-keys -t korva "$key"
  capture
done

for _ in $(seq 100); do
  [[ -s "$work/exit_code" ]] && break
  sleep 0.05
done
cp "$work/exit_code" "$out/exit_code"
for file in "$work/data"/*; do
  name="$(basename "$file")"
  if [[ "$name" == lock ]]; then
    echo "lock: present" >"$out/files/lock.present"
  else
    cp -r "$file" "$out/files/$name"
  fi
done
