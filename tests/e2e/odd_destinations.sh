#!/bin/bash
# The real program in tmux where its files and printers misbehave: a class
# file that is a folder, a printout that is a FIFO nobody reads or a link
# out of the data folder, and a printer command that takes nothing. None may
# hang or pass for something else: each is reported at once, Esc gives a
# stalled printer up, and keys typed meanwhile reach no screen.
# Usage: odd_destinations.sh path/to/korva
set -euo pipefail

korva="$(realpath "$1")"
socket_prefix="korva-odd"
source "$(dirname "$0")/tmux_session.bash"

# start NAME [OPTION...]: the program in its own data directory $work/NAME,
# made beforehand by the caller, at the grid.
start() {
  local session="$1" options=""
  shift
  for option in "$@"; do options+=" '$option'"; done
  tmux_ new-session -d -s "$session" -x 80 -y 25 \
    "cd '$work/$session' && '$korva'$options; sleep 60"
  wait_for -t "$session" "PRESS ANY KEY"
  press -t "$session" x
  wait_for -t "$session" " USE ESCAPE TO QUIT "
}

# F4, then the last entry (a blank page): a report that always prints.
print_blank_page() {
  press -t "$1" F4
  wait_for -t "$1" "PRINT REPORTS"
  press -t "$1" Up Enter
}

# 1. class.2 is a folder: choosing class 2 says so and stays in class 1.
mkdir -p "$work/folder/class.2"
start folder
press -t folder F3 Down Enter
wait_for -t folder "CANNOT READ class.2: IS A DIRECTORY"
shows -t folder "NEW FILE" && fail "class.2, a folder, was taken for a new class"
[[ -d "$work/folder/class.2" ]] || fail "the folder class.2 was replaced"

# 2. printout.txt is a FIFO that nobody reads: the report fails at once.
mkdir -p "$work/fifo"
mkfifo "$work/fifo/printout.txt"
start fifo
print_blank_page fifo
wait_for -t fifo "PRINTER FAILED, PRINTING STOPPED"

# 3. printout.txt is a link out of the data folder: nothing is printed there.
mkdir -p "$work/link"
echo "not a printout" >"$work/elsewhere.txt"
ln -s "$work/elsewhere.txt" "$work/link/printout.txt"
start link
print_blank_page link
wait_for -t link "PRINTER FAILED, PRINTING STOPPED"
[[ "$(cat "$work/elsewhere.txt")" == "not a printout" ]] || fail "a report went through the link"

# 4. A printer command that takes nothing: Esc gives it up at once, and the
# keys typed while it waited (an Esc among them) open nothing afterwards.
mkdir -p "$work/slow"
# The command's shell writes its process id, then becomes the sleep.
start slow --printer "|echo \$\$ > $work/slow/pid; exec sleep 100"
print_blank_page slow
press -t slow 7 7
press -t slow Escape
wait_for -t slow "ABORTING PRINT OPERATION"
sleep 0.3
shows -t slow "DO YOU REALLY WANT TO QUIT" && fail "a key typed while printing reached the grid"
[[ -s "$work/slow/pid" ]] || fail "the printer command did not start"
kill -0 "$(cat "$work/slow/pid")" 2>/dev/null && fail "the printer command was left running"
echo "odd destinations: all reported at once"
