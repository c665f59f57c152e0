#!/usr/bin/python3
"""The room display of the real bingo-caller, opened by Debian's Chromium and Firefox ESR (headless) on
loopback: after calls in the window, a phone-sized and a TV-sized page show the last call, the count and the
lit cells; the streaming view leaves its ground unpainted (see-through in Chromium; Firefox paints its own
canvas colour there); after the server is switched off and on, the page recovers by itself.

Usage: test_room_display.py PATH-TO-bingo-caller [unittest options]
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bingo_window import BingoWindow, grabs_folder  # noqa: E402
from browser import Chromium, Firefox, Png, listening_ports  # noqa: E402
import xharness  # noqa: E402
from xharness import XServer, poll  # noqa: E402

PROGRAM = None
CALLED = (255, 217, 46)
GROUND = (11, 16, 32)
# The figures a call's letter can be read as.
LOOK_ALIKE_LETTERS = str.maketrans("8160", "BIGO")


def tesseract(png, line_of=None):
    """The text tesseract reads on the page; or one line of only the characters `line_of`."""
    with tempfile.NamedTemporaryFile(suffix=".png") as picture:
        picture.write(png)
        picture.flush()
        how = ["--psm", "7", "-c", f"tessedit_char_whitelist={line_of}"] if line_of else ["--psm", "11"]
        done = subprocess.run(["tesseract", picture.name, "-", *how], capture_output=True, text=True, timeout=60)
        if done.returncode != 0:
            raise AssertionError(f"tesseract failed: {done.stderr}")
        return " ".join(done.stdout.split())


class RoomDisplayTest(unittest.TestCase):
    BROWSER = Chromium

    @classmethod
    def setUpClass(cls):
        cls.x = cls.enterClassContext(XServer())

    def setUp(self):
        program = self.x.start_program([PROGRAM])
        self.addCleanup(program.stop)
        self.main = BingoWindow(self.x, program)
        self.main.wait_for_fresh_board()
        self.browser = self.BROWSER()
        self.addCleanup(self.browser.close)

    def switch_room_display(self, on):
        self.main.activate()
        menu = self.main.open_game_menu()
        self.main.choose(menu, "Room Display on the Network")
        if on:
            # The dialog with the address comes up; the caller reads it and closes it, which leaves the
            # server running.
            dialog = self.x.wait_for_window("Room Display on the Network", exclude=[self.main.window, menu],
                                            program=self.main.program)
            self.x.close_window(dialog)
            self.x.wait_until_unmapped(dialog)

    def keep(self, png, name):
        folder = grabs_folder()
        if folder:
            with open(os.path.join(folder, name), "wb") as f:
                f.write(png)

    def page_cell(self, n):
        element = self.browser.run(
            f"const c = [...document.querySelectorAll('#board .cell')][{n - 1}]; c.scrollIntoView(); "
            "const r = c.getBoundingClientRect(); return [r.x, r.y, r.width, r.height, window.scrollY];")
        return element

    def check_page(self, width, height, calls, name):
        self.browser.viewport(width, height, mobile=width < height)
        self.browser.open(f"http://127.0.0.1:{self.port}/")
        count = f"Ball {len(calls)} of 75"
        shown = self.browser.wait_for(f"return document.getElementById('count').textContent == '{count}'")
        self.assertTrue(shown, f"the page at {width}x{height} never showed {count!r}")
        last = calls[-1]
        letter = "BINGO"[(last - 1) // 15]
        self.assertEqual(self.browser.run("return document.getElementById('last').textContent"), f"{letter}{last}")
        self.assertEqual(self.browser.run("return document.getElementById('last').getAttribute('aria-live')"),
                         "assertive")
        png = self.browser.screenshot()
        self.keep(png, f"room-{self.browser.name}-{name}.png")
        text = tesseract(png)
        self.assertIn(count, text, f"tesseract read at {width}x{height}: {text}")
        # On the phone the last call is read off its own part of the screen as one line of the call's
        # characters; at TV size its 300 px glyphs are beyond tesseract (it reads "N3/"), and the page's text
        # and lit cells stand for it. Its first glyph is a letter, so a figure read there is the letter it looks
        # like (0 for O, 1 for a capital I's single stroke, ...). Tesseract misreads about one call in fifty at
        # either size of the glyphs, seldom the same one: it is read at half size, and at full size if need be.
        if width < height:
            box = self.browser.run("const r = document.getElementById('last').getBoundingClientRect(); "
                                   "return [r.x, r.y, r.width, r.height];")
            reads = []
            for shrink in (2, 1):
                read = tesseract(Png(png).crop(*box, shrink=shrink), "BINGO0123456789").replace(" ", "")
                reads.append(read[:1].translate(LOOK_ALIKE_LETTERS) + read[1:])
                if reads[-1] == f"{letter}{last}":
                    break
            self.assertEqual(reads[-1], f"{letter}{last}",
                             f"tesseract read the last call at {width}x{height} as {reads}")
        # Lit cells are lit on screen, and an uncalled one is not: a pixel just inside each cell.
        image, scrolled = Png(png), 0
        for n in (*calls, next(k for k in range(1, 76) if k not in calls)):
            x, y, w, h, scroll = self.page_cell(n)
            if scroll != scrolled:  # scrolled to bring it into view: take the screenshot again
                image, scrolled = Png(self.browser.screenshot()), scroll
            colour = image.pixel(int(x + 7), int(y + h / 2))[:3]  # inside border and ring, before the figures
            expected = CALLED if n in calls else GROUND
            self.assertEqual(colour, expected, f"cell {n} at {width}x{height} is {colour}")
        self.browser.run("window.scrollTo(0, 0); return 0")

    def test_phone_tv_stream_and_recovery(self):
        self.switch_room_display(True)
        self.port = poll(lambda: listening_ports(self.main.program.process.pid), bool, timeout=10)
        self.assertEqual(len(self.port), 1, f"listening on {self.port}")
        self.port = self.port[0]
        for _ in range(3):
            before = self.main.called()
            self.main.press_get_number()
            self.main.wait_for_change(before)
        calls = self.browser_calls_from_window()

        self.check_page(390, 844, calls, "phone")
        self.check_page(1920, 1080, calls, "tv")

        # The streaming view: nothing painted on the ground around the board.
        self.browser.viewport(1280, 720, transparent=True)
        self.browser.open(f"http://127.0.0.1:{self.port}/?view=stream")
        self.assertTrue(self.browser.wait_for("return document.getElementById('count').textContent != ''"))
        png = self.browser.screenshot()
        self.keep(png, f"room-{self.browser.name}-stream.png")
        corner = Png(png).pixel(2, 2)
        self.assertTrue(self.browser.unpainted(corner), f"the streaming view's corner is painted: {corner}")

        # Off: the page says so; a call made meanwhile shows once the display is on again.
        self.browser.viewport(390, 844, mobile=True)
        self.browser.open(f"http://127.0.0.1:{self.port}/")
        self.assertTrue(self.browser.wait_for("return document.getElementById('count').textContent != ''"))
        self.switch_room_display(False)
        self.assertEqual(poll(lambda: listening_ports(self.main.program.process.pid), lambda p: not p), [])
        lost = self.browser.wait_for("return !document.getElementById('link').hidden", timeout=10)
        self.assertTrue(lost, "the page never said the connection was lost")
        self.keep(self.browser.screenshot(), f"room-{self.browser.name}-lost.png")
        before = self.main.called()
        self.main.press_get_number()
        self.main.wait_for_change(before)
        self.switch_room_display(True)
        back = self.browser.wait_for("return document.getElementById('link').hidden && "
                                     "document.getElementById('count').textContent == 'Ball 4 of 75'", timeout=20)
        self.assertTrue(back, "the page did not come back by itself with the fourth call")

    def browser_calls_from_window(self):
        """The calls in order, as the state the program serves them (the board alone gives no order)."""
        self.browser.open(f"http://127.0.0.1:{self.port}/state.json")
        text = self.browser.run("return document.body.innerText")
        calls = json.loads(text)["calls"]
        self.assertEqual(set(calls), self.main.called())
        return calls


class RoomDisplayFirefoxTest(RoomDisplayTest):
    BROWSER = Firefox


if __name__ == "__main__":
    [PROGRAM] = xharness.command_line_paths(__doc__, 1)
    xharness.run_tests()
