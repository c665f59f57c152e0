#!/usr/bin/python3
"""The real bingo-caller in a real X server: its window's size, calls seen on screen, and closing.

Usage: test_window.py PATH-TO-bingo-caller [unittest options]
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bingo_window import WHITE, YELLOW, BingoWindow  # noqa: E402
import xharness  # noqa: E402
from xharness import Rect, XServer, poll  # noqa: E402

PROGRAM = None


class BingoWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = cls.enterClassContext(XServer())

    def setUp(self):
        program = self.x.start_program([PROGRAM])
        self.addCleanup(program.stop)
        # The window is its client area wide (or BingoWindow fails); without a window manager it is all
        # client: the menu bar, then the client area.
        self.main = BingoWindow(self.x, program)
        self.assertTrue(15 <= self.main.menu_bar <= 40, f"menu bar {self.main.menu_bar} px high")

    def close_and_expect_clean_exit(self):
        # No window may outlive the main one: a popup left up would keep the program running past the timeout.
        status = self.main.close()
        self.assertEqual(status, 0, f"exit status {status}; output:\n{self.main.program.output()}")

    def test_hand_call_get_number_and_close(self):
        self.main.wait_for_fresh_board()

        # The hand call fires on any button going down: the right one on 12.
        self.main.press_cell(12, button=3)
        after_hand_call = self.main.wait_for_change(set())
        self.assertEqual(after_hand_call, {12})

        self.main.press_get_number()
        after_draw = self.main.wait_for_change(after_hand_call)
        self.assertTrue(after_hand_call < after_draw and len(after_draw) == 2,
                        f"Get Number changed the yellow cells {after_hand_call} to {after_draw}")

        _, samples = self.main.board()
        self.assertEqual(samples, (YELLOW, WHITE), "legend samples")
        self.close_and_expect_clean_exit()

    def test_full_game_then_close_with_popup_up(self):
        self.main.wait_for_fresh_board()
        called = set()
        for call in range(1, 76):
            self.main.press_get_number()
            now = self.main.wait_for_change(called)
            self.assertTrue(called < now and len(now) == call,
                            f"call {call} changed the yellow cells {sorted(called)} to {sorted(now)}")
            called = now

        # The 76th press puts up the message in a window of its own.
        self.main.press_get_number()
        popup = self.x.wait_for_window(exclude=[self.main.window], program=self.main.program, timeout=5)
        corner = poll(lambda: self.x.snapshot(popup, Rect(2, 2, 1, 1)).rgb(2, 2), lambda c: c == YELLOW)
        self.assertEqual(corner, YELLOW, "the popup's margin")

        self.close_and_expect_clean_exit()


if __name__ == "__main__":
    [PROGRAM] = xharness.command_line_paths(__doc__, 1)
    xharness.run_tests()
