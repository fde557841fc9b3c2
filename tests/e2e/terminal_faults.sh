#!/bin/bash
# The real program in tmux when the terminal misbehaves: resized again and
# again while keys arrive, shrunk below 80x24 and back, closed under it,
# the program stopped by signals, started with standard error closed, keys
# typed while it is too small, a terminal of 80x24. It must never crash,
# must redraw exactly what an undisturbed twin shows, must save on a hang-up
# as quit does, must never keep half of an edit, and must give the terminal
# back as it found it. Usage: terminal_faults.sh path/to/korva
set -euo pipefail

korva="$(realpath "$1")"
socket_prefix="korva-term"
source "$(dirname "$0")/tmux_session.bash"

# The program's process: the child of the pane's shell.
program_pid() {
  local shell_pid
  shell_pid="$(tmux_ display -p -t "$1" '#{pane_pid}')"
  for _ in $(seq 100); do
    for stat in /proc/[0-9]*/stat; do
      read -r pid _ _ ppid _ 2>/dev/null <"$stat" || continue
      if [[ "$ppid" == "$shell_pid" && "$(cat "/proc/$pid/comm" 2>/dev/null)" == korva ]]; then
        echo "$pid"
        return 0
      fi
    done
    sleep 0.05
  done
  fail "no program running in $1"
}

# terminal_size_is NAME ROWS COLUMNS: waits until the pane's terminal has
# that size, as the program reads it.
terminal_size_is() {
  local tty
  tty="$(tmux_ display -p -t "$1" '#{pane_tty}')"
  for _ in $(seq "$wait_ticks"); do
    [[ "$(stty -F "$tty" size 2>/dev/null)" == "$2 $3" ]] && return 0
    sleep 0.02
  done
  fail "the terminal of $1 never became $3x$2"
}

gone() {
  for _ in $(seq 100); do
    [[ -d "/proc/$1" ]] || return 0
    sleep 0.05
  done
  fail "process $1 did not end"
}

# Starts the program in its own data directory; the pane's shell records
# the terminal modes before and after it and its exit code.
start() {
  local session="$1" redirect="${2:-}"
  mkdir -p "$work/$session"
  tmux_ new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work/$session' && stty -a > ../$session.stty-before; '$korva' $redirect;
     echo \$? > ../$session.exit; stty -a > ../$session.stty-after; sleep 60"
  wait_for -t "$session" "PRESS ANY KEY"
  press -t "$session" x
  wait_for -t "$session" " USE ESCAPE TO QUIT "
}

ended() {
  for _ in $(seq 100); do
    [[ -s "$work/$1.stty-after" ]] && return 0
    sleep 0.05
  done
  fail "$1 did not end"
}

terminal_restored() {
  ended "$1"
  diff "$work/$1.stty-before" "$work/$1.stty-after" >/dev/null ||
    fail "$1 left the terminal changed: $(diff "$work/$1.stty-before" "$work/$1.stty-after")"
}

expect_saved() {
  local dir="$work/$1"
  [[ "$(stat -c %s "$dir/clsdir" 2>/dev/null)" == 441 ]] || fail "$1: clsdir not saved"
  [[ "$(stat -c %s "$dir/diskeq" 2>/dev/null)" == 168 ]] || fail "$1: diskeq not saved"
  # The grade cell of student 1, assignment 1 lies at byte 3781 of the record.
  [[ "$(dd if="$dir/class.1" bs=1 skip=3781 count=2 2>/dev/null)" == "$2" ]] ||
    fail "$1: the grade $2 was not saved"
}

# 1. Resizes while typing, and a terminal too small for a while: the
# screen ends exactly as an undisturbed twin's, which got the same keys.
start calm
start storm
sizes=("100 30" "81 26" "132 43" "80 25" "60 20" "79 25" "80 24" "90 25")
keys=("Up 0 9 0 1 2 6" "Down 8 5 Down 9 1 Down" "F1" "Escape" "Right 7 7 Down 6" "F7" "PgDn"
  "Escape" "F5 Right Right" "F5" "F3" "Escape" "Up Up")
for i in "${!keys[@]}"; do
  # shellcheck disable=SC2086  # a list of key names
  press -t calm ${keys[$i]}
  for _ in 1 2 3; do
    read -r width height <<<"${sizes[$(((i * 3 + RANDOM) % ${#sizes[@]}))]}"
    tmux_ resize-window -t storm -x "$width" -y "$height"
    sleep 0.03
  done
  tmux_ resize-window -t storm -x 80 -y 25
  # Keys that come while the terminal is too small are not taken; these
  # wait until the terminal has grown back (tmux may resize the pane's
  # terminal a moment after the window) and the program has seen it.
  terminal_size_is storm 25 80
  wait_for_absence -t storm "The Korva Gradebook needs at least 80x24"
  # shellcheck disable=SC2086
  press -t storm ${keys[$i]}
  tmux_ resize-window -t storm -x 120 -y 40
  tmux_ resize-window -t storm -x 80 -y 25
done
tmux_ resize-window -t storm -x 70 -y 20
wait_for -t storm "The Korva Gradebook needs at least 80x24"
tmux_ resize-window -t storm -x 80 -y 25
sleep 0.5
# Text and attributes (as escape sequences), blanks at the ends of rows
# aside: a cleared cell and a written blank look the same. Where tmux puts
# the attribute reset after a row's last cell (at its end or at the start of
# the next row) depends on how far the row was ever written, so resets at
# either end of a row are dropped too.
shown() {
  tmux_ capture-pane -p -e -t "$1" |
    sed -E 's/^(\x1b\[(0|39|49)m)+//; s/(\x1b\[(0|39|49)m)+$//; s/ *$//'
}
[[ "$(shown storm)" == "$(shown calm)" ]] ||
  fail "after the resizes the screen differs from the undisturbed one:
$(diff <(shown calm) <(shown storm))"

# 2. The terminal closed under the program (tmux kills the session, a
# hang-up): it saves as quit does and gives the terminal back.
pid="$(program_pid storm)"
tmux_ kill-session -t storm
gone "$pid"
expect_saved storm 85
tmux_ kill-session -t calm

# 3. Stopped by a signal, or quit: the terminal modes are as before. A
# termination signal saves as quit does; a crash signal restores the
# terminal and ends the program without saving.
for how in quit TERM INT QUIT; do
  session="stop-$how"
  start "$session"
  press -t "$session" Up 0 9 0 1 2 6 Down 3 3
  if [[ "$how" == quit ]]; then
    press -t "$session" Escape
    press -t "$session" y
  else
    kill -s "$how" "$(program_pid "$session")"
  fi
  terminal_restored "$session"
  if [[ "$how" != QUIT ]]; then
    [[ "$(cat "$work/$session.exit")" == 0 ]] || fail "$session: exit code $(cat "$work/$session.exit")"
    expect_saved "$session" 33
  fi
done

# 4. Suspended from outside (kill -TSTP; Ctrl-Z is a key at the grid) in a
# shell with job control: the shell gets the terminal back, and after fg
# the program draws its whole screen again and goes on.
mkdir -p "$work/suspend"
tmux_ new-session -d -s suspend -x 80 -y 25 "bash --norc --noprofile -i"
press -t suspend "cd '$work/suspend' && '$korva'" Enter
wait_for -t suspend "PRESS ANY KEY"
press -t suspend x
wait_for -t suspend " USE ESCAPE TO QUIT "
press -t suspend Up 0 9 0 1 2 6 Down 4 4 Down
# Blanks at the ends of rows aside: a cleared cell and a written blank look the same.
text_of() { screen_of -t "$1" | sed 's/ *$//'; }
before="$(text_of suspend)"
kill -s TSTP "$(program_pid suspend)"
wait_for -t suspend "Stopped"
wait_for_absence -t suspend " USE ESCAPE TO QUIT "
press -t suspend fg Enter
wait_for -t suspend " USE ESCAPE TO QUIT "
for _ in $(seq 100); do [[ "$(text_of suspend)" == "$before" ]] && break; sleep 0.05; done
[[ "$(text_of suspend)" == "$before" ]] ||
  fail "suspend: the screen after fg differs: $(diff <(echo "$before") <(text_of suspend))"
press -t suspend Escape
press -t suspend y
expect_saved suspend 44

# 5. Standard error closed: the program runs and quits as usual.
start no-stderr "2>&-"
press -t no-stderr Up 0 9 0 1 2 6 Down 5 5
press -t no-stderr Escape
press -t no-stderr y
terminal_restored no-stderr
[[ "$(cat "$work/no-stderr.exit")" == 0 ]] || fail "no-stderr: exit code $(cat "$work/no-stderr.exit")"
expect_saved no-stderr 55

# 6. Keys typed while the terminal is too small are ignored, as the notice
# says, and a grade typed in part before it is put back when the grid shows
# again: the file keeps the grade as it was.
start small
press -t small Up 0 9 0 1 2 6 Down 7 0 Down Up 8
tmux_ resize-window -t small -x 70 -y 20
wait_for -t small "Keys are"
press -t small 5 Down
tmux_ resize-window -t small -x 80 -y 25
wait_for -t small "KEYS WERE IGNORED: THE FIELD IS AS IT WAS"
[[ "$(screen_of -t small | sed -n 6p | cut -c28-30)" == "70" ]] ||
  fail "small: the half-typed grade stayed"
# A terminal of 80x24 that keeps its size (tmux does not grow on request)
# shows everything but the last row, the function-key boxes' lower border.
tmux_ resize-window -t small -x 80 -y 24
terminal_size_is small 24 80
wait_for_absence -t small "Keys are"
wait_for -t small "F1: HELP"
[[ "$(tmux_ display -p -t small '#{pane_height}')" == 24 ]] || fail "80x24: the pane is not 24 rows"
[[ "$(screen_of -t small | sed -n 24p)" == *"│F1: HELP        │"*"│F6:AVERAGING    │"* ]] ||
  fail "80x24: the function-key captions are not on the last row"
[[ "$(screen_of -t small | sed -n 1p)" == *" USE ESCAPE TO QUIT "* ]] ||
  fail "80x24: the first row moved"
# Back to the size it started at, so that the modes it gives back compare
# with those it found.
tmux_ resize-window -t small -x 80 -y 25
terminal_size_is small 25 80
press -t small Escape
press -t small y
terminal_restored small
expect_saved small 70
echo "PASS"
