"""Debian's Chromium, headless, driven through chromedriver's WebDriver endpoint on loopback: opens a
page, waits for what it shows, takes screenshots at a given viewport. Only loopback is ever contacted."""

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

CHROMIUM_FLAGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                  "--disable-background-networking", "--disable-component-update", "--disable-sync"]


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Chromium:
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

    def wait_for(self, script, timeout=10.0):
        """Polls a script (an expression's body: 'return ...') until it gives something true; its value."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.run(script)
            if value or time.monotonic() > deadline:
                return value
            time.sleep(0.1)

    def screenshot(self):
        return base64.b64decode(self._session_call("GET", "/screenshot"))

    def close(self):
        try:
            self._call("DELETE", f"/session/{self._session}")
        except OSError:
            pass
        self._driver.terminate()
        self._driver.wait(10)
        self._folder.cleanup()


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
