#!/usr/bin/python3
"""Numbered cards through the real bingo-caller's menu: "Print Bingo Cards", "Numbered Cards…", 2 pages, to a
private CUPS scheduler; the eight codes read from the spooled PDF's text, and a printed code known again by
Check a Card.

Usage: test_numbered_cards.py PATH-TO-bingo-caller PATH-TO-private_cups_server [unittest options]

With BINGO_E2E_GRABS naming a folder, the first spooled page is kept there as PNG.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bingo_window import BingoWindow, grabs_folder  # noqa: E402
from cups_server import PrivateCupsServer  # noqa: E402
from screen_text import read_text  # noqa: E402
import xharness  # noqa: E402
from xharness import XServer, poll  # noqa: E402

PROGRAM = None
CUPS_SERVER = None
CODE = re.compile(r"\b(\d{4})-(\d{4})\b")


def one_line(text):
    return " ".join(text.split())


class NumberedCardsTest(unittest.TestCase):
    def test_two_pages_printed_and_a_code_checked(self):
        cups = PrivateCupsServer(CUPS_SERVER)
        self.addCleanup(cups.stop)
        folder = self.enterContext(tempfile.TemporaryDirectory(prefix="bingo-numbered-"))
        x = self.enterContext(XServer())
        env = x.environment()
        for name in ("PRINTER", "LPDEST"):
            env.pop(name, None)
        env.update(cups.environment, HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   XDG_CACHE_HOME=os.path.join(folder, "cache"))
        program = x.start_program([PROGRAM], env=env)
        self.addCleanup(program.stop)
        main = BingoWindow(x, program)
        main.wait_for_fresh_board()

        codes = self.print_pages(main, cups, folder)
        self.assertEqual(len(codes), 8, codes)
        self.assertEqual(len(set(codes)), 8, f"a code printed twice: {codes}")
        sets = {code[:4] for code in codes}
        self.assertEqual(len(sets), 1, f"one job, one set: {codes}")
        self.assertEqual(int(sets.pop()) % 2, 0, "FREE centre cards come from an even set")

        # The program knows a printed code again, as the caller will when a player claims.
        for code in (codes[0], codes[-1]):
            self.assertIn(f"Card {code}, FREE centre.", self.checked(main, code))
        self.assertEqual(main.close(), 0, program.output())

    def print_pages(self, main, cups, folder):
        """Prints 2 pages of numbered cards through the menu; the codes in the spooled job's text, in order."""
        x = main.x
        main.activate()
        main.choose(None, "Print Bingo Cards")
        menu = x.wait_for_window(None, exclude=[main.window], program=main.program)
        main.choose(menu, "Numbered Cards")
        dialog = x.wait_for_window("Numbered Cards", program=main.program)
        self.assertTrue(x.wait_for_focus(dialog), "the dialog never took the keyboard")
        # The page count has the keyboard, its number selected.
        x.type_text("2")
        x.key("Return")
        popup = x.wait_for_window(None, exclude=[main.window, menu, dialog], program=main.program)
        message = poll(lambda: one_line(read_text(x.snapshot(popup), lines=0)), lambda t: "Printer" in t)
        self.assertEqual(message, "Bingo Cards Sent to Printer")
        x.click(popup, 5, 5)
        self.assertTrue(x.wait_until_unmapped(popup), "the popup stayed")

        (document,) = cups.document_paths()
        info = subprocess.run(["pdfinfo", document], capture_output=True, text=True, check=True).stdout
        self.assertRegex(info, r"(?m)^Pages:\s+2$")
        pages = grabs_folder()
        if pages:
            subprocess.run(["pdftoppm", "-png", "-r", "50", "-f", "1", "-l", "1", document,
                            os.path.join(folder, "page")], check=True)
            shutil.copy(os.path.join(folder, "page-1.png"), os.path.join(pages, "numbered-cards-page-1.png"))
        text = subprocess.run(["pdftotext", "-layout", document, "-"], capture_output=True, text=True,
                              check=True).stdout
        return ["-".join(m) for m in CODE.findall(text)]

    def checked(self, main, code):
        """Check a Card with the code typed; the dialog's text once it names the card."""
        x = main.x
        main.activate()
        x.key("Control_L", "k")
        dialog = x.wait_for_window("Check a Card", program=main.program)
        self.assertTrue(x.wait_for_focus(dialog), "the check dialog never took the keyboard")
        x.type_text(code)
        x.key("Return")
        text = poll(lambda: one_line(read_text(x.snapshot(dialog), lines=0)), lambda t: f"Card {code}" in t,
                    timeout=10)
        x.key("Escape")
        self.assertTrue(x.wait_until_unmapped(dialog), "Esc left the check dialog open")
        return text


if __name__ == "__main__":
    PROGRAM, CUPS_SERVER = xharness.command_line_paths(__doc__, 2)
    xharness.run_tests()
