#!/bin/bash
# Kill the real program with SIGKILL at random moments while it saves, many
# times, and check that no file is ever torn. Usage: crash_safety.sh korva
#
# Each cycle plays one session of saving keys (class switching with F3, copy
# roster and erase from F2, automatic grade posting from F4, quit) twice from
# the same files: once to its end in a reference directory, which gives each
# file's new content, and once with a SIGKILL at a random moment. After the
# kill every data file must hold exactly its old or its new content (or be
# the empty file the program creates for a missing one), a leftover
# temporary file must not matter, and the next cycle starts the program on
# what the kill left. KORVA_CRASH_KILLS sets the number of cycles (48).
# Its randomness is the point, so the script is never run twice to pass:
# its waits are long (30 s) instead, for a busy machine.
set -euo pipefail

korva="$(realpath "$1")"
kills="${KORVA_CRASH_KILLS:-48}"
socket_prefix="korva-crash"
wait_ticks=1500
source "$(dirname "$0")/tmux_session.bash"
data="$work/data"
mkdir -p "$data"

data_files() {
  echo clsdir diskeq
  for n in $(seq 20); do echo "class.$n"; done
}

# The regular files at the top of a directory (leftover temporaries
# included), copied to another.
copy_files() {
  mkdir -p "$2"
  find "$1" -maxdepth 1 -type f -exec cp -p {} "$2/" \;
}

# One session's keys, as tmux key names, in segments sent one after the
# other; an Escape stands alone so that it is never read together with the
# next key as an Alt combination. "@wait TEXT" waits for TEXT on the screen.
segments=()
session_keys() {
  local cycle="$1" grade=$((50 + cycle % 50))
  segments=("x")
  case $((cycle % 4)) in
    0) # grades and dates in four classes, F3 from each to the next
      for _ in 1 2 3 4; do
        segments+=("Up 0 9 0 1 2 6 Down ${grade:0:1} ${grade:1:1} Down 9 $((cycle % 10)) Down 7 F3 Down Enter")
      done ;;
    1) # copy the roster of class 1 to class 7..11
      local target=$((7 + cycle % 5)) downs=""
      for _ in $(seq $((target - 1))); do downs+=" Down"; done
      segments+=("${grade:0:1} ${grade:1:1} F2 Down Down Enter$downs Enter" "y" "Escape" "Escape") ;;
    2) # erase class 2 or 3 after leaving class 1
      local downs=""
      for _ in $(seq $((1 + cycle % 2))); do downs+=" Down"; done
      segments+=("F3$downs Enter" "F2 Up Up Enter" "y") ;;
    3) # automatic grade posting over every class: see report_cycle
      segments=() ;;
  esac
  ((${#segments[@]} == 0)) || segments+=("Escape" "y")
}

play() {
  local session="$1" segment
  for segment in "${segments[@]}"; do
    alive -t "$session" || return 0
    # shellcheck disable=SC2086  # a segment is a list of key names
    tmux_ send-keys -t "$session" $segment 2>/dev/null || return 0
    sleep 0.05
  done
}

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# SIGKILL to a process after a random part of took_ms; counts it in
# $work/landed when the process was still there.
kill_later() {
  local pid="$1"
  delay_ms=$((RANDOM % (took_ms + 1)))
  rm -f "$work/landed"
  (
    sleep "$(printf '%d.%03d' $((delay_ms / 1000)) $((delay_ms % 1000)))"
    kill -9 "$pid" 2>/dev/null && touch "$work/landed"
  ) &
  killer=$!
}

# A session on the screen: the reference to its end, then the killed one.
screen_cycle() {
  rm -f "$work/ref_exit"
  tmux_ new-session -d -s ref -x 80 -y 25 \
    "cd '$work/ref' && '$korva' --no-backup; echo \$? > '$work/ref_exit'"
  shows -t ref "PRESS ANY KEY" || fail "cycle $cycle: the program did not start: $(screen_of -t ref)"
  local started
  started=$(now_ms)
  play ref
  for _ in $(seq "$wait_ticks"); do [[ -s "$work/ref_exit" ]] && break; sleep 0.02; done
  [[ "$(cat "$work/ref_exit" 2>/dev/null)" == 0 ]] ||
    fail "cycle $cycle: the reference session did not quit: $(screen_of -t ref)"
  took_ms=$(($(now_ms) - started))
  tmux_ kill-session -t ref 2>/dev/null || true

  tmux_ new-session -d -s kill -x 80 -y 25 "cd '$data' && exec '$korva'"
  shows -t kill "PRESS ANY KEY" ||
    fail "cycle $cycle: the program did not start on what the last kill left"
  kill_later "$(tmux_ display -p -t kill '#{pane_pid}')"
  play kill
  { wait "$killer" || true; } 2>/dev/null
  for _ in $(seq 100); do alive -t kill || break; sleep 0.02; done
  tmux_ kill-session -t kill 2>/dev/null || true
}

# The automatic grade posting (print entry 4) visits, sorts and saves every
# class. It runs here through the report command, which shares all its code
# with the print menu, so that the session does not depend on when a key
# reaches the print abort check.
report_cycle() {
  local started
  started=$(now_ms)
  "$korva" report 4 --dir "$work/ref" >/dev/null ||
    fail "cycle $cycle: the reference grade posting failed"
  took_ms=$(($(now_ms) - started))
  "$korva" report 4 --dir "$data" >/dev/null 2>&1 &
  kill_later $!
  { wait || true; } 2>/dev/null
}

# Rosters for classes 1..6 so that there is something to copy and post.
roster="$work/roster.txt"
printf '%s\n' Young Ward Nash Lee King Jones Irwin Hill Green Frank Evans Davis Clark Baker >"$roster"
for n in $(seq 6); do
  "$korva" import-roster --dir "$data" --class "$n" "$roster" >/dev/null ||
    fail "import-roster into class $n"
done

landed=0
torn=0
changed=0 # files a session changed, over all cycles
midway=0  # kills that left some files old and some new
leftovers=0
for cycle in $(seq 0 $((kills - 1))); do
  session_keys "$cycle"
  # The unsaved edits a kill leaves in the journal would be offered back at
  # the next start; restoring them is journal_kills.sh's business, so every
  # cycle starts from the files alone.
  rm -f "$data/journal"
  rm -rf "$work/old" "$work/ref"
  copy_files "$data" "$work/old"
  copy_files "$data" "$work/ref"

  if ((${#segments[@]} > 0)); then screen_cycle; else report_cycle; fi
  [[ -e "$work/landed" ]] && landed=$((landed + 1))

  kept_old=0 got_new=0
  for f in $(data_files); do
    now="$data/$f" old="$work/old/$f" new="$work/ref/$f"
    if [[ -e "$old" && -e "$new" ]] && ! cmp -s "$old" "$new"; then changed=$((changed + 1)); fi
    if [[ -e "$now" ]]; then
      if [[ -e "$old" ]] && cmp -s "$now" "$old"; then
        [[ -e "$new" ]] && ! cmp -s "$old" "$new" && kept_old=1
        continue
      fi
      if [[ -e "$new" ]] && cmp -s "$now" "$new"; then
        got_new=1
        continue
      fi
      if [[ ! -e "$old" && ! -s "$now" ]]; then continue; fi
      torn=$((torn + 1))
      echo "cycle $cycle (killed after ${delay_ms} ms): $f is torn ($(stat -c %s "$now") bytes;" \
        "old $(stat -c %s "$old" 2>/dev/null || echo none), new $(stat -c %s "$new" 2>/dev/null || echo none))"
    elif [[ -e "$old" && -e "$new" ]]; then
      torn=$((torn + 1))
      echo "cycle $cycle: $f disappeared"
    fi
  done
  ((kept_old && got_new)) && midway=$((midway + 1))
  leftovers=$((leftovers + $(find "$data" -maxdepth 1 -name '.*.tmp' | wc -l)))
done

# Every snapshot the start-up backups completed holds whole files.
while IFS= read -r -d '' f; do
  case "$(basename "$f"):$(stat -c %s "$f")" in
    clsdir:0 | clsdir:441 | diskeq:0 | diskeq:168 | class.*:0 | class.*:17068) ;;
    *) torn=$((torn + 1)); echo "backup $f has $(stat -c %s "$f") bytes" ;;
  esac
done < <(find "$data/backups" -path '*/.incomplete-*' -prune -o -type f -print0 2>/dev/null)

# The program starts on what the last kill left, loads every class, quits.
tmux_ new-session -d -s last -x 80 -y 25 \
  "cd '$data' && '$korva' --no-backup; echo \$? > '$work/last_exit'"
shows -t last "PRESS ANY KEY" || fail "the program did not start at the end"
tmux_ send-keys -t last x
shows -t last " USE ESCAPE TO QUIT " || fail "no grid at the end"
tmux_ send-keys -t last Escape
shows -t last "DO YOU REALLY WANT TO QUIT? (Y/N)" || fail "no quit question at the end"
tmux_ send-keys -t last y
for _ in $(seq 100); do [[ -s "$work/last_exit" ]] && break; sleep 0.05; done
[[ "$(cat "$work/last_exit" 2>/dev/null)" == 0 ]] || fail "the last session did not quit"
"$korva" export --dir "$data" --class all >/dev/null || fail "export cannot read every class"

echo "cycles $kills, kills landed $landed (between two saves: $midway), files changed by the" \
  "sessions $changed, torn files $torn, temporary files left by kills $leftovers"
((torn == 0)) || fail "$torn torn files"
((landed > kills / 2)) || fail "only $landed of $kills kills landed before the session ended"
echo "PASS"
