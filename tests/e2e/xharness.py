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
import sys
import tempfile
import time

from Xlib import X, XK, Xatom, Xutil, display as xdisplay, error as xerror, ext as xext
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
        # SIGTERM first: a compositor then removes its sockets and lock files (weston its X display's).
        if self.running():
            self.process.terminate()
            try:
                self.process.wait(EXIT_TIMEOUT / 2)
            except subprocess.TimeoutExpired:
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
        if self.display is not None:
            try:
                self.display.close()
            except (xerror.ConnectionClosedError, OSError):
                pass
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

    def key(self, name):
        """Presses and releases the key of a keysym name ("space", "Return"), through XTEST."""
        code = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        xtest.fake_input(self.display, X.KeyPress, code)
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
        self._xvfb = None
        self._programs = []
        self._clients = []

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

    def _shut_down(self):
        for client in self._clients:
            client.close()
        self._clients.clear()
        # In reverse: the window manager, started first, goes last.
        for program in reversed(self._programs):
            program.stop()
        self._programs.clear()
        self._disconnect()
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

    def start_program(self, argv, env=None):
        program = Program(argv, env or self.environment(), self._folder.name)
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
        if self.display is not None:
            try:
                self.display.close()
            except (xerror.ConnectionClosedError, OSError):
                pass
            self.display = None
