#!/bin/bash
# Accented names in the real program (tmux at 80x25, a UTF-8 locale): typed
# into the grid (letters the code page lacks refused), sorted and saved, then exported and printed to text and to
# PDF. The class file differs from one typed without the accents in exactly
# those bytes. Usage: accented_names.sh path/to/korva
set -euo pipefail

korva="$(realpath "$1")"
socket_prefix="korva-accents"
source "$(dirname "$0")/tmux_session.bash"

# row_is NAME ROW TEXT: fails unless screen row ROW (0-based) of session
# NAME starts with TEXT within five seconds.
row_is() {
  for _ in $(seq 250); do
    [[ "$(screen_of -t "$1" | sed -n "$(($2 + 1))p")" == "$3"* ]] && return 0
    sleep 0.02
  done
  fail "row $2 of $1 does not start with \"$3\""
}

# Types two names into a fresh class in directory $1, sorts the students
# alphabetically and quits with y.
type_names() {
  local name="$1" dir="$work/$1"
  mkdir -p "$dir"
  tmux_ new-session -d -s "$name" -x 80 -y 25 \
    "cd '$dir' && LANG=C.UTF-8 '$korva' --no-backup; echo \$? > '$dir/exit_code'; sleep 60"
  wait_for -t "$name" "PRESS ANY KEY"
  press -t "$name" x
  wait_for -t "$name" " USE ESCAPE TO QUIT "
  press -t "$name" Left
  tmux_ send-keys -t "$name" -l "$2"
  press -t "$name" Down
  tmux_ send-keys -t "$name" -l "$3"
  wait_for -t "$name" "$3"
  tmux_ send-keys -t "$name" -l "Ł€"  # not in the code page: refused
  press -t "$name" F2
  wait_for -t "$name" " SORT STUDENTS IN ALPHABETICAL ORDER "
  press -t "$name" Down Down Down Down Down Enter
  row_is "$name" 5 "  ) $3"
  row_is "$name" 7 "  ) $2"
  press -t "$name" Escape
  wait_for -t "$name" "DO YOU REALLY WANT TO QUIT? (Y/N)"
  press -t "$name" y
  for _ in $(seq 100); do
    [[ -s "$dir/exit_code" ]] && break
    sleep 0.05
  done
  [[ "$(cat "$dir/exit_code" 2>/dev/null)" == 0 ]] || fail "$name did not quit cleanly"
}

# Ängel sorts with the A's, before Zoë.
type_names accented "Zoë Ågren" "Ängel, Núñez"
type_names plain "Zoe Agren" "Angel, Nunez"

# The file holds each accented letter as its one code page byte (octal):
# Ä ú ñ, then ë Å.
differences="$(cmp -l "$work/plain/class.1" "$work/accented/class.1" | awk '{print $2, $3}' || true)"
[[ "$differences" == "$(printf '101 216\n165 243\n156 244\n145 211\n101 217')" ]] ||
  fail "class files differ in other bytes: $differences"

cd "$work/accented"
[[ "$("$korva" export --class 1 | grep -c -e ',Zoë Ågren,' -e ',"Ängel, Núñez",')" == 2 ]] ||
  fail "export lacks the names: $("$korva" export --class 1)"
roster="$("$korva" report --no-backup roster-and-codes)"
[[ "$roster" == "Ängel, Núñez"*$'\r\n'"Zoë Ågren"* ]] || fail "roster printed as: $roster"
"$korva" report --no-backup roster-and-codes --printer roster.pdf
text="$(pdftotext -layout roster.pdf -)"
[[ "$text" == *"Ängel, Núñez"*"Zoë Ågren"* ]] || fail "PDF reads: $text"
echo "PASS"
