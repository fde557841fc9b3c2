"""Start-up time and peak memory of the real program under a pseudo-terminal.

Start-up: from just before the fork to the moment the title's "PRESS ANY KEY"
has been written to the terminal. Memory: the peak resident set (VmHWM) of a
session (title, a key, the grid, F1 help, Esc) read at the quit question.
"""
import os
import pty
import select
import statistics
import struct
import sys
import tempfile
import termios
import fcntl
import time

TITLE_MARK = b"PRESS ANY KEY"


def read_until(fd, mark, seen, timeout=5.0):
    deadline = time.monotonic() + timeout
    while mark not in seen:
        left = deadline - time.monotonic()
        if left <= 0:
            raise RuntimeError("timed out waiting for %r" % mark)
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                chunk = b""
            if not chunk:
                raise RuntimeError("program ended before %r" % mark)
            seen += chunk
    return seen


def spawn(binary, directory, arguments):
    """The program on a new pseudo-terminal of 80x25 as its controlling
    terminal, started by vfork and exec so the measuring process's own size
    costs nothing."""
    fd, slave = pty.openpty()
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    slave_path = os.ttyname(slave)
    os.close(slave)
    # KORVA_DIR: the files in the directory it starts in, gradebook or not.
    env = dict(os.environ, TERM=os.environ.get("KORVA_BENCH_TERM", "xterm-256color"), KORVA_DIR=".")
    actions = [(os.POSIX_SPAWN_OPEN, 0, slave_path, os.O_RDWR, 0),
               (os.POSIX_SPAWN_DUP2, 0, 1), (os.POSIX_SPAWN_DUP2, 0, 2),
               (os.POSIX_SPAWN_CLOSE, fd)]
    cwd = os.getcwd()
    os.chdir(directory)
    try:
        pid = os.posix_spawn(binary, [binary] + arguments, env, file_actions=actions, setsid=True)
    finally:
        os.chdir(cwd)
    return pid, fd


def peak_memory_kb(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return -1


def finish(fd, pid, keys):
    """Types the last keys (the answer to the quit question), reads the
    output to its end and answers the exit code."""
    for key in keys:
        os.write(fd, key)
        time.sleep(0.05)
    try:
        while os.read(fd, 65536):
            pass
    except OSError:
        pass
    _, status = os.waitpid(pid, 0)
    os.close(fd)
    return os.waitstatus_to_exitcode(status)


def session(binary, directory, arguments, full):
    start = time.perf_counter()
    pid, fd = spawn(binary, directory, arguments)
    seen = read_until(fd, TITLE_MARK, b"")
    startup = time.perf_counter() - start
    os.write(fd, b"x")
    seen = read_until(fd, b"USE ESCAPE TO QUIT", seen)
    if full:
        os.write(fd, b"\x1bOP")
        seen = read_until(fd, b"FUNCTION KEYS", seen)
        os.write(fd, b"\x1b")
        time.sleep(0.05)
    os.write(fd, b"\x1b")
    seen = read_until(fd, b"(Y/N)", seen)
    peak_kb = peak_memory_kb(pid)
    return startup, peak_kb, finish(fd, pid, [b"y"])


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    arguments = sys.argv[3:]
    with tempfile.TemporaryDirectory() as directory:
        session(binary, directory, arguments, False)  # creates the files; warms the caches
        times = []
        for _ in range(runs):
            startup, _, _ = session(binary, directory, arguments, False)
            times.append(startup * 1000)
        _, peak_kb, code = session(binary, directory, arguments, True)
    print("start-up to the title frame: median %.2f ms, min %.2f ms, max %.2f ms (%d runs)"
          % (statistics.median(times), min(times), max(times), runs))
    print("peak resident memory of a session: %d kB (exit code %d)" % (peak_kb, code))


if __name__ == "__main__":
    main()
