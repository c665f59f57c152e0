"""Drives a real program in a private Xvfb: windows, pixels, clicks and closing.

    with XServer() as x:
        program = x.start_program(["build/src/bingo-caller"])
        window = x.wait_for_window("Bingo Game", program=program)
        x.click(window, 10, 10)
        x.close_window(window)
        assert program.wait() == 0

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
import tempfile
import time

from Xlib import X, XK, Xatom, display as xdisplay, error as xerror
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

SCREEN = "1280x1024x24"
WINDOW_TIMEOUT = 20.0
EXIT_TIMEOUT = 10.0

Rect = collections.namedtuple("Rect", "x y width height")


class ProgramExited(AssertionError):
    pass


def _die_with_parent():
    # Runs in the child before exec: a killed test must not leave Xvfb or the program behind.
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


class Program:
    """A program started on the private display; its output goes to a file, for failure messages."""

    def __init__(self, argv, env, folder):
        self.argv = list(argv)
        self._log = tempfile.TemporaryFile(dir=folder)
        self.process = subprocess.Popen(self.argv, env=env, stdin=subprocess.DEVNULL, stdout=self._log,
                                        stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
        self.pidfd = os.pidfd_open(self.process.pid)

    def running(self):
        return self.process.poll() is None

    def output(self):
        self._log.seek(0)
        return self._log.read().decode(errors="replace")

    def wait(self, timeout=EXIT_TIMEOUT):
        """The exit status (negative: killed by that signal); AssertionError if still running at the timeout."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{self.argv[0]} still running {timeout:.0f} s later\n{self.output()}") from None

    def stop(self):
        if self.running():
            self.process.kill()
        self.process.wait()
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
            shift = (mask & -mask).bit_length() - 1
            channels.append(((pixel & mask) >> shift) * 255 // (mask >> shift))
        return tuple(channels)

    def patch(self, x, y, width, height):
        """The set of distinct colours in a small rectangle."""
        return {self.rgb(x + i, y + j) for j in range(height) for i in range(width)}


class XServer:
    """A private Xvfb on a display it picks itself, with its own cookie, and a connection to it."""

    def __init__(self, screen=SCREEN):
        self.screen = screen
        self.name = None
        self.display = None
        self._xvfb = None
        self._programs = []

    def __enter__(self):
        self._folder = tempfile.TemporaryDirectory(prefix="xharness-")
        try:
            self._start_xvfb()
            self._connect()
        except BaseException:
            self._shut_down()
            raise
        return self

    def __exit__(self, *exc):
        self._shut_down()
        return False

    def _path(self, name):
        return os.path.join(self._folder.name, name)

    def _start_xvfb(self):
        self.xauthority = self._path("Xauthority")
        _write_xauthority(self.xauthority, os.urandom(16))
        self._xvfb_log = open(self._path("xvfb.log"), "w+b")
        read_end, write_end = os.pipe()
        try:
            self._xvfb = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-auth", self.xauthority,
                 "-screen", "0", self.screen, "-dpi", "96", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self._xvfb_log,
                stderr=subprocess.STDOUT, preexec_fn=_die_with_parent)
            os.close(write_end)
            write_end = -1
            # Xvfb writes the display number it took once it accepts connections.
            number = b""
            deadline = time.monotonic() + WINDOW_TIMEOUT
            while not number.endswith(b"\n"):
                ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.monotonic()))
                chunk = os.read(read_end, 16) if ready else b""
                if not chunk:
                    self._xvfb_log.seek(0)
                    raise AssertionError("Xvfb did not start:\n" + self._xvfb_log.read().decode(errors="replace"))
                number += chunk
        finally:
            os.close(read_end)
            if write_end >= 0:
                os.close(write_end)
        self.name = ":" + number.decode().strip()

    def _connect(self):
        # python-xlib reads the cookie file named by XAUTHORITY at connection time.
        saved = os.environ.get("XAUTHORITY")
        os.environ["XAUTHORITY"] = self.xauthority
        try:
            self.display = xdisplay.Display(self.name)
        finally:
            if saved is None:
                del os.environ["XAUTHORITY"]
            else:
                os.environ["XAUTHORITY"] = saved
        if not self.display.query_extension("XTEST").present:
            raise AssertionError("Xvfb has no XTEST extension")
        self.root = self.display.screen().root
        # Every top-level window's creation, mapping and unmapping is reported from here on.
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.display.sync()
        self._visuals = {v.visual_id: v for d in self.display.screen().allowed_depths for v in d.visuals}
        self._atoms = {}

    def _shut_down(self):
        for program in self._programs:
            program.stop()
        self._programs.clear()
        if self.display is not None:
            try:
                self.display.close()
            except (xerror.ConnectionClosedError, OSError):
                pass
            self.display = None
        if self._xvfb is not None:
            self._xvfb.terminate()
            try:
                self._xvfb.wait(5)
            except subprocess.TimeoutExpired:
                self._xvfb.kill()
                self._xvfb.wait()
            self._xvfb = None
            self._xvfb_log.close()
        self._folder.cleanup()

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.display.intern_atom(name)
        return self._atoms[name]

    def environment(self):
        """This process's environment, pointed at the private display and nothing else."""
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "WAYLAND_")) and k not in ("DISPLAY", "XAUTHORITY")}
        runtime = self._path("runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env.update(DISPLAY=self.name, XAUTHORITY=self.xauthority, QT_QPA_PLATFORM="xcb",
                   XDG_RUNTIME_DIR=runtime)
        return env

    def start_program(self, argv, env=None):
        program = Program(argv, env or self.environment(), self._folder.name)
        self._programs.append(program)
        return program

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

    def key(self, name, shift=False):
        """Presses and releases the key of the keysym name ("Tab", "space"...), with Shift held if asked."""
        names = (["Shift_L"] if shift else []) + [name]
        codes = [self.display.keysym_to_keycode(XK.string_to_keysym(k)) for k in names]
        if 0 in codes:
            raise AssertionError(f"no key for {name!r} in the X server's keymap")
        for code in codes:
            xtest.fake_input(self.display, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self.display, X.KeyRelease, code)
        self.display.sync()

    def close_window(self, window):
        """Asks the window to close the way a window manager's close button does: WM_DELETE_WINDOW."""
        delete = self.atom("WM_DELETE_WINDOW")
        if delete not in (window.get_wm_protocols() or ()):
            raise AssertionError("window does not take WM_DELETE_WINDOW; a window manager would kill its client")
        message = xevent.ClientMessage(window=window, client_type=self.atom("WM_PROTOCOLS"),
                                       data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.display.sync()
