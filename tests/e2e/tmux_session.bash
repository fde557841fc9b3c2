# Sourced by the end-to-end scripts, which run the real program in tmux: a
# fresh work directory and a private tmux server, both gone when the script
# ends, and helpers that read a session's screen and type into it.
#
# Set before sourcing: socket_prefix, the start of the private server's name
# (the script's process id follows it); wait_ticks, how many 20 ms looks a
# wait takes before it gives up (250: five seconds). The helpers address the session
# default_session (korva unless set), or the one named by a leading
# "-t NAME", as tmux's own commands do.

# The program as a user of a UTF-8 terminal runs it, whatever the locale of
# the test run: frames are Unicode box characters.
export LC_ALL=C.UTF-8
# Each session keeps its files in the directory it starts in, as in one
# that holds a gradebook already, and never in the user's own data folder.
export KORVA_DIR=.

work="$(mktemp -d)"
socket="${socket_prefix:?set by the sourcing script}-$$"
default_session="${default_session:-korva}"
wait_ticks="${wait_ticks:-250}"

tmux_() { tmux -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tmux_ kill-server 2>/dev/null || true
  # A program told to end by the server's going may still be writing its
  # last files for a moment.
  local try
  for try in 1 2 3 4 5; do
    rm -rf "$work" 2>/dev/null && return 0
    sleep 0.2
  done
  rm -rf "$work"
}
trap cleanup EXIT

# Sets the calling helper's target (the session it addresses) and args (its
# arguments after an optional "-t NAME"); the helper declares both local.
take_target() {
  target="$default_session"
  args=("$@")
  if [[ "${1:-}" == -t ]]; then
    target="$2"
    args=("${@:3}")
  fi
}

# screen_of [-t NAME]: the screen's text, trailing blanks kept.
screen_of() {
  local target args
  take_target "$@"
  tmux_ capture-pane -p -N -t "$target" 2>/dev/null || true
}

# alive [-t NAME]: whether the session is still there.
alive() {
  local target args
  take_target "$@"
  tmux_ has-session -t "$target" 2>/dev/null
}

# Ends the script with the message and the screen of every session.
fail() {
  echo "FAIL: $*"
  local name
  for name in $(tmux_ list-sessions -F '#S' 2>/dev/null); do
    echo "--- screen of $name ---"
    screen_of -t "$name"
  done
  exit 1
}

# shows [-t NAME] TEXT: true once TEXT is on the screen; false after
# wait_ticks looks, or as soon as the session has ended.
shows() {
  local target args
  take_target "$@"
  for _ in $(seq "$wait_ticks"); do
    screen_of -t "$target" | grep -qF -- "${args[0]}" && return 0
    alive -t "$target" || return 1
    sleep 0.02
  done
  return 1
}

# wait_for [-t NAME] TEXT: as shows, but the script fails without it.
wait_for() {
  local target args
  take_target "$@"
  shows -t "$target" "${args[0]}" || fail "$target never showed \"${args[0]}\""
}

# wait_for_absence [-t NAME] TEXT: fails when TEXT stays for wait_ticks looks.
wait_for_absence() {
  local target args
  take_target "$@"
  for _ in $(seq "$wait_ticks"); do
    screen_of -t "$target" | grep -qF -- "${args[0]}" || return 0
    sleep 0.02
  done
  fail "$target kept showing \"${args[0]}\""
}

# press [-t NAME] KEY...: tmux key names, then a pause, so that an Escape
# never runs into the next key as an Alt combination.
press() {
  local target args
  take_target "$@"
  tmux_ send-keys -t "$target" "${args[@]}"
  sleep 0.1
}
