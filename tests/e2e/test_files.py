#!/usr/bin/python3
"""The real bingo-caller under strace: a session of calls, a print and the Game menu's features writes no file
but those the caller names in a file dialog (a programme saved, the night's report), and opens no picture file.

Usage: test_files.py PATH-TO-bingo-caller PATH-TO-private_cups_server [unittest options]

The program runs in a private Xvfb, with an empty home folder and its runtime folder set as on
any desktop, and prints to a private CUPS scheduler. Reading system files is fine; creating,
writing, truncating, renaming or removing any file outside /dev is not, but in the one folder the
caller names files in, and neither is opening a .jpg or .png file: the pictures are compiled into the program.
"""

import os
import re
import secrets
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bingo_window import BingoWindow  # noqa: E402
from cups_server import PrivateCupsServer  # noqa: E402
from screen_text import read_text  # noqa: E402
from window_design import CLEAR_BOARD, centre  # noqa: E402
import xharness  # noqa: E402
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


def faults(trace_lines, named=None):
    """The traced calls that break the rule, as text lines; files in the folder `named` may be written."""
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
        # A file the caller named, its nameless temporary file (O_TMPFILE) in the same folder, and the link
        # that gives the temporary file its name once it is complete.
        destination = paths[-1] if call in ("link", "linkat", "rename", "renameat", "renameat2") else path
        if destination == named or os.path.dirname(destination) == named:
            continue
        if call in OPENS:
            if PICTURE.search(path):
                found.append(line)  # tried at all, even if it failed
            elif result >= 0 and not path.startswith("/dev/") and (
                    call == "creat" or any(flag in args for flag in WRITE_FLAGS)):
                found.append(line)
        elif result >= 0:
            found.append(line)  # created, truncated, renamed, linked or removed something
    return found


class FileAccessTest(unittest.TestCase):
    def test_a_session_touches_no_file(self):
        cups = PrivateCupsServer(CUPS_SERVER)
        self.addCleanup(cups.stop)
        folder = self.enterContext(tempfile.TemporaryDirectory(prefix="bingo-files-"))
        home = os.path.join(folder, "home")
        os.mkdir(home)
        # Typed into the file dialogs: letters and digits only, which every keymap has.
        named = os.path.join(tempfile.gettempdir(), "bingo-named-" + secrets.token_hex(6))
        os.mkdir(named)
        self.addCleanup(shutil.rmtree, named)
        with open(os.path.join(named, "friday.txt"), "w") as f:
            f.write("Bingo Caller programme\nGame: Early Bird\nPattern: Four Corners\nPrize: Ten pounds\n")
        trace = os.path.join(folder, "trace")
        x = self.enterContext(XServer())

        env = x.environment()
        for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "PRINTER", "LPDEST"):
            env.pop(name, None)
        # No audio device: PulseAudio's client pointed at a socket that does not exist, ALSA given an
        # empty configuration.
        alsa = os.path.join(folder, "asound.conf")
        open(alsa, "w").close()
        env.update(cups.environment, HOME=home, PULSE_SERVER="unix:" + os.path.join(folder, "no-sound-server"),
                   ALSA_CONFIG_PATH=alsa,
                   # No session bus: libdbus would otherwise start one of its own for the display.
                   DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-bus"))
        program = x.start_program(["strace", "-f", "-qq", "-y", "-s", "512", "-o", trace, "-e", "trace=" + TRACED,
                                   PROGRAM], env=env)
        main = BingoWindow(x, program)
        main.wait_for_fresh_board()
        self.calls(main)
        self.print_cards(main, cups)
        self.game_menu(main)
        self.night(main, named)
        x.close_window(main.window)
        self.assertEqual(program.wait(30), 0, program.output())

        with open(trace) as f:
            lines = f.read().splitlines()
        self.assertTrue(any(PROGRAM in line and "execve" in line for line in lines), "nothing was traced")
        # Speech was tried: the engine was loaded.
        self.assertTrue(any("libespeak-ng.so" in line and "openat" in line for line in lines), "espeak-ng never loaded")
        print(f"{len(lines)} lines of trace", file=sys.stderr)
        self.assertEqual(faults(lines, named), [], "\n".join(faults(lines, named)))
        self.assertEqual(sorted(os.listdir(named)), ["friday.txt", "night.pdf", "week.txt"])
        self.assertEqual(os.listdir(home), [], "the program left files in its home folder")

    def calls(self, main):
        """Get Number, hand calls with each button, Clear Board, more calls."""
        for _ in range(8):
            main.press_get_number()
        for n, button in ((1, 1), (21, 2), (75, 3)):
            main.press_cell(n, button)
        self.assertTrue(poll(lambda: 75 in main.called(), bool), "the hand call of 75 never showed")
        main.click(*centre(CLEAR_BOARD))
        self.assertTrue(poll(lambda: not main.called(), bool), "Clear Board never showed")
        for _ in range(5):
            main.press_get_number()
        main.press_cell(41)
        self.assertTrue(poll(lambda: 41 in main.called(), bool), "the hand call of 41 never showed")

    def print_cards(self, main, cups):
        """"Print Bingo Cards", then "With FREE space", the first item of its menu."""
        x = main.x
        x.click(main.window, 80, main.menu_bar // 2)
        submenu = x.wait_for_window(None, exclude=[main.window], program=main.program)
        x.click(submenu, 40, 11)
        popup = x.wait_for_window(None, exclude=[main.window, submenu], program=main.program)
        self.assertEqual(poll(cups.documents, lambda n: n == 1), 1, "the sheet never reached the scheduler")
        x.click(popup, 5, 5)
        self.assertTrue(x.wait_until_unmapped(popup), "the popup stayed")
        # The print leaves a new game; the yellow popup's pixels stay on the board until it is repainted.
        self.assertTrue(poll(lambda: not main.called(), bool), "the print left calls on the board")

    def game_menu(self, main):
        """The audience display opened and closed, the last call withdrawn, a pattern chosen, a card checked,
        speech tried with no audio device, and automatic calling until it has called once."""
        x = main.x
        main.call_by_hand(12)
        main.call_by_hand(41)
        main.activate()
        x.key("F11")
        display = x.wait_for_window("Bingo Game - Audience Display", program=main.program)
        x.key("Escape")
        self.assertTrue(x.wait_until_unmapped(display), "Esc left the audience display open")

        x.key("Control_L", "z")
        question = x.wait_for_window("Withdraw Last Call", program=main.program)
        self.assertTrue(x.wait_for_focus(question), "the question never took the keyboard")
        x.key("y")
        self.assertTrue(x.wait_until_unmapped(question), "Yes left the question open")
        self.assertTrue(poll(lambda: 41 not in main.called(), bool), "41 was never withdrawn")

        self.choose_in_submenu(main, "t", "Picture Frame")
        main.activate()
        x.key("Control_L", "k")
        dialog = x.wait_for_window("Check a Card", program=main.program)
        self.assertTrue(x.wait_for_focus(dialog), "the check dialog never took the keyboard")
        self.assertTrue(poll(lambda: "Pattern: Picture Frame." in self.text_of(x, dialog), bool, timeout=10),
                        f"the check dialog does not name the pattern chosen: {self.text_of(x, dialog)!r}")
        x.type_text("4821-0179")
        x.key("Return")
        self.assertTrue(poll(lambda: "Card 4821-0179" in self.text_of(x, dialog), bool, timeout=10),
                        f"the card was not checked: {self.text_of(x, dialog)!r}")
        x.key("Escape")
        self.assertTrue(x.wait_until_unmapped(dialog), "Esc left the check dialog open")

        self.choose_from_game_menu(main, "s")
        # With no audio device, a message says so at once.
        main.put_message_away(x.wait_for_window("Speak Calls", program=main.program), "audio")
        self.choose_in_submenu(main, "i", "5 seconds")
        before = main.called()
        self.choose_from_game_menu(main, "o")
        self.assertEqual(len(main.wait_for_change(before, timeout=15)), len(before) + 1, "no automatic call")
        self.choose_from_game_menu(main, "o")

    def night(self, main, named):
        """A programme opened and saved under another name, its first game started, a call, and the night's
        report saved as PDF: each through its file dialog, in the folder named."""
        x = main.x
        self.choose_from_game_menu(main, "g")
        dialog = x.wait_for_window("Programme", program=main.program)
        main.take_keyboard(dialog)
        x.key("Alt_L", "o")
        main.choose_file("Open Programme", os.path.join(named, "friday.txt"))
        main.take_keyboard(dialog)
        x.key("Alt_L", "s")
        main.choose_file("Save Programme", os.path.join(named, "week.txt"))
        main.take_keyboard(dialog)
        x.key("Return")
        self.assertTrue(x.wait_until_unmapped(dialog), "OK left the programme dialog open")
        main.activate()
        x.key("Control_L", "n")
        question = x.wait_for_window("Next Game", program=main.program)
        main.take_keyboard(question)
        x.key("Return")
        self.assertTrue(x.wait_until_unmapped(question), "the Next Game question stayed open")
        main.call_by_hand(7)
        main.activate()
        menu = main.open_game_menu()
        x.key("h")
        submenu = x.wait_for_window(None, exclude=[main.window, menu], program=main.program)
        x.key("d")
        self.assertTrue(x.wait_until_unmapped(submenu), "the report's menu stayed open")
        main.choose_file("Save Night's Report", os.path.join(named, "night.pdf"))
        popup = x.wait_for_window(None, exclude=[main.window], program=main.program)
        self.assertTrue(poll(lambda: os.path.exists(os.path.join(named, "night.pdf")), bool), "no report saved")
        x.click(popup, 5, 5)
        self.assertTrue(x.wait_until_unmapped(popup), "the popup stayed")

    @staticmethod
    def text_of(x, window):
        return " ".join(read_text(x.snapshot(window), lines=0).split())

    def choose_from_game_menu(self, main, key):
        main.activate()
        menu = main.open_game_menu()
        main.x.key(key)
        self.assertTrue(main.x.wait_until_unmapped(menu), f"the Game menu stayed open after {key!r}")

    def choose_in_submenu(self, main, key, item):
        main.activate()
        menu = main.open_game_menu()
        main.x.key(key)
        submenu = main.x.wait_for_window(None, exclude=[main.window, menu], program=main.program)
        main.choose(submenu, item)
        self.assertTrue(main.x.wait_until_unmapped(menu), f"the Game menu stayed open after {item!r}")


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
            # The folder the caller named files in: its files, their temporary file and link, and nothing beside it.
            ('7 openat(AT_FDCWD</w>, "/n", O_RDWR|O_CLOEXEC|O_TMPFILE, 0666) = 8</n/#1>(deleted)', False),
            ('7 linkat(AT_FDCWD</w>, "/proc/self/fd/8", AT_FDCWD</w>, "/n/week.txt", AT_SYMLINK_FOLLOW) = 0', False),
            ('7 openat(AT_FDCWD</w>, "/n/week.txt", O_WRONLY|O_CREAT|O_TRUNC, 0644) = 5</n/week.txt>', False),
            ('7 openat(AT_FDCWD</w>, "/n/sub/x", O_WRONLY|O_CREAT|O_TRUNC, 0644) = 5</n/sub/x>', True),
            ('7 linkat(AT_FDCWD</w>, "/proc/self/fd/8", AT_FDCWD</w>, "/home/u/x", AT_SYMLINK_FOLLOW) = 0', True),
            ('7 openat(AT_FDCWD</w>, "/nx/a", O_WRONLY|O_CREAT|O_TRUNC, 0644) = 5</nx/a>', True),
        ]
        for line, flagged in cases:
            with self.subTest(line=line):
                self.assertEqual(faults([line], "/n"), [line] if flagged else [])

    def test_call_split_by_another_thread(self):
        lines = ['7 openat(AT_FDCWD</w>, "/tmp/a", O_WRONLY|O_CREAT <unfinished ...>',
                 '8 openat(AT_FDCWD</w>, "/etc/hosts", O_RDONLY) = 4</etc/hosts>',
                 '7 <... openat resumed>, 0644) = 5</tmp/a>']
        self.assertEqual(len(faults(lines)), 1)


if __name__ == "__main__":
    PROGRAM, CUPS_SERVER = xharness.command_line_paths(__doc__, 2)
    xharness.run_tests()
