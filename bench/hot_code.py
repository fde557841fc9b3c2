"""Writes the linker script that lays the code of a session at the screen
together at the start of the program's code (src/hot_code.ld).

The kernel maps a program's code in pieces of 64 KiB around each page that
runs (fault-around, and large folios in the page cache), so code that runs
spread over the whole program makes nearly all of it resident. This runs the
real program under valgrind's callgrind over 20 full classes, as the
benchmarks do (their own sessions): the start (with a snapshot), the
title's key, F1 help, grades typed into cells (each one an undo step), the
quit question; `korva history --student` over a history (the first writing
its index) and Ctrl-R's window over it and over an empty history. It
takes every instruction run in the program's own code, finds the input
section that holds it in the link map the build writes beside the program
(korva.map), and writes those sections, in the order they have in the
program, as the hot code. Run it again, after
building, when the code a session runs has changed much: a section the
script names that no longer exists costs nothing, and one it misses stays in
the program's code where it was.

Usage: hot_code.py KORVA FULL_CLASSES [OUTPUT]
"""
import bisect
import glob
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import full_disk  # noqa: E402
import history_lookup  # noqa: E402
import startup  # noqa: E402

TYPED_CELLS = 300
HEADER = """/* The code a session at the screen runs, laid together at the start of the
   program's code, so that the few pages it runs are the few the kernel maps;
   then the rest, as the linker lays it by default. The one output section
   .text takes the place of the linker's own, which is left empty and goes.
   Written by bench/hot_code.py from a profile of the program. */
SECTIONS
{
  .text :
  {
"""
REST = """    *(.text.unlikely .text.*_unlikely .text.unlikely.*)
    *(.text.exit .text.exit.*)
    *(.text.hot .text.hot.*)
    *(SORT(.text.sorted.*))
    *(.text .stub .text.* .gnu.linkonce.t.*)
    *(.gnu.warning)
  }
}
INSERT BEFORE .fini;
"""
HISTORY_MEGABYTES = 10


def profiled(korva, profiles):
    """A script that runs the program under callgrind, one profile a process."""
    script = os.path.join(profiles, "korva")
    with open(script, "w") as out:
        out.write("#!/bin/sh\nexec valgrind -q --tool=callgrind --dump-instr=yes"
                  " --callgrind-out-file=%s/callgrind.%%p '%s' \"$@\"\n" % (profiles, korva))
    os.chmod(script, 0o755)
    return script


def executed(profiles, korva):
    """The offsets in the program of every instruction the profiles ran in
    its own code (callgrind's positions: absolute, +n, -n or * for the
    last)."""
    offsets = set()
    for path in glob.glob(os.path.join(profiles, "callgrind.*")):
        objects, current, last = {}, None, 0
        with open(path) as profile:
            for line in profile:
                if line.startswith(("ob=", "cob=")):
                    m = re.match(r"c?ob=\((\d+)\)(?: (.*))?", line.rstrip("\n"))
                    if m.group(2):
                        objects[m.group(1)] = m.group(2)
                    if line.startswith("ob="):
                        current = objects.get(m.group(1))
                    continue
                if not line or line[0] not in "0123456789+-*":
                    continue
                position = line.split()[0]
                if position == "*":
                    pass
                elif position[0] in "+-":
                    step = int(position[1:], 0)
                    last = last + step if position[0] == "+" else last - step
                else:
                    last = int(position, 0)
                if current == korva:
                    offsets.add(last)
    return offsets


def code_sections(link_map):
    """The input sections of the program's code in the link map: (address,
    size, section name, input file), in address order."""
    sections, in_code, pending = [], False, None
    with open(link_map) as lines:
        for line in lines:
            if re.match(r"^\.\S", line):
                in_code = re.match(r"^\.text(\s|$)", line) is not None
                continue
            if not in_code:
                continue
            m = re.match(r"^ (\.text\S*)\s*$", line)
            if m:
                pending = m.group(1)
                continue
            m = re.match(r"^ (\.text\S*)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$", line)
            if m and (m.group(1) or pending):
                size = int(m.group(3), 16)
                if size:
                    sections.append((int(m.group(2), 16), size, m.group(1) or pending,
                                     m.group(4).strip()))
                pending = None
    return sorted(sections)


def pattern(name, input_file):
    """The linker script's name for one input section: by its own name where
    the compiler gave each function a section, else by the file that holds
    it (an archive's member as archive:member)."""
    if name != ".text":
        return "*(%s)" % name
    m = re.match(r"(.*)\((.*)\)$", input_file)
    if m:
        return "*%s:%s(.text)" % (os.path.basename(m.group(1)), m.group(2))
    return "*%s(.text)" % os.path.basename(input_file)


def main():
    korva, full_classes = (os.path.abspath(a) for a in sys.argv[1:3])
    here = os.path.dirname(os.path.abspath(__file__))
    output = sys.argv[3] if len(sys.argv) > 3 else os.path.join(here, "..", "src", "hot_code.ld")
    with tempfile.TemporaryDirectory() as profiles:
        program = profiled(korva, profiles)
        with tempfile.TemporaryDirectory() as directory:
            subprocess.run([full_classes, directory, "--ungraded-first"], check=True)
            startup.session(program, directory, [], True)
            full_disk.session(program, directory, TYPED_CELLS)
        with tempfile.TemporaryDirectory() as directory:
            subprocess.run([full_classes, directory], check=True)
            history_lookup.write_history(os.path.join(directory, "history"), HISTORY_MEGABYTES)
            history_lookup.history_command(program, directory)  # writes the index
            history_lookup.ctrl_r(program, directory)
            history_lookup.history_command(program, directory)
        with tempfile.TemporaryDirectory() as directory:
            subprocess.run([full_classes, directory], check=True)
            open(os.path.join(directory, "history"), "w").close()
            history_lookup.ctrl_r(program, directory, history_lookup.NOTHING_MARK)
        offsets = executed(profiles, korva)

    sections = code_sections(os.path.join(os.path.dirname(korva), "korva.map"))
    starts = [s[0] for s in sections]
    hot = set()
    for offset in offsets:
        i = bisect.bisect_right(starts, offset) - 1
        if i >= 0 and offset < sections[i][0] + sections[i][1]:
            hot.add(i)
    # Each static initialiser runs once at every start.
    lines = ["    *(.text.startup .text.startup.*)"]
    seen = set()
    for i in sorted(hot):
        entry = pattern(sections[i][2], sections[i][3])
        if entry not in seen and not sections[i][2].startswith(".text.startup"):
            seen.add(entry)
            lines.append("    " + entry)
    with open(output, "w") as out:
        out.write(HEADER + "\n".join(lines) + "\n" + REST)
    size = sum(sections[i][1] for i in hot)
    print("%d sections, %d kB of code, written to %s" % (len(seen) + 1, size // 1024, output))


if __name__ == "__main__":
    main()
