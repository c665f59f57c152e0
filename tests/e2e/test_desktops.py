#!/usr/bin/python3
"""The real bingo-caller's popup under the window managers of Debian's desktops, each in an Xvfb of its own.

Usage: test_desktops.py PATH-TO-bingo-caller [unittest options]

KWin (KDE Plasma), mutter (GNOME) and openbox each manage a private X server with their default
settings. The popup must come up centred and above the main window, stay mapped and above while
another application's window is active, be kept out of the taskbar and pager, never take the
keyboard from the main window, and close on a press. A manager that cannot start fails its tests.
"""

import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import xharness  # noqa: E402
from xharness import Rect, XServer, poll  # noqa: E402

PROGRAM = None

WINDOW_MANAGERS = {
    "kwin": ["kwin_x11", "--replace"],
    "mutter": ["mutter", "--x11", "--replace", "--sm-disable"],
    "openbox": ["openbox", "--sm-disable"],
}

SCREEN_CENTRE = (640, 512)  # of xharness's 1280 x 1024 screen, which has no panels
TWIPS_PER_PIXEL = 15
CLIENT_HEIGHT = 584
GET_NUMBER = (2250, 360, 2400, 735)  # left, top, width, height in the client area
CALLS_TO_EMPTY_BOARD = 75
YELLOW = (255, 255, 0)
OTHER_COLOUR = 0x2050A0
OTHER_AREA = Rect(100, 300, 1080, 680)  # over the screen's middle, where the popup stands
STEADY = 0.6  # seconds a window manager gets to change its mind, here to hide the popup
SETTLE_TIMEOUT = 5.0

POPUP_STATES = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}


def px(twips):
    return twips // TWIPS_PER_PIXEL


class PopupUnderWindowManager:
    """The tests, for a subclass naming its window manager in MANAGER."""

    MANAGER = None

    @classmethod
    def setUpClass(cls):
        cls.x = cls.enterClassContext(XServer())
        cls.x.start_window_manager(WINDOW_MANAGERS[cls.MANAGER])

    def setUp(self):
        self.other = None
        self.program = self.x.start_program([PROGRAM])
        self.addCleanup(self.program.stop)
        self.main = self.x.wait_for_client(self.program)
        # As a user who has clicked into it: the main window is active and has the keyboard.
        self.x.activate(self.main)
        self.expect(lambda: self.x.focus() == self.main.id, "the main window has the keyboard at start")

    def expect(self, check, what):
        """Waits until check() holds; fails with what if it does not within the settle timeout."""
        self.assertTrue(poll(check, bool, SETTLE_TIMEOUT), f"under {self.MANAGER}: {what}")

    def show_popup(self):
        """Presses Get Number until the board is empty and the popup says so; returns the popup."""
        g = self.x.geometry(self.main)
        menu_bar = g.height - CLIENT_HEIGHT
        left, top, width, height = GET_NUMBER
        x, y = px(left + width // 2), menu_bar + px(top + height // 2)
        for _ in range(CALLS_TO_EMPTY_BOARD + 1):
            self.x.click(self.main, x, y)
            time.sleep(0.005)
        return self.x.wait_for_client(self.program, exclude=[self.main])

    def popup_faults(self, popup, below, focus):
        """What is wrong with the popup now, as a list of texts (empty when all is right)."""
        x = self.x
        faults = []
        state = x.net_wm_state(popup)
        if not x.viewable(popup) or x.wm_state(popup) != 1 or "_NET_WM_STATE_HIDDEN" in state:
            faults.append(f"not mapped (WM_STATE {x.wm_state(popup)}, _NET_WM_STATE {sorted(state)})")
            return faults
        if not POPUP_STATES <= state:
            faults.append(f"_NET_WM_STATE {sorted(state)} lacks {sorted(POPUP_STATES - state)}")
        # The windows named, bottom to top, as the manager lists them: below's order, then the popup.
        names = {popup.id: "popup", self.main.id: "main window"}
        if self.other is not None:
            names[self.other.id] = "other application"
        stacking = [w for w in x.clients(stacking=True) if w in names]
        if stacking[-len(below) - 1:] != [w.id for w in below] + [popup.id]:
            faults.append("stacking, bottom to top: " + ", ".join(names[w] for w in stacking))
        area = x.geometry(popup)
        centre = (area.x + area.width // 2, area.y + area.height // 2)
        if any(abs(c - s) > 1 for c, s in zip(centre, SCREEN_CENTRE)):
            faults.append(f"centred at {centre}, not {SCREEN_CENTRE}")
        # On screen, not only in the lists: the popup's margin is what the screen shows there.
        corner = x.snapshot(x.root, Rect(area.x + 3, area.y + 3, 1, 1)).rgb(area.x + 3, area.y + 3)
        if corner != YELLOW:
            faults.append(f"the screen shows {corner} at the popup's margin")
        if x.focus() != focus.id or x.active_window() != focus.id:
            faults.append(f"keyboard focus on {x.focus():#x}, active {x.active_window():#x}, "
                          f"not {names.get(focus.id, hex(focus.id))}")
        return faults

    def assert_popup(self, popup, below, focus, when):
        """The popup is right once the window manager has settled, and stays right for a while."""
        faults = poll(lambda: self.popup_faults(popup, below, focus), lambda f: not f, SETTLE_TIMEOUT)
        deadline = time.monotonic() + STEADY
        while not faults and time.monotonic() < deadline:
            time.sleep(0.05)
            faults = self.popup_faults(popup, below, focus)
        self.assertFalse(faults, f"under {self.MANAGER}, {when}: " + "; ".join(faults))

    def test_popup_stays_above_and_leaves_the_keyboard(self):
        popup = self.show_popup()
        self.assert_popup(popup, below=[self.main], focus=self.main, when="popup shown")

        other = self.other = self.x.window(
            self.x.open_client_window("Another Application", OTHER_AREA, OTHER_COLOUR).id)
        self.expect(lambda: other.id in self.x.clients() and self.x.viewable(other), "the other window is managed")
        # A click into it, where the main window is not: it comes up over the main window, with the keyboard.
        # mutter lets a click pass without activating while the window is a few tenths of a second old.
        for _ in range(3):
            self.x.click(other, 20, OTHER_AREA.height - 20)
            if poll(lambda: self.x.focus() == other.id, bool, 1.0):
                break
        self.assert_popup(popup, below=[self.main, other], focus=other, when="another application active")

        self.x.activate(self.main)
        self.assert_popup(popup, below=[other, self.main], focus=self.main, when="main window active again")

        self.x.click(popup, 3, 3)
        self.expect(lambda: popup.id not in self.x.clients(), "a press closes the popup")
        self.expect(lambda: self.x.focus() == self.main.id, "the main window keeps the keyboard after the press")

        self.x.close_window(self.main)
        status = self.program.wait()
        self.assertEqual(status, 0, f"exit status {status}; output:\n{self.program.output()}")


class KWin(PopupUnderWindowManager, unittest.TestCase):
    MANAGER = "kwin"


class Mutter(PopupUnderWindowManager, unittest.TestCase):
    MANAGER = "mutter"


class Openbox(PopupUnderWindowManager, unittest.TestCase):
    MANAGER = "openbox"


if __name__ == "__main__":
    [PROGRAM] = xharness.command_line_paths(__doc__, 1)
    xharness.run_tests()
