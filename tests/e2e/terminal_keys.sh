#!/bin/bash
# The keys of the terminals teachers open, in the real program (tmux at
# 80x25): a vt100's keypad codes for F5..F10 act as those keys and type no
# digit, Esc and a digit is a function key, Esc and a key that arrive in one
# read are both taken, messages blink in bold, and letters typed in a
# Latin-1 locale arrive as typed. Usage: terminal_keys.sh path/to/korva
set -euo pipefail

korva="$(realpath "$1")"
socket_prefix="korva-e2e-terminal-keys"
source "$(dirname "$0")/tmux_session.bash"

# bytes HEX...: sends the bytes in one write, as a terminal sends a key.
bytes() {
  tmux_ send-keys -t korva -H "$@"
  sleep 0.1
}

# quit_and_wait DIR: Esc and y in one read (as a stalled link delivers
# them) quit, and the program ends with exit code 0.
quit_and_wait() {
  bytes 1b 79
  for _ in $(seq 100); do
    [[ -s "$1/exit_code" ]] && break
    sleep 0.05
  done
  [[ "$(cat "$1/exit_code" 2>/dev/null)" == 0 ]] || fail "Esc and y in one read did not quit"
}

data="$work/vt100"
mkdir -p "$data"
printf 'Smith, Ana\nJones, Bob\n' >"$work/roster.txt"
"$korva" import-roster --dir "$data" --no-backup --class 1 "$work/roster.txt" >/dev/null

tmux_ new-session -d -s korva -x 80 -y 25 \
  "TERM=vt100 '$korva' --dir '$data' --no-backup; echo \$? > '$data/exit_code'; sleep 60"
wait_for "PRESS ANY KEY"
# Bold and blinking at once, so the message stands out where nothing blinks.
tmux_ capture-pane -e -p -t korva | head -1 | grep -qF $'\e[1;5mPRESS ANY KEY' ||
  fail "the title's message is not bold and blinking: $(tmux_ capture-pane -e -p -t korva | head -1 | od -c)"
press x
wait_for " USE ESCAPE TO QUIT "
press Up Enter Q u i z Down
# The vt100's F7 (its keypad's ESC O v) on a grade cell: the averages, no 6.
bytes 1b 4f 76
wait_for "AVERAGE    GRADE"
press Escape
wait_for_absence "AVERAGE    GRADE"
# F5 twice the same way (ESC O t), then Esc and 7 for F7.
bytes 1b 4f 74
bytes 1b 4f 74
bytes 1b 37
wait_for "AVERAGE    GRADE"
press Escape
wait_for_absence "AVERAGE    GRADE"
screen_of | grep -qx '  ) Smith, Ana *' || fail "a digit was typed into the grade cell"
quit_and_wait "$data"

# Latin-1: the locale made here, if the system has the locale sources.
locales="$work/locales"
mkdir -p "$locales"
if ! localedef -i en_US -f ISO-8859-1 "$locales/en_US.ISO-8859-1" >/dev/null 2>&1; then
  echo "terminal keys hold; no Latin-1 locale could be made (install locales), not tried"
  exit 0
fi
data="$work/latin1"
mkdir -p "$data"
"$korva" import-roster --dir "$data" --no-backup --class 1 "$work/roster.txt" >/dev/null
tmux_ kill-session -t korva
tmux_ new-session -d -s korva -x 80 -y 25 \
  "LOCPATH='$locales' LC_ALL=en_US.ISO-8859-1 '$korva' --dir '$data' --no-backup; echo \$? > '$data/exit_code'; sleep 60"
wait_for "PRESS ANY KEY"
press x
wait_for " USE ESCAPE TO QUIT "
# The third student's name, typed as a Latin-1 terminal sends "Zoë Ågren".
press Left Down Down
bytes 5a 6f eb 20 c5 67 72 65 6e
press Down
quit_and_wait "$data"
names="$("$korva" export --dir "$data" --class 1 | cut -d, -f2)"
grep -qx 'Zoë Ågren' <<<"$names" || fail "the Latin-1 name was not kept: $names"

echo "terminal keys hold"
