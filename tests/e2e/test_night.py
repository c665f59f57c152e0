#!/usr/bin/python3
"""A night of games in the real bingo-caller, as a caller plays it: a programme file opened through
"Programme…", three games started with Next Game (Ctrl+N), a claim checked and shown to the room on the
audience display, and the night's report saved as a PDF whose text holds each game, its calls and its claims.

Usage: test_night.py PATH-TO-bingo-caller [unittest options]

With BINGO_E2E_GRABS naming a folder, the grabs judged here are kept there as PNG.
"""

import os
import secrets
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bingo_window import BingoWindow, grabs_folder, keep_grab  # noqa: E402
from screen_text import read_text  # noqa: E402
import xharness  # noqa: E402
from xharness import XServer, poll  # noqa: E402

PROGRAM = None
PROGRAMME = """Bingo Caller programme

Game: Early Bird
Pattern: Four Corners
Prize: Ten pounds

Game: Top Line
Pattern: Any Line
Prize: A bottle of wine

Game: Kite
Pattern: Custom
  X X . . .
  X X . . .
  . . X . .
  . . . X .
  . . . . X
Prize: Fifty pounds
"""
# Card 4821-0179, no FREE centre; rows top to bottom:
#    2 24 32 48 68 / 14 30 39 56 62 / 10 28 41 60 71 / 8 19 34 47 75 / 5 26 31 50 67
CODE = "4821-0179"
CORNERS = (2, 68, 5, 67)
TOP_ROW = (2, 24, 32, 48, 68)


def one_line(text):
    return " ".join(text.split())


class NightTest(unittest.TestCase):
    def setUp(self):
        self.x = self.enterContext(XServer())
        # Typed into the file dialogs: letters and digits only, which every keymap has.
        self.folder = os.path.join(tempfile.gettempdir(), "bingo-night-" + secrets.token_hex(6))
        os.mkdir(self.folder)
        self.addCleanup(shutil.rmtree, self.folder)
        program = self.x.start_program([PROGRAM])
        self.addCleanup(program.stop)
        self.main = BingoWindow(self.x, program)
        self.main.wait_for_fresh_board()

    def window(self, title):
        return self.x.wait_for_window(title, program=self.main.program)

    def from_game_menu(self, key):
        self.main.activate()
        menu = self.main.open_game_menu()
        self.x.key(key)
        self.assertTrue(self.x.wait_until_unmapped(menu), f"the Game menu stayed open after {key!r}")

    def open_programme(self, path):
        self.from_game_menu("g")
        dialog = self.window("Programme")
        self.assertTrue(self.x.wait_for_focus(dialog))
        self.x.key("Alt_L", "o")
        self.main.choose_file("Open Programme", path)
        snapshot = poll(lambda: self.x.snapshot(dialog), lambda s: "Top Line" in one_line(read_text(s, lines=0)),
                        timeout=10)
        keep_grab(snapshot, "night-programme")
        self.assertIn("Top Line", one_line(read_text(snapshot, lines=0)), "the programme's games never showed")
        self.main.take_keyboard(dialog)
        self.x.key("Return")
        self.assertTrue(self.x.wait_until_unmapped(dialog), "OK left the programme dialog open")

    def next_game(self, question):
        self.main.activate()
        self.x.key("Control_L", "n")
        box = self.window("Next Game")
        text = poll(lambda: one_line(read_text(self.x.snapshot(box), lines=0)), lambda t: question in t, timeout=10)
        self.assertIn(question, text)
        self.main.take_keyboard(box)
        self.x.key("Return")
        self.assertTrue(self.x.wait_until_unmapped(box), "the question stayed open")

    def check_and_show(self, code):
        self.main.activate()
        self.x.key("Control_L", "k")
        dialog = self.window("Check a Card")
        self.assertTrue(self.x.wait_for_focus(dialog))
        self.x.type_text(code)
        self.x.key("Return")
        self.assertTrue(poll(lambda: "Card " + code in one_line(read_text(self.x.snapshot(dialog), lines=0)), bool,
                             timeout=10), "the card was never checked")
        self.x.key("Alt_L", "r")
        display = self.window("Bingo Game - Audience Display")
        self.x.key("Escape")
        self.assertTrue(self.x.wait_until_unmapped(dialog), "Esc left the check dialog open")
        return display

    def close_display(self, display):
        self.x.close_window(display)
        self.assertTrue(self.x.wait_until_unmapped(display), "the audience display stayed open")

    def test_a_night_of_three_games(self):
        programme = os.path.join(self.folder, "friday.txt")
        with open(programme, "w") as f:
            f.write(PROGRAMME)
        report = os.path.join(self.folder, "night.pdf")
        self.open_programme(programme)

        self.next_game("Start Game 1 of 3: Early Bird?")
        for n in CORNERS:
            self.main.call_by_hand(n)
        display = self.check_and_show(CODE)
        snapshot = poll(lambda: self.x.snapshot(display),
                        lambda s: "BINGO" in read_text(s, lines=0), timeout=10)
        keep_grab(snapshot, "night-claim-shown")
        seen = one_line(read_text(snapshot, lines=0))
        for expected in ("Game 1 of 3", "Early Bird", "BINGO", "Card " + CODE):
            self.assertIn(expected, seen, "the room's display does not show it")
        # On the test's one screen the display is a window over the main one: closed, as its close button would.
        self.close_display(display)

        self.next_game("Start Game 2 of 3: Top Line?")
        self.assertEqual(self.main.called(), set(), "Next Game left calls on the board")
        for n in TOP_ROW:
            self.main.call_by_hand(n)
        self.main.activate()
        self.x.key("Control_L", "z")
        withdraw = self.window("Withdraw Last Call")
        self.main.take_keyboard(withdraw)
        self.x.key("y")
        self.assertTrue(self.x.wait_until_unmapped(withdraw))
        self.main.call_by_hand(68)
        self.close_display(self.check_and_show(CODE))

        self.next_game("Start Game 3 of 3: Kite?")
        self.main.call_by_hand(75)
        self.main.activate()
        self.x.key("Control_L", "n")
        finished = self.window("Next Game")
        text = poll(lambda: one_line(read_text(self.x.snapshot(finished), lines=0)),
                    lambda t: "finished" in t, timeout=10)
        self.assertIn("The programme is finished", text)
        self.main.take_keyboard(finished)
        self.x.key("Return")
        self.assertTrue(self.x.wait_until_unmapped(finished))
        self.assertEqual(self.main.called(), {75}, "the end of the programme changed the board")

        self.main.activate()
        menu = self.main.open_game_menu()
        self.x.key("h")
        submenu = self.x.wait_for_window(None, exclude=[self.main.window, menu], program=self.main.program)
        self.x.key("d")
        self.assertTrue(self.x.wait_until_unmapped(submenu), "the report's menu stayed open")
        self.main.choose_file("Save Night's Report", report)
        self.assertTrue(poll(lambda: os.path.exists(report), bool, timeout=10), "the report was never saved")
        if grabs_folder():
            shutil.copy(report, os.path.join(grabs_folder(), "night-report.pdf"))
        text = one_line(subprocess.run(["pdftotext", "-layout", report, "-"], check=True, capture_output=True,
                                       text=True).stdout)
        for expected in ("Night's Report",
                         "Game 1 of 3 (played 1): Early Bird", "Pattern: Four Corners", "Prize: Ten pounds",
                         "1. B-2 2. O-68 3. B-5 4. O-67", "card 4821-0179 BINGO (Four Corners), 4 calls, last call O-67",
                         "Game 2 of 3 (played 2): Top Line", "Withdrawn at", "O-68, which was call 5",
                         "1. B-2 2. I-24 3. N-32 4. G-48 5. O-68",
                         "card 4821-0179 BINGO (Any Line), 5 calls, last call O-68",
                         "Game 3 of 3 (played 3): Kite", "Pattern: Custom", "1. O-75", "No claims."):
            self.assertIn(expected, text, "the report's text lacks it")
        self.assertEqual(sorted(os.listdir(self.folder)), ["friday.txt", "night.pdf"], "other files were written")



if __name__ == "__main__":
    [PROGRAM] = xharness.command_line_paths(__doc__, 1)
    xharness.run_tests()
