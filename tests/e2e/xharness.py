"""Drives a real program in a private X server: windows, pixels, clicks, keys and closing.

    with XServer() as x:
        program = x.start_program(["build/src/bingo-caller"])
        window = x.wait_for_window("Bingo Game", program=program)
        x.click(window, 10, 10)
        x.close_window(window)
        assert program.wait() == 0

XServer is a private Xvfb with one screen. TwoScreenXServer is a private Xorg with the dummy driver whose one
X screen is split into two RandR monitors side by side, which Qt lists as two screens (Xvfb cannot do that:
with Xinerama it stacks its screens at 0,0).

Run with Debian's /usr/bin/python3 (python3-xlib). Every process started here is
stopped when the `with` block ends, however it ends, and dies with this script.
"""

import collections
import ctypes
import os
import select
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zlib

from Xlib import X, XK, Xatom, Xutil, display as xdisplay, error as xerror, ext as xext
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

SCREEN = "1280x1024x24"
WINDOW_TIMEOUT = 20.0
EXIT_TIMEOUT = 10.0

Rect = collections.namedtuple("Rect", "x y width height")


class ProgramExited(AssertionError):
    pass


def die_with_parent():
    # Runs in the child before exec: a killed test must not leave the X server or the program behind.
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def _write_xauthority(path, cookie):
    # One MIT cookie for this host and any display number, which both Xlib and libxcb accept.
    def field(data):
        return struct.pack(">H", len(data)) + data

    family_local = 256
    with open(path, "wb") as f:
        f.write(struct.pack(">H", family_local) + field(socket.gethostname().encode())
                + field(b"") + field(b"MIT-MAGIC-COOKIE-1") + field(cookie))
    os.chmod(path, 0o600)


def poll(read, done, timeout=5.0, interval=0.02):
    """Calls read() until done(value) holds; returns the last value read, done or not."""
    deadline = time.monotonic() + timeout
    while True:
        value = read()
        if done(value) or time.monotonic() >= deadline:
            return value
        time.sleep(interval)



def command_line_paths(usage, count):
    """The first count arguments of a test file's command line (the program first), made absolute;
    without them the file's usage is shown instead."""
    if len(sys.argv) < count + 1:
        sys.exit(usage)
    return [os.path.abspath(sys.argv.pop(1)) for _ in range(count)]


def run_tests():
    """Runs the test file's cases and exits with their result. A test runner's SIGTERM unwinds like a
    failure, so every server and program started is stopped."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("terminated"))
    started = time.monotonic()
    result = unittest.main(module="__main__", verbosity=2, exit=False).result
    print(f"{time.monotonic() - started:.1f} s")
    sys.exit(0 if result.wasSuccessful() else 1)


def close_quietly(display):
    """Closes a client connection, if any, whether or not the server is still there."""
    if display is not None:
        try:
            display.close()
        except (xerror.ConnectionClosedError, OSError):
            pass

class Program:
    """A program started on the private display; its output goes to a file, for failure messages."""

    def __init__(self, argv, env, folder, stdin=subprocess.DEVNULL):
        self.argv = list(argv)
        self._log = tempfile.TemporaryFile(dir=folder)
        self.process = subprocess.Popen(self.argv, env=env, stdin=stdin, stdout=self._log,
                                        stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
        self.pidfd = os.pidfd_open(self.process.pid)

    def running(self):
        return self.process.poll() is None

    def output(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def send(self, text):
        """Writes text to the program's standard input (started with stdin=subprocess.PIPE)."""
        self.process.stdin.write(text.encode())
        self.process.stdin.flush()

    def wait(self, timeout=EXIT_TIMEOUT):
        """The exit status (negative: killed by that signal); AssertionError if still running at the timeout."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{self.argv[0]} still running {timeout:.0f} s later\n{self.output()}") from None

    def stop(self):
        # SIGTERM first: a compositor then removes its sockets and lock files (weston its X display's).
        if self.running():
            self.process.terminate()
            try:
                self.process.wait(EXIT_TIMEOUT / 2)
            except subprocess.TimeoutExpired:
                self.process.kill()
        self.process.wait()
        if self.process.stdin:
            self.process.stdin.close()
        if self.pidfd >= 0:
            os.close(self.pidfd)
            self.pidfd = -1
        self._log.close()


class Snapshot:
    """Pixels of one area of a window, addressed in window coordinates."""

    def __init__(self, reply, area, pixmap_format, byte_order, visual):
        self.area = area
        self._data = reply.data
        self._bytes = pixmap_format.bits_per_pixel // 8
        if self._bytes not in (3, 4):
            raise AssertionError(f"unsupported pixel size {pixmap_format.bits_per_pixel} bits")
        pad = pixmap_format.scanline_pad
        self._stride = (area.width * pixmap_format.bits_per_pixel + pad - 1) // pad * pad // 8
        self._order = "little" if byte_order == X.LSBFirst else "big"
        self._masks = (visual.red_mask, visual.green_mask, visual.blue_mask)

    def rgb(self, x, y):
        ax, ay = x - self.area.x, y - self.area.y
        if not (0 <= ax < self.area.width and 0 <= ay < self.area.height):
            raise IndexError(f"({x}, {y}) outside {self.area}")
        at = ay * self._stride + ax * self._bytes
        pixel = int.from_bytes(self._data[at:at + self._bytes], self._order)
        channels = []
        for mask in self._masks:
            shift = self._shift(mask)
            channels.append(((pixel & mask) >> shift) * 255 // (mask >> shift))
        return tuple(channels)

    @staticmethod
    def _shift(mask):
        return (mask & -mask).bit_length() - 1

    def patch(self, x, y, width, height):
        """The set of distinct colours in a small rectangle."""
        return {self.rgb(x + i, y + j) for j in range(height) for i in range(width)}

    def find_run(self, colour, length):
        """Where the first row holds at least length pixels of colour side by side, in window
        coordinates; None if no row does. For finding a window by its plain margin."""
        wanted = b"\1" * length
        fast = self._bytes == 4 and self._order == sys.byteorder
        mask = sum(self._masks)
        value = sum(c * (m >> self._shift(m)) // 255 << self._shift(m) for c, m in zip(colour, self._masks))
        for ay in range(self.area.height):
            if fast:  # whole pixels compared as integers: a screenful takes a fraction of a second
                start = ay * self._stride
                pixels = memoryview(self._data)[start:start + 4 * self.area.width].cast("I")
                row = bytes(p & mask == value for p in pixels)
            else:
                row = bytes(self.rgb(self.area.x + ax, self.area.y + ay) == colour for ax in range(self.area.width))
            at = row.find(wanted)
            if at >= 0:
                return self.area.x + at, self.area.y + ay
        return None

    def rgb_rows(self):
        """The pixels as rows of packed 8-bit RGB, top to bottom."""
        a = self.area
        if self._bytes == 4 and self._order == "little" and self._masks == (0xFF0000, 0xFF00, 0xFF):
            rows = []
            for y in range(a.height):
                line = self._data[y * self._stride:y * self._stride + a.width * 4]
                row = bytearray(a.width * 3)
                row[0::3], row[1::3], row[2::3] = line[2::4], line[1::4], line[0::4]
                rows.append(bytes(row))
            return rows
        return [b"".join(bytes(self.rgb(a.x + i, a.y + j)) for i in range(a.width)) for j in range(a.height)]

    def save_png(self, path):
        """Writes the pixels as an RGB PNG file, for a person to look at."""
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", self.area.width, self.area.height, 8, 2, 0, 0, 0)
        pixels = zlib.compress(b"".join(b"\0" + row for row in self.rgb_rows()), 6)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", pixels) + chunk(b"IEND", b""))



class XDisplay:
    """A display the tests connect to: its windows, their pixels, input through XTEST, and what its window
    manager says (EWMH). Used as a context manager, or through XServer, which starts its own."""

    def __init__(self, name, xauthority=os.devnull):
        self.name = name
        self.xauthority = xauthority  # the null device: no cookie, for servers that ask none
        self.display = None

    def __enter__(self):
        self._connect()
        return self

    def __exit__(self, *exc):
        self._disconnect()
        return False

    def _disconnect(self):
        close_quietly(self.display)
        self.display = None

    def open_display(self):
        """A new client connection to the display."""
        # python-xlib reads the cookie file named by XAUTHORITY at connection time.
        saved = os.environ.get("XAUTHORITY")
        os.environ["XAUTHORITY"] = self.xauthority
        # Only the extension used here: python-xlib 0.33 fails to set RANDR up on Xwayland.
        known = xext.__extensions__
        xext.__extensions__ = [(name, module) for name, module in known if name == "XTEST"]
        try:
            return xdisplay.Display(self.name)
        finally:
            xext.__extensions__ = known
            if saved is None:
                del os.environ["XAUTHORITY"]
            else:
                os.environ["XAUTHORITY"] = saved

    def _connect(self):
        self.display = self.open_display()
        if not self.display.query_extension("XTEST").present:
            raise AssertionError(f"the X server on {self.name} has no XTEST extension")
        self.root = self.display.screen().root
        # Every top-level window's creation, mapping and unmapping is reported from here on.
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()
        self._visuals = {v.visual_id: v for d in self.display.screen().allowed_depths for v in d.visuals}
        self._atoms = {}

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.display.intern_atom(name)
        return self._atoms[name]

    # --- windows -------------------------------------------------------------------------------

    def title(self, window):
        """_NET_WM_NAME, else WM_NAME; None if the window has neither (or is gone)."""
        try:
            for name, kind in (("_NET_WM_NAME", self.atom("UTF8_STRING")), ("WM_NAME", X.AnyPropertyType)):
                prop = window.get_full_property(self.atom(name), kind)
                if prop is not None:
                    value = prop.value
                    return value.decode("utf-8", "replace") if isinstance(value, bytes) else value
        except xerror.BadWindow:
            pass
        return None

    def mapped_toplevels(self):
        windows = []
        for window in self.root.query_tree().children:
            try:
                if window.get_attributes().map_state != X.IsUnmapped:
                    windows.append(window)
            except xerror.BadWindow:
                pass  # destroyed since the query
        return windows

    def _next_event(self, deadline, program):
        """The next X event, or None at the deadline; ProgramExited as soon as the program ends."""
        while True:
            if self.display.pending_events():
                return self.display.next_event()
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                return None
            watched = [self.display.fileno()] + ([program.pidfd] if program else [])
            ready, _, _ = select.select(watched, [], [], remaining)
            if program and program.pidfd in ready:
                status = program.wait()
                raise ProgramExited(f"{program.argv[0]} ended with status {status}\n{program.output()}")

    def wait_for_window(self, title=None, exclude=(), program=None, timeout=WINDOW_TIMEOUT):
        """The first top-level window mapped, not in exclude, whose title is title (any, if None).

        Fails if program ends first, or at the timeout.
        """
        excluded = {w.id for w in exclude}
        unnamed = set()  # mapped, but no matching title yet: their title changes are watched

        def matches(window):
            # Queued events may name windows since unmapped or destroyed.
            if window.id in excluded:
                return False
            try:
                if window.get_attributes().map_state == X.IsUnmapped:
                    return False
            except xerror.BadWindow:
                return False
            if title is None or self.title(window) == title:
                return True
            if window.id not in unnamed:
                unnamed.add(window.id)
                window.change_attributes(event_mask=X.PropertyChangeMask, onerror=xerror.CatchError(xerror.BadWindow))
            return False

        for window in self.root.query_tree().children:
            if matches(window):
                return window
        deadline = time.monotonic() + timeout
        while True:
            event = self._next_event(deadline, program)
            if event is None:
                titles = [self.title(w) for w in self.mapped_toplevels()]
                raise AssertionError(f"no window titled {title!r} mapped within {timeout:.0f} s "
                                     f"(mapped: {titles})" + (f"\n{program.output()}" if program else ""))
            if event.type == X.MapNotify and event.event == self.root and matches(event.window):
                return event.window
            if (event.type == X.PropertyNotify and event.window.id in unnamed
                    and event.atom in (self.atom("_NET_WM_NAME"), Xatom.WM_NAME) and matches(event.window)):
                return event.window

    def wait_until_unmapped(self, window, timeout=5.0):
        """True once the window is unmapped or gone, False if it is still mapped at the timeout."""
        return poll(lambda: window.id not in [w.id for w in self.mapped_toplevels()], bool, timeout)

    def focused_toplevel(self):
        """The id of the top-level window that has the keyboard focus; None for none or PointerRoot."""
        window = self.display.get_input_focus().focus
        if isinstance(window, int):
            return None
        try:
            while window.id != self.root.id:
                parent = window.query_tree().parent
                if not parent or parent.id == self.root.id:
                    return window.id
                window = parent
            return None
        except xerror.BadWindow:
            return None

    def give_focus(self, window):
        """Gives the window the keyboard, as a window manager does when a person clicks it. With none running,
        Qt sets the focus itself on a click only to a window it does not already count as focused, and after
        a window of its own closes it may count one focused that X left without the keyboard."""
        window.set_input_focus(X.RevertToParent, X.CurrentTime)
        self.display.sync()

    def wait_for_focus(self, window, timeout=5.0):
        """True once the top-level window has the keyboard focus, False if it has not by the timeout. Keys
        pressed before a new window has it go elsewhere."""
        return poll(self.focused_toplevel, lambda f: f == window.id, timeout) == window.id

    def geometry(self, window):
        """The window's own area (inside any frame a window manager adds), in root coordinates."""
        g = window.get_geometry()
        origin = self.root.translate_coords(window, 0, 0)
        return Rect(origin.x, origin.y, g.width, g.height)

    def snapshot(self, window, area=None):
        """XGetImage of area (window coordinates; the whole window if None)."""
        if area is None:
            g = window.get_geometry()
            area = Rect(0, 0, g.width, g.height)
        reply = window.get_image(area.x, area.y, area.width, area.height, X.ZPixmap, 0xFFFFFFFF)
        pixmap_format = next(f for f in self.display.display.info.pixmap_formats if f.depth == reply.depth)
        visual = self._visuals[reply.visual]
        return Snapshot(reply, area, pixmap_format, self.display.display.info.image_byte_order, visual)

    # --- input ---------------------------------------------------------------------------------

    def move_pointer(self, window, x, y):
        """Moves the pointer to (x, y) of the window, through XTEST."""
        at = self.root.translate_coords(window, x, y)
        xtest.fake_input(self.display, X.MotionNotify, x=at.x, y=at.y)
        self.display.sync()

    def click(self, window, x, y, button=1):
        """Moves the pointer to (x, y) of the window and presses and releases button there, through XTEST."""
        at = self.root.translate_coords(window, x, y)
        xtest.fake_input(self.display, X.MotionNotify, x=at.x, y=at.y)
        xtest.fake_input(self.display, X.ButtonPress, button)
        xtest.fake_input(self.display, X.ButtonRelease, button)
        self.display.sync()

    def press(self, window, x, y, button=1):
        """Moves the pointer to (x, y) of the window and presses button there, holding it down (see release)."""
        at = self.root.translate_coords(window, x, y)
        xtest.fake_input(self.display, X.MotionNotify, x=at.x, y=at.y)
        xtest.fake_input(self.display, X.ButtonPress, button)
        self.display.sync()

    def release(self, button=1):
        xtest.fake_input(self.display, X.ButtonRelease, button)
        self.display.sync()

    def _keycode(self, name):
        keycode = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        if not keycode:
            raise AssertionError(f"no key for {name!r} in the X server's keymap")
        return keycode

    def key(self, *names, shift=False):
        """Presses the keys of those keysym names in turn and releases them in reverse, through XTEST, with
        Shift held if asked: key("Escape"), key("Control_L", "k"), key("Tab", shift=True)."""
        keycodes = [self._keycode(name) for name in (("Shift_L",) if shift else ()) + names]
        for keycode in keycodes:
            xtest.fake_input(self.display, X.KeyPress, keycode)
        for keycode in reversed(keycodes):
            xtest.fake_input(self.display, X.KeyRelease, keycode)
        self.display.sync()

    def type_text(self, text):
        """Types text key by key: digits, lower-case letters, blanks and "-" (no Shift)."""
        names = {" ": "space", "-": "minus", ".": "period", "/": "slash"}
        for ch in text:
            self.key(names.get(ch, ch))

    def close_window(self, window):
        """Asks the window to close the way a window manager's close button does: WM_DELETE_WINDOW."""
        delete = self.atom("WM_DELETE_WINDOW")
        if delete not in (window.get_wm_protocols() or ()):
            raise AssertionError("window does not take WM_DELETE_WINDOW; a window manager would kill its client")
        message = xevent.ClientMessage(window=window, client_type=self.atom("WM_PROTOCOLS"),
                                       data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.display.sync()

    # --- what window managers keep ------------------------------------------------------------

    def property_values(self, window, name, kind=X.AnyPropertyType):
        """A property's values as a list (empty if unset, or the window is gone)."""
        try:
            prop = window.get_full_property(self.atom(name), kind)
        except xerror.BadWindow:
            return []
        return list(prop.value) if prop is not None else []

    def window(self, window_id):
        return self.display.create_resource_object("window", window_id)

    def clients(self, stacking=False):
        """The managed windows' ids from _NET_CLIENT_LIST, or bottom to top from _NET_CLIENT_LIST_STACKING."""
        return self.property_values(self.root, "_NET_CLIENT_LIST_STACKING" if stacking else "_NET_CLIENT_LIST")

    def managed_windows(self):
        """The managed windows' ids: _NET_CLIENT_LIST, or where the manager keeps none (weston's), the windows
        it has given a WM_STATE, inside its frames."""
        listed = self.clients()
        if listed:
            return listed
        found = []

        def look_inside(window, depth):
            try:
                children = window.query_tree().children
            except xerror.BadWindow:
                return
            for child in children:
                if self.property_values(child, "WM_STATE"):
                    found.append(child.id)
                elif depth < 2:
                    look_inside(child, depth + 1)

        look_inside(self.root, 0)
        return found

    def net_wm_state(self, window):
        """The names in the window's _NET_WM_STATE, as its window manager keeps it."""
        return {self.display.get_atom_name(a) for a in self.property_values(window, "_NET_WM_STATE", Xatom.ATOM)}

    def wm_state(self, window):
        """ICCCM WM_STATE: 1 normal, 3 iconic, 0 withdrawn; None if the manager has not set it."""
        values = self.property_values(window, "WM_STATE")
        return values[0] if values else None

    def viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except xerror.BadWindow:
            return False

    def active_window(self):
        values = self.property_values(self.root, "_NET_ACTIVE_WINDOW")
        return values[0] if values else X.NONE

    def focus(self):
        """The managed window holding the keyboard focus (or inside which it lies); else the focus itself."""
        focus = self.display.get_input_focus().focus
        if not hasattr(focus, "id"):
            return X.NONE
        managed = set(self.managed_windows())
        window = focus
        while window.id not in managed and window.id != self.root.id:
            try:
                window = window.query_tree().parent
            except xerror.BadWindow:
                return focus.id
        return window.id if window.id in managed else focus.id

    def wait_for_client(self, program, exclude=(), timeout=WINDOW_TIMEOUT):
        """The first window managed and viewable, of the program's process, not in exclude."""
        excluded = {w.id for w in exclude}

        def find():
            if not program.running():
                raise ProgramExited(f"{program.argv[0]} ended with status {program.wait()}\n{program.output()}")
            for window_id in self.managed_windows():
                window = self.window(window_id)
                if (window_id not in excluded and self.property_values(window, "_NET_WM_PID") == [program.process.pid]
                        and self.viewable(window)):
                    return window
            return None

        window = poll(find, lambda w: w is not None, timeout, 0.05)
        if window is None:
            raise AssertionError(f"no new window of {program.argv[0]} managed within {timeout:.0f} s\n"
                                 f"{program.output()}")
        return window


class XServer(XDisplay):
    """A private Xvfb on a display it picks itself, with its own cookie, and a connection to it."""

    def __init__(self, screen=SCREEN):
        super().__init__(None, None)
        self.screen = screen
        self._server = None
        self._programs = []
        self._clients = []

    def __enter__(self):
        self._folder = tempfile.TemporaryDirectory(prefix="xharness-")
        try:
            self._start_server()
            self._connect()
            self._set_up()
        except BaseException:
            self._shut_down()
            raise
        return self

    def __exit__(self, *exc):
        self._shut_down()
        return False

    def _path(self, name):
        return os.path.join(self._folder.name, name)

    def _server_command(self, displayfd):
        return ["Xvfb", "-displayfd", str(displayfd), "-nolisten", "tcp", "-auth", self.xauthority,
                "-screen", "0", self.screen, "-dpi", "96", "-noreset"]

    def _set_up(self):
        """Runs once the connection is made, before the server is handed over."""

    def _start_server(self):
        self.xauthority = self._path("Xauthority")
        _write_xauthority(self.xauthority, os.urandom(16))
        self._log_file = open(self._path("server.log"), "w+b")
        read_end, write_end = os.pipe()
        try:
            self._server = subprocess.Popen(
                self._server_command(write_end),
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self._log_file,
                stderr=subprocess.STDOUT, preexec_fn=die_with_parent)
            os.close(write_end)
            write_end = -1
            # The server writes the display number it took once it accepts connections.
            number = b""
            deadline = time.monotonic() + WINDOW_TIMEOUT
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
                chunk = os.read(read_end, 16) if ready else b""
                if not chunk:
                    raise AssertionError(f"{self._server_command(0)[0]} did not start:\n{self.server_log()}")
                number += chunk
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)
        self.name = ":" + number.decode().strip()

    def _shut_down(self):
        for client in self._clients:
            client.close()
        self._clients.clear()
        # In reverse: the window manager, started first, goes last.
        for program in reversed(self._programs):
            program.stop()
        self._programs.clear()
        self._disconnect()
        if self._server is not None:
            self._server.terminate()
            try:
                self._server.wait(5)
            except subprocess.TimeoutExpired:
                self._server.kill()
                self._server.wait()
            self._server = None
            self._log_file.close()
        self._folder.cleanup()

    def server_log(self):
        self._log_file.seek(0)
        return self._log_file.read().decode(errors="replace")

    def environment(self):
        """This process's environment, pointed at the private display and private XDG folders."""
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "WAYLAND_")) and k not in ("DISPLAY", "XAUTHORITY", "XDG_SESSION_TYPE")}
        env.update(DISPLAY=self.name, XAUTHORITY=self.xauthority, QT_QPA_PLATFORM="xcb")
        # Window managers write their settings and caches there; nothing lands in the user's home.
        for variable, name in (("XDG_RUNTIME_DIR", "runtime"), ("XDG_CONFIG_HOME", "config"),
                               ("XDG_CACHE_HOME", "cache"), ("XDG_DATA_HOME", "data"), ("XDG_STATE_HOME", "state")):
            env[variable] = self._path(name)
            os.makedirs(env[variable], mode=0o700, exist_ok=True)
        return env

    def start_program(self, argv, env=None, stdin=subprocess.DEVNULL):
        program = Program(argv, env or self.environment(), self._folder.name, stdin)
        self._programs.append(program)
        return program

    # --- window managers and other clients -----------------------------------------------------

    def start_window_manager(self, argv, timeout=WINDOW_TIMEOUT):
        """Starts a window manager on the display; returns once it manages the screen.

        Ready means it owns the WM_S0 selection and names its check window in _NET_SUPPORTING_WM_CHECK.
        Fails, with the manager's output, if it ends or is not ready by the timeout.
        """
        manager = self.start_program(argv)

        def ready():
            if not manager.running():
                return True
            owner = self.display.get_selection_owner(self.atom("WM_S0"))
            return owner != X.NONE and bool(self.property_values(self.root, "_NET_SUPPORTING_WM_CHECK"))

        poll(ready, bool, timeout, 0.05)
        if not manager.running():
            raise AssertionError(f"{argv[0]} ended with status {manager.wait()}\n{manager.output()}")
        if not ready():
            raise AssertionError(f"{argv[0]} did not take the screen within {timeout:.0f} s\n{manager.output()}")
        return manager

    def open_client_window(self, title, area, colour):
        """A plain window of another client, as another application opens one; mapped, not waited for."""
        client = ClientWindow(self, title, area, colour)
        self._clients.append(client)
        return client

    def activate(self, window):
        """Activates a window through the window manager, as a taskbar does (xdotool's _NET_ACTIVE_WINDOW)."""
        env = self.environment()
        try:
            subprocess.run(["xdotool", "windowactivate", "--sync", str(window.id)], env=env, check=True,
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=WINDOW_TIMEOUT)
        except subprocess.CalledProcessError as e:
            raise AssertionError(f"xdotool failed: {e.stderr.decode(errors='replace')}") from None
        except subprocess.TimeoutExpired:
            raise AssertionError(f"window {window.id:#x} not active within {WINDOW_TIMEOUT:.0f} s") from None


class ClientWindow:
    """A plain top-level window on a connection of its own: another application, to the window manager."""

    def __init__(self, server, title, area, colour):
        self.display = server.open_display()
        screen = self.display.screen()
        self.window = screen.root.create_window(
            area.x, area.y, area.width, area.height, 0, screen.root_depth, X.InputOutput, X.CopyFromParent,
            background_pixel=colour, event_mask=X.StructureNotifyMask)
        self.window.set_wm_name(title)
        self.window.set_wm_class("other", "Other")
        self.window.set_wm_hints(flags=Xutil.InputHint | Xutil.StateHint, input=1, initial_state=Xutil.NormalState)
        self.window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.USSize, x=area.x, y=area.y,
                                        width=area.width, height=area.height)
        self.window.set_wm_protocols([self.display.intern_atom("WM_DELETE_WINDOW")])
        self.window.change_property(self.display.intern_atom("_NET_WM_PID"), Xatom.CARDINAL, 32, [os.getpid()])
        self.window.map()
        self.display.sync()
        self.id = self.window.id

    def close(self):
        close_quietly(self.display)
        self.display = None


# Xorg's own configuration for TwoScreenXServer. Only the dummy driver, no input devices of the machine's
# (the virtual core devices and XTEST remain), no GLX, and a mode as large as the monitors together.
XORG_CONF = """\
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoEnableDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Extensions"
  Option "GLX" "Disable"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam {video_ram}
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0 - 1000.0
  VertRefresh 5.0 - 200.0
  Option "ReducedBlanking"
  Modeline "{width}x{height}" {clock:.2f} {width} {h1} {h2} {h3} {height} {v1} {v2} {v3} +hsync -vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "{width}x{height}"
    Virtual {width} {height}
  EndSubSection
EndSection
Section "ServerLayout"
  Identifier "layout"
  Screen "screen"
EndSection
"""

TWO_MONITORS = (Rect(0, 0, 1600, 1080), Rect(1600, 0, 1600, 1080))


class TwoScreenXServer(XServer):
    """A private Xorg (Debian's xserver-xorg-core) with the dummy driver (xserver-xorg-video-dummy): one X
    screen as large as the monitors together, split with `xrandr --setmonitor` (x11-xserver-utils) into
    RandR monitors, the first holding the DUMMY0 output and the others none. Qt lists each as a screen.

    Run as root it leaves the machine alone: its configuration, its configuration folder and its log are in
    the temporary folder (as root Xorg takes absolute paths for -config and -configdir; the folder must hold
    a .conf file to be used); it is a seat of its own (-seat), so it opens no virtual terminal and switches
    none; it adds none of the machine's input devices and listens on no TCP port.
    """

    def __init__(self, monitors=TWO_MONITORS):
        super().__init__()
        self.monitors = tuple(Rect(*m) for m in monitors)

    def _write_config(self):
        width = max(m.x + m.width for m in self.monitors)
        height = max(m.y + m.height for m in self.monitors)
        # Reduced blanking at 30 Hz keeps the pixel clock within the dummy driver's 300 MHz at any size here.
        htotal, vtotal = width + 160, height + 31
        config = XORG_CONF.format(
            video_ram=(width * height * 4) // 1024 + 4096, width=width, height=height,
            clock=htotal * vtotal * 30 / 1e6, h1=width + 48, h2=width + 80, h3=htotal,
            v1=height + 3, v2=height + 10, v3=vtotal)
        with open(self._path("xorg.conf"), "w") as f:
            f.write(config)
        folder = self._path("xorg.conf.d")
        os.makedirs(folder, exist_ok=True)
        # Without a .conf file in it Xorg ignores the folder and reads /etc/X11/xorg.conf.d instead.
        with open(os.path.join(folder, "00-none.conf"), "w") as f:
            f.write("# Everything is in ../xorg.conf.\n")

    def _server_command(self, displayfd):
        self._write_config()
        return ["Xorg", "-displayfd", str(displayfd), "-seat", "seat-xharness",
                "-config", self._path("xorg.conf"), "-configdir", self._path("xorg.conf.d"),
                "-logfile", self._path("xorg.log"), "-nolisten", "tcp", "-auth", self.xauthority,
                "-dpi", "96", "-noreset"]

    def server_log(self):
        try:
            with open(self._path("xorg.log"), errors="replace") as f:
                xorg_log = f.read()
        except OSError:
            xorg_log = "(no Xorg log)"
        return super().server_log() + "\n--- Xorg log ---\n" + xorg_log

    def _set_up(self):
        env = self.environment()
        for i, m in enumerate(self.monitors):
            output = "DUMMY0" if i == 0 else "none"
            geometry = f"{m.width}/{round(m.width * 25.4 / 96)}x{m.height}/{round(m.height * 25.4 / 96)}+{m.x}+{m.y}"
            subprocess.run(["xrandr", "--setmonitor", f"xharness-{i}", geometry, output], env=env, check=True,
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=10)
        listed = subprocess.run(["xrandr", "--listmonitors"], env=env, check=True, capture_output=True,
                                text=True, timeout=10).stdout
        if f"Monitors: {len(self.monitors)}" not in listed:
            raise AssertionError(f"RandR lists other monitors than asked for:\n{listed}")
