#!/usr/bin/python3
"""Speak Calls in the real bingo-caller: on a machine with no audio device it costs the caller nothing (every
press still answers at once, the program closes at once) and the item greys out with the reason in its tooltip;
with a sound server, a call is heard.

Usage: test_speech.py PATH-TO-bingo-caller [unittest options]

"No audio device": PulseAudio's client pointed at a socket that does not exist, ALSA given an empty
configuration, so neither the sound server nor a sound card answers, whatever the machine has. "A sound
server": a private PulseAudio with one null sink (Debian's pulseaudio), whose monitor is recorded (parec).
Home and XDG folders are private and empty in both.
"""

import array
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bingo_window import BingoWindow, keep_grab, time_to_change  # noqa: E402
from screen_text import find_phrase, read_text  # noqa: E402
import xharness  # noqa: E402
from xharness import XServer, die_with_parent, poll  # noqa: E402

PROGRAM = None
RATE = 22050
LOUDER_THAN_SILENCE = 300
PRIVATE_FOLDERS = ("home", "config", "cache", "data", "state")


def private_environment(x, folder):
    """The display's environment with empty private home and XDG folders under folder."""
    env = x.environment()
    paths = {name: os.path.join(folder, name) for name in PRIVATE_FOLDERS}
    for path in paths.values():
        os.makedirs(path, exist_ok=True)
    env.update(HOME=paths["home"], XDG_CONFIG_HOME=paths["config"], XDG_CACHE_HOME=paths["cache"],
               XDG_DATA_HOME=paths["data"], XDG_STATE_HOME=paths["state"],
               # No session bus: libdbus would otherwise start one of its own for the display.
               DBUS_SESSION_BUS_ADDRESS="unix:path=" + os.path.join(folder, "no-bus"))
    return env


def files_under(folder):
    """Every file and folder written under the private folders, relative to folder."""
    found = []
    for name in PRIVATE_FOLDERS:
        for root, dirs, files in os.walk(os.path.join(folder, name)):
            found += [os.path.relpath(os.path.join(root, f), folder) for f in dirs + files]
    return sorted(found)


def darkest(snapshot, box):
    """The darkest luminance in a box of a grab: black for an enabled item's text, grey for a disabled one's."""
    return min((r * 299 + g * 587 + b * 114) // 1000
               for y in range(box.y, box.y + box.height) for x in range(box.x, box.x + box.width)
               for r, g, b in [snapshot.rgb(x, y)])


class SpeechSession:
    """The program on a display, its Game menu, and its "Speak Calls" item as drawn."""

    def __init__(self, test, x, env):
        self.test = test
        self.x = x
        program = x.start_program([PROGRAM], env=env)
        test.addCleanup(program.stop)
        self.main = BingoWindow(x, program)
        self.main.wait_for_fresh_board()

    def speak_calls_item(self, name):
        """Opens the Game menu; the ink of its "Speak Calls" item (see darkest), with the menu left open."""
        self.main.activate()
        menu = self.main.open_game_menu()
        # Read with the menu's light grey taken for ink too, so a disabled item is read.
        found = self.main.menu_words(menu, lambda w: find_phrase(w, "Speak Calls"), darker_than=230)
        word = find_phrase(found, "Speak Calls")
        self.test.assertIsNotNone(word, f"no Speak Calls item read: {[w.text for w in found]}")
        box = word.box
        snapshot = self.x.snapshot(menu)
        keep_grab(snapshot, name)
        return menu, box, darkest(snapshot, box)

    def press_times(self, presses):
        """Presses Get Number that many times; the seconds each took to show on the board."""
        times = []
        called = self.main.called()
        for _ in range(presses):
            took, now = time_to_change(self.main, self.main.press_get_number, called)
            self.test.assertEqual(len(now), len(called) + 1, f"a press changed {sorted(called)} to {sorted(now)}")
            times.append(took)
            called = now
        return times


class NoAudioDeviceTest(unittest.TestCase):
    def test_speech_without_a_sound_system_costs_nothing(self):
        folder = self.enterContext(tempfile.TemporaryDirectory(prefix="bingo-speech-"))
        x = self.enterContext(XServer())
        env = private_environment(x, folder)
        alsa = os.path.join(folder, "asound.conf")
        open(alsa, "w").close()
        env.update(PULSE_SERVER="unix:" + os.path.join(folder, "no-sound-server"), ALSA_CONFIG_PATH=alsa)
        session = SpeechSession(self, x, env)
        self.assertEqual(session.main.program.output(), "", "printed at start-up")

        menu, box, ink = session.speak_calls_item("speak-calls-before.png")
        self.assertLess(ink, 100, "Speak Calls is drawn enabled at first")
        # Speech is tried while the menu closes; the first press right after waits for whatever is left of that.
        x.key("s")
        self.assertTrue(x.wait_until_unmapped(menu), "the menu stayed open")
        # The caller is told at once, in a short message.
        message = x.wait_for_window("Speak Calls", program=session.main.program, timeout=5)
        self.assertIsNotNone(message, "nothing told the caller that speech cannot work")
        keep_grab(x.snapshot(message), "speak-calls-message.png")
        said = session.main.put_message_away(message, "audio")
        self.assertIn("No audio output: no sound system or sound card was found.", said)
        self.assertIn("The calls will not be spoken.", said)
        times = session.press_times(5)
        print(f"presses shown after {', '.join(f'{t:.2f}' for t in times)} s", file=sys.stderr)
        self.assertLess(max(times), 1.0, "a press took over a second to show")

        # The item is greyed out now, with the reason where the caller points.
        menu, box, ink = session.speak_calls_item("speak-calls-after.png")
        self.assertGreater(ink, 120, "Speak Calls is drawn disabled after it could not speak")
        tip = self.tooltip(session, menu, box)
        self.assertEqual(tip, "No audio output: no sound system or sound card was found.")
        # A second try does nothing; the program goes on.
        x.key("s")
        x.key("Escape")
        self.assertTrue(x.wait_until_unmapped(menu), "the menu stayed open")
        self.assertLess(max(session.press_times(2)), 1.0)

        started = time.monotonic()
        self.assertEqual(session.main.close(5), 0, session.main.program.output())
        print(f"closed in {time.monotonic() - started:.2f} s", file=sys.stderr)
        self.assertEqual(files_under(folder), [])

    def tooltip(self, session, menu, box):
        """Rests the pointer on an item of an open menu; the text of the tooltip that comes up."""
        x = session.x
        x.move_pointer(menu, box.x, box.y + box.height // 2)
        x.move_pointer(menu, box.x + box.width // 2, box.y + box.height // 2)
        tip = x.wait_for_window(None, exclude=[session.main.window, menu], program=session.main.program, timeout=5)
        text = poll(lambda: " ".join(read_text(x.snapshot(tip), lines=0, enlarge=2).split()),
                    lambda t: "audio" in t)
        keep_grab(x.snapshot(tip), "speak-calls-tooltip.png")
        return text


class PrivateSoundServer:
    """A PulseAudio of the test's own on a socket in a temporary folder, with one null sink: fed silence
    at low latency all the time (an idle null sink sleeps for seconds before it takes a new stream) and
    recorded through its monitor into a file, all the time."""

    def __init__(self, folder):
        self.folder = folder
        for name in ("home", "run"):
            os.makedirs(os.path.join(folder, name), mode=0o700)
        self.socket = os.path.join(folder, "run", "native")
        self.env = {k: v for k, v in os.environ.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
        self.env.update(HOME=os.path.join(folder, "home"), XDG_RUNTIME_DIR=os.path.join(folder, "run"),
                        XDG_CONFIG_HOME=os.path.join(folder, "home"), PULSE_SERVER="unix:" + self.socket)
        self.recording = os.path.join(folder, "monitor.raw")
        self.processes = []

    def start(self):
        log = open(os.path.join(self.folder, "pulseaudio.log"), "w")
        # -n: none of the machine's default.pa, so no card, network or D-Bus modules.
        self._run(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                   "--log-target=stderr", f"--load=module-null-sink sink_name=bingo rate={RATE} channels=1",
                   f"--load=module-native-protocol-unix auth-anonymous=1 socket={self.socket}"], stderr=log)
        log.close()
        answered = poll(lambda: subprocess.run(["pactl", "info"], env=self.env, capture_output=True).returncode == 0,
                        bool, timeout=10, interval=0.05)
        if not answered:
            with open(os.path.join(self.folder, "pulseaudio.log")) as f:
                raise AssertionError("the private PulseAudio did not start:\n" + f.read())
        stream = ["--raw", "--format=s16le", "--channels=1", f"--rate={RATE}", "--latency-msec=10"]
        with open("/dev/zero", "rb") as zero:
            self._run(["pacat", *stream, "--device=bingo"], stdin=zero)
        with open(self.recording, "wb") as out:
            self._run(["parec", *stream, "--device=bingo.monitor"], stdout=out)
        # The sink runs on the short period once the monitor gives the silence back.
        if not poll(lambda: os.path.getsize(self.recording), bool, timeout=10):
            raise AssertionError("the null sink played nothing")

    def _run(self, argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL):
        process = subprocess.Popen(argv, env=self.env, stdin=stdin, stdout=stdout, stderr=stderr,
                                   preexec_fn=die_with_parent)
        self.processes.append(process)
        if poll(lambda: process.poll() is not None, bool, timeout=0.2):
            raise AssertionError(f"{argv[0]} quit at once")

    def recorded_bytes(self):
        return os.path.getsize(self.recording)

    def samples(self, start):
        with open(self.recording, "rb") as f:
            f.seek(start)
            data = f.read()
        return array.array("h", data[:len(data) // 2 * 2])

    def stop(self):
        for process in reversed(self.processes):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()


class NullSinkTest(unittest.TestCase):
    def test_a_call_is_heard(self):
        folder = self.enterContext(tempfile.TemporaryDirectory(prefix="bingo-speech-"))
        sound = PrivateSoundServer(os.path.join(folder, "sound"))
        self.addCleanup(sound.stop)
        sound.start()
        x = self.enterContext(XServer())
        env = private_environment(x, folder)
        env.update(PULSE_SERVER=sound.env["PULSE_SERVER"])
        session = SpeechSession(self, x, env)

        menu, _, _ = session.speak_calls_item("speak-calls-sink-before.png")
        x.key("s")
        self.assertTrue(x.wait_until_unmapped(menu), "the menu stayed open")
        start = sound.recorded_bytes()
        pressed = time.monotonic()
        session.main.call_by_hand(12)
        shown = time.monotonic() - pressed
        # The phrase, then a quarter of a second of silence after it.
        samples = poll(lambda: sound.samples(start), lambda s: self.ended(s), timeout=8, interval=0.1)
        loud = [i for i, v in enumerate(samples) if abs(v) > LOUDER_THAN_SILENCE]
        self.assertTrue(loud, "nothing was heard")
        length = (loud[-1] - loud[0]) / RATE
        print(f"B 12 shown after {shown:.2f} s, heard from {loud[0] / RATE:.2f} s for {length:.2f} s",
              file=sys.stderr)
        # Shown at once: a window that waited for the voice would change only once the phrase had ended.
        self.assertLess(shown, loud[-1] / RATE, "the number was shown only after it had been said")
        self.assertTrue(0.5 <= length <= 2.0, f"the call lasted {length:.2f} s")

        # Still switched on and speaking: the item is drawn enabled.
        menu, _, ink = session.speak_calls_item("speak-calls-sink-after.png")
        self.assertLess(ink, 100, "Speak Calls is drawn enabled while it speaks")
        x.key("Escape")
        self.assertEqual(session.main.close(5), 0, session.main.program.output())
        # PulseAudio's client library keeps its own key in the user's configuration folder, as every program
        # that plays through it does; the program itself writes nothing.
        self.assertTrue(set(files_under(folder)) <= {"config/pulse", "config/pulse/cookie"}, files_under(folder))

    @staticmethod
    def ended(samples):
        loud = [i for i, v in enumerate(samples) if abs(v) > LOUDER_THAN_SILENCE]
        return bool(loud) and len(samples) - loud[-1] > RATE // 4


if __name__ == "__main__":
    [PROGRAM] = xharness.command_line_paths(__doc__, 1)
    xharness.run_tests()
