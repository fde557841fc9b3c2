#!/bin/bash
# One gradebook wherever korva starts (the real program, tmux at 80x25):
# without --dir it uses KORVA_DIR; else the current directory when it holds
# a gradebook; else the user's data folder, made private on the first
# start. korva --where says which and why. Usage: data_directory.sh korva
set -euo pipefail

korva="$(realpath "$1")"
socket_prefix="korva-e2e-data-directory"
source "$(dirname "$0")/tmux_session.bash"

home="$work/home"
mkdir -p "$home" "$work/elsewhere" "$work/book" "$work/chosen"
printf 'Smith, Ana\n' >"$work/roster.txt"
"$korva" import-roster --dir "$work/book" --no-backup --class 1 "$work/roster.txt" >/dev/null

# as_user DIR COMMAND...: run in DIR as a user without KORVA_DIR or
# XDG_DATA_HOME whose home is $home.
as_user() {
  local dir="$1"
  shift
  (cd "$dir" && env -u KORVA_DIR -u XDG_DATA_HOME HOME="$home" "$@")
}

# expect_where DIR TEXT [VARIABLE=VALUE]: korva --where in DIR prints TEXT.
expect_where() {
  local got
  got="$(as_user "$1" ${3:+env "$3"} "$korva" --where)"
  [[ "$got" == "$2" ]] || fail "korva --where in $1 said \"$got\", not \"$2\""
}

nowhere=$',\n  as no --dir or KORVA_DIR names one and the current directory holds none'
made=$'\n  made when korva first starts'

# 1. KORVA_DIR wins over a gradebook in the current directory.
expect_where "$work/book" "$work/chosen"$'\n  set by KORVA_DIR' "KORVA_DIR=$work/chosen"
as_user "$work/book" env KORVA_DIR="$work/chosen" \
  "$korva" import-roster --no-backup --class 2 "$work/roster.txt" >/dev/null
[[ -f "$work/chosen/class.2" && ! -e "$work/book/class.2" ]] ||
  fail "import-roster with KORVA_DIR did not write into it"

# 2. A current directory that holds a gradebook is used.
expect_where "$work/book" "$work/book"$'\n  the current directory, which holds a gradebook (clsdir or a class file)'
[[ "$(as_user "$work/book" "$korva" export --class 1 | grep -c 'Smith, Ana')" == 1 ]] ||
  fail "export in a gradebook's directory did not read it"

# 3. Anywhere else: the user's data folder, made 0700 when korva first
# starts there, and the same one from every other directory.
data="$home/.local/share/korva"
expect_where "$work/elsewhere" \
  "$data"$'\n'"  the user's data folder (~/.local/share/korva)$nowhere$made"
tmux_ new-session -d -s korva -x 80 -y 25 \
  "cd '$work/elsewhere' && env -u KORVA_DIR -u XDG_DATA_HOME HOME='$home' '$korva' --no-backup; sleep 60"
wait_for "PRESS ANY KEY"
press x
wait_for " USE ESCAPE TO QUIT "
press Escape
wait_for "DO YOU REALLY WANT TO QUIT? (Y/N)"
press y
wait_for "See you later!"
[[ -f "$data/clsdir" && -f "$data/diskeq" ]] || fail "the first start wrote nothing into $data"
[[ -z "$(ls -A "$work/elsewhere")" ]] || fail "the first start wrote into the current directory"
for folder in "$home/.local" "$home/.local/share" "$data"; do
  [[ "$(stat -c %a "$folder")" == 700 ]] || fail "$folder is not private: $(stat -c %a "$folder")"
done
expect_where "$work" "$data"$'\n'"  the user's data folder (~/.local/share/korva)$nowhere"
as_user "$work" "$korva" import-roster --no-backup --class 3 "$work/roster.txt" >/dev/null
[[ -f "$data/class.3" ]] || fail "import-roster elsewhere did not write into $data"
# XDG_DATA_HOME moves the user's data folder.
expect_where "$work/elsewhere" \
  "$work/xdg/korva"$'\n'"  the user's data folder (XDG_DATA_HOME/korva)$nowhere$made" \
  "XDG_DATA_HOME=$work/xdg"
[[ ! -e "$work/xdg" ]] || fail "korva --where made a folder"

echo "the data directory is chosen as documented"
