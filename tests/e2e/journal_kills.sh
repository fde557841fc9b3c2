#!/bin/bash
# Kill the real program with SIGKILL at random moments while grades are
# typed, hundreds of times, and check that the next start offers the edits
# back and that, answered with y, every key seen on the screen before the
# kill is in the files. Usage: journal_kills.sh korva
#
# The program draws a key's effect on the terminal only after the key's
# journal entry is written, so a grade on the screen just before the kill
# is a key whose journal write completed. Each cycle types one digit into
# each of the first eight students' first grades (a new digit every cycle),
# a key every few milliseconds, and kills the program after a random part
# of that time, reading the screen just before. The next cycle starts the
# program, answers y, and finds on its grid, for each of those students,
# the new digit or the one before it, the new ones a run from student 1 at
# least as long as the screen showed. Every fourth cycle ends its typing
# with Ctrl-Z, which takes the last grade back; in every fourth, after the
# kill, one start is killed too while it takes its start-up backup; in
# every fourth, one is killed just after the restore question is answered
# with y. KORVA_JOURNAL_KILLS sets the number of cycles (200).
#
# After each kill of a start-up backup, every snapshot in backups/ must be
# complete (its clsdir, diskeq and class.1 whole); a kill that left an
# unfinished folder behind landed inside the backup, and the summary counts
# those. Its randomness is the point, so the script is never run
# twice to pass: its waits are long (30 s) instead, for a busy machine.
set -euo pipefail

korva="$(realpath "$1")"
kills="${KORVA_JOURNAL_KILLS:-200}"
socket_prefix="korva-journal"
wait_ticks=1500
source "$(dirname "$0")/tmux_session.bash"
data="$work/data"
mkdir -p "$data"

students=8
# Student s's first grade: screen row 5 + 2(s-1) (0-based), column 27.
grades_on() {
  local s line
  for s in $(seq "$students"); do
    line=$(sed -n "$((6 + 2 * (s - 1)))p" <<<"$1")
    printf '%s' "${line:27:1}"
  done
}

# Start the program on the data, answer the restore question with y when
# it comes, and wait for the grid. Sets asked when the question came.
start_korva() {
  tmux_ new-session -d -s k -x 80 -y 25 "cd '$data' && exec '$korva' --no-backup"
  wait_for -t k "PRESS ANY KEY"
  tmux_ send-keys -t k x
  asked=0
  for _ in $(seq "$wait_ticks"); do
    local screen
    screen=$(screen_of -t k)
    if grep -qF "UNSAVED EDITS FOUND. RESTORE THEM? (Y/N)" <<<"$screen"; then
      asked=1
      tmux_ send-keys -t k y
      break
    fi
    grep -qF " USE ESCAPE TO QUIT " <<<"$screen" && break
    sleep 0.01
  done
  wait_for -t k " USE ESCAPE TO QUIT "
  wait_for_absence -t k "UNSAVED EDITS FOUND"
}

type_grades() {
  local digit="$1" undo="$2" s
  for s in $(seq "$students"); do
    tmux_ send-keys -t k "$digit" 2>/dev/null || return 0
    sleep 0.008
    tmux_ send-keys -t k Down 2>/dev/null || return 0
    sleep 0.008
  done
  ((undo)) && tmux_ send-keys -t k C-z 2>/dev/null
  return 0
}

# SIGKILL a start before it reaches the grid: while it takes its start-up
# backup (snapshot), or a moment after the restore question is answered
# with y (restore).
interrupt_start() {
  local mode="$1" backup="--no-backup" pid snapshots_before
  [[ "$mode" == snapshot ]] && backup=""
  snapshots_before=$(newest_snapshot)
  tmux_ new-session -d -s k -x 80 -y 25 "cd '$data' && exec '$korva' $backup"
  pid=$(tmux_ display -p -t k '#{pane_pid}')
  if [[ "$mode" == snapshot ]]; then
    # The snapshot is written a few milliseconds into the start and takes
    # about one: a third of the kills come at once, the others in the first
    # 60 ms of the start.
    if ((RANDOM % 3)); then
      sleep "0.0$((RANDOM % 60))"
    fi
  else
    wait_for -t k "PRESS ANY KEY"
    tmux_ send-keys -t k x
    for _ in $(seq 250); do
      if grep -qF "UNSAVED EDITS FOUND" <<<"$(screen_of -t k)"; then
        tmux_ send-keys -t k y
        sleep "0.00$((RANDOM % 10))"
        break
      fi
      sleep 0.01
    done
  fi
  kill -9 "$pid" 2>/dev/null && start_kills=$((start_kills + 1))
  for _ in $(seq 100); do alive -t k || break; sleep 0.01; done
  tmux_ kill-session -t k 2>/dev/null || true
  [[ "$mode" == snapshot ]] && check_snapshots "$snapshots_before"
  return 0
}

newest_snapshot() {
  { find "$data/backups" -maxdepth 1 -name '[0-9]*' -printf '%f\n' 2>/dev/null || true; } |
    sort | tail -1
}

# Every snapshot folder is complete: each file a snapshot takes is there
# with the size of the file in the data directory. A folder still named
# .incomplete-* means the kill landed while the snapshot was being written
# (or the oldest one removed); a newer snapshot than before, that it came
# after it.
check_snapshots() {
  local snapshot file
  snapshot_kills=$((snapshot_kills + 1))
  if compgen -G "$data/backups/.incomplete-*" >/dev/null; then
    inside_snapshot=$((inside_snapshot + 1))
  elif [[ "$(newest_snapshot)" != "$1" ]]; then
    after_snapshot=$((after_snapshot + 1))
  fi
  for snapshot in "$data"/backups/[0-9]*; do
    [[ -d "$snapshot" ]] || continue
    for file in clsdir diskeq class.1; do
      [[ -f "$snapshot/$file" && $(stat -c %s "$snapshot/$file") == $(stat -c %s "$data/$file") ]] ||
        fail "snapshot $(basename "$snapshot") lacks a whole $file"
    done
  done
}

# The longest run of digit from the first student in a row of grades.
run_of() {
  local grades="$1" digit="$2" n=0
  while ((n < ${#grades})) && [[ "${grades:n:1}" == "$digit" ]]; do n=$((n + 1)); done
  echo "$n"
}

landed=0
restored=0
start_kills=0
snapshot_kills=0
inside_snapshot=0
after_snapshot=0
start_korva
before=$(grades_on "$(screen_of -t k)")
for cycle in $(seq 0 $((kills - 1))); do
  digit=$((cycle % 9 + 1))
  pid=$(tmux_ display -p -t k '#{pane_pid}')
  undo=$((cycle % 4 == 1))
  type_grades "$digit" "$undo" &
  typist=$!
  sleep "0.$(printf '%03d' $((RANDOM % 200)))"
  seen=$(grades_on "$(screen_of -t k)")
  kill -9 "$pid" 2>/dev/null && landed=$((landed + 1))
  { wait "$typist" || true; } 2>/dev/null
  for _ in $(seq 100); do alive -t k || break; sleep 0.01; done
  tmux_ kill-session -t k 2>/dev/null || true
  ((cycle % 4 == 2)) && interrupt_start snapshot
  ((cycle % 4 == 3)) && interrupt_start restore

  start_korva
  restored=$((restored + asked))
  after=$(grades_on "$(screen_of -t k)")
  shown=$(run_of "$seen" "$digit")
  # Ctrl-Z may have taken the last grade back after the screen was read:
  # the last one that changed (a cell that held the digit already was no
  # step).
  if ((undo && shown == students)); then
    for ((p = students - 1; p >= 0; p--)); do
      if [[ "${before:p:1}" != "$digit" ]]; then
        shown=$p
        break
      fi
    done
  fi
  kept=$(run_of "$after" "$digit")
  ((kept >= shown)) ||
    fail "cycle $cycle: the screen showed $shown new grades ($seen), the files hold $kept ($after)"
  [[ "${after:kept}" == "${before:kept}" ]] ||
    fail "cycle $cycle: grades $after are neither new ($digit) nor as before ($before)"
  before="$after"
done

# The last start quits normally: the files are whole and the journal gone.
tmux_ send-keys -t k Escape
wait_for -t k "DO YOU REALLY WANT TO QUIT? (Y/N)"
tmux_ send-keys -t k y
for _ in $(seq 500); do alive -t k || break; sleep 0.02; done
! alive -t k || fail "the program did not end after the quit"
[[ ! -e "$data/journal" ]] || fail "a journal is left after a normal quit"
"$korva" export --dir "$data" --class 1 >/dev/null || fail "export cannot read class 1"
# Each killed run left the room it had reserved at the history's end; the
# next run appended before it and the last gave it back: no zero byte is left.
[[ -s "$data/history" ]] || fail "no history was written"
[[ $(tr -cd '\0' <"$data/history" | wc -c) -eq 0 ]] ||
  fail "the history holds zero bytes"
# Read whole first: grep -q would close the pipe on the first match.
"$korva" history --dir "$data" >"$work/history.txt" || fail "korva history failed"
grep -q "recovery Y" "$work/history.txt" || fail "korva history lacks the recoveries"

echo "cycles $kills, kills landed $landed, starts killed $start_kills," \
  "restore questions answered $restored, snapshot kills $snapshot_kills" \
  "($inside_snapshot inside the backup, $after_snapshot after it)"
((landed == kills)) || fail "only $landed of $kills kills found the program"
((restored > kills / 2)) || fail "only $restored of $kills kills left edits to restore"
echo "PASS"
