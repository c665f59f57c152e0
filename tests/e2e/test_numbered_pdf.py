#!/usr/bin/python3
"""Numbered cards saved as PDF through the real bingo-caller: "Numbered Cards…", 3 pages in large print,
Where "Save as PDF…", the file named in the program's own save dialog; the file's pages and codes read back,
and a saved code known again by Check a Card.

Usage: test_numbered_pdf.py PATH-TO-bingo-caller [unittest options]

With BINGO_E2E_GRABS naming a folder, the file's first page is kept there as PNG.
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
from screen_text import read_text  # noqa: E402
import xharness  # noqa: E402
from xharness import XServer, poll  # noqa: E402

PROGRAM = None
CODE = re.compile(r"\b(\d{4})-(\d{4})\b")


def one_line(text):
    return " ".join(text.split())


class NumberedPdfTest(unittest.TestCase):
    def test_large_print_saved_as_pdf(self):
        folder = self.enterContext(tempfile.TemporaryDirectory(prefix="bingo-pdf-"))
        x = self.enterContext(XServer())
        env = x.environment()
        env.update(HOME=folder, XDG_CONFIG_HOME=os.path.join(folder, "config"),
                   XDG_CACHE_HOME=os.path.join(folder, "cache"))
        program = x.start_program([PROGRAM], env=env)
        self.addCleanup(program.stop)
        main = BingoWindow(x, program)
        main.wait_for_fresh_board()
        target = os.path.join(folder, "night.pdf")

        main.activate()
        main.choose(None, "Print Bingo Cards")
        menu = x.wait_for_window(None, exclude=[main.window], program=main.program)
        main.choose(menu, "Numbered Cards")
        dialog = x.wait_for_window("Numbered Cards", program=main.program)
        self.assertTrue(x.wait_for_focus(dialog), "the dialog never took the keyboard")
        x.type_text("3")
        # Layout: the next item, "1 a page, large print"; Where: "Save as PDF…".
        x.key("Alt_L", "l")
        x.key("Down")
        x.key("Alt_L", "w")
        x.key("Down")
        x.key("Return")
        chooser = x.wait_for_window("Save as PDF", program=main.program)
        self.assertTrue(x.wait_for_focus(chooser), "the save dialog never took the keyboard")
        # The dialog opens in the home folder, a name suggested and selected: typing replaces it.
        x.key("Control_L", "a")
        x.type_text(os.path.basename(target))
        x.key("Return")
        self.assertTrue(x.wait_until_unmapped(chooser), "the save dialog stayed")
        popup = x.wait_for_window(None, exclude=[main.window, menu, dialog, chooser], program=main.program)
        message = poll(lambda: one_line(read_text(x.snapshot(popup), lines=0)), lambda t: "PDF" in t)
        self.assertEqual(message, "Bingo Cards Saved as PDF")
        x.click(popup, 5, 5)
        self.assertTrue(x.wait_until_unmapped(popup), "the popup stayed")

        # The file under its name, and no temporary file beside it.
        self.assertEqual([n for n in os.listdir(folder) if n.startswith("night")], ["night.pdf"])
        info = subprocess.run(["pdfinfo", target], capture_output=True, text=True, check=True).stdout
        self.assertRegex(info, r"(?m)^Pages:\s+3$")
        grabs = grabs_folder()
        if grabs:
            subprocess.run(["pdftoppm", "-png", "-r", "50", "-f", "1", "-l", "1", target,
                            os.path.join(folder, "page")], check=True)
            shutil.copy(os.path.join(folder, "page-1.png"), os.path.join(grabs, "numbered-pdf-page-1.png"))
        text = subprocess.run(["pdftotext", target, "-"], capture_output=True, text=True, check=True).stdout
        codes = ["-".join(m) for m in CODE.findall(text)]
        self.assertEqual(len(codes), 3, codes)
        self.assertEqual(len(set(codes)), 3, codes)

        # A card saved as PDF checks as a printed one does.
        main.activate()
        x.key("Control_L", "k")
        check = x.wait_for_window("Check a Card", program=main.program)
        self.assertTrue(x.wait_for_focus(check), "the check dialog never took the keyboard")
        x.type_text(codes[1])
        x.key("Return")
        seen = poll(lambda: one_line(read_text(x.snapshot(check), lines=0)), lambda t: f"Card {codes[1]}" in t,
                    timeout=10)
        self.assertIn(f"Card {codes[1]}, FREE centre.", seen)
        x.key("Escape")
        self.assertTrue(x.wait_until_unmapped(check), "Esc left the check dialog open")
        self.assertEqual(main.close(), 0, program.output())


if __name__ == "__main__":
    (PROGRAM,) = xharness.command_line_paths(__doc__, 1)
    xharness.run_tests()
