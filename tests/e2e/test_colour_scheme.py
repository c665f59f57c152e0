#!/usr/bin/python3
"""The real bingo-caller under the desktop's colour scheme: Debian's qt6ct with its "darker" scheme, chosen
before the program starts or while it runs, and no theme at all (light). Text on every control is readable
in a real X grab, and the two buttons' faces are exactly their colours, at rest, focused and held down.

Usage: test_colour_scheme.py PATH-TO-bingo-caller [unittest options]
"""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_design import (BEEN_PLAYED, CELL, CLEAR_BOARD, CLIENT_HEIGHT, GET_NUMBER,  # noqa: E402
                           HEADING_B, ORDER_NUMBER, ORDER_OF_PICKED, PLAYED_SAMPLE, UN_PLAYED, UNPLAYED_SAMPLE,
                           cell_twips, centre, px)
import xharness  # noqa: E402
from xharness import Rect, XServer, poll  # noqa: E402

PROGRAM = None

# qt6ct's own schemes, as Debian installs them, and their window faces; the test's configuration points at them.
DARKER_SCHEME = "/usr/share/qt6ct/colors/darker.conf"
DARKER_WINDOW = (0x22, 0x20, 0x20)
SIMPLE_SCHEME = "/usr/share/qt6ct/colors/simple.conf"
SIMPLE_WINDOW = (0xef, 0xeb, 0xe7)
SCHEME_CHANGE_TIMEOUT = 10.0

WHITE = (255, 255, 255)
YELLOW = (255, 255, 0)
CALL_LOG = (255, 255, 128)
SELECTION = (0, 0, 128)
FACES = {"Clear Board": (CLEAR_BOARD, (255, 255, 192)), "Get Number": (GET_NUMBER, (128, 255, 128))}
# Text must stand out from its background at 7:1 or better (WCAG 2, level AAA).
READABLE = 7.0
# A button's edge, in pixels: outline, raised or sunken line and focus line.
BUTTON_EDGE = 4
# A point of the bare window face, in twips: between the call pictures and the legend.
BARE_FACE = (7500, 600)


def luminance(rgb):
    """WCAG 2 relative luminance of an sRGB colour, 0 to 1."""
    def linear(c):
        c /= 255
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (linear(c) for c in rgb)
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def contrast(a, b):
    la, lb = sorted((luminance(a), luminance(b)))
    return (lb + 0.05) / (la + 0.05)


def strongest(snapshot, area, background, beside=None):
    """The pixel of area standing out most from background, and its contrast; pixels of beside, a colour
    around the background rather than on it, left out."""
    x0, y0, width, height = area
    pixels = (snapshot.rgb(x, y) for y in range(y0, y0 + height) for x in range(x0, x0 + width))
    best = max((rgb for rgb in pixels if rgb != beside), key=lambda rgb: contrast(rgb, background))
    return best, contrast(best, background)


def report(scheme, what, background, text, ratio):
    print(f"  {scheme}: {what} on {background}: text {text}, contrast {ratio:.1f}:1", file=sys.stderr)


class ColourSchemeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = cls.enterClassContext(XServer())

    def start(self, scheme=None):
        """Starts the program under qt6ct with scheme (a colour scheme file), or under no theme at all."""
        self.assertTrue(os.path.isfile(DARKER_SCHEME), f"no {DARKER_SCHEME}: qt6ct is not installed")
        self.config = self.enterContext(tempfile.TemporaryDirectory(prefix="colour-scheme-"))
        env = self.x.environment()
        env["XDG_CONFIG_HOME"] = self.config
        if scheme:
            os.makedirs(os.path.join(self.config, "qt6ct"))
            self.choose_scheme(scheme)
            env["QT_QPA_PLATFORMTHEME"] = "qt6ct"
        self.program = self.x.start_program([PROGRAM], env)
        self.addCleanup(self.program.stop)
        self.window = self.x.wait_for_window("Bingo Game", program=self.program)
        self.menu_bar = self.x.geometry(self.window).height - CLIENT_HEIGHT
        # Mapped is not yet painted: wait for the first cell to be.
        x, y = self.at(*cell_twips(0))
        poll(lambda: self.grab().rgb(x + 4, y + 4), lambda c: c == WHITE)

    def choose_scheme(self, scheme):
        """Writes qt6ct's configuration as its settings tool does: a new file put in place of the old."""
        path = os.path.join(self.config, "qt6ct", "qt6ct.conf")
        with open(path + ".new", "w") as f:
            f.write(f"[Appearance]\ncolor_scheme_path={scheme}\ncustom_palette=true\nstyle=Fusion\n")
        os.replace(path + ".new", path)

    def at(self, left, top):
        return px(left), self.menu_bar + px(top)

    def area(self, left, top, width, height, inset=0):
        x, y = self.at(left, top)
        return x + inset, y + inset, px(width) - 2 * inset, px(height) - 2 * inset

    def grab(self):
        return self.x.snapshot(self.window)

    def check(self, scheme, what, snapshot, area, background, plain, beside=None):
        """The background shows at plain, and the text (or line) in area stands out from it at 7:1."""
        self.assertEqual(snapshot.rgb(*plain), background, f"{what}: background")
        text, ratio = strongest(snapshot, area, background, beside)
        report(scheme, what, background, text, ratio)
        self.assertGreaterEqual(ratio, READABLE, f"{what}: text {text} on {background}")
        return text

    def check_window(self, scheme):
        snapshot = self.grab()
        face = snapshot.rgb(*self.at(*BARE_FACE))
        cell = self.area(*cell_twips(0), *CELL, inset=2)
        self.check(scheme, "board cell 1", snapshot, cell, WHITE, cell[:2])
        for name, (left, top), colour in (("yellow sample", PLAYED_SAMPLE, YELLOW),
                                          ("white sample", UNPLAYED_SAMPLE, WHITE)):
            sample = self.area(left, top, *CELL)
            self.check(scheme, name, snapshot, sample, colour, (sample[0] + 4, sample[1] + 4))
        for name, (place, colour) in FACES.items():
            button = self.area(*place, inset=BUTTON_EDGE)
            self.check(scheme, name, snapshot, button, colour, button[:2])
        # Texts on the desktop's face keep the desktop's text colour: dark on light, light on dark.
        heading = HEADING_B[:3] + (HEADING_B[3] - 135,)
        menu = (0, 0, 40, self.menu_bar)
        for name, area in (("heading B", self.area(*heading)), ("Been Played", self.area(*BEEN_PLAYED)),
                           ("Un-Played", self.area(*UN_PLAYED)), ("Order Of Picked", self.area(*ORDER_OF_PICKED)),
                           ("menu bar", menu)):
            text = self.check(scheme, name, snapshot, area, face, self.at(*BARE_FACE))
            self.assertEqual(luminance(text) > luminance(face), scheme == "dark", f"{name}: text {text} on {face}")
        return face

    def check_call_log_and_popup(self, scheme, called=0):
        # The game played out by Get Number, so the log has entries and the next press brings up the popup.
        x, y = self.at(*centre(GET_NUMBER))
        for _ in range(75 - called):
            self.x.click(self.window, x, y)
        corners = [self.at(*cell_twips(i)) for i in range(75)]
        snapshot = poll(self.grab, lambda s: all(s.rgb(x + 4, y + 4) == YELLOW for x, y in corners))
        cell = self.area(*cell_twips(0), *CELL, inset=2)
        self.check(scheme, "called cell 1", snapshot, cell, YELLOW, cell[:2])
        log_x, log_y, log_width, _ = self.area(*ORDER_NUMBER, inset=2)
        entry = (log_x, log_y, log_width // 3, 14)
        # Entries are right-justified in seven characters: blanks lead.
        self.check(scheme, "call log entry", snapshot, entry, CALL_LOG, (log_x + 2, log_y + 2))

        # The selected entry: the list's own white on navy, which the focused list tints with its focus frame.
        self.x.click(self.window, log_x + 4, log_y + 4)
        navy = poll(lambda: self.grab().rgb(log_x + 2, log_y + 2), lambda c: contrast(c, SELECTION) < 1.2)
        self.assertLess(contrast(navy, SELECTION), 1.2, f"selected entry on {navy}")
        self.check(scheme, "selected entry", self.grab(), entry, navy, (log_x + 2, log_y + 2), beside=CALL_LOG)

        self.x.click(self.window, x, y)
        popup = self.x.wait_for_window(exclude=[self.window], program=self.program, timeout=5)
        shot = poll(lambda: self.x.snapshot(popup), lambda s: s.rgb(2, 2) == YELLOW)
        area = Rect(8, 8, shot.area.width - 16, shot.area.height - 16)
        self.check(scheme, "popup", shot, area, YELLOW, (2, 2))

    def test_dark_scheme(self):
        self.start(DARKER_SCHEME)
        face = self.check_window("dark")
        self.assertEqual(face, DARKER_WINDOW, "the window's face shows qt6ct's darker scheme")
        self.check_call_log_and_popup("dark")

    def test_dark_scheme_chosen_while_running(self):
        # qt6ct applies a new scheme to running programs a few seconds after its configuration changes.
        self.start(SIMPLE_SCHEME)
        bare = self.at(*BARE_FACE)
        self.assertEqual(self.grab().rgb(*bare), SIMPLE_WINDOW, "the window's face shows qt6ct's simple scheme")
        # A call by hand on 12 first: the cells' colours are the game's record and must come through.
        x, y = self.at(*cell_twips(11))
        self.x.click(self.window, x + px(CELL[0]) // 2, y + px(CELL[1]) // 2)
        corner = (x + 4, y + 4)
        self.assertEqual(poll(lambda: self.grab().rgb(*corner), lambda c: c == YELLOW), YELLOW, "12 called")

        self.choose_scheme(DARKER_SCHEME)
        face = poll(lambda: self.grab().rgb(*bare), lambda c: c == DARKER_WINDOW, timeout=SCHEME_CHANGE_TIMEOUT)
        self.assertEqual(face, DARKER_WINDOW, "the window's face did not change to qt6ct's darker scheme")
        self.assertEqual(self.grab().rgb(*corner), YELLOW, "12 is still called")
        self.check_window("dark")
        self.check_call_log_and_popup("dark", called=1)

    def test_light_scheme(self):
        self.start()
        face = self.check_window("light")
        self.assertGreater(luminance(face), 0.5, "the window's face is light without a theme")
        self.check_call_log_and_popup("light")

    def face_off(self, snapshot, name, shift):
        """Pixels of the button's face, away from its edge and caption, that are not exactly its colour."""
        place, colour = FACES[name]
        x0, y0, width, height = self.area(*place, inset=BUTTON_EDGE)
        others = [(x, y) for y in range(y0, y0 + height) for x in range(x0, x0 + width)
                  if snapshot.rgb(x, y) != colour]
        self.assertTrue(others, f"{name}: no caption")
        xs, ys = [p[0] for p in others], [p[1] for p in others]
        # The caption: one block in the middle, a pixel down and right when pressed, well inside the edge.
        middle_x, middle_y = x0 + width / 2 + shift, y0 + height / 2 + shift
        self.assertLessEqual(abs((min(xs) + max(xs)) / 2 - middle_x), 2, f"{name}: caption off centre")
        self.assertLessEqual(abs((min(ys) + max(ys)) / 2 - middle_y), 2, f"{name}: caption off centre")
        self.assertLess(max(xs) - min(xs), width * 0.9, f"{name}: more than the caption differs from the face")
        self.assertLess(max(ys) - min(ys), height * 0.6, f"{name}: more than the caption differs from the face")
        _, ratio = strongest(snapshot, (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1), colour)
        self.assertGreaterEqual(ratio, READABLE, f"{name}: caption contrast")
        return others

    def focus_line(self, snapshot, name):
        place, colour = FACES[name]
        x, y, width, _ = self.area(*place, inset=BUTTON_EDGE - 1)
        return strongest(snapshot, (x, y, width, 1), colour)[1]

    def test_button_faces(self):
        self.start(DARKER_SCHEME)
        for name in FACES:
            self.face_off(self.grab(), name, 0)
            self.assertEqual(self.focus_line(self.grab(), name), 1.0, f"{name}: no focus line before any key")

        # Held down: sunken at the left, the face exact.
        for name, (place, colour) in FACES.items():
            left_x, left_y = self.at(place[0], place[1])
            left_edge = (left_x + 1, left_y + px(place[3]) // 2)
            self.x.press(self.window, *self.at(*centre(place)))
            held = poll(self.grab, lambda s: luminance(s.rgb(*left_edge)) < luminance(colour))
            self.assertLess(luminance(held.rgb(*left_edge)), luminance(colour), f"{name}: not sunken while held")
            self.face_off(held, name, 1)
            self.x.release()

        # The focus moved by the keyboard: from Get Number (pressed last) on to Clear Board, and back.
        for name, shift in (("Clear Board", False), ("Get Number", True)):
            self.x.key("Tab", shift=shift)
            shown = poll(self.grab, lambda s: self.focus_line(s, name) >= 3.0)
            self.assertGreaterEqual(self.focus_line(shown, name), 3.0, f"{name}: no focus line")
            self.face_off(shown, name, 0)


if __name__ == "__main__":
    [PROGRAM] = xharness.command_line_paths(__doc__, 1)
    xharness.run_tests()
