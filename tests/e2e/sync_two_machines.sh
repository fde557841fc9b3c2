#!/bin/bash
# Two machines and one bare repository, with the real program in tmux and
# the real git: the set-up in three commands, a save committed while the
# program runs, grades typed on both machines and synced, the conflict of
# one cell shown at the next start and decided in the window. Usage:
# sync_two_machines.sh korva
set -euo pipefail

korva="$(realpath "$1")"
socket_prefix="korva-sync"
source "$(dirname "$0")/tmux_session.bash"
export HOME="$work/home" GIT_CONFIG_NOSYSTEM=1
mkdir -p "$HOME" "$work/school" "$work/home-data"
printf 'Young, Amy\nWard, Bo\n' >"$work/roster.txt"
"$korva" import-roster --dir "$work/school" --no-backup --class 1 "$work/roster.txt" >/dev/null
# Assignment 1 is dated 09/01/26 (the date of header 1 lies at byte 1213).
printf '09/01/26' | dd of="$work/school/class.1" bs=1 seek=1213 conv=notrunc status=none

# The three commands of the README.
git init -q --bare "$work/usb/korva.git"
"$korva" sync init "$work/usb/korva.git" --dir "$work/school" --no-backup >/dev/null
"$korva" sync init "$work/usb/korva.git" --dir "$work/home-data" --no-backup >"$work/out"
grep -q "^Took the gradebook from" "$work/out" || fail "the second machine said: $(cat "$work/out")"

# At school: a grade; choosing class 2 saves class 1, and the commit is
# made while the program goes on.
tmux_ new-session -d -s school -x 80 -y 25 "exec '$korva' --dir '$work/school' --no-backup"
wait_for -t school "PRESS ANY KEY"
press -t school x
wait_for -t school " USE ESCAPE TO QUIT "
press -t school 8 5 Down
press -t school F3
wait_for -t school "SELECT CLASS"
press -t school Down Enter
for _ in $(seq 100); do
  [[ "$(git -C "$work/school" log -1 --format=%s)" == "class 1: 1 grade" ]] && break
  sleep 0.05
done
[[ "$(git -C "$work/school" log -1 --format=%s)" == "class 1: 1 grade" ]] ||
  fail "no commit after the save: $(git -C "$work/school" log --oneline)"
alive -t school || fail "the program ended"
press -t school Escape
press -t school y
for _ in $(seq 100); do alive -t school || break; sleep 0.05; done

# At home, the same cell gets another grade.
printf 'name,grade\n"Young, Amy",90\n' >"$work/quiz.csv"
"$korva" import-grades --dir "$work/home-data" --no-backup --class 1 --assignment 1 \
  "$work/quiz.csv" >/dev/null
"$korva" sync --dir "$work/school" --no-backup >/dev/null
"$korva" sync --dir "$work/home-data" --no-backup >"$work/out"
grep -qF "conflict: class 1  Young, Amy  #1  this machine: 90  the other: 85" "$work/out" ||
  fail "the sync at home said: $(cat "$work/out")"

# The next start at home shows the conflict; Return takes the school's 85.
tmux_ new-session -d -s home -x 80 -y 25 "exec '$korva' --dir '$work/home-data' --no-backup"
wait_for -t home "PRESS ANY KEY"
press -t home x
wait_for -t home "SYNC CONFLICTS: 1 CELL. CTRL-R SHOWS THEM"
press -t home C-r
wait_for -t home "RETURN: TAKE THE OTHER   ESC: KEEP THIS   L: LATER"
wait_for -t home "THIS MACHINE: 90"
press -t home Enter
wait_for -t home "NO SYNC CONFLICTS LEFT"
wait_for -t home "Young, Amy             85"
press -t home Escape
press -t home y
for _ in $(seq 100); do alive -t home || break; sleep 0.05; done

"$korva" sync --dir "$work/home-data" --no-backup >/dev/null
"$korva" sync --dir "$work/school" --no-backup >/dev/null
cmp -s "$work/school/class.1" "$work/home-data/class.1" || fail "the machines hold different classes"
[[ "$(head -c 3783 "$work/school/class.1" | tail -c 2)" == 85 ]] || fail "the decided grade is not 85"
[[ -z "$("$korva" sync --dir "$work/home-data" --conflicts)" ]] || fail "a conflict is left"
echo "PASS"
