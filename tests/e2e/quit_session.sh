#!/bin/bash
# The real program in a real terminal (tmux at 80x25) in a fresh directory:
# the title, a key, the grid, F1 help, Esc, quit with y; then the exit code
# and the three files it keeps. Usage: quit_session.sh path/to/korva
set -euo pipefail

korva="$(realpath "$1")"
socket_prefix="korva-e2e"
source "$(dirname "$0")/tmux_session.bash"

tmux_ new-session -d -s korva -x 80 -y 25 \
  "cd '$work' && '$korva'; echo \$? > '$work/exit_code'; sleep 60"

wait_for "THE KORVA GRADEBOOK  V2.42"
wait_for "PRESS ANY KEY"
press x
wait_for " USE ESCAPE TO QUIT "
press F1
wait_for "FUNCTION KEYS"
wait_for "┌────"  # code page 437 frames arrive as Unicode box drawing
press Escape
wait_for_absence "FUNCTION KEYS"
press Escape
wait_for "DO YOU REALLY WANT TO QUIT? (Y/N)"
press y
wait_for "DON'T FORGET TO BACK UP YOUR DISK. See you later!"

for _ in $(seq 100); do
  [[ -s "$work/exit_code" ]] && break
  sleep 0.05
done
[[ -s "$work/exit_code" ]] || fail "the program did not end"
[[ "$(cat "$work/exit_code")" == 0 ]] || fail "exit code $(cat "$work/exit_code")"

expect_size() {
  local size
  size="$(stat -c %s "$work/$1" 2>/dev/null)" || fail "$1 was not written"
  [[ "$size" == "$2" ]] || fail "$1 has $size bytes, not $2"
}
expect_size clsdir 441
expect_size diskeq 168
expect_size class.1 17068
echo "PASS"
