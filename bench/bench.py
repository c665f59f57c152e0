#!/usr/bin/python3
"""Bingo Caller's benchmark: figures measured side by side in one run, each against its reference.

Run through scripts/bench, which builds the programs in Release first.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import xharness  # noqa: E402


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmHWM for {pid}")


def run_to_map(x, argv):
    """Starts a program, times it to its window's MapNotify, closes it; returns (seconds, peak RSS in KiB)."""
    while x.display.pending_events():
        x.display.next_event()
    start = time.perf_counter()
    program = x.start_program(argv)
    window = x.wait_for_window(program=program)
    mapped = time.perf_counter()
    # Let the first frame settle, so the peak covers a window in use.
    time.sleep(0.3)
    peak = peak_rss_kib(program.process.pid)
    x.close_window(window)
    status = program.wait()
    if status != 0:
        raise RuntimeError(f"{argv[0]} ended with status {status}\n{program.output()}")
    return mapped - start, peak


def instructions_to_map(x, argv, folder):
    """Instructions the program runs from exec to its window's MapNotify, counted by callgrind: a start-up
    figure that the machine's load does not move, where the wall-clock one does by several milliseconds."""
    while x.display.pending_events():
        x.display.next_event()
    out = os.path.join(folder, f"callgrind.{os.path.basename(argv[0])}")
    program = x.start_program(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}.%p", *argv])
    window = x.wait_for_window(program=program, timeout=120)
    subprocess.run(["callgrind_control", "--dump=mapped", str(program.process.pid)], check=True,
                   stdout=subprocess.DEVNULL, timeout=60)
    x.close_window(window)
    if program.wait(timeout=60) != 0:
        raise RuntimeError(f"{argv[0]} ended badly under callgrind\n{program.output()}")
    # The first dump holds everything up to the map; the one at exit only what came after.
    with open(f"{out}.{program.process.pid}.1") as dump:
        for line in dump:
            if line.startswith("summary:"):
                return int(line.split()[1])
    raise RuntimeError(f"no summary in callgrind's dump of {argv[0]}")


def alternate(runs, x, first, second):
    """Runs the two programs by turns, so both meet the same machine; returns their lists of results."""
    run_to_map(x, first)  # warms the caches (fontconfig, shared libraries) for both
    run_to_map(x, second)
    a, b = [], []
    for _ in range(runs):
        a.append(run_to_map(x, first))
        b.append(run_to_map(x, second))
    return a, b


def measure(argv, env=None, timeout=1800):
    """Runs a measuring program; returns its "name value..." lines as lists of words."""
    result = subprocess.run(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=timeout)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(argv)} ended with status {result.returncode}\n{result.stderr}")
    return [line.split() for line in result.stdout.splitlines() if line.strip()]


def drive(x, driver, *args):
    """Runs the benchmark driver on the display; its lines, as measure() gives them."""
    return measure([driver, *args], env=x.environment())


def values(lines, name):
    return [float(words[-1]) for words in lines if words[0] == name]


def print_table(rows, runs):
    print()
    print(f"Bingo Caller benchmark (Release build, median of {runs} runs)")
    print()
    print("| Figure | Measured | Reference | Ratio | Target |")
    print("|---|---:|---|---:|---|")
    for name, measured, reference, ratio, target in rows:
        print(f"| {name} | {measured} | {reference} | {ratio:.2f}x | {target} |")
    print()


def numbered_pdf_rows(x, driver, runs):
    """250 pages of numbered cards saved as PDF, each job from a fresh program."""
    pages = 250
    jobs = [drive(x, driver, "numbered_pdf", str(pages)) for _ in range(runs)]

    def figure(name):
        return statistics.median(values(lines, name)[0] for lines in jobs)

    wall, cpu = figure("pdf_wall_ms"), figure("pdf_cpu_ms")
    size, fonts = figure("pdf_bytes"), figure("pdf_font_bytes")
    # The cells are type: the file holds no picture, and carries its fonts once, as it would a picture.
    allowed = 1.5 * fonts + 3 * 1024 * pages
    peak, before = figure("pdf_peak_kib"), figure("pdf_start_peak_kib")
    return [
        (f"Order to confirmation, {pages} pages saved as PDF", f"{wall:.0f} ms ({cpu:.0f} ms CPU)", "3000 ms",
         wall / 3000, "< 1x"),
        (f"PDF file of {pages} pages of numbered cards", f"{size / 1024:.0f} KiB",
         f"{allowed / 1024:.0f} KiB: 1.5x its {fonts / 1024:.1f} KiB of fonts + 3 KiB a page", size / allowed, "<= 1x"),
        (f"Peak resident memory saving {pages} pages as PDF", f"{peak / 1024:.1f} MiB",
         f"{before / 1024:.1f} MiB, before the job", peak / before, "reported"),
    ]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the Release build folder")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--games", type=int, default=100)
    parser.add_argument("--only", choices=["numbered-pdf", "start-up"], help="measure these figures alone")
    args = parser.parse_args()

    program = os.path.join(args.build, "src", "bingo-caller")
    bare = os.path.join(args.build, "bench", "bench_bare_window")
    driver = os.path.join(args.build, "bench", "bench_driver")
    speech = os.path.join(args.build, "bench", "bench_speech_latency")
    rows = []
    if args.only == "numbered-pdf":
        with xharness.XServer() as x:
            rows += numbered_pdf_rows(x, driver, 1)
        print_table(rows, 1)
        return
    with xharness.XServer() as x:
        real, reference = alternate(args.runs, x, [program], [bare])
        start_real = statistics.median(t for t, _ in real)
        start_ref = statistics.median(t for t, _ in reference)
        rows.append(("Start-up to window mapped", f"{start_real * 1000:.0f} ms",
                     f"{start_ref * 1000:.0f} ms, bare Qt window", start_real / start_ref, "<= 1.3x"))
        rss_real = statistics.median(m for _, m in real)
        rss_ref = statistics.median(m for _, m in reference)
        rows.append(("Peak resident memory", f"{rss_real / 1024:.1f} MiB",
                     f"{rss_ref / 1024:.1f} MiB, bare Qt window", rss_real / rss_ref, "<= 1.2x"))
        with tempfile.TemporaryDirectory(prefix="bingo-bench-") as folder:
            counted = [(instructions_to_map(x, [program], folder), instructions_to_map(x, [bare], folder))
                       for _ in range(3)]
        ins_real = statistics.median(a for a, _ in counted)
        ins_ref = statistics.median(b for _, b in counted)
        rows.append(("Instructions to window mapped (callgrind)", f"{ins_real / 1e6:.1f} M",
                     f"{ins_ref / 1e6:.1f} M, bare Qt window", ins_real / ins_ref, "reported"))
        if args.only == "start-up":
            print_table(rows, args.runs)
            return

        # CPU per press: the mean over a whole game of 75 presses, median over the runs.
        per_press = []
        clear = []
        for _ in range(args.runs):
            lines = drive(x, driver, "game")
            per_press.append(statistics.fmean(values(lines, "press_cpu_ms")))
            clear.append(values(lines, "clear_cpu_ms")[0])
        frame = 1000 / 60
        press = statistics.median(per_press)
        rows.append(("CPU time per Get Number press (75 a game)", f"{press:.2f} ms",
                     f"{frame:.1f} ms, one frame at 60 Hz", press / frame, "well under 1x"))
        clear_ms = statistics.median(clear)
        rows.append(("CPU time of Clear Board after a full game", f"{clear_ms:.2f} ms",
                     f"{frame:.1f} ms, one frame at 60 Hz", clear_ms / frame, "well under 1x"))

        # Prints into a private CUPS queue: each run is a fresh program's first print, then a second one.
        prints = [drive(x, driver, "print") for _ in range(args.runs)]

        def printed(name, number):
            return statistics.median(float(w[2]) for lines in prints for w in lines if w[:2] == [name, str(number)])

        for number, which in ((1, "first print"), (2, "second print")):
            wall = printed("print_wall_ms", number)
            rows.append((f"Menu command to confirmation, {which}", f"{wall:.0f} ms", "300 ms", wall / 300,
                         "< 1x"))
        for number, which in ((1, "first print"), (2, "second print")):
            lookup = printed("print_lookup_cpu_ms", number)
            rows.append((f"CPU time to find the default printer, {which}", f"{lookup:.1f} ms",
                         "300 ms, menu command to confirmation", lookup / 300, "< 1x"))
        for number, which in ((1, "first print"), (2, "second print")):
            compose = printed("print_compose_cpu_ms", number)
            rows.append((f"CPU time to compose the page, {which}", f"{compose:.1f} ms", "50 ms", compose / 50,
                         "< 1x"))
        job, pictures = printed("print_job_bytes", 1), printed("print_picture_bytes", 1)
        distinct = printed("print_distinct_pictures", 1)
        rows.append(("Spooled job against the pictures on its sheet", f"{job / 1024:.0f} KiB",
                     f"{pictures / 1024:.0f} KiB, {distinct:.0f} distinct picture files", job / pictures, "<= 1.5x"))

        # Numbered cards: one job of 10 pages and one of 250, each from a fresh program.
        for pages in (10, 250):
            jobs = [drive(x, driver, "numbered", str(pages)) for _ in range(max(1, args.runs // 2))]

            def figure(name):
                return statistics.median(values(lines, name)[0] for lines in jobs)

            later = figure("numbered_later_page_cpu_ms")
            rows.append((f"CPU time per page after the first, {pages} pages of numbered cards", f"{later:.1f} ms",
                         "10 ms", later / 10, "< 1x"))
            job, pictures = figure("numbered_job_bytes"), figure("numbered_picture_bytes")
            # Pictures and the fonts of the cells in type are each carried once, whatever the pages.
            fonts = figure("numbered_font_bytes")
            allowed = 1.5 * (pictures + fonts) + 3 * 1024 * pages
            rows.append((f"Spooled job of {pages} pages of numbered cards", f"{job / 1024:.0f} KiB",
                         f"{allowed / 1024:.0f} KiB: 1.5x its {figure('numbered_distinct_pictures'):.0f} distinct "
                         f"pictures and {fonts / 1024:.1f} KiB of fonts + 3 KiB a page", job / allowed, "< 1x"))
            if pages == 250:
                peak, before = figure("numbered_peak_kib"), figure("numbered_start_peak_kib")
                rows.append(("Peak resident memory composing 250 pages", f"{peak / 1024:.1f} MiB",
                             f"{before / 1024:.1f} MiB, before the job", peak / before, "reported"))

        rows += numbered_pdf_rows(x, driver, max(1, args.runs // 2))

        lines = drive(x, driver, "soak", str(args.games))
        first, last = values(lines, "rss_first_kib")[0], values(lines, "rss_last_kib")[0]
        rows.append((f"Resident memory after {args.games} games and {args.games} prints", f"{last / 1024:.1f} MiB",
                     f"{first / 1024:.1f} MiB, after the first of each", last / first, "no growth (1.00x +- noise)"))
    # The audience display on a screen large enough to hold it at 4K.
    with xharness.XServer(screen="3840x2160x24") as x:
        frame = 1000 / 60
        for width, height in ((1920, 1080), (3840, 2160)):
            runs = [drive(x, driver, "audience", str(width), str(height)) for _ in range(max(1, args.runs // 2))]
            press = statistics.median(statistics.median(values(lines, "audience_press_ms")) for lines in runs)
            rows.append((f"Get Number press to the audience display repainted, {width}x{height}",
                         f"{press:.1f} ms", f"{frame:.1f} ms, one frame at 60 Hz", press / frame, "< 1x"))

    # Speech, from say() to the first sample in a private null sink.
    lines = measure([speech], timeout=300)
    first = values(lines, "speech_first_call_to_sound_ms")[0]
    later = values(lines, "speech_later_call_to_sound_ms_median")[0]
    rows.append(("Call to the first audio sample, first call, loading espeak-ng", f"{first:.0f} ms", "150 ms",
                 first / 150, "reported"))
    rows.append(("Call to the first audio sample, later calls (median)", f"{later:.0f} ms", "150 ms", later / 150,
                 "< 1x"))

    # The room display: 1,000 live clients on loopback against the real window's server (offscreen).
    room = os.path.join(args.build, "bench", "bench_room_load")
    lines = measure([room, "1000"], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), timeout=300)
    median = values(lines, "room_press_to_last_client_median_ms")[0]
    p99 = values(lines, "room_press_to_last_client_p99_ms")[0]
    rows.append(("Get Number press to the last of 1,000 live clients, median", f"{median:.1f} ms", "100 ms",
                 median / 100, "reported"))
    rows.append(("Get Number press to the last of 1,000 live clients, p99", f"{p99:.1f} ms", "100 ms", p99 / 100,
                 "< 1x"))
    alone = values(lines, "room_press_gui_cpu_ms_alone")[0]
    loaded = values(lines, "room_press_gui_cpu_ms_with_clients")[0]
    rows.append(("CPU time of a press on the window's thread, 1,000 clients against none", f"{loaded:.2f} ms",
                 f"{alone:.2f} ms, room display off", loaded / alone, "reported"))
    per_client = values(lines, "room_kib_per_client")[0]
    rows.append(("Resident memory per live client", f"{per_client:.1f} KiB", "16 KiB", per_client / 16, "<= 1x"))
    idle = values(lines, "room_idle_cpu_ms_per_s")[0]
    rows.append(("CPU time while 1,000 clients sit idle, per second", f"{idle:.3f} ms", "1 ms", idle, "~0"))
    refused = values(lines, "room_cap_refused_503")[0]
    extra = values(lines, "room_cap_extra_connections")[0]
    rows.append((f"Connections past the cap of 2,000 refused with 503 (of {extra:.0f} more)", f"{refused:.0f}",
                 "100", refused / 100, "1x"))
    print_table(rows, args.runs)


if __name__ == "__main__":
    main()
