#!/usr/bin/python3
"""The Debian package, as a user's machine would get it: built with cpack, unpacked (never installed),
its dependencies resolved by apt in simulation, and its executable run once under a private Xvfb.

    check_deb.py BUILD_DIR
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xharness  # noqa: E402

BUILD_DIR = None
ICON_SIZES = (16, 32, 48, 64, 128, 256)
# What the window shows at 96 dpi: the client area is 926 by 584 pixels below the menu bar.
CLIENT_HEIGHT = 584
GET_NUMBER_CENTRE = (150 + 160 // 2, 24 + 49 // 2)
CELL_SIZE = (49, 40)
YELLOW = (255, 255, 0)


def run(argv, **kwargs):
    result = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(argv)} failed with status {result.returncode}:\n{result.stdout}")
    return result.stdout


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    if header[:8] != b"\x89PNG\r\n\x1a\n" or header[12:16] != b"IHDR":
        raise AssertionError(f"{path} is not a PNG")
    return struct.unpack(">II", header[16:24])


def yellow_cells(snapshot, step=3):
    """Cell-sized areas of exactly the played yellow, found on a grid of samples every step pixels."""
    area = snapshot.area
    columns = range(area.x, area.x + area.width, step)
    rows = range(area.y, area.y + area.height, step)
    yellow = {(x, y) for y in rows for x in columns if snapshot.rgb(x, y) == YELLOW}
    cells = []
    while yellow:
        stack = [yellow.pop()]
        xs, ys = [], []
        while stack:
            x, y = stack.pop()
            xs.append(x)
            ys.append(y)
            for neighbour in ((x + step, y), (x - step, y), (x, y + step), (x, y - step)):
                if neighbour in yellow:
                    yellow.remove(neighbour)
                    stack.append(neighbour)
        width, height = max(xs) - min(xs) + step, max(ys) - min(ys) + step
        if abs(width - CELL_SIZE[0]) <= 2 * step and abs(height - CELL_SIZE[1]) <= 2 * step:
            cells.append((min(xs), min(ys)))
    return sorted(cells)


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory(prefix="bingo-deb-")
        out = os.path.join(cls.folder.name, "out")
        run(["cpack", "-G", "DEB", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", out])
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        if len(debs) != 1:
            raise AssertionError(f"cpack made {debs}, not one .deb")
        cls.deb = os.path.join(out, debs[0])
        cls.root = os.path.join(cls.folder.name, "root")
        run(["dpkg-deb", "-x", cls.deb, cls.root])

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).strip()

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "bingo-caller")
        self.assertEqual(self.field("Section"), "games")
        depends = [d.strip().split()[0] for d in self.field("Depends").split(",")]
        # From shlibdeps: the libraries the executable links; named by hand: the fonts and libcups,
        # which the executable loads on the first print.
        for package in ("libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "fonts-liberation",
                        "libcups2"):
            self.assertIn(package, depends)

    def test_libcups_not_linked(self):
        # Linked, it would be mapped with its TLS and Kerberos libraries at every start.
        executable = os.path.join(self.root, "usr", "bin", "bingo-caller")
        needed = [line.split()[-1] for line in run(["objdump", "-p", executable]).splitlines()
                  if line.split()[:1] == ["NEEDED"]]
        self.assertIn("libc.so.6", needed)
        self.assertFalse([lib for lib in needed if lib.startswith("libcups")], needed)

    def test_files_in_standard_places(self):
        executable = os.path.join(self.root, "usr", "bin", "bingo-caller")
        self.assertTrue(os.access(executable, os.X_OK), executable)
        self.assertIn("ELF", run(["file", "-b", executable]))
        for size in ICON_SIZES:
            icon = os.path.join(self.root, f"usr/share/icons/hicolor/{size}x{size}/apps/bingo-caller.png")
            self.assertEqual(png_size(icon), (size, size), icon)

    def test_desktop_entry(self):
        entry = os.path.join(self.root, "usr", "share", "applications", "bingo-caller.desktop")
        run(["desktop-file-validate", entry])
        with open(entry, encoding="utf-8") as f:
            keys = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        self.assertEqual(keys["Name"], "Bingo Caller")
        self.assertEqual(keys["Icon"], "bingo-caller")
        self.assertIn("Game", keys["Categories"].split(";"))
        # Exec names the packaged executable, found on the PATH.
        self.assertEqual(keys["Exec"], "bingo-caller")
        self.assertTrue(os.path.isfile(os.path.join(self.root, "usr", "bin", keys["Exec"])))

    def test_apt_could_install_it(self):
        output = run(["apt-get", "install", "--simulate", "--no-install-recommends", self.deb])
        self.assertIn("Inst bingo-caller", output)

    def test_unpacked_program_calls_a_number_and_closes(self):
        with xharness.XServer() as x:
            program = x.start_program([os.path.join(self.root, "usr", "bin", "bingo-caller")])
            window = x.wait_for_window(program=program)
            whole = x.geometry(window)
            menu_height = whole.height - CLIENT_HEIGHT
            self.assertGreater(menu_height, 0, f"window is {whole}")

            def cells():
                return yellow_cells(x.snapshot(window))

            # At start only the "Been Played" legend sample is yellow.
            before = xharness.poll(cells, lambda c: len(c) == 1)
            self.assertEqual(len(before), 1, f"yellow cell-sized areas at start: {before}")
            # Drawn, but nothing printed or called yet: neither libcups nor an image format plugin
            # (with the libraries they bring) has been loaded.
            with open(f"/proc/{program.process.pid}/maps") as f:
                mapped = {line.split()[-1] for line in f if "/" in line}
            self.assertEqual([path for path in mapped if "libcups" in path or "/imageformats/" in path], [])
            x.click(window, GET_NUMBER_CENTRE[0], menu_height + GET_NUMBER_CENTRE[1])
            after = xharness.poll(cells, lambda c: len(c) == 2)
            self.assertEqual(len(after), 2, f"yellow cell-sized areas after one call: {after}")
            self.assertTrue(set(before) < set(after))

            x.close_window(window)
            self.assertEqual(program.wait(), 0, program.output())


if __name__ == "__main__":
    BUILD_DIR = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
