"""The real bingo-caller's main window in a private X server, driven as a person would: it reads the
board's colours, presses cells and "Get Number", and opens the "Game" menu with the keyboard or the mouse.

    main = BingoWindow(x, x.start_program([path]))
    main.wait_for_fresh_board()
    main.call_by_hand(12)
    main.activate()
    x.key("F11")
"""

import os
import time

from screen_text import find_phrase, read_text, words
from window_design import CELL, CLIENT_HEIGHT, CLIENT_WIDTH, GET_NUMBER, PLAYED_SAMPLE, UNPLAYED_SAMPLE, \
    cell_twips, centre, px
from xharness import Rect, poll

TITLE = "Bingo Game"
YELLOW = (255, 255, 0)
WHITE = (255, 255, 255)
LETTERS = "BINGO"
# A blank spot of the client area, under the board: a click there presses nothing.
BLANK = (200, 8300)


def log_entry(n):
    """The call log's text for n: "B-12"."""
    return f"{LETTERS[(n - 1) // 15]}-{n}"


def grabs_folder():
    """The folder named by BINGO_E2E_GRABS, where the tests keep their grabs as PNG for a person; or None."""
    folder = os.environ.get("BINGO_E2E_GRABS")
    if folder:
        os.makedirs(folder, exist_ok=True)
    return folder


def keep_grab(snapshot, name):
    folder = grabs_folder()
    if folder:
        snapshot.save_png(os.path.join(folder, name))


class BingoWindow:
    def __init__(self, x, program, timeout=20.0, managed=False):
        """managed: under a window manager, which puts the window in a frame of its own."""
        self.x = x
        self.program = program
        self.managed = managed
        if managed:
            self.window = x.wait_for_client(program, timeout=timeout)
        else:
            self.window = x.wait_for_window(TITLE, program=program, timeout=timeout)
        geometry = x.geometry(self.window)
        if geometry.width != CLIENT_WIDTH:
            raise AssertionError(f"the main window is {geometry}, not {CLIENT_WIDTH} px wide")
        # Without a window manager the window is all client: the menu bar, then the client area.
        self.menu_bar = geometry.height - CLIENT_HEIGHT

    def at(self, left, top):
        """Window pixel of a point of the client area given in twips."""
        return px(left), self.menu_bar + px(top)

    def click(self, left, top, button=1):
        self.x.click(self.window, *self.at(left, top), button)

    # --- the board ---------------------------------------------------------------------------

    def _colour_at(self, snapshot, left, top):
        # A 2 x 2 patch 3 px inside the 1 px border at the top-left corner, clear of the digits.
        x, y = self.at(left, top)
        colours = snapshot.patch(x + 4, y + 4, 2, 2)
        return colours.pop() if len(colours) == 1 else colours

    def board(self):
        """The colour of each of the 75 board cells on screen, and of the two legend samples."""
        snapshot = self.x.snapshot(self.window, Rect(0, self.menu_bar, CLIENT_WIDTH, CLIENT_HEIGHT))
        cells = [self._colour_at(snapshot, *cell_twips(i)) for i in range(75)]
        return cells, (self._colour_at(snapshot, *PLAYED_SAMPLE), self._colour_at(snapshot, *UNPLAYED_SAMPLE))

    def called(self, timeout=2.0):
        """The numbers whose cells are yellow; AssertionError for a cell neither white nor yellow. A window that
        was over the board (a dialog, a menu) leaves its pixels there until the main window repaints: up to
        timeout is given for that."""
        cells = poll(lambda: self.board()[0], lambda c: all(v in (YELLOW, WHITE) for v in c), timeout)
        strays = {i + 1: c for i, c in enumerate(cells) if c not in (YELLOW, WHITE)}
        if strays:
            raise AssertionError(f"board cells neither white nor yellow (number: colour): {strays}")
        return {i + 1 for i, c in enumerate(cells) if c == YELLOW}

    def wait_for_fresh_board(self):
        # Mapped is not yet painted: wait for the first paint.
        cells, samples = poll(self.board, lambda b: b == ([WHITE] * 75, (YELLOW, WHITE)))
        if (cells, samples) != ([WHITE] * 75, (YELLOW, WHITE)):
            raise AssertionError(f"not a fresh board: cells {cells}, legend samples {samples}")

    def wait_for_change(self, before, timeout=5.0):
        """The called numbers once they differ from before; before itself if nothing changed in time."""
        poll(self.called, lambda now: now != before, timeout)
        # A second look, so a repaint caught half-way is not what is judged.
        return self.called()

    def press_cell(self, n, button=1):
        left, top = cell_twips(n - 1)
        self.click(left + CELL[0] // 2, top + CELL[1] // 2, button)

    def call_by_hand(self, n):
        """Presses n's cell and waits until it is yellow."""
        before = self.called()
        self.press_cell(n)
        after = self.wait_for_change(before)
        if after != before | {n}:
            raise AssertionError(f"pressing {n} changed the called numbers {sorted(before)} to {sorted(after)}")

    def press_get_number(self):
        self.click(*centre(GET_NUMBER))

    # --- keyboard and menus ------------------------------------------------------------------

    def activate(self):
        """Clicks a blank spot of the window and waits until it has the keyboard, as a person clicks a window
        before typing: keys pressed earlier reach a window Qt does not count as active, and its shortcuts
        stay silent."""
        self.click(*BLANK)
        if self.managed:
            if poll(self.x.focus, lambda f: f == self.window.id) != self.window.id:
                raise AssertionError("the main window never took the keyboard after a click on it")
        elif not self.x.wait_for_focus(self.window, timeout=2):
            self.x.give_focus(self.window)
            if not self.x.wait_for_focus(self.window):
                raise AssertionError("the main window never took the keyboard after a click on it")

    def open_game_menu(self, exclude=()):
        """Alt+G, as a person opens the menu; the menu's window."""
        self.x.key("Alt_L", "g")
        return self.x.wait_for_window(None, exclude=[self.window, *exclude], program=self.program, timeout=5)

    def menu_words(self, menu, done=bool, timeout=5.0, darker_than=None):
        """The words read off an open menu (or off the menu bar, for menu=None) once done(words) holds, or at
        the timeout: a menu just mapped shows what was under it until it is first painted."""
        window = self.window if menu is None else menu
        area = Rect(0, 0, CLIENT_WIDTH, self.menu_bar) if menu is None else None
        return poll(lambda: words(self.x.snapshot(window, area), darker_than), done, timeout)

    def choose(self, menu, text):
        """Clicks the item of an open menu (or of the menu bar, for menu=None) whose words, read off the screen,
        begin with those of text."""
        found = self.menu_words(menu, lambda found: find_phrase(found, text))
        word = find_phrase(found, text)
        if word is None:
            raise AssertionError(f"no item {text!r} read in the menu: {[w.text for w in found]}")
        self.x.click(self.window if menu is None else menu, word.box.x + word.box.width // 2,
                     word.box.y + word.box.height // 2)

    def take_keyboard(self, window):
        """Waits until a window of the program has the keyboard; with no window manager to give it, a click on
        its corner, as a person clicks a window before typing, and failing that the keyboard given to it as a
        window manager gives it on a click."""
        if not self.x.wait_for_focus(window, timeout=2):
            self.x.click(window, 4, 4)
        if not self.x.wait_for_focus(window, timeout=2):
            self.x.give_focus(window)
        if not self.x.wait_for_focus(window):
            raise AssertionError("a window never took the keyboard")

    def choose_file(self, title, path):
        """Answers the file dialog of that title with the path typed and Enter. The path must hold only
        characters the keymap has: letters, digits, / . and -."""
        dialog = self.x.wait_for_window(title, program=self.program)
        self.take_keyboard(dialog)
        # On a busy machine the dialog may still be filling its list when the first keys come, and lose
        # some: the name is typed afresh (Ctrl+A selects what is in the field) once more at most.
        for _ in range(2):
            self.x.type_text(path)
            self.x.key("Return")
            # The name field's completer may have taken a Return to close its list of matches, which on a
            # busy machine it may open late: Return again, a few times at most.
            for _ in range(3):
                if self.x.wait_until_unmapped(dialog, timeout=3):
                    return
                self.x.key("Return")
            self.take_keyboard(dialog)
            self.x.key("Control_L", "a")
        raise AssertionError(f"the {title!r} dialog stayed open")

    def put_message_away(self, message, says):
        """Reads a short message of the program until it says `says` (it may be drawn late); returns all it
        says, once its one button has been pressed. The button stands alone at the bottom right, where
        whatever ink is read is taken for it: tesseract reads an "OK" beside its icon as anything from "OK"
        to "@ox"."""
        text = poll(lambda: " ".join(read_text(self.x.snapshot(message), lines=0, enlarge=2).split()),
                    lambda t: says in t, timeout=10)
        if says not in text:
            raise AssertionError(f"the message says {text!r}")
        whole = self.x.snapshot(message).area
        corner = Rect(whole.width // 2, whole.height * 2 // 3, whole.width - whole.width // 2,
                      whole.height - whole.height * 2 // 3)
        found = words(self.x.snapshot(message, corner), enlarge=4)
        if not found:
            raise AssertionError("no button read on the message")
        left = min(w.box.x for w in found)
        right = max(w.box.x + w.box.width for w in found)
        top = min(w.box.y for w in found)
        bottom = max(w.box.y + w.box.height for w in found)
        self.x.click(message, (left + right) // 2, (top + bottom) // 2)
        if not self.x.wait_until_unmapped(message):
            raise AssertionError("the message stayed up after its button was pressed")
        return text

    def close(self, timeout=10.0):
        """Closes the window as a window manager's close button does; the program's exit status."""
        self.x.close_window(self.window)
        return self.program.wait(timeout)


def time_to_change(main, press, before, timeout=5.0):
    """Presses (a function) and measures how long the board takes to change: (seconds, called numbers)."""
    started = time.monotonic()
    press()
    after = poll(main.called, lambda now: now != before, timeout, interval=0.01)
    return time.monotonic() - started, after
