#!/usr/bin/python3
"""Checking a claimed card in the real bingo-caller, as a caller does it: the line of a numbered card called by
hand, Ctrl+K, the card's code typed and Enter; the verdict read off the screen by OCR. A mistyped code gets the
plain reason, Esc closes the dialog, and the game stays as it was; a withdrawn call (Ctrl+Z, "Withdraw N-32?")
is missing again at the next check.

Usage: test_check_card.py PATH-TO-bingo-caller [unittest options]

With BINGO_E2E_GRABS naming a folder, the grabs judged here are kept there as PNG.
"""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bingo_window import BingoWindow, keep_grab  # noqa: E402
from screen_text import find_phrase, read_text, words  # noqa: E402
import xharness  # noqa: E402
from xharness import Rect, XServer, poll  # noqa: E402

PROGRAM = None
TITLE = "Check a Card"
# A card of the program's own, pinned in tests/tst_card_codes.cpp: 4821-0179, no FREE centre, whose top row
# is 2, 24, 32, 48, 68 (B to O).
CODE = "4821-0179"
TOP_ROW = (2, 24, 32, 48, 68)
# The check digit of 4821-017 is 9; an 8 there is a mistyped code.
MISTYPED = "4821-0178"
# The dialog's verdict ink (src/checking/check_card_dialog.cpp): green for a bingo, dark red otherwise.
BINGO_INK = (0, 100, 0)
NOT_BINGO_INK = (150, 0, 0)


def has_pixel(row, ink):
    """Whether a row of packed RGB holds a pixel of exactly that ink."""
    at = row.find(ink)
    while at >= 0 and at % 3:
        at = row.find(ink, at + 1)
    return at >= 0


def ink_band(snapshot, ink):
    """The rows of the grab holding pixels of exactly that ink, the whole width, a few pixels round; or None."""
    area = snapshot.area
    rows = [area.y + j for j, row in enumerate(snapshot.rgb_rows()) if has_pixel(row, bytes(ink))]
    if not rows:
        return None
    top, bottom = max(area.y, rows[0] - 6), min(area.y + area.height, rows[-1] + 7)
    return Rect(area.x, top, area.width, bottom - top)


def one_line(text):
    return " ".join(text.split())


class CheckCardTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = cls.enterClassContext(XServer())

    def setUp(self):
        program = self.x.start_program([PROGRAM])
        self.addCleanup(program.stop)
        self.main = BingoWindow(self.x, program)
        self.main.wait_for_fresh_board()

    def open_dialog(self):
        self.main.activate()
        self.x.key("Control_L", "k")
        dialog = self.x.wait_for_window(TITLE, program=self.main.program)
        self.assertTrue(self.x.wait_for_focus(dialog), "the dialog never took the keyboard")
        return dialog

    def check(self, dialog, code, ink):
        """Types the code and Enter; the dialog's text once something in that ink shows, and the verdict read
        on its own (None when nothing in the verdict's place is in that ink)."""
        self.x.type_text(code)
        self.x.key("Return")
        snapshot = poll(lambda: self.x.snapshot(dialog), lambda s: ink_band(s, ink), timeout=10, interval=0.05)
        band = ink_band(snapshot, ink)
        self.assertIsNotNone(band, f"nothing in {ink} after checking {code}")
        text = one_line(read_text(snapshot, lines=0))
        return snapshot, text, read_text(self.x.snapshot(dialog, band))

    def summary(self, dialog, snapshot):
        """The dialog's line that names the card, the pattern and the count of calls, read on its own: read
        with the whole dialog, it runs into the B I N G O heading under it, and its last stop goes astray."""
        found = words(snapshot)
        start = find_phrase(found, f"Card {CODE},")
        self.assertIsNotNone(start, f"no line about card {CODE}: {[w.text for w in found]}")
        box = start.box
        line = Rect(box.x - 4, box.y - 4, snapshot.area.x + snapshot.area.width - (box.x - 4), box.height + 8)
        return read_text(self.x.snapshot(dialog, line), enlarge=2)

    def close_dialog(self, dialog):
        self.x.key("Escape")
        self.assertTrue(self.x.wait_until_unmapped(dialog), "Esc left the dialog open")

    def test_a_line_is_a_bingo_and_a_mistyped_code_is_explained(self):
        for n in TOP_ROW[:4]:
            self.main.call_by_hand(n)
        dialog = self.open_dialog()
        snapshot, text, verdict = self.check(dialog, CODE, NOT_BINGO_INK)
        self.assertEqual(verdict, "Not a bingo")
        self.assertEqual(self.summary(dialog, snapshot),
                         "Card 4821-0179, no FREE centre. Pattern: Any Line. Calls so far: 4.")
        self.assertIn("still missing: O-68", text)
        self.close_dialog(dialog)

        self.main.call_by_hand(68)
        dialog = self.open_dialog()
        snapshot, text, verdict = self.check(dialog, CODE, BINGO_INK)
        keep_grab(snapshot, "check-a-card-bingo.png")
        self.assertEqual(verdict, "BINGO")
        self.assertEqual(self.summary(dialog, snapshot),
                         "Card 4821-0179, no FREE centre. Pattern: Any Line. Calls so far: 5.")
        self.assertIn("completed by the last call, O-68", text)

        # The code stays selected after a check, so the next one typed replaces it.
        snapshot, text, _ = self.check(dialog, MISTYPED, NOT_BINGO_INK)
        keep_grab(snapshot, "check-a-card-mistyped.png")
        self.assertIn("No card has the code 4821-0178: a digit is wrong or two are swapped. "
                      "Check the card and type it again.", text)
        self.assertNotIn("BINGO", text)
        self.close_dialog(dialog)

        # The game is as it was, and goes on.
        self.assertEqual(self.main.called(), set(TOP_ROW))
        self.main.activate()
        self.main.press_get_number()
        after = self.main.wait_for_change(set(TOP_ROW))
        self.assertTrue(set(TOP_ROW) < after and len(after) == 6, f"Get Number after the check: {sorted(after)}")

    def question(self):
        """Ctrl+Z; the question's window and its text, read in the line that starts "Withdraw"."""
        self.main.activate()
        self.x.key("Control_L", "z")
        question = self.x.wait_for_window("Withdraw Last Call", program=self.main.program)
        self.assertTrue(self.x.wait_for_focus(question), "the question never took the keyboard")
        found = poll(lambda: words(self.x.snapshot(question)), lambda w: "Withdraw" in [v.text for v in w])
        box = next((w.box for w in found if w.text == "Withdraw"), None)
        self.assertIsNotNone(box, f"no question read: {[w.text for w in found]}")
        line = Rect(box.x - 4, box.y - 4, self.x.geometry(question).width - box.x, box.height + 8)
        # Its text is small: read enlarged.
        return question, read_text(self.x.snapshot(question, line), enlarge=2)

    def test_a_withdrawn_call_is_missing_again(self):
        # The top row, N-32 last: tesseract cannot tell the letter O from the digit 0 in the question's font.
        for n in (2, 24, 48, 68, 32):
            self.main.call_by_hand(n)
        question, text = self.question()
        self.assertEqual(text, "Withdraw N-32?")
        # No leaves the call.
        self.x.key("n")
        self.assertTrue(self.x.wait_until_unmapped(question), "No left the question open")
        self.assertEqual(self.main.called(), set(TOP_ROW))
        # Yes takes it back.
        question, _ = self.question()
        self.x.key("y")
        self.assertEqual(self.main.wait_for_change(set(TOP_ROW)), set(TOP_ROW) - {32})

        dialog = self.open_dialog()
        snapshot, text, verdict = self.check(dialog, CODE, NOT_BINGO_INK)
        keep_grab(snapshot, "check-a-card-withdrawn.png")
        self.assertEqual(verdict, "Not a bingo")
        self.assertEqual(self.summary(dialog, snapshot),
                         "Card 4821-0179, no FREE centre. Pattern: Any Line. Calls so far: 4.")
        self.assertIn("still missing: N-32", text)
        self.close_dialog(dialog)
        self.assertEqual(self.main.close(), 0, self.main.program.output())


if __name__ == "__main__":
    [PROGRAM] = xharness.command_line_paths(__doc__, 1)
    xharness.run_tests()
