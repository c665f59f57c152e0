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
import tempfile
import time
import zlib

from Xlib import X, XK, Xatom, display as xdisplay, error as xerror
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
        if self.running():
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
            shift = (mask & -mask).bit_length() - 1
            channels.append(((pixel & mask) >> shift) * 255 // (mask >> shift))
        return tuple(channels)

    def patch(self, x, y, width, height):
        """The set of distinct colours in a small rectangle."""
        return {self.rgb(x + i, y + j) for j in range(height) for i in range(width)}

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


class XServer:
    """A private Xvfb on a display it picks itself, with its own cookie, and a connection to it."""

    def __init__(self, screen=SCREEN):
        self.screen = screen
        self.name = None
        self.display = None
        self._server = None
        self._programs = []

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
            raise AssertionError("the X server has no XTEST extension")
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

    def start_program(self, argv, env=None, stdin=subprocess.DEVNULL):
        program = Program(argv, env or self.environment(), self._folder.name, stdin)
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

    def _keycode(self, name):
        keycode = self.display.keysym_to_keycode(XK.string_to_keysym(name))
        if not keycode:
            raise AssertionError(f"no key for {name!r}")
        return keycode

    def key(self, *names):
        """Presses the keys of those keysym names in turn and releases them in reverse, through XTEST:
        key("Escape"), key("Control_L", "k"), key("Alt_L", "g")."""
        keycodes = [self._keycode(name) for name in names]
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
