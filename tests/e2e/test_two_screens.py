#!/usr/bin/python3
"""The audience display of the real bingo-caller in real X servers: F11 or the "Game" menu opens it full
screen on the second of two monitors; it shows the last call large enough to read (by OCR) and keeps up
with a whole game; the main window keeps the keyboard; Esc and the main window's closing close it; "Audience
Screen" moves it, with the window state of opening it there, with no window manager and under openbox. On one
screen it opens as an ordinary window, beside the main window where there is room, and where the caller last
had it.

Usage: test_two_screens.py PATH-TO-bingo-caller [unittest options]

With BINGO_E2E_GRABS naming a folder, the grabs judged here are kept there as PNG.
"""

import math
import os
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bingo_window import LETTERS, BingoWindow, keep_grab, log_entry  # noqa: E402
from screen_text import read_text, unspaced, words  # noqa: E402
from window_design import ORDER_NUMBER, px  # noqa: E402
import xharness  # noqa: E402
from xharness import TWO_MONITORS, Rect, TwoScreenXServer, XServer, poll  # noqa: E402

from Xlib import X, error as xerror  # noqa: E402

PROGRAM = None
TITLE = "Bingo Game - Audience Display"
WHITE = (255, 255, 255)
# The display's own colours (src/audience/audience_palette.h).
BACKGROUND = (0x10, 0x14, 0x18)
HEADING_FILL = (0x1F, 0x3A, 0x93)
LIT_FILL = (0xFF, 0xD0, 0x00)
# What the last call and the count can hold, for tesseract to read nothing else.
CALL_CHARACTERS = "BINGO0123456789"
COUNT_CHARACTERS = "Balof0123456789"


def call_text(n):
    """The display's text for a call: "B 12"."""
    return f"{LETTERS[(n - 1) // 15]} {n}"


def as_call(text):
    """A call as read off the screen, its letter mended: every call starts with its column's letter, where
    tesseract reads I and O in these fonts as the digits 1 and 0 now and then."""
    return {"1": "I", "l": "I", "|": "I", "0": "O"}.get(text[:1], text[:1]) + text[1:]


def rounded(v):
    # C++'s std::round, for the positive figures here.
    return math.floor(v + 0.5)


def display_areas(width, height):
    """Where the display of that size puts the last call (inside its outline) and the count
    (src/audience/audience_layout.cpp): the board over 54 % of the height, then a band of the last call, the
    column with the count, the pattern, and under it the previous calls' row of 8 % of the height."""
    shorter = min(width, height)
    margin = rounded(0.02 * shorter)
    split = rounded(0.54 * height)
    row_top = height - margin - rounded(0.08 * height)
    band = Rect(margin, split + margin / 2, width - 2 * margin, row_top - margin - split - margin / 2)
    shared = band.width - 2 * margin
    call_width = rounded(0.53 * shared)
    wideness = min(1.0, max(0.0, (width / height - 4 / 3) / (16 / 9 - 4 / 3)))
    info_width = rounded((0.35 + wideness * (0.32 - 0.35)) * shared)
    inner = max(2, rounded(margin / 3))
    count_height = 0.3 * (band.height - 2 * inner)
    as_pixels = lambda r: Rect(*(int(v) for v in r))  # noqa: E731
    pad = 0.04 * min(call_width, band.height)
    return (as_pixels((band.x + pad, band.y + pad, call_width - 2 * pad, band.height - 2 * pad)),
            as_pixels((band.x + call_width + margin, band.y, info_width, count_height)))


def display_board(width, height):
    """A point inside the top-left corner of the B heading and of each of the 75 cells (index n - 1), clear of
    outline and digits, on the display of that size: five rows of the letter and fifteen numbers."""
    shorter = min(width, height)
    margin = rounded(0.02 * shorter)
    gap = max(2, rounded(0.006 * shorter))
    inside = max(1, rounded(0.003 * shorter)) + 3
    board_height = rounded(0.54 * height) - margin - margin / 2
    cell_width = (width - 2 * margin - 15 * gap) / 16
    cell_height = (board_height - 4 * gap) / 5

    def corner(column, row):
        return (int(margin + column * (cell_width + gap)) + inside, int(margin + row * (cell_height + gap)) + inside)

    return corner(0, 0), [corner(1 + (n - 1) % 15, (n - 1) // 15) for n in range(1, 76)]


def lit(snapshot, cells):
    """The numbers whose cells are filled as called."""
    return {n for n, (x, y) in enumerate(cells, 1) if snapshot.rgb(x, y) == LIT_FILL}


def glyph_rows(snapshot, area):
    """How many rows of the area hold text-coloured (white) pixels, from the first to the last."""
    rows = [y for y in range(area.y, area.y + area.height)
            if any(snapshot.rgb(x, y) == WHITE for x in range(area.x, area.x + area.width, 2))]
    return rows[-1] - rows[0] + 1 if rows else 0


OPENBOX = ["openbox", "--sm-disable"]


def frame_extents(x, window):
    """Left, right, top, bottom of the frame a window manager puts round the window (0s with none)."""
    values = x.property_values(window, "_NET_FRAME_EXTENTS")
    return tuple(values) if len(values) == 4 else (0, 0, 0, 0)


def framed(x, window):
    """The window's area with its frame, in root coordinates."""
    g = x.geometry(window)
    left, right, top, bottom = frame_extents(x, window)
    return Rect(g.x - left, g.y - top, g.width + left + right, g.height + top + bottom)


def overlaps(a, b):
    return a.x < b.x + b.width and b.x < a.x + a.width and a.y < b.y + b.height and b.y < a.y + a.height


def states(x, window):
    prop = window.get_full_property(x.atom("_NET_WM_STATE"), X.AnyPropertyType)
    return list(prop.value) if prop else []


def frameless(x, window):
    motif = window.get_full_property(x.atom("_MOTIF_WM_HINTS"), X.AnyPropertyType)
    return bool(motif and motif.value[0] & 2 and motif.value[2] == 0)


def managed_frames(x):
    """The mapped top-level windows that are not pop-ups: a window manager's frames, or the windows themselves."""
    frames = []
    for window in x.mapped_toplevels():
        try:
            if not window.get_attributes().override_redirect:
                frames.append(window)
        except xerror.BadWindow:
            pass
    return frames


def choose_screen(test, item, display=None):
    """Game, Audience Screen, then the item, in test's main window; the display's window once mapped. Checks that
    the list names the main window's screen."""
    test.main.activate()
    shown = [display] if display else []
    game = test.main.open_game_menu(exclude=shown + managed_frames(test.x))
    test.x.key("n")
    if test.main.managed:
        # Under a window manager, by keyboard alone: the list opens on its first item, Screen 1. Keys typed
        # before the list is mapped would go to the Game menu, so they wait for it. A menu mapped but not yet
        # holding the keyboard on a busy machine misses the "n": it is pressed again, once.
        others = [test.main.window, game, *shown]
        try:
            test.x.wait_for_window(None, exclude=others + managed_frames(test.x), program=test.main.program,
                                   timeout=5)
        except AssertionError:
            test.x.key("n")
            test.x.wait_for_window(None, exclude=others + managed_frames(test.x), program=test.main.program)
        if item != "Screen 1:":
            test.x.key("Down")
        test.x.key("Return")
        return test.wait_for_display(shown)
    seen = [test.main.window, game, *shown, *managed_frames(test.x)]
    # A window mapped and gone again meanwhile (a frame a window manager drops) is not the list: the next one is.
    for _ in range(3):
        screens = test.x.wait_for_window(None, exclude=seen, program=test.main.program)
        try:
            found = test.main.menu_words(screens, lambda found: "window" in [w.text for w in found])
            break
        except (xerror.BadDrawable, xerror.BadWindow, xerror.BadMatch):
            seen.append(screens)
    listed = [w.text for w in found]
    # "Screen 1: <name> (1600x1080) - main window" and "Screen 2: <name> (1600x1080)".
    test.assertEqual([w for w in listed if w.startswith("Screen")], ["Screen", "Screen"], listed)
    test.assertEqual([w for w in listed if w in ("main", "window")], ["main", "window"], listed)
    test.main.choose(screens, item)
    return test.wait_for_display(shown)


class DisplayChecks:
    """What a test sees of the display."""

    def wait_for_display(self, exclude=()):
        """The display's window once mapped; under a window manager (self.main.managed), once it manages it."""
        if self.main.managed:
            window = self.x.wait_for_client(self.main.program, exclude=[self.main.window, *exclude])
            poll(lambda: self.x.title(window), lambda t: t == TITLE)
            return window
        # A move makes the window afresh: the one it had may still be mapped a moment.
        return self.x.wait_for_window(TITLE, exclude=exclude, program=self.main.program)

    def assert_full_screen_on(self, display, monitor):
        self.assertEqual(poll(lambda: self.x.geometry(display), lambda g: g == monitor), monitor)
        self.assertIn(self.x.atom("_NET_WM_STATE_FULLSCREEN"), states(self.x, display))
        self.assertTrue(frameless(self.x, display), "asks for no frame")

    def assert_a_window(self, display, expected):
        self.assertEqual(poll(lambda: self.x.geometry(display), lambda g: g == expected), expected)
        self.assertNotIn(self.x.atom("_NET_WM_STATE_FULLSCREEN"), states(self.x, display))
        self.assertFalse(frameless(self.x, display), "a framed window")


class TwoScreensTest(DisplayChecks, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = cls.enterClassContext(TwoScreenXServer())

    def setUp(self):
        program = self.x.start_program([PROGRAM])
        self.addCleanup(program.stop)
        self.main = BingoWindow(self.x, program)
        self.main.wait_for_fresh_board()
        self.last_call, self.count = display_areas(TWO_MONITORS[1].width, TWO_MONITORS[1].height)
        self.heading, self.cells = display_board(TWO_MONITORS[1].width, TWO_MONITORS[1].height)

    def open_with_f11(self):
        self.main.activate()
        self.x.key("F11")
        # A move makes the window afresh: the one it had may still be mapped a moment.
        return self.x.wait_for_window(TITLE, program=self.main.program)

    def read_call(self, display, expected):
        """The last call read off the display. Tesseract now and then drops one of two like figures (B1 for
        B11) at one size of the glyphs and seldom at another: a reading that is not `expected` is taken again
        smaller."""
        snapshot = self.x.snapshot(display, self.last_call)
        for ink_height in (40, 25):
            text = as_call(unspaced(read_text(snapshot, ink_height=ink_height, charset=CALL_CHARACTERS)))
            if text == expected:
                break
        return text

    def read_count(self, display):
        return unspaced(read_text(self.x.snapshot(display, self.count), charset=COUNT_CHARACTERS))

    def test_f11_fills_the_second_monitor_and_leaves_the_keyboard(self):
        display = self.open_with_f11()
        self.assertEqual(self.x.geometry(self.main.window).x + self.x.geometry(self.main.window).width <=
                         TWO_MONITORS[0].width, True, "the main window stays on the first monitor")
        self.assert_full_screen_on(display, TWO_MONITORS[1])
        hints = display.get_wm_hints()
        self.assertTrue(hints.flags & 1 and hints.input == 0, "the display asks never to be given the keyboard")
        self.assertEqual(self.x.focused_toplevel(), self.main.window.id)
        # Its board, in its own colours, nothing called yet.
        snapshot = poll(lambda: self.x.snapshot(display), lambda s: s.rgb(*self.heading) == HEADING_FILL)
        self.assertEqual((snapshot.rgb(*self.heading), snapshot.rgb(5, 5)), (HEADING_FILL, BACKGROUND))
        self.assertEqual(lit(snapshot, self.cells), set())
        keep_grab(self.x.snapshot(self.x.root), "two-monitors-empty.png")

    def test_game_menu_opens_it_by_mouse_and_closes_it_by_keyboard(self):
        self.main.activate()
        self.main.choose(None, "Game")
        menu = self.x.wait_for_window(None, exclude=[self.main.window], program=self.main.program)
        self.main.choose(menu, "Audience Display")
        display = self.x.wait_for_window(TITLE, program=self.main.program)
        self.assert_full_screen_on(display, TWO_MONITORS[1])
        # The item is ticked now: choosing it again, with the keyboard, closes the display.
        self.main.activate()
        self.main.open_game_menu(exclude=[display])
        self.x.key("a")
        self.assertTrue(self.x.wait_until_unmapped(display), "the display stayed open")
        self.assertTrue(self.main.program.running())

    def test_audience_screen_moves_it(self):
        # On the main window's own screen it is a window, centred, as there is no room beside the main window.
        display = choose_screen(self, "Screen 1:")
        self.assert_a_window(display, Rect(160, 180, 1280, 720))
        # And back to full screen on the other monitor, as F11 opens it there; and back again.
        display = choose_screen(self, "Screen 2:", display)
        self.assert_full_screen_on(display, TWO_MONITORS[1])
        display = choose_screen(self, "Screen 1:", display)
        self.assert_a_window(display, Rect(160, 180, 1280, 720))

    def test_last_call_is_large_and_matches_the_log(self):
        display = self.open_with_f11()
        self.main.call_by_hand(12)
        # Tesseract may or may not read the space between the letter and the number.
        text = poll(lambda: self.read_call(display, "B12"), lambda t: t == "B12", timeout=10)
        self.assertEqual(text, "B12")
        self.assertEqual(lit(self.x.snapshot(display), self.cells), {12})
        self.assertEqual(self.read_count(display), "Ball1of75")
        log = read_text(self.x.snapshot(self.main.window, self.log_area()), lines=0)
        self.assertEqual(log.split(), [log_entry(12)])
        # A monitor of 1600x1080 is narrower than 16:9, where the width limits the call to over a fifth of
        # the height (tst_audience: over 0.28 at 16:9).
        height = glyph_rows(self.x.snapshot(display), self.last_call)
        self.assertGreaterEqual(height / TWO_MONITORS[1].height, 0.2, f"{height} px of {TWO_MONITORS[1].height}")
        keep_grab(self.x.snapshot(self.x.root), "two-monitors-b12.png")

    def log_area(self):
        left, top, width, height = ORDER_NUMBER
        x, y = self.main.at(left, top)
        return Rect(x + 2, y + 2, px(width) - 4, px(height) - 4)

    def test_keeps_up_with_a_whole_game_by_space(self):
        display = self.open_with_f11()
        # A click on the display leaves the keyboard with the main window, where Space presses
        # "Get Number", which has the focus from the start.
        self.x.click(display, 800, 300)
        self.assertEqual(self.x.focused_toplevel(), self.main.window.id)
        called = set()
        for _ in range(74):
            self.x.key("space")
            now = self.main.wait_for_change(called)
            self.assertTrue(called < now and len(now) == len(called) + 1, f"{sorted(called)} to {sorted(now)}")
            called = now
        # The one number left is the last call.
        (last,) = set(range(1, 76)) - called
        self.x.key("space")
        self.assertEqual(self.main.wait_for_change(called), set(range(1, 76)))
        count = poll(lambda: self.read_count(display), lambda t: t == "Ball75of75", timeout=5)
        self.assertEqual(count, "Ball75of75")
        self.assertEqual(self.read_call(display, unspaced(call_text(last))), unspaced(call_text(last)))
        self.assertEqual(lit(self.x.snapshot(display), self.cells), set(range(1, 76)))
        # The log's last entry, at the end of its last column.
        self.assertEqual(as_call(self.last_log_entry()), log_entry(last))
        keep_grab(self.x.snapshot(self.x.root), "two-monitors-full-game.png")

    def last_log_entry(self):
        area = self.log_area()
        entries = [w for w in words(self.x.snapshot(self.main.window, area)) if "-" in w.text]
        column = lambda w: (w.box.x - area.x) * 3 // area.width  # noqa: E731
        return max(entries, key=lambda w: (column(w), w.box.y)).text if entries else ""

    def test_escape_after_a_click_on_it_closes_it(self):
        display = self.open_with_f11()
        self.x.click(display, 800, 500)
        self.assertEqual(self.x.focused_toplevel(), self.main.window.id)
        self.x.key("Escape")
        self.assertTrue(self.x.wait_until_unmapped(display), "Esc left the display open")
        self.assertIn(self.main.window.id, [w.id for w in self.x.mapped_toplevels()])
        # F11 opens it again, where it was.
        self.x.key("F11")
        display = self.x.wait_for_window(TITLE, program=self.main.program)
        self.assert_full_screen_on(display, TWO_MONITORS[1])

    def test_closes_with_the_program(self):
        self.open_with_f11()
        self.assertEqual(self.main.close(), 0, self.main.program.output())
        self.assertEqual([self.x.title(w) for w in self.x.mapped_toplevels()], [])


class TwoScreensOpenboxTest(DisplayChecks, unittest.TestCase):
    """"Audience Screen" under a window manager: each move gives the state that opening it there gives."""

    def test_audience_screen_moves_it_under_openbox(self):
        self.x = self.enterContext(TwoScreenXServer())
        self.x.start_window_manager(OPENBOX)
        program = self.x.start_program([PROGRAM])
        self.addCleanup(program.stop)
        self.main = BingoWindow(self.x, program, managed=True)
        self.main.wait_for_fresh_board()
        self.main.activate()
        self.x.key("F11")
        display = self.wait_for_display()
        self.assert_full_screen_on(display, TWO_MONITORS[1])
        opened = sorted(self.x.net_wm_state(display))
        for item in ("Screen 1:", "Screen 2:", "Screen 1:", "Screen 2:"):
            display = choose_screen(self, item, display)
            if item == "Screen 2:":
                self.assert_full_screen_on(display, TWO_MONITORS[1])
                self.assertEqual(poll(lambda: sorted(self.x.net_wm_state(display)), lambda s: s == opened), opened)
                self.assertFalse(any(frame_extents(self.x, display)), "no frame round it")
            else:
                poll(lambda: frame_extents(self.x, display), any)
                self.assertNotIn("_NET_WM_STATE_FULLSCREEN", self.x.net_wm_state(display))
                self.assertFalse(frameless(self.x, display), "a framed window")
                self.assertTrue(any(frame_extents(self.x, display)), "openbox frames it")
        keep_grab(self.x.snapshot(self.x.root), "two-monitors-openbox-moved-back.png")
        self.assertEqual(self.main.close(), 0, program.output())


class OneScreenTest(DisplayChecks, unittest.TestCase):
    def test_a_window_on_one_screen(self):
        self.x = self.enterContext(XServer("1280x1024x24"))
        program = self.x.start_program([PROGRAM])
        self.addCleanup(program.stop)
        main = BingoWindow(self.x, program)
        main.activate()
        self.x.key("F11")
        display = self.x.wait_for_window(TITLE, program=program)
        # 1280x720 does not fit in nine tenths of 1280x1024: 1152x648, centred.
        self.assert_a_window(display, Rect(64, 188, 1152, 648))
        self.assertEqual(main.close(), 0, program.output())

    def test_beside_the_main_window_and_back_where_it_was_under_openbox(self):
        """One 1920x1080 screen under openbox: F11 opens it where the main window stays in view; moved and
        resized, closed and opened again, it comes back where it was, as large as it was."""
        self.x = self.enterContext(XServer("1920x1080x24"))
        self.x.start_window_manager(OPENBOX)
        program = self.x.start_program([PROGRAM])
        self.addCleanup(program.stop)
        self.main = main = BingoWindow(self.x, program, managed=True)
        main.wait_for_fresh_board()
        main.activate()
        self.x.key("F11")
        display = self.wait_for_display()
        poll(lambda: frame_extents(self.x, display), any)
        # Frames and all, the two windows do not meet, and the display is a framed window, not full screen.
        self.assertFalse(overlaps(framed(self.x, display), framed(self.x, main.window)),
                         f"display {framed(self.x, display)} over the main window {framed(self.x, main.window)}")
        self.assertNotIn("_NET_WM_STATE_FULLSCREEN", self.x.net_wm_state(display))
        self.assertFalse(frameless(self.x, display), "a framed window")
        self.assertGreaterEqual(self.x.geometry(display).width, 480)
        # What the caller sees: the whole board and its legend, with the display beside them.
        main.wait_for_fresh_board()
        self.assertEqual(self.x.focus(), main.window.id, "the main window keeps the keyboard")
        keep_grab(self.x.snapshot(self.x.root), "one-screen-beside.png")

        # The caller moves it to the top left, clear of the main window, and makes it taller, as a drag of its
        # frame does.
        wanted = Rect(30, 60, 480, 360)
        subprocess.run(["xdotool", "windowsize", str(display.id), str(wanted.width), str(wanted.height),
                        "windowmove", str(display.id), str(wanted.x), str(wanted.y)],
                       env=self.x.environment(), check=True, capture_output=True, timeout=10)
        moved = poll(lambda: self.x.geometry(display),
                     lambda g: (g.width, g.height) == (wanted.width, wanted.height) and g.x < 200 and g.y < 200)
        self.assertEqual((moved.width, moved.height), (wanted.width, wanted.height), moved)
        main.activate()
        self.x.key("F11")
        self.assertFalse(poll(lambda: self.x.viewable(display), lambda v: not v), "F11 left the display open")
        main.activate()
        self.x.key("F11")
        display = self.wait_for_display()
        again = poll(lambda: self.x.geometry(display), lambda g: g == moved)
        self.assertEqual(again, moved, "opened again elsewhere")
        keep_grab(self.x.snapshot(self.x.root), "one-screen-back-where-it-was.png")
        self.assertEqual(main.close(), 0, program.output())


if __name__ == "__main__":
    [PROGRAM] = xharness.command_line_paths(__doc__, 1)
    xharness.run_tests()
