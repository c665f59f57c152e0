#!/usr/bin/python3
"""The real bingo-caller under strace: a session of calls and a print writes no file and opens no picture file.

Usage: test_files.py PATH-TO-bingo-caller PATH-TO-private_cups_server [unittest options]

The program runs in a private Xvfb, with an empty home folder and its runtime folder set as on
any desktop, and prints to a private CUPS scheduler. Reading system files is fine; creating,
writing, truncating, renaming or removing any file outside /dev is not, and neither is opening
a .jpg or .png file: the pictures are compiled into the program.
"""

import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_design import CELL, CLEAR_BOARD, CLIENT_HEIGHT, GET_NUMBER, cell_centre, centre, px  # noqa: E402
from xharness import XServer, poll  # noqa: E402

PROGRAM = None
CUPS_SERVER = None

# Every call that can create, change or remove a file, and execve to see what runs.
TRACED = ("open,openat,openat2,creat,truncate,ftruncate,mkdir,mkdirat,rename,renameat,renameat2,"
          "link,linkat,symlink,symlinkat,unlink,unlinkat,execve")
OPENS = ("open", "openat", "openat2", "creat")
WRITE_FLAGS = ("O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_APPEND")
PICTURE = re.compile(r"\.(jpe?g|png)$", re.IGNORECASE)
# pid, call, arguments, result: '1234 openat(AT_FDCWD</x>, "/a/b", O_RDONLY) = 3</a/b>'
LINE = re.compile(r"^(\d+) +(\w+)\((.*)\) += (-?\d+)")


def whole_calls(trace_lines):
    """The trace's lines with every call that other threads interrupted joined back into one line."""
    pending = {}
    for line in trace_lines:
        pid = line.split(" ", 1)[0]
        if line.endswith("<unfinished ...>"):
            pending[pid] = line[:-len("<unfinished ...>")].rstrip()
            continue
        resumed = re.match(r"^\d+ +<\.\.\. \w+ resumed>(.*)$", line)
        if resumed and pid in pending:
            yield pending.pop(pid) + resumed.group(1)
        else:
            yield line
    yield from pending.values()  # never finished: judged on their arguments alone


def faults(trace_lines):
    """The traced calls that break the rule, as text lines."""
    found = []
    for line in whole_calls(trace_lines):
        m = LINE.match(line)
        if not m and re.match(r"^\d+ +\w+\(", line):
            m = LINE.match(line + ") = 0")  # unfinished: as if it had succeeded
        if not m:
            continue
        call, args, result = m.group(2), m.group(3), int(m.group(4))
        paths = re.findall(r'"((?:[^"\\]|\\.)*)"', args)
        if call == "execve" or not paths:
            continue
        path = paths[0]
        if not path.startswith("/"):
            folder = re.match(r"^\w+<([^>]*)>", args)  # the folder's fd, decoded by strace -y
            path = os.path.join(folder.group(1) if folder else "", path)
        if call in OPENS:
            if PICTURE.search(path):
                found.append(line)  # tried at all, even if it failed
            elif result >= 0 and not path.startswith("/dev/") and (
                    call == "creat" or any(flag in args for flag in WRITE_FLAGS)):
                found.append(line)
        elif result >= 0:
            found.append(line)  # created, truncated, renamed, linked or removed something
    return found


class PrivateCupsServer:
    def __init__(self, helper):
        self.process = subprocess.Popen([helper], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True)
        self.environment = {}
        for line in self.process.stdout:
            line = line.strip()
            if line == "ready":
                return
            key, _, value = line.partition("=")
            self.environment[key] = value
        raise AssertionError("private CUPS scheduler did not start: " + self.process.stderr.read())

    def documents(self):
        self.process.stdin.write("count\n")
        self.process.stdin.flush()
        return int(self.process.stdout.readline())

    def stop(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()
        self.process.stderr.close()


class FileAccessTest(unittest.TestCase):
    def test_calls_and_print_touch_no_file(self):
        cups = PrivateCupsServer(CUPS_SERVER)
        self.addCleanup(cups.stop)
        folder = self.enterContext(tempfile.TemporaryDirectory(prefix="bingo-files-"))
        home = os.path.join(folder, "home")
        os.mkdir(home)
        trace = os.path.join(folder, "trace")
        x = self.enterContext(XServer())

        env = x.environment()
        for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "PRINTER", "LPDEST"):
            env.pop(name, None)
        env.update(cups.environment, HOME=home,
                   # No session bus: libdbus would otherwise start one of its own for the display.
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-bus"))
        program = x.start_program(["strace", "-f", "-qq", "-y", "-s", "512", "-o", trace, "-e", "trace=" + TRACED,
                                   PROGRAM], env=env)
        window = x.wait_for_window("Bingo Game", program=program)
        menu_bar = x.geometry(window).height - CLIENT_HEIGHT

        def click(left, top, button=1):
            x.click(window, px(left), menu_bar + px(top), button)

        def played(i):
            left, top = cell_centre(i)
            corner = (px(left - CELL[0] // 2) + 4, menu_bar + px(top - CELL[1] // 2) + 4)
            return x.snapshot(window).rgb(*corner) == (255, 255, 0)

        # A session of calls: Get Number, hand calls with each button, Clear Board, more calls.
        get_number = centre(GET_NUMBER)
        for _ in range(8):
            click(*get_number)
        for i, button in ((0, 1), (20, 2), (74, 3)):
            click(*cell_centre(i), button)
        self.assertTrue(poll(lambda: played(74), bool), "the hand call of 75 never showed")
        click(*centre(CLEAR_BOARD))
        self.assertTrue(poll(lambda: not played(74), bool), "Clear Board never showed")
        for _ in range(5):
            click(*get_number)
        click(*cell_centre(40))
        self.assertTrue(poll(lambda: played(40), bool), "the hand call of 41 never showed")

        # A print: "Print Bingo Cards", then "With FREE space", the first item of its menu.
        x.click(window, 80, menu_bar // 2)
        submenu = x.wait_for_window(None, exclude=[window], program=program)
        x.click(submenu, 40, 11)
        popup = x.wait_for_window(None, exclude=[window, submenu], program=program)
        self.assertEqual(poll(cups.documents, lambda n: n == 1), 1, "the sheet never reached the scheduler")
        x.click(popup, 5, 5)
        self.assertTrue(poll(lambda: popup.id not in [w.id for w in x.mapped_toplevels()], bool),
                        "the popup stayed")

        x.close_window(window)
        self.assertEqual(program.wait(30), 0, program.output())

        with open(trace) as f:
            lines = f.read().splitlines()
        self.assertTrue(any(PROGRAM in line and "execve" in line for line in lines), "nothing was traced")
        print(f"{len(lines)} lines of trace", file=sys.stderr)
        self.assertEqual(faults(lines), [])
        self.assertEqual(os.listdir(home), [], "the program left files in its home folder")


class FaultsTest(unittest.TestCase):
    """The trace reader itself: what it must flag and what it must let pass."""

    def test_lines(self):
        cases = [
            ('7 openat(AT_FDCWD</w>, "/usr/lib/libQt6Gui.so.6", O_RDONLY|O_CLOEXEC) = 3</usr/lib/libQt6Gui.so.6>',
             False),
            ('7 openat(AT_FDCWD</w>, "/dev/null", O_RDWR) = 11</dev/null>', False),
            ('7 openat(AT_FDCWD</w>, "/home/u/.cache/x", O_WRONLY|O_CREAT|O_TRUNC, 0644) = -1 ENOENT (No such)',
             False),
            ('7 mkdir("/run/user/0", 0700) = -1 EEXIST (File exists)', False),
            ('7 openat(AT_FDCWD</w>, "/home/u/.cache/x", O_WRONLY|O_CREAT|O_TRUNC, 0644) = 5</home/u/.cache/x>',
             True),
            ('7 openat(3</home/u>, "log", O_RDWR|O_APPEND) = 5</home/u/log>', True),
            ('7 creat("/tmp/a", 0644) = 4</tmp/a>', True),
            ('7 mkdir("/tmp/runtime-root", 0700) = 0', True),
            ('7 unlinkat(AT_FDCWD</w>, "/tmp/a", 0) = 0', True),
            ('7 openat(AT_FDCWD</w>, "/w/src/pictures/12.jpg", O_RDONLY) = -1 ENOENT (No such file)', True),
        ]
        for line, flagged in cases:
            with self.subTest(line=line):
                self.assertEqual(faults([line]), [line] if flagged else [])

    def test_call_split_by_another_thread(self):
        lines = ['7 openat(AT_FDCWD</w>, "/tmp/a", O_WRONLY|O_CREAT <unfinished ...>',
                 '8 openat(AT_FDCWD</w>, "/etc/hosts", O_RDONLY) = 4</etc/hosts>',
                 '7 <... openat resumed>, 0644) = 5</tmp/a>']
        self.assertEqual(len(faults(lines)), 1)


if __name__ == "__main__":
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    CUPS_SERVER = os.path.abspath(sys.argv.pop(1))
    unittest.main()
