"""Bytes the real program sends to the terminal for typing grades.

Starts korva on an 80x25 pseudo-terminal in a fresh directory, passes the
title, waits until the grid is drawn and the output has gone quiet, then
counts the bytes written in answer to: one grade character typed into an
empty cell; and three grade characters followed by Down (the way a column
of grades is entered). Usage: wire_bytes.py path/to/korva [runs]
"""
import os
import select
import statistics
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from startup import read_until, spawn  # noqa: E402

QUIET_S = 0.15
DOWN = b"\x1bOB"  # the cursor key in the keypad mode the program sets


def drain(fd):
    """Everything written until the output has been quiet for a while."""
    seen = b""
    while True:
        ready, _, _ = select.select([fd], [], [], QUIET_S)
        if not ready:
            return seen
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            return seen
        if not chunk:
            return seen
        seen += chunk


def answer_to(fd, keys):
    """Bytes sent in answer to the keys, each typed after the last answer."""
    total = b""
    for key in keys:
        os.write(fd, key)
        total += drain(fd)
    return total


def one_run(binary, directory):
    pid, fd = spawn(binary, directory, ["--no-backup"])
    seen = read_until(fd, b"PRESS ANY KEY", b"")
    os.write(fd, b"x")
    read_until(fd, b"USE ESCAPE TO QUIT", seen)
    drain(fd)
    one = answer_to(fd, [b"8"])
    answer_to(fd, [DOWN])
    column = answer_to(fd, [b"9", b"2", b"1", DOWN])
    os.write(fd, b"\x1b")
    time.sleep(0.05)
    os.write(fd, b"y")
    drain(fd)
    os.waitpid(pid, 0)
    os.close(fd)
    return len(one), len(column), column


def main():
    binary = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    ones, columns = [], []
    for _ in range(runs):
        with tempfile.TemporaryDirectory() as directory:
            one, column, column_bytes = one_run(binary, directory)
        ones.append(one)
        columns.append(column)
    print("wire bytes for one grade character: %d" % statistics.median(ones))
    print("wire bytes for three grade characters and Down: %d" % statistics.median(columns))
    print("  (last run: %r)" % column_bytes)


if __name__ == "__main__":
    main()
