#!/bin/bash
# The real program on a pseudo-terminal, its bytes read raw: in the C locale
# frames come in the terminal's line-drawing set and nothing beyond ASCII is
# sent, the farewell included; in a UTF-8 locale frames are Unicode box
# characters. A terminal of 24 rows is asked for 25 and runs at 24 where it
# stays so. A terminal too small shows the whole notice, wrapped; TERM
# unset, unknown or unable to place the cursor is refused with the reason.
# Usage: line_drawing.sh path/to/korva
set -euo pipefail

korva="$(realpath "$1")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 - "$korva" "$work" <<'PYTHON'
import fcntl, os, pty, select, struct, sys, termios, time

korva, work = sys.argv[1], sys.argv[2]
failures = []


def run(env_changes, keys=(), rows=25, columns=80, name="session"):
    """Runs the program on a fresh pseudo-terminal; types each key once the
    bytes it waits for have come; returns every byte written and the exit
    status."""
    directory = os.path.join(work, name)
    os.makedirs(directory, exist_ok=True)
    env = {k: v for k, v in os.environ.items() if not k.startswith("LC_") and k != "LANG"}
    env["KORVA_DIR"] = "."  # the session's own directory, never the user's data folder
    for key, value in env_changes.items():
        if value is None:
            env.pop(key, None)
        else:
            env[key] = value
    size = struct.pack("HHHH", rows, columns, 0, 0)
    pid, fd = pty.fork()
    if pid == 0:
        # The size is set before the program starts, as a terminal window does.
        fcntl.ioctl(0, termios.TIOCSWINSZ, size)
        os.chdir(directory)
        os.execve(korva, [korva, "--no-backup"], env)
    seen = b""

    def read_for(seconds, until=None):
        """Reads for up to seconds, until the bytes hold until, or (without
        until) until the program has been quiet for a moment or has ended."""
        nonlocal seen
        deadline = time.monotonic() + seconds
        quiet_since = time.monotonic()
        while time.monotonic() < deadline and not (until and until in seen):
            if until is None and time.monotonic() - quiet_since > 0.3:
                return
            ready, _, _ = select.select([fd], [], [], 0.05)
            if ready:
                try:
                    chunk = os.read(fd, 65536)
                except OSError:
                    return
                if not chunk:
                    return
                seen += chunk
                quiet_since = time.monotonic()

    for wait_for, key in keys:
        read_for(5, wait_for)
        if wait_for not in seen:
            failures.append("%s never showed %r" % (name, wait_for))
            break
        os.write(fd, key)
    read_for(5)
    _, status = os.waitpid(pid, os.WNOHANG)
    if _ == 0:
        os.kill(pid, 9)
        _, status = os.waitpid(pid, 0)
    os.close(fd)
    return seen, os.waitstatus_to_exitcode(status)


def expect(name, condition):
    if not condition:
        failures.append(name)


# Title, grid, the class window (F3), then quit with y: frames, menus and
# the farewell.
session = [(b"PRESS ANY KEY", b"x"), (b"ESCAPE TO QUIT", b"\x1bOR"), (b"SELECT CLASS", b"\x1b"),
           (b"ESCAPE TO QUIT", b"\x1b"), (b"(Y/N)", b"y")]

plain, code = run({"LC_ALL": "C", "TERM": "xterm"}, session, name="c-locale")
expect("C locale: the program ended at quit (%d)" % code, code == 0)
expect("C locale: bytes beyond ASCII were sent: %r" % sorted({b for b in plain if b >= 0x80})[:8],
       all(b < 0x80 for b in plain))
expect("C locale: no line-drawing set was used", b"\x1b(0" in plain and b"lq" in plain)
expect("C locale: the class window did not show", b"SELECT CLASS" in plain)

unicode, code = run({"LANG": "C.UTF-8", "TERM": "xterm"}, session, name="utf-8")
expect("UTF-8: the program ended at quit (%d)" % code, code == 0)
expect("UTF-8: frames are not Unicode box characters", "┌────".encode() in unicode)
expect("UTF-8: the line-drawing set was used", b"\x1b(0" not in unicode)

# A terminal of 24 rows is asked for 25 (the xterm window-size request) and
# runs all the same when it stays at 24; one of 25 is never asked.
short, code = run({"LANG": "C.UTF-8", "TERM": "xterm"}, session, rows=24, name="short")
expect("80x24: the program ended at quit (%d)" % code, code == 0)
expect("80x24: the terminal was not asked for 25 rows", b"\x1b[8;25t" in short)
expect("80x24: the class window did not show", b"SELECT CLASS" in short)
expect("80x25: the terminal was asked to change its size", b"\x1b[8;25t" not in unicode)

small, _ = run({"LANG": "C.UTF-8", "TERM": "xterm"}, rows=5, columns=20, name="small")
for line in [b"The Korva Gradebook", b"needs at least 80x24", b"(this one is 20x5).",
             b"Keys are ignored", b"until it is larger."]:
    expect("20x5: the notice lacks %r" % line, line in small)

for term, message in [
        (None, "korva: TERM is not set"),
        ("", "korva: TERM is not set"),
        ("nosuchterminal", "korva: unknown terminal type 'nosuchterminal'; set TERM to one that"
                           " works, such as xterm-256color, tmux-256color, screen, linux or vt100"),
        ("dumb", "korva: the terminal type 'dumb' cannot place the cursor; set TERM to one that"
                 " can, such as xterm-256color, tmux-256color, screen, linux or vt100")]:
    output, code = run({"LANG": "C.UTF-8", "TERM": term}, name="term")
    text = output.decode(errors="replace").replace("\r\n", "\n").strip()
    expect("TERM=%r: %r, exit %d" % (term, text, code), text == message and code == 1)

for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
PYTHON
echo "line drawing and terminal checks hold"
