"""Debian's browsers, headless, driven on loopback: Chromium through chromedriver's WebDriver endpoint,
Firefox ESR through its Remote Agent's WebDriver BiDi socket. Either opens a page, waits for what it shows and
takes screenshots at a given viewport. Only loopback is ever contacted."""

import base64
import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import time
import urllib.request
import zlib

import websocket

CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync"]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Browser:
    """What the tests use of a browser: viewport(), open(), run() a function body ('return ...'),
    wait_for() one, screenshot() as PNG bytes, close()."""

    def wait_for(self, script, timeout=10.0):
        """Polls a script until it gives something true; its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.run(script)
            if value or time.monotonic() > deadline:
                return value
            time.sleep(0.1)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Chromium(Browser):
    name = "chromium"

    def __init__(self):
        for tool in ("chromium", "chromedriver"):
            if shutil.which(tool) is None:
                raise AssertionError(f"{tool} is missing (Debian: chromium, chromium-driver)")
        self._folder = tempfile.TemporaryDirectory(prefix="bingo-chromium-")
        self._port = free_port()
        self._driver = subprocess.Popen(["chromedriver", f"--port={self._port}", "--allowed-ips=127.0.0.1"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 20
        while True:
            try:
                self._call("GET", "/status")
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise AssertionError("chromedriver never answered")
                time.sleep(0.1)
        args = CHROMIUM_FLAGS + [f"--user-data-dir={self._folder.name}/profile", "--window-size=1920,1080"]
        reply = self._call("POST", "/session", {"capabilities": {"alwaysMatch": {
            "browserName": "chrome",
            "goog:chromeOptions": {"binary": "/usr/bin/chromium", "args": args}}}})
        self._session = reply["value"]["sessionId"]

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(f"http://127.0.0.1:{self._port}{path}", data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=60) as answer:
            return json.loads(answer.read())

    def _session_call(self, method, path, body=None):
        return self._call(method, f"/session/{self._session}{path}", body)["value"]

    def cdp(self, command, params):
        return self._session_call("POST", "/goog/cdp/execute", {"cmd": command, "params": params})

    def viewport(self, width, height, mobile=False, transparent=False):
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
        if transparent:
            self.cdp("Emulation.setDefaultBackgroundColorOverride", {"color": {"r": 0, "g": 0, "b": 0, "a": 0}})
        else:
            self.cdp("Emulation.setDefaultBackgroundColorOverride", {})

    def open(self, url):
        self._session_call("POST", "/url", {"url": url})

    def run(self, script):
        return self._session_call("POST", "/execute/sync", {"script": script, "args": []})

    def screenshot(self):
        return base64.b64decode(self._session_call("GET", "/screenshot"))

    @staticmethod
    def unpainted(pixel):
        """Whether a screenshot's pixel is the ground a transparent viewport leaves: see-through."""
        return pixel[3] == 0

    def close(self):
        try:
            self._call("DELETE", f"/session/{self._session}")
        except OSError:
            pass
        self._driver.terminate()
        self._driver.wait(10)
        self._folder.cleanup()


# A fresh Firefox profile reaches for the network in many places on its own; each is switched off here so
# that the only connections it makes are the test's, on loopback.
FIREFOX_PREFS = {
    # Start on a blank page; no first-run, welcome, privacy-notice or what's-new tabs.
    "browser.startup.page": 0,
    "browser.startup.homepage": "about:blank",
    "browser.startup.homepage_override.mstone": "ignore",
    "startup.homepage_welcome_url": "",
    "startup.homepage_welcome_url.additional": "",
    "browser.aboutwelcome.enabled": False,
    "datareporting.policy.firstRunURL": "",
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "browser.shell.checkDefaultBrowser": False,
    # New-tab page: no content, top sites, stories or sponsored tiles to fetch.
    "browser.newtabpage.enabled": False,
    "browser.newtab.preload": False,
    "browser.newtabpage.activity-stream.feeds.topsites": False,
    "browser.newtabpage.activity-stream.feeds.section.topstories": False,
    "browser.newtabpage.activity-stream.feeds.system.topstories": False,
    "browser.newtabpage.activity-stream.showSponsored": False,
    "browser.newtabpage.activity-stream.showSponsoredTopSites": False,
    "browser.newtabpage.activity-stream.default.sites": "",
    "browser.newtabpage.activity-stream.telemetry": False,
    "browser.newtabpage.activity-stream.feeds.telemetry": False,
    "browser.topsites.contile.enabled": False,
    "extensions.pocket.enabled": False,
    # Captive-portal and connectivity checks.
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "captivedetect.canonicalURL": "",
    # Telemetry, data reporting, studies and experiments.
    "datareporting.healthreport.uploadEnabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.usage.uploadEnabled": False,
    "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.unified": False,
    "toolkit.telemetry.archive.enabled": False,
    "toolkit.telemetry.server": "",
    "toolkit.telemetry.newProfilePing.enabled": False,
    "toolkit.telemetry.shutdownPingSender.enabled": False,
    "toolkit.telemetry.firstShutdownPing.enabled": False,
    "toolkit.telemetry.updatePing.enabled": False,
    "toolkit.telemetry.bhrPing.enabled": False,
    "toolkit.coverage.opt-out": True,
    "toolkit.coverage.endpoint.base": "",
    "app.normandy.enabled": False,
    "app.normandy.api_url": "",
    "app.shield.optoutstudies.enabled": False,
    "messaging-system.rsexperimentloader.enabled": False,
    "nimbus.rollouts.enabled": False,
    "browser.discovery.enabled": False,
    "browser.crashReports.unsubmittedCheck.enabled": False,
    # Safe browsing lists, remote settings (blocklists, certificate data, experiments) and updates.
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "browser.safebrowsing.downloads.remote.enabled": False,
    "browser.safebrowsing.blockedURIs.enabled": False,
    "browser.safebrowsing.passwords.enabled": False,
    "browser.safebrowsing.provider.google.updateURL": "",
    "browser.safebrowsing.provider.google4.updateURL": "",
    "browser.safebrowsing.provider.mozilla.updateURL": "",
    "services.settings.server": "data:,#remote-settings-dummy/v1",
    "security.remote_settings.crlite_filters.enabled": False,
    "security.remote_settings.intermediates.enabled": False,
    "security.OCSP.enabled": 0,
    "security.certerrors.mitm.priming.enabled": False,
    "app.update.auto": False,
    "app.update.disabledForTesting": True,
    "app.update.background.scheduling.enabled": False,
    "media.gmp-manager.updateEnabled": False,
    "media.gmp-manager.url": "",
    "media.gmp-gmpopenh264.enabled": False,
    "media.gmp-widevinecdm.enabled": False,
    "browser.translations.enable": False,
    "browser.ml.enable": False,
    "browser.ml.chat.enabled": False,
    # Region and location lookups.
    "browser.region.network.url": "",
    "browser.region.update.enabled": False,
    "geo.enabled": False,
    "geo.provider.network.url": "",
    # Prefetching and speculative connections; DNS over HTTPS and its rollout; push; no proxy.
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
    "network.predictor.enabled": False,
    "network.http.speculative-parallel-limit": 0,
    "browser.urlbar.speculativeConnect.enabled": False,
    "browser.places.speculativeConnect.enabled": False,
    "network.trr.mode": 5,
    "doh-rollout.enabled": False,
    "network.http.http3.enable": False,
    "dom.push.connection.enabled": False,
    "dom.push.serverURL": "",
    "network.proxy.type": 0,
    "identity.fxaccounts.enabled": False,
    # Search suggestions and search-engine updates.
    "browser.search.suggest.enabled": False,
    "browser.urlbar.suggest.searches": False,
    "browser.urlbar.quicksuggest.enabled": False,
    "browser.search.update": False,
    # Extension and system add-on updates, blocklist, recommendations.
    "extensions.update.enabled": False,
    "extensions.update.autoUpdateDefault": False,
    "extensions.systemAddon.update.enabled": False,
    "extensions.systemAddon.update.url": "",
    "extensions.getAddons.cache.enabled": False,
    "extensions.blocklist.enabled": False,
    "extensions.htmlaboutaddons.recommendations.enabled": False,
    # A JSON document shown as its text, as Chromium shows it, not in the JSON viewer.
    "devtools.jsonview.enabled": False,
    # Scrollbars over the page, as on a phone, rather than beside it.
    "ui.useOverlayScrollbars": 1,
}


def remote_value(value):
    """A WebDriver BiDi RemoteValue as Python: primitives, arrays and plain objects."""
    kind = value["type"]
    if kind in ("undefined", "null"):
        return None
    if kind == "number" and isinstance(value["value"], str):  # NaN, -0, Infinity, -Infinity
        return float(value["value"].replace("Infinity", "inf"))
    if kind in ("string", "number", "boolean"):
        return value["value"]
    if kind == "array":
        return [remote_value(v) for v in value["value"]]
    if kind == "object":
        return {k: remote_value(v) for k, v in value["value"]}
    raise AssertionError(f"a script gave a {kind}, which the tests do not read")


class Firefox(Browser):
    """Firefox ESR headless with a fresh profile, driven through its Remote Agent's WebDriver BiDi socket
    (Debian has no geckodriver). A viewport cannot be made see-through: beneath a page that paints no ground,
    Firefox paints its own canvas colour, and its screenshots are opaque."""

    name = "firefox"

    def __init__(self):
        if shutil.which("firefox-esr") is None:
            raise AssertionError("firefox-esr is missing (Debian: firefox-esr)")
        self._folder = tempfile.TemporaryDirectory(prefix="bingo-firefox-")
        profile = os.path.join(self._folder.name, "profile")
        os.mkdir(profile)
        with open(os.path.join(profile, "user.js"), "w") as prefs:
            for key, value in FIREFOX_PREFS.items():
                prefs.write(f"user_pref({json.dumps(key)}, {json.dumps(value)});\n")
        # Its own home and temporary folder, so nothing lands in the user's; no display to reach for. Firefox
        # refuses non-local connections itself when told so, and only then honours the remote-settings
        # server named in the profile (on a release build it would reach for Mozilla's regardless).
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(HOME=self._folder.name, TMPDIR=self._folder.name, MOZ_CRASHREPORTER_DISABLE="1",
                   MOZ_DISABLE_NONLOCAL_CONNECTIONS="1")
        port = free_port()
        self._log = open(os.path.join(self._folder.name, "firefox.log"), "w")
        self.process = subprocess.Popen(["firefox-esr", "--headless", f"--remote-debugging-port={port}",
                                         "--profile", profile, "--no-remote"],
                                        env=env, stdout=self._log, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 30
        while True:
            try:
                # A plain connection first: websocket-client leaves a refused socket open.
                socket.create_connection(("127.0.0.1", port), timeout=5).close()
                # The Remote Agent refuses a handshake that carries an Origin.
                self._socket = websocket.create_connection(f"ws://127.0.0.1:{port}/session", timeout=60,
                                                           suppress_origin=True)
                break
            except (OSError, websocket.WebSocketException):
                if self.process.poll() is not None or time.monotonic() > deadline:
                    self._stop()
                    raise AssertionError("Firefox's Remote Agent never answered")
                time.sleep(0.1)
        self._id = 0
        try:
            self._call("session.new", {"capabilities": {}})
            self._context = self._call("browsingContext.getTree", {"maxDepth": 0})["contexts"][0]["context"]
        except BaseException:
            self.close()
            raise

    def _call(self, method, params):
        self._id += 1
        self._socket.send(json.dumps({"id": self._id, "method": method, "params": params}))
        while True:
            message = json.loads(self._socket.recv())
            if message.get("id") == self._id:  # events are not subscribed to; anything else is passed over
                break
        if message["type"] != "success":
            raise AssertionError(f"{method}: {message.get('error')}: {message.get('message')}")
        return message["result"]

    def viewport(self, width, height, mobile=False, transparent=False):
        # Neither a mobile device nor a see-through ground can be emulated: a phone is its size alone.
        self._call("browsingContext.setViewport", {"context": self._context,
                                                   "viewport": {"width": width, "height": height},
                                                   "devicePixelRatio": 1})

    def open(self, url):
        self._call("browsingContext.navigate", {"context": self._context, "url": url, "wait": "complete"})

    def run(self, script):
        result = self._call("script.callFunction", {
            "functionDeclaration": f"function () {{\n{script}\n}}", "awaitPromise": False,
            "target": {"context": self._context}})
        if result["type"] == "exception":
            raise AssertionError(f"script failed: {result['exceptionDetails'].get('text')}")
        return remote_value(result["result"])

    def screenshot(self):
        return base64.b64decode(self._call("browsingContext.captureScreenshot", {"context": self._context})["data"])

    def unpainted(self, pixel):
        """Whether a screenshot's pixel is the ground the open page left unpainted: Firefox's own canvas
        colour for the page's colour scheme, as the page's CSS names it (Canvas)."""
        canvas = self.run("const e = document.createElement('div'); e.style.background = 'Canvas'; "
                          "document.body.append(e); const c = getComputedStyle(e).backgroundColor; e.remove(); "
                          "return c.match(/\\d+/g).map(Number);")
        return pixel == (*canvas[:3], 255)

    def _stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(20)
        self._log.close()
        self._folder.cleanup()

    def close(self):
        try:
            self._socket.send(json.dumps({"id": self._id + 1, "method": "browser.close", "params": {}}))
            self.process.wait(20)
        except (OSError, websocket.WebSocketException, subprocess.TimeoutExpired):
            pass
        self._socket.close()
        self._stop()


class Png:
    """An 8-bit RGB or RGBA PNG, as Chromium writes its screenshots, decoded with zlib alone."""

    def __init__(self, data):
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            raise ValueError("not a PNG")
        pos, idat = 8, b""
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            chunk = data[pos + 8:pos + 8 + length]
            if kind == b"IHDR":
                self.width, self.height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", chunk)
                if depth != 8 or colour not in (2, 6) or interlace:
                    raise ValueError(f"unsupported PNG: depth {depth}, colour type {colour}")
                self.channels = 4 if colour == 6 else 3
            elif kind == b"IDAT":
                idat += chunk
            pos += 12 + length
        raw = zlib.decompress(idat)
        stride = self.width * self.channels
        rows, previous = [], bytearray(stride)
        for y in range(self.height):
            start = y * (stride + 1)
            kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
            for i in range(stride):
                left = line[i - self.channels] if i >= self.channels else 0
                up = previous[i]
                corner = previous[i - self.channels] if i >= self.channels else 0
                if kind == 1:
                    line[i] = (line[i] + left) & 255
                elif kind == 2:
                    line[i] = (line[i] + up) & 255
                elif kind == 3:
                    line[i] = (line[i] + (left + up) // 2) & 255
                elif kind == 4:
                    p = left + up - corner
                    pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                    line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
            rows.append(bytes(line))
            previous = line
        self._rows = rows

    def pixel(self, x, y):
        """(r, g, b, a)"""
        row, i = self._rows[y], x * self.channels
        return tuple(row[i:i + 3]) + ((row[i + 3],) if self.channels == 4 else (255,))

    def crop(self, x, y, width, height, shrink=1):
        """The rectangle (clipped to the picture) as an RGB PNG file's bytes; each `shrink` by `shrink` square of
        pixels averaged into one."""
        x, y = max(0, int(x)), max(0, int(y))
        width, height = min(int(width), self.width - x) // shrink, min(int(height), self.height - y) // shrink
        rows = []
        for top in range(y, y + height * shrink, shrink):
            row = bytearray()
            for left in range(x, x + width * shrink, shrink):
                square = [self.pixel(left + dx, top + dy) for dy in range(shrink) for dx in range(shrink)]
                row += bytes(sum(p[c] for p in square) // len(square) for c in range(3))
            rows.append(b"\0" + bytes(row))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 6))
                + chunk(b"IEND", b""))


def listening_ports(pid):
    """The TCP ports the process listens on, from /proc: its socket inodes against /proc/net/tcp{,6}."""
    inodes = set()
    folder = f"/proc/{pid}/fd"
    for fd in os.listdir(folder):
        try:
            target = os.readlink(os.path.join(folder, fd))
        except OSError:
            continue
        if target.startswith("socket:["):
            inodes.add(target[8:-1])
    ports = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        with open(table) as lines:
            next(lines)
            for line in lines:
                columns = line.split()
                if columns[3] == "0A" and columns[9] in inodes:
                    ports.add(int(columns[1].rsplit(":", 1)[1], 16))
    return sorted(ports)
