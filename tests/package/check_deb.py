#!/usr/bin/python3
"""The Debian package, as a user's machine would get it: built with cpack, judged by Debian's own tools
(lintian, appstreamcli, man), unpacked (never installed), its dependencies resolved by apt in simulation, and
its executable run once under a private Xvfb.

    check_deb.py BUILD_DIR
"""
import gzip
import os
import re
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import xharness  # noqa: E402
from window_design import CELL, CLIENT_HEIGHT, GET_NUMBER, centre, px  # noqa: E402

BUILD_DIR = None
ICON_SIZES = (16, 32, 48, 64, 128, 256)
# Section games: the program lives in /usr/games and its manual page in section 6.
EXECUTABLE = "usr/games/bingo-caller"
MANUAL_PAGE = "usr/share/man/man6/bingo-caller.6.gz"
DOC_DIR = "usr/share/doc/bingo-caller"
METAINFO = "usr/share/metainfo/invalid.bingocaller.bingo_caller.metainfo.xml"
DESKTOP_ENTRY = "usr/share/applications/bingo-caller.desktop"
# What appstreamcli may still say, as an info only: the ID lies under the reserved .invalid domain, which
# it does not know as a top-level domain. The project has no domain of its own.
APPSTREAM_ACCEPTED = {"cid-maybe-not-rdns"}
# A term of a manual page's list as man shows it at 80 columns: its own line, its text indented below.
TERM = r"(?m)^ {7}(\S.*\S)\n {14}\S"
# What the window shows at 96 dpi, in pixels below the menu bar.
GET_NUMBER_CENTRE = tuple(px(t) for t in centre(GET_NUMBER))
CELL_SIZE = (px(CELL[0]), px(CELL[1]))
YELLOW = (255, 255, 0)


def run(argv, **kwargs):
    result = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kwargs)
    if result.returncode != 0:
        raise AssertionError(f"{' '.join(argv)} failed with status {result.returncode}:\n{result.stdout}")
    return result.stdout


def private_environment(folder):
    """The environment with a home and XDG folders of its own, so no tool reads or writes the user's."""
    env = dict(os.environ, LC_ALL="C.UTF-8")
    for name in ("HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"):
        env[name] = os.path.join(folder, name.lower())
        os.makedirs(env[name], exist_ok=True)
    return env


def desktop_entry_keys(path):
    with open(path, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)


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
        cls.env = private_environment(os.path.join(cls.folder.name, "env"))

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def field(self, name):
        return run(["dpkg-deb", "-f", self.deb, name]).strip()

    def path(self, relative):
        return os.path.join(self.root, relative)

    def test_control_fields(self):
        self.assertEqual(self.field("Package"), "bingo-caller")
        self.assertEqual(self.field("Section"), "games")
        # No made-up address that could be somebody's: the domain is reserved.
        self.assertRegex(self.field("Maintainer"), r"<[^@>]+@[^>]+\.invalid>$")
        depends = [d.strip().split()[0] for d in self.field("Depends").split(",")]
        # From shlibdeps: the libraries the executable links; named by hand: the fonts and libcups,
        # which the executable loads on the first print.
        for package in ("libc6", "libstdc++6", "libqt6core6", "libqt6gui6", "libqt6widgets6", "fonts-liberation",
                        "libcups2"):
            self.assertIn(package, depends)
        # Speech is loaded when first switched on, the Wayland plugin only without an X display:
        # recommended, never a dependency.
        recommends = [d.strip().split()[0] for d in self.field("Recommends").split(",")]
        self.assertEqual(sorted(recommends), ["libespeak-ng1", "libpulse0", "qt6-wayland"])
        for package in recommends:
            self.assertNotIn(package, depends)

    def test_libcups_and_speech_not_linked(self):
        # Linked, it would be mapped with its TLS and Kerberos libraries at every start; the speech
        # libraries likewise are loaded only when speech is switched on.
        executable = self.path(EXECUTABLE)
        needed = [line.split()[-1] for line in run(["objdump", "-p", executable]).splitlines()
                  if line.split()[:1] == ["NEEDED"]]
        self.assertIn("libc.so.6", needed)
        self.assertFalse([lib for lib in needed if lib.startswith(("libcups", "libespeak", "libpulse", "libpcaudio"))],
                         needed)

    def test_files_in_standard_places(self):
        executable = self.path(EXECUTABLE)
        self.assertTrue(os.access(executable, os.X_OK), executable)
        self.assertIn("ELF", run(["file", "-b", executable]))
        for size in ICON_SIZES:
            icon = os.path.join(self.root, f"usr/share/icons/hicolor/{size}x{size}/apps/bingo-caller.png")
            self.assertEqual(png_size(icon), (size, size), icon)

    def test_desktop_entry(self):
        entry = self.path(DESKTOP_ENTRY)
        run(["desktop-file-validate", entry])
        keys = desktop_entry_keys(entry)
        self.assertEqual(keys["Name"], "Bingo Caller")
        self.assertEqual(keys["Icon"], "bingo-caller")
        self.assertIn("Game", keys["Categories"].split(";"))
        # Exec names the packaged executable, found on the PATH, which has /usr/games for every user.
        self.assertEqual(keys["Exec"], "bingo-caller")
        self.assertEqual(os.path.join("usr/games", keys["Exec"]), EXECUTABLE)

    def test_lintian_accepts_it(self):
        # --allow-root: lintian only warns on stderr when run by root (as in CI), and works the same.
        # --no-cfg and --ignore-lintian-env: neither the machine's nor the user's settings count.
        started = time.monotonic()
        argv = ["lintian", "--allow-root", "--no-cfg", "--ignore-lintian-env", "--profile", "debian",
                "--display-level", ">=pedantic", "--fail-on", "error,warning", self.deb]
        result = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=self.env)
        print(f"lintian ran in {time.monotonic() - started:.1f} s", file=sys.stderr)
        complaints = [line for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")]
        self.assertEqual((result.returncode, complaints), (0, []), result.stdout)

    def test_software_centre_metadata(self):
        metainfo = self.path(METAINFO)
        result = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", metainfo],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=self.env)
        self.assertEqual(result.returncode, 0, result.stdout)
        issues = set(re.findall(r"^[EWIP]: \S+: (\S+)", result.stdout, re.MULTILINE))
        self.assertLessEqual(issues, APPSTREAM_ACCEPTED, result.stdout)

        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.get("type"), "desktop-application")
        self.assertEqual(component.findtext("id") + ".metainfo.xml", os.path.basename(METAINFO))
        self.assertEqual(component.findtext("project_license"), "GPL-3.0-or-later")
        self.assertEqual(component.findtext("name"), "Bingo Caller")
        # What the software centre starts and lists must be what the package holds.
        launchable = component.find("launchable[@type='desktop-id']").text
        self.assertEqual(os.path.join("usr/share/applications", launchable), DESKTOP_ENTRY)
        self.assertEqual(os.path.join("usr/games", component.findtext("provides/binary")), EXECUTABLE)
        keys = desktop_entry_keys(self.path(DESKTOP_ENTRY))
        self.assertEqual([c.text for c in component.iterfind("categories/category")],
                         [c for c in keys["Categories"].split(";") if c])
        self.assertEqual(component.find("releases/release").get("version"), self.field("Version"))

    def test_manual_page(self):
        page = self.path(MANUAL_PAGE)
        env = dict(self.env, MANWIDTH="80", MANROFFSEQ="")
        # How lintian checks a page: groff's warnings on, and every message counts.
        checked = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
        self.assertEqual((checked.returncode, checked.stderr), (0, ""))
        shown = subprocess.run(["man", "-l", page], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
        self.assertEqual((shown.returncode, shown.stderr), (0, ""))
        text = shown.stdout
        self.assertIn("bingo-caller - caller's board for 75-ball bingo", text)
        self.assertIn(f"Bingo Caller {self.field('Version')}", text)
        for heading in ("SYNOPSIS", "DESCRIPTION", "MENUS", "PRINTING", "MESSAGES", "OPTIONS", "ENVIRONMENT"):
            self.assertRegex(text, rf"(?m)^{heading}$")
        environment = text.split("\nENVIRONMENT\n", 1)[1].split("\nEXIT STATUS\n", 1)[0]
        self.assertEqual(re.findall(TERM, environment), ["QT_QPA_PLATFORM", "CUPS_SERVER"])

        # Every message the page explains is one the program shows, word for word.
        messages = text.split("\nMESSAGES\n", 1)[1].split("\nOPTIONS\n", 1)[0]
        explained = re.findall(TERM, messages)
        self.assertEqual(len(explained), 5, messages)
        with open(self.path(EXECUTABLE), "rb") as f:
            program = f.read()
        # The reason for a failed print, on standard error.
        self.assertIn("starts with Printing failed:.", " ".join(messages.split()))
        for message in explained + ["Printing failed:"]:
            self.assertTrue(message.encode("latin-1") in program or message.encode("utf-16-le") in program,
                            message)

    def test_changelog_and_copyright(self):
        changelog = os.path.join(self.folder.name, "changelog")
        with gzip.open(self.path(os.path.join(DOC_DIR, "changelog.gz"))) as packed, open(changelog, "wb") as f:
            f.write(packed.read())
        latest = run(["dpkg-parsechangelog", "-l", changelog, "-S", "Version"]).strip()
        self.assertEqual(latest, self.field("Version"))
        self.assertEqual(run(["dpkg-parsechangelog", "-l", changelog, "-S", "Maintainer"]).strip(),
                         self.field("Maintainer"))
        with open(self.path(os.path.join(DOC_DIR, "copyright")), encoding="utf-8") as f:
            copyright_file = f.read()
        self.assertTrue(copyright_file.startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("\nFiles: *\nCopyright: ", copyright_file)
        self.assertIn("\nLicense: GPL-3+\n", copyright_file)

    def test_cmake_install_puts_the_same_files(self):
        prefix = os.path.join(self.folder.name, "prefix")
        run(["cmake", "--install", BUILD_DIR, "--prefix", prefix])

        def files(top):
            return sorted(os.path.relpath(os.path.join(folder, name), top)
                          for folder, _, names in os.walk(top) for name in names)

        self.assertEqual(files(prefix), files(os.path.join(self.root, "usr")))

    def test_apt_could_install_it(self):
        output = run(["apt-get", "install", "--simulate", "--no-install-recommends", self.deb])
        self.assertIn("Inst bingo-caller", output)

    def test_unpacked_program_calls_a_number_and_closes(self):
        with xharness.XServer() as x:
            program = x.start_program([self.path(EXECUTABLE)])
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
