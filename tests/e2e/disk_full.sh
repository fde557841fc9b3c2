#!/bin/bash
# The real program on a small file system (a tmpfs of 400 KiB) that fills:
# before the start, the message line says the edits are not protected, and
# once room is freed the next key writes the journal and the note goes, so
# a SIGKILL loses nothing that was shown; a quit on the full disk keeps the
# edits in the journal and says so; a restore on the full disk asks to try
# again, and once room is freed brings every grade back. Where no file
# system can be mounted (no privilege), the script says so and passes: the
# unit tests inject the same faults. Usage: disk_full.sh path/to/korva
set -euo pipefail

korva="$(realpath "$1")"
socket_prefix="korva-full"
source "$(dirname "$0")/tmux_session.bash"
small="$work/small"
mkdir -p "$small"
if ! mount -t tmpfs -o size=400k tmpfs "$small" 2>/dev/null; then
  echo "SKIP: no small file system can be mounted here"
  exit 0
fi
trap 'umount "$small" 2>/dev/null || umount -l "$small"; cleanup' EXIT
data="$small/data"
mkdir "$data"
printf 'Young, Ann\nWard, Bo\n' >"$work/roster.txt"
"$korva" import-roster --dir "$data" --no-backup --class 1 "$work/roster.txt" >/dev/null

fill() { dd if=/dev/zero of="$small/filler" bs=1k count=1000 2>/dev/null || true; }
free() { rm -f "$small/filler"; }

# start [then]: the program in a session of its own; with then, the shell
# runs it and afterwards keeps what it said on the screen.
start() {
  local command="exec '$korva' --dir '$data' --no-backup"
  [[ -n "${1:-}" ]] && command="'$korva' --dir '$data' --no-backup; sleep 60"
  tmux_ new-session -d -s korva -x 80 -y 25 "$command"
  wait_for "PRESS ANY KEY"
  press x
}

# Full before the start: told at once, and after every key.
fill
start
wait_for "EDITS NOT PROTECTED: DISK FULL"
press 9 1
wait_for "91"
wait_for "EDITS NOT PROTECTED: DISK FULL"
# Room again: the next key writes the journal whole and the note goes.
free
press Down
wait_for_absence "EDITS NOT PROTECTED"
kill -9 "$(tmux_ display -p -t korva '#{pane_pid}')"
for _ in $(seq 100); do alive || break; sleep 0.02; done

# The grade shown before the kill comes back.
start then
wait_for "UNSAVED EDITS FOUND. RESTORE THEM? (Y/N)"
press y
wait_for "RESTORED 1 EDIT"
screen_of | grep -qF "91" || fail "the grade shown before the kill is gone"

# A quit on the full disk: the journal holds the new grade and says so.
press Down 7 2
wait_for "72"
fill
press Escape
press y
wait_for "NOT ALL SAVED! QUIT ANYWAY? (Y/N)"
press y
wait_for "they are kept in"
tmux_ kill-session -t korva 2>/dev/null || true

# A restore on the full disk asks to try again; with room it restores.
fill
start
wait_for "UNSAVED EDITS FOUND. RESTORE THEM? (Y/N)"
press y
wait_for "NOT RESTORED, DISK MAY BE FULL. RETRY? (Y/N)"
free
press y
wait_for "RESTORED"
screen_of | grep -qF "91" || fail "the first grade is gone after the retried restore"
screen_of | grep -qF "72" || fail "the second grade is gone after the retried restore"
press Escape
press y
for _ in $(seq 100); do alive || break; sleep 0.02; done
[[ ! -e "$data/journal" ]] || fail "a journal is left after a normal quit"
echo "PASS"
