#!/usr/bin/python3
"""The real bingo-caller in a Wayland session: weston with Xwayland, nested in the test's own Xvfb.

Usage: test_wayland.py PATH-TO-bingo-caller [unittest options]

With WAYLAND_DISPLAY, DISPLAY and XDG_SESSION_TYPE=wayland set, as GNOME and KDE set them, the
program runs on X11 through Xwayland, without a word on standard error; its popup stays above a
native Wayland window (weston-terminal, maximised) and the main window keeps the keyboard. With
no X display it runs natively on Wayland. What is on screen is read from weston's output window
in the Xvfb, and input goes the way a person's does: through the Xvfb into weston.
"""

import os
import re
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xharness  # noqa: E402
from xharness import Rect, XDisplay, XServer, poll  # noqa: E402

PROGRAM = None

SOCKET = "bingo-wayland"  # in the test's own XDG_RUNTIME_DIR
OUTPUT = Rect(0, 0, 1280, 1000)  # weston's screen, a window of that size at the top of the 1280 x 1024 Xvfb
START_TIMEOUT = 20.0
SETTLE_TIMEOUT = 5.0
STEADY = 0.6

TWIPS_PER_PIXEL = 15
CLIENT_HEIGHT = 584
GET_NUMBER = (2250, 360, 2400, 735)  # left, top, width, height in the client area
CALLS_TO_EMPTY_BOARD = 75
YELLOW = (255, 255, 0)
TERMINAL = (0, 0, 0)  # weston-terminal's background
WINDOW_FACE = (239, 239, 239)  # the main window's background
POPUP_MIN_WIDTH = 300  # no run of yellow that long on the main window: its cells are 49 px wide


def px(twips):
    return twips // TWIPS_PER_PIXEL


def clear_of(areas, *points):
    """The first point inside none of the areas."""
    for x, y in points:
        if not any(a.x <= x < a.x + a.width and a.y <= y < a.y + a.height for a in areas):
            return x, y
    raise AssertionError(f"each of {points} lies in one of {areas}")


class Weston:
    """weston (x11 backend, pixman renderer, no config) with Xwayland, its screen a window in the Xvfb."""

    def __init__(self, x):
        self.x = x
        env = x.environment()
        self.runtime = env["XDG_RUNTIME_DIR"]
        self.log = os.path.join(self.runtime, "weston.log")
        self.process = x.start_program(
            ["weston", "--backend=x11-backend.so", "--xwayland", "--use-pixman", "--no-config", "--idle-time=0",
             f"--socket={SOCKET}", f"--width={OUTPUT.width}", f"--height={OUTPUT.height}", f"--log={self.log}"],
            env=env)
        # weston names the X display it listens on for Xwayland, which it starts on the first connection.
        self.x_display = poll(self._listening, lambda name: name or not self.process.running(), START_TIMEOUT)
        if not self.x_display:
            raise AssertionError(f"weston gave no Xwayland display:\n{self.process.output()}\n{self._read_log()}")
        self.output = x.wait_for_window(program=self.process)

    def _read_log(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def _listening(self):
        found = re.search(r"xserver listening on display (:\d+)", self._read_log())
        return found.group(1) if found else None

    def environment(self, x_display=True):
        """A Wayland session's environment, as GNOME and KDE set it; with Xwayland's DISPLAY or without one."""
        env = self.x.environment()
        del env["QT_QPA_PLATFORM"], env["XAUTHORITY"], env["DISPLAY"]
        env.update(WAYLAND_DISPLAY=SOCKET, XDG_SESSION_TYPE="wayland")
        if x_display:
            env["DISPLAY"] = self.x_display
        return env

    def screen(self):
        return self.x.snapshot(self.output, OUTPUT)

    def click(self, x, y):
        # weston's x11 backend moves its pointer by the motion since the X pointer last entered its window,
        # and at start-up now and then misses that entry (its clicks then land on the panel's launcher):
        # so each click enters the window afresh, from the Xvfb's strip below it.
        self.x.move_pointer(self.output, x, OUTPUT.height + 10)
        self.x.click(self.output, x, y)


class WaylandSessionTest(unittest.TestCase):
    def setUp(self):
        self.x = self.enterContext(XServer())
        self.weston = Weston(self.x)

    def expect(self, check, what, timeout=SETTLE_TIMEOUT):
        self.assertTrue(poll(check, bool, timeout), what)

    def popup_on_screen(self):
        """Where the popup's top margin is on weston's screen, or None: the only long run of yellow there."""
        return self.weston.screen().find_run(YELLOW, POPUP_MIN_WIDTH)

    def main_window_on_screen(self):
        """Whether weston shows the main window: a row of its face nearly as wide as the window."""
        return self.weston.screen().find_run(WINDOW_FACE, 900) is not None

    def start_native_window(self):
        """weston-terminal, maximised, running cat: a native Wayland window over the whole screen."""
        terminal = self.x.start_program(["weston-terminal", "--maximized", "--shell=/bin/cat"],
                                        env=self.weston.environment(x_display=False))
        self.expect(lambda: self.weston.screen().find_run(TERMINAL, OUTPUT.width // 2),
                    f"weston-terminal on screen\n{terminal.output()}", START_TIMEOUT)
        return terminal

    def test_runs_on_xwayland_with_the_popup_above_native_windows(self):
        self.start_native_window()
        program = self.x.start_program([PROGRAM], env=self.weston.environment())
        with XDisplay(self.weston.x_display) as xw:
            # Its window is an X11 client of Xwayland: the program chose the xcb platform.
            main = xw.wait_for_client(program)
            self.expect(lambda: xw.focus() == main.id, "the main window has the keyboard at start")
            # Mapped in Xwayland is not yet on weston's screen, where the clicks land.
            self.expect(self.main_window_on_screen, "the main window on screen")

            area = xw.geometry(main)  # Xwayland's coordinates are the screen's for a framed window
            left, top, width, height = GET_NUMBER
            button = (area.x + px(left + width // 2), area.y + area.height - CLIENT_HEIGHT + px(top + height // 2))
            for _ in range(CALLS_TO_EMPTY_BOARD + 1):
                self.weston.click(*button)
                time.sleep(0.005)
            popup = xw.wait_for_client(program, exclude=[main])
            at = poll(self.popup_on_screen, lambda found: found is not None, SETTLE_TIMEOUT)
            self.assertTrue(at, "the popup on screen")
            self.expect(lambda: xw.focus() == main.id and xw.active_window() == main.id,
                        f"the main window keeps the keyboard (focus {xw.focus():#x}, popup {popup.id:#x})")

            # weston places the popup itself: the points used next are the first clear of it.
            size = xw.geometry(popup)
            shown = Rect(at[0], at[1], size.width, size.height)
            corner = clear_of([shown], (area.x + area.width - 5, area.y + area.height - 5), (area.x + 5, area.y + 5))
            beside = clear_of([shown, area], (OUTPUT.width - 40, OUTPUT.height - 40), (40, OUTPUT.height - 40))
            # A click on the native window beside the program's: it comes up over the main window...
            self.weston.click(*beside)
            self.expect(lambda: self.weston.screen().rgb(*corner) == TERMINAL, "the native window over the main one")
            # ...and not over the popup, which still does not have the keyboard.
            margin = poll(self.popup_on_screen, lambda at: at is not None, SETTLE_TIMEOUT)
            deadline = time.monotonic() + STEADY
            while margin and time.monotonic() < deadline:
                time.sleep(0.05)
                margin = self.popup_on_screen()
            self.assertTrue(margin, "the popup stays above the active native window")
            self.assertNotEqual(xw.focus(), popup.id, "the popup took the keyboard")

            # A press closes it; the program ends cleanly, and said nothing on its way.
            self.weston.click(margin[0] + 2, margin[1] + 2)
            self.expect(lambda: not xw.viewable(popup), "a press closes the popup")
            xw.close_window(main)
            status = program.wait()
        self.assertEqual(status, 0, f"exit status {status}")
        self.assertEqual(program.output(), "", "standard error and output of the program")

    def test_without_an_x_display_runs_natively(self):
        env = self.weston.environment(x_display=False)
        env["WAYLAND_DEBUG"] = "client"  # the requests it makes, to its output
        program = self.x.start_program([PROGRAM], env=env)
        self.expect(self.main_window_on_screen, f"the main window on screen\n{program.output()}", START_TIMEOUT)
        # Get Number has the keyboard: Space calls until the board is empty and the popup says so.
        for _ in range(CALLS_TO_EMPTY_BOARD + 1):
            self.x.key("space")
            time.sleep(0.005)
        self.expect(self.popup_on_screen, "the popup on screen")
        self.assertTrue(program.running(), "the program ended")
        # No request keeps a window above all others here; the popup asks to be kept above the main window.
        requests = program.output()
        toplevels = re.findall(r"get_toplevel\(new id (xdg_toplevel@\d+)\)", requests)
        self.assertEqual(len(toplevels), 2, "the main window and the popup")
        self.assertTrue(f"{toplevels[1]}.set_parent({toplevels[0]})" in requests,
                        "the popup is no child of the main window")


if __name__ == "__main__":
    [PROGRAM] = xharness.command_line_paths(__doc__, 1)
    xharness.run_tests()
