#!/usr/bin/python3
"""The real bingo-caller in a real X server: its window's size, calls seen on screen, and closing.

Usage: test_window.py PATH-TO-bingo-caller [unittest options]
"""

import os
import signal
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_design import (CELL, CLIENT_HEIGHT, CLIENT_WIDTH, GET_NUMBER, PLAYED_SAMPLE,  # noqa: E402
                           UNPLAYED_SAMPLE, cell_twips, px)
from xharness import Rect, XServer, poll  # noqa: E402

PROGRAM = None

YELLOW = (255, 255, 0)
WHITE = (255, 255, 255)


class BingoWindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = cls.enterClassContext(XServer())

    def setUp(self):
        self.program = self.x.start_program([PROGRAM])
        self.addCleanup(self.program.stop)
        self.window = self.x.wait_for_window("Bingo Game", program=self.program)
        geometry = self.x.geometry(self.window)
        self.assertEqual(geometry.width, CLIENT_WIDTH)
        # Without a window manager the window is all client: the menu bar, then the design's client area.
        self.menu_bar = geometry.height - CLIENT_HEIGHT
        self.assertTrue(15 <= self.menu_bar <= 40, f"menu bar {self.menu_bar} px high ({geometry})")

    def at(self, left, top):
        """Window pixel of a point of the client area given in twips."""
        return px(left), self.menu_bar + px(top)

    def colour_of_cell(self, snapshot, left, top):
        # A 2 x 2 patch 3 px inside the 1 px border at the top-left corner, clear of the digits.
        x, y = self.at(left, top)
        colours = snapshot.patch(x + 4, y + 4, 2, 2)
        return colours.pop() if len(colours) == 1 else colours

    def board(self):
        """The colour of each of the 75 board cells on screen, and of the two legend samples."""
        snapshot = self.x.snapshot(self.window, Rect(0, self.menu_bar, CLIENT_WIDTH, CLIENT_HEIGHT))
        cells = [self.colour_of_cell(snapshot, *cell_twips(i)) for i in range(75)]
        samples = (self.colour_of_cell(snapshot, *PLAYED_SAMPLE), self.colour_of_cell(snapshot, *UNPLAYED_SAMPLE))
        return cells, samples

    def yellow_cells(self):
        cells, _ = self.board()
        strays = {i + 1: c for i, c in enumerate(cells) if c not in (YELLOW, WHITE)}
        self.assertFalse(strays, f"board cells neither white nor yellow (number: colour): {strays}")
        return {i for i, c in enumerate(cells) if c == YELLOW}

    def wait_for_fresh_board(self):
        # Mapped is not yet painted: wait for the first paint.
        cells, samples = poll(self.board, lambda b: b == ([WHITE] * 75, (YELLOW, WHITE)))
        self.assertEqual(samples, (YELLOW, WHITE), "legend samples")
        self.assertEqual(cells, [WHITE] * 75, "a fresh board is all white")

    def press_and_see(self, x, y, button, before):
        """Clicks at window pixel (x, y); the yellow cells once the board has changed (or a few seconds on)."""
        self.x.click(self.window, x, y, button)
        poll(self.yellow_cells, lambda now: now != before)
        # A second look, so a repaint caught half-way is not what is judged.
        return self.yellow_cells()

    def get_number_button(self):
        left, top, width, height = GET_NUMBER
        x, y = self.at(left, top)
        return x + px(width) // 2, y + px(height) // 2

    def get_number(self, before):
        return self.press_and_see(*self.get_number_button(), 1, before)

    def close_and_expect_clean_exit(self):
        # No window may outlive the main one: a popup left up would keep the program running past the timeout.
        self.x.close_window(self.window)
        status = self.program.wait()
        self.assertEqual(status, 0, f"exit status {status}; output:\n{self.program.output()}")

    def test_hand_call_get_number_and_close(self):
        self.wait_for_fresh_board()

        # The hand call fires on any button going down: the right one on 12.
        twelve = 11
        x, y = self.at(*cell_twips(twelve))
        after_hand_call = self.press_and_see(x + px(CELL[0]) // 2, y + px(CELL[1]) // 2, 3, set())
        self.assertEqual(after_hand_call, {twelve})

        after_draw = self.get_number(after_hand_call)
        self.assertTrue(after_hand_call < after_draw and len(after_draw) == 2,
                        f"Get Number changed the yellow cells {after_hand_call} to {after_draw}")

        _, samples = self.board()
        self.assertEqual(samples, (YELLOW, WHITE), "legend samples")
        self.close_and_expect_clean_exit()

    def test_full_game_then_close_with_popup_up(self):
        self.wait_for_fresh_board()
        yellow = set()
        for call in range(1, 76):
            now = self.get_number(yellow)
            self.assertTrue(yellow < now and len(now) == call,
                            f"call {call} changed the yellow cells {sorted(yellow)} to {sorted(now)}")
            yellow = now

        # The 76th press puts up the message in a window of its own.
        self.x.click(self.window, *self.get_number_button())
        popup = self.x.wait_for_window(exclude=[self.window], program=self.program, timeout=5)
        corner = poll(lambda: self.x.snapshot(popup, Rect(2, 2, 1, 1)).rgb(2, 2), lambda c: c == YELLOW)
        self.assertEqual(corner, YELLOW, "the popup's margin")

        self.close_and_expect_clean_exit()


def main():
    global PROGRAM
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    PROGRAM = os.path.abspath(sys.argv.pop(1))
    # A test runner's SIGTERM unwinds like a failure, so Xvfb and the program are stopped.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
