#!/usr/bin/python3
"""The audience display in real X servers: full screen on the second of two monitors, its last call read
back by OCR, a whole game shown, the keyboard left with the main window, closing; a window on one screen.

Usage: test_two_screens.py PATH-TO-audience_probe [unittest options]

audience_probe stands in for the main window (tests/e2e/audience_probe.cpp): it prints the screens Qt
sees and where the display went, and takes "calls 12,75" lines on standard input.
"""

import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import TWO_MONITORS, Rect, TwoScreenXServer, XServer, poll  # noqa: E402

from Xlib import X  # noqa: E402

PROBE = None
TITLE = "Bingo Game - Audience Display"
WHITE = (255, 255, 255)
LETTERS = "BINGO"


def call_text(n):
    return f"{LETTERS[(n - 1) // 15]} {n}"


class ProbeSession:
    """The probe on a display, with its report lines parsed."""

    def __init__(self, x, test):
        self.x = x
        self.program = x.start_program([PROBE], stdin=subprocess.PIPE)
        test.addCleanup(self.program.stop)

    def lines(self, prefix):
        return [line for line in self.program.output().splitlines() if line.startswith(prefix)]

    def wait_for(self, prefix, count=1, timeout=20.0):
        found = poll(lambda: self.lines(prefix), lambda got: len(got) >= count, timeout)
        if len(found) < count:
            raise AssertionError(f"no line {count} starting {prefix!r}:\n{self.program.output()}")
        return found[count - 1]

    def placed(self, count=1):
        line = self.wait_for("placed", count)
        fields = dict(re.findall(r"(\w+)=(\S+(?: -?[\d.]+){0,3})", line))
        rect = lambda key: Rect(*(int(float(v)) for v in fields[key].split()))  # noqa: E731
        return int(fields["screen"]), fields["fullscreen"] == "1", rect("geometry"), rect("lastcall"), rect("count")


def unspaced(text):
    return text.replace(" ", "")


def read_text(x, window, area):
    """OCR of an area of a window, by tesseract, as one line of text.

    Tesseract reads dark text of a few dozen pixels best: the area goes to it in grey, inverted, and
    shrunk to about 100 pixels high.
    """
    snapshot = x.snapshot(window, area)
    step = max(1, area.height // 100)
    width, height = area.width // step, area.height // step
    grey = bytearray()
    for j in range(height):
        for i in range(width):
            total = 0
            for y in range(area.y + j * step, area.y + (j + 1) * step):
                for x_ in range(area.x + i * step, area.x + (i + 1) * step):
                    r, g, b = snapshot.rgb(x_, y)
                    total += (r * 299 + g * 587 + b * 114) // 1000
            grey.append(255 - total // (step * step))
    with tempfile.TemporaryDirectory(prefix="ocr-") as folder:
        image = os.path.join(folder, "area.pgm")
        with open(image, "wb") as f:
            f.write(f"P5 {width} {height} 255\n".encode() + bytes(grey))
        result = subprocess.run(["tesseract", image, "-", "--psm", "7"], capture_output=True, text=True,
                                timeout=60, env={**os.environ, "OMP_THREAD_LIMIT": "1"})
    if result.returncode != 0:
        raise AssertionError(f"tesseract failed: {result.stderr}")
    return " ".join(result.stdout.split())


def glyph_rows(x, window, area):
    """How many rows of the area hold text-coloured pixels, from the first to the last."""
    snapshot = x.snapshot(window, area)
    rows = [y for y in range(area.y, area.y + area.height)
            if any(snapshot.rgb(x_, y) == WHITE for x_ in range(area.x, area.x + area.width, 2))]
    return rows[-1] - rows[0] + 1 if rows else 0


class TwoScreensTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = cls.enterClassContext(TwoScreenXServer())

    def setUp(self):
        self.probe = ProbeSession(self.x, self)
        self.main = self.x.wait_for_window("Probe Main", program=self.probe.program)
        self.display = self.x.wait_for_window(TITLE, program=self.probe.program)
        self.screen, self.full, self.geometry, self.last_call, self.count = self.probe.placed()

    def test_qt_sees_two_screens_and_the_display_fills_the_second(self):
        screens = [tuple(int(v) for v in line.split()[2:]) for line in self.probe.lines("screen ")]
        self.assertEqual(screens, [tuple(m) for m in TWO_MONITORS])
        self.assertEqual((self.screen, self.full, self.geometry), (1, True, TWO_MONITORS[1]))
        # Read back from the server: the window covers the second monitor exactly, frameless and full screen.
        self.assertEqual(poll(lambda: self.x.geometry(self.display), lambda g: g == TWO_MONITORS[1]),
                         TWO_MONITORS[1])
        states = self.display.get_full_property(self.x.atom("_NET_WM_STATE"), X.AnyPropertyType)
        self.assertIn(self.x.atom("_NET_WM_STATE_FULLSCREEN"), list(states.value))
        motif = self.display.get_full_property(self.x.atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
        self.assertTrue(motif.value[0] & 2, "decorations hint set")
        self.assertEqual(motif.value[2], 0, "no decorations")

    def test_it_never_takes_the_keyboard(self):
        hints = self.display.get_wm_hints()
        self.assertTrue(hints.flags & 1, "WM_HINTS carries the input hint")
        self.assertEqual(hints.input, 0, "the window asks never to be given the keyboard")
        self.assertEqual(self.focused(), self.main.id)
        # A click on it leaves the keyboard where it was: Esc then reaches the main window, whose
        # shortcut closes the display, as the Game menu's does.
        self.x.click(self.display, 800, 500)
        self.assertEqual(self.focused(), self.main.id)
        self.x.key("Escape")
        self.probe.wait_for("closed")
        poll(lambda: self.x.mapped_toplevels(), lambda w: self.display.id not in [v.id for v in w])
        self.assertNotIn(self.display.id, [w.id for w in self.x.mapped_toplevels()])
        self.assertIn(self.main.id, [w.id for w in self.x.mapped_toplevels()])
        self.probe.program.send("open\n")
        self.assertEqual(self.probe.placed(2)[:3], (1, True, TWO_MONITORS[1]))
        self.x.wait_for_window(TITLE, program=self.probe.program)

    def focused(self):
        """The top-level window that has the keyboard focus."""
        window = self.x.display.get_input_focus().focus
        while True:
            tree = window.query_tree()
            if tree.parent.id == self.x.root.id:
                return window.id
            window = tree.parent

    def test_last_call_is_large_and_readable(self):
        self.probe.program.send("calls 5,12\n")
        self.probe.wait_for("shown 2")
        # Tesseract may or may not read the space between the letter and the number.
        text = poll(lambda: read_text(self.x, self.display, self.last_call), lambda t: unspaced(t) == "B12",
                    timeout=10)
        self.assertEqual(unspaced(text), "B12")
        # A monitor of 1600x1080 is narrower than 16:9, where the width limits the call to over a fifth of
        # the height (tst_audience: over 0.28 at 16:9).
        height = glyph_rows(self.x, self.display, self.last_call)
        self.assertGreaterEqual(height / self.geometry.height, 0.2, f"{height} px of {self.geometry.height}")

    def test_keeps_up_with_a_whole_game(self):
        order = [(i * 47 + 5) % 75 + 1 for i in range(75)]
        self.probe.program.send("".join(f"calls {','.join(map(str, order[:k]))}\n" for k in range(1, 76)))
        self.probe.wait_for("shown 75")
        self.assertEqual(unspaced(read_text(self.x, self.display, self.last_call)), unspaced(call_text(order[-1])))
        self.assertEqual(unspaced(read_text(self.x, self.display, self.count)), "Ball75of75")

    def test_closes_with_the_program(self):
        self.x.close_window(self.main)
        self.assertEqual(self.probe.program.wait(), 0)
        self.assertEqual([self.x.title(w) for w in self.x.mapped_toplevels()], [])


class OneScreenTest(unittest.TestCase):
    def test_a_window_on_one_screen(self):
        with XServer("1280x1024x24") as x:
            probe = ProbeSession(x, self)
            window = x.wait_for_window(TITLE, program=probe.program)
            screen, full, geometry, _, _ = probe.placed()
            # 1280x720 does not fit in nine tenths of 1280x1024: 1152x648, centred.
            expected = Rect(64, 188, 1152, 648)
            self.assertEqual((screen, full, geometry), (0, False, expected))
            self.assertEqual(poll(lambda: x.geometry(window), lambda g: g == expected), expected)
            states = window.get_full_property(x.atom("_NET_WM_STATE"), X.AnyPropertyType)
            self.assertNotIn(x.atom("_NET_WM_STATE_FULLSCREEN"), list(states.value) if states else [])
            motif = window.get_full_property(x.atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
            self.assertFalse(motif and motif.value[0] & 2 and motif.value[2] == 0, "a framed window")


def main():
    global PROBE
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    PROBE = os.path.abspath(sys.argv.pop(1))
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    started = time.monotonic()
    result = unittest.main(verbosity=2, exit=False).result
    print(f"{time.monotonic() - started:.1f} s")
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
