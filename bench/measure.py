"""Measures the program against its floor, in one run, and prints the tables.

1. Start-up and footprint: the program and the floor, alternated, each run
   timed by startup_probe from exec to the first complete paint, with its
   CPU time and context switches and the peak resident memory read just
   before the window is closed (bench/startup_figures.py: medians of the
   run-by-run ratios with bootstrap intervals, and the machine). The desktop
   of a user without a screen reader: Xvfb, openbox, a session bus and the
   accessibility bus, with assistive technology switched off.
2. Idle cost: each of the two left alone for a while with its strip shown.
3. Tap timing: the tapper presses Space at exact times on a desktop with the
   accessibility bus on; the display text is read back as a screen reader
   reads it. Once on an idle machine, once with every core busy, once with a
   keystroke listener as slow as a screen reader's (tests/e2e/slow_reader.py),
   which Qt waits for on every key. The floor takes one of the patterns too
   and reports the ticks it read in its handler, which shows the error that
   X and Qt leave to a program that reads the clock when it handles a key.
4. The tempo core (core_speed): FormatTempo with the software extended type
   beside the x87 long double, and one Tap. First, with no desktop.
5. Key-to-display latency against a Qt floor and a bare X floor, with the
   accessibility bus off and on (bench/key_latency.py).
6. Tap timing on GNOME (Xwayland and native Wayland) and kwin_wayland, each
   desktop in a process of its own (bench/desktop_taps.py).
7. Only with --part soak: the key-flood soak (bench/soak.py), with its
   memory curve.

The last lines are the summary for tools: startup-ratio, startup-cpu-ratio,
rss-ratio, tap-error-ms, key-latency-ratio, desktop-tap-error-ms. Figures
only: nothing here passes or fails.

Run with /usr/bin/python3 (python3-xlib and pyatspi for the shared desktop).
"""

import argparse
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

import desktop  # noqa: E402
import desktop_taps  # noqa: E402
import startup_figures  # noqa: E402
import key_latency  # noqa: E402
import soak  # noqa: E402
import tap_error  # noqa: E402
import windows  # noqa: E402
from program_texts import START_TEXT  # noqa: E402

TAP_RUNS = [(41, 500), (40, 333), (21, 1000)]  # (presses, interval ms)


def parse_cpus(text):
    """taskset's list, "2,3" or "2-3", as a set of CPU numbers."""
    cpus = set()
    for part in text.split(","):
        first, _, last = part.partition("-")
        cpus.update(range(int(first), int(last or first) + 1))
    return cpus


def parse_pairs(line):
    return dict(field.split("=", 1) for field in line.split())


def probe(tools, mode, picture, command, env, idle=None):
    argv = [os.path.join(tools, "startup_probe"), mode, picture]
    if idle:
        argv += ["--idle", str(idle)]
    result = subprocess.run(argv + ["--"] + command, env=env, capture_output=True, text=True,
                            timeout=60 + (idle or 0))
    if result.returncode != 0:
        raise RuntimeError(f"startup_probe {mode} {command} failed: {result.stderr.strip()}")
    return parse_pairs(result.stdout)


def spread(values):
    return min(values), statistics.median(values), max(values)


def print_table(title, header, rows):
    print(title)
    widths = [max(len(str(r[i])) for r in [header] + rows) for i in range(len(header))]
    for row in [header] + rows:
        print("  " + "  ".join(str(c).rjust(w) if i else str(c).ljust(w)
                               for i, (c, w) in enumerate(zip(row, widths))))
    print()


def alternated(args, programs, env, picture_dir):
    """args.runs timed starts of each program, alternated; returns the
    samples and each program's settled picture."""
    pictures = {}
    for name, command in programs.items():
        # The settled picture is what "complete" means; this run also
        # warms the file cache for each alike.
        pictures[name] = os.path.join(picture_dir, name + ".ppm")
        probe(args.tools, "--reference", pictures[name], command, env)
    samples = {name: [] for name in programs}
    for _ in range(args.runs):
        for name, command in programs.items():
            samples[name].append(probe(args.tools, "--expect", pictures[name], command, env))
    return samples, pictures


def measure_startup(args, desk, programs):
    """Alternated runs; returns the per-program samples and the idle costs."""
    idle = {}
    desk.screen_reader(False)
    try:
        # The program paints without shared memory (docs/quirks.md:
        # xcb-shm-fd-ahead-of-reply); its floors are run alike.
        env = desk.env(QT_XCB_NO_MITSHM="1")
        samples, pictures = alternated(args, programs, env, desk.tmp)
        for name in ("floor", "bpmcounter"):
            idle[name] = probe(args.tools, "--expect", pictures[name], programs[name], env,
                               idle=args.idle)
    finally:
        desk.screen_reader(True)
    return samples, idle


def pair_ratio(samples, key, name, base="floor"):
    """Median of the run-by-run ratios name/base (runs were alternated)."""
    return statistics.median(float(p[key]) / float(f[key])
                             for f, p in zip(samples[base], samples[name]))


def report_startup(samples, idle, programs):
    names = list(programs)
    figures = startup_figures.report(samples, ["floor+text", "floor"], "bpmcounter", print_table)
    print("  floor+text is the floor writing the program's first text in its font: the")
    print("  target for bpmcounter is <= 1.00 of it in wall and CPU time.\n")

    rows = []
    for name in names:
        kib = [int(s["hwm_kib"]) for s in samples[name]]
        to_floor = "" if name == "floor" else f"{pair_ratio(samples, 'hwm_kib', name):.3f}"
        rows.append([name] + [f"{v / 1024:.2f}" for v in spread(kib)]
                    + [samples[name][0]["threads"], to_floor])
    rss_ratio = pair_ratio(samples, "hwm_kib", "bpmcounter")
    print_table("Peak resident memory, VmHWM before closing (MiB)",
                ["", "min", "median", "max", "threads", "/ floor"], rows)
    print("  (target for bpmcounter / floor <= 1.10)")
    print(f"  bpmcounter / floor+text: {pair_ratio(samples, 'hwm_kib', 'bpmcounter', 'floor+text'):.3f}\n")

    rows = [[name, idle[name]["idle_ticks"], f"{int(idle[name]['idle_cpu_us']) / 1000:.3f}",
             idle[name]["idle_vcsw"], idle[name]["idle_ivcsw"], idle[name]["idle_repaints"]]
            for name in idle]
    seconds = idle["floor"]["idle_s"]
    print_table(f"Idle, strip shown, no input for {seconds} s (all threads)",
                ["", "CPU ticks", "CPU ms", "voluntary cs", "involuntary cs", "repaints"], rows)
    return figures["floor+text"], rss_ratio


def stable_display(desk, program, timeout=10):
    """The display text once it is a tempo and has stopped changing."""
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        text = desk.display_text(program)
        if text == last and text.endswith(" bpm"):
            return text
        last = text
        time.sleep(0.3)
    raise RuntimeError(f"the display did not settle on a tempo; it reads {last!r}")


def floor_taps(program, presses, timeout=10):
    """(tick ms, ns) the floor read for each Space key-down, from its output."""
    deadline = time.monotonic() + timeout
    while True:
        taps = [tuple(int(v) for v in line.split()[1:3])
                for line in program.stderr_text().splitlines() if line.startswith("tap ")]
        if len(taps) >= presses or time.monotonic() > deadline:
            break
        time.sleep(0.1)
    if len(taps) != presses:
        raise RuntimeError(f"the floor saw {len(taps)} of {presses} presses")
    return taps


def tap(args, desk, presses, interval):
    """Taps the focused window; the tapper's report, with the send times."""
    result = subprocess.run([os.path.join(args.tools, "tapper"), "--trace", str(presses),
                             str(interval)], env=desk.env(), capture_output=True, text=True,
                            timeout=presses * interval / 1000 + 30)
    if result.returncode != 0:
        raise RuntimeError(f"tapper failed: {result.stderr.strip()}")
    report = parse_pairs(result.stdout)
    report["sent_ns"] = [int(line.split("sent_ns=")[1]) for line in result.stderr.splitlines()
                         if "sent_ns=" in line]
    return report


def tap_program(args, desk, presses, interval):
    program = desk.start(args.program, name=f"bpmcounter-{presses}x{interval}")
    try:
        desk.wait_display(program, START_TEXT, timeout=10)
        taps = tap(args, desk, presses, interval)
        text = stable_display(desk, program)
    finally:
        desk.stop(program)
    intervals = presses - 1
    true_ms = float(taps["elapsed_ms"])
    shown = tap_error.shown_tempo(text)
    return {
        "name": "bpmcounter", "presses": presses, "interval": interval, "true_ms": true_ms,
        "text": text, "bpm_error": f"{float(shown) - 60000 * intervals / true_ms:+.4f}",
        "implied_ms": f"{float(60000 * intervals / shown):.3f}",
        "ticks": tap_error.tick_elapsed(intervals, shown),
        "error_ms": tap_error.error_beyond_rounding(true_ms, intervals, shown),
        "late_us": float(taps["max_late_us"]), "realtime": taps["realtime"],
        "server_ms": server_error(taps, true_ms),
    }


def server_error(taps, true_ms):
    """How far the X server's own stamps of the presses span from their
    sending: what a program timing taps by their key events can't beat."""
    stamped = int(taps.get("stamped_ms", "-1"))
    return f"{stamped - true_ms:+.3f}" if stamped >= 0 else "-"


def tap_floor(args, desk, presses, interval):
    floor = os.path.join(args.tools, "floor")
    program = desk.start(floor, name=f"floor-{presses}x{interval}")
    try:
        taps = tap(args, desk, presses, interval)
        seen = floor_taps(program, presses)
    finally:
        desk.stop(program)
    elapsed = (seen[-1][0] - seen[0][0]) % 2**32
    true_ms = float(taps["elapsed_ms"])
    # From the press leaving the tapper to the handler reading the clock.
    latency_ms = [(ns - sent) / 1e6 for (_, ns), sent in zip(seen, taps["sent_ns"])]
    return {
        "latency_ms": latency_ms,
        "name": "floor", "presses": presses, "interval": interval, "true_ms": true_ms,
        "text": "-", "bpm_error": "-", "implied_ms": "-", "ticks": [elapsed],
        "error_ms": elapsed - true_ms,
        "late_us": float(taps["max_late_us"]), "realtime": taps["realtime"],
        "server_ms": server_error(taps, true_ms),
    }


def start_reader(desk):
    """The slow keystroke listener, once it is registered."""
    reader = subprocess.Popen([sys.executable, os.path.join(HERE, "..", "tests", "e2e",
                                                            "slow_reader.py")],
                              env=desk.env(), stdout=subprocess.PIPE, text=True)
    if reader.stdout.readline().strip() != "ready":
        desktop.stop_process(reader)
        raise RuntimeError("the slow keystroke listener did not start")
    return reader


def measure_taps(args, desk):
    results = {}
    for load in ("idle", "loaded", "reader"):
        load_proc = None
        if load == "loaded":
            # Bounded twice: by its own deadline and by our stop below.
            budget = sum(p * i for p, i in TAP_RUNS) * 2 // 1000 + 60
            load_proc = subprocess.Popen([os.path.join(args.tools, "busy_load"), str(budget),
                                          str(os.cpu_count() or 1)])
        elif load == "reader":
            load_proc = start_reader(desk)
        try:
            # The floor shows what X and Qt allow: one pattern is enough.
            runs = [tap_floor(args, desk, *TAP_RUNS[0])]
            runs += [tap_program(args, desk, p, i) for p, i in TAP_RUNS]
            results[load] = runs
        finally:
            if load_proc is not None:
                desktop.stop_process(load_proc, timeout=10)
    return results


def report_taps(results):
    rows = []
    for load, runs in results.items():
        for r in runs:
            ticks = r["ticks"]
            tick_text = (str(ticks[0]) if len(ticks) == 1
                         else f"{ticks[0]}..{ticks[-1]}" if ticks else "none")
            rows.append([load, r["name"], f"{r['presses']}@{r['interval']}", f"{r['true_ms']:.3f}",
                         r["text"], r["bpm_error"], r["implied_ms"], tick_text,
                         f"{r['error_ms']:+.3f}", r["server_ms"], f"{r['late_us']:.0f}"])
    print_table("Tap timing, Space through XTest at exact times, display read through AT-SPI",
                ["load", "", "taps@ms", "true ms", "shown", "BPM error", "implied ms",
                 "tick ms", "error ms", "X stamps", "late us"], rows)
    realtime = {r["realtime"] for runs in results.values() for r in runs}
    print("  true ms: first to last press as sent; implied ms: 60000 * intervals / shown;")
    print("  tick ms: the whole-ms elapsed times that show as the text (the floor: the")
    print("  elapsed ticks it read); error ms: how far the true elapsed time lies outside")
    print("  the range the text stands for (what the display's rounding explains is not")
    print("  counted); X stamps: first to last press by the X server's stamps, which it")
    print("  takes when it gets to each press, less true ms: what a program that times a")
    print("  tap by its key event can't do better than, to the millisecond; late us: worst")
    print("  lateness of a press against its due time (tapper at real-time priority:")
    print(f"  {'yes' if realtime == {'1'} else 'no'}). loaded: "
          f"{os.cpu_count()} spinning threads, one per core; reader: a keystroke")
    print("  listener that answers for each key after 15-35 ms, as Orca does, while Qt")
    print("  holds the key.  (target |error| <= 1 ms)\n")
    rows = []
    for load, runs in results.items():
        for r in runs:
            if "latency_ms" in r:
                lat = r["latency_ms"]
                rows.append([load, f"{r['presses']}@{r['interval']}"]
                            + [f"{v:.2f}" for v in spread(lat)]
                            + [f"{sum(v > 1 for v in lat)}/{len(lat)}",
                               f"{lat[0]:.2f}", f"{lat[-1]:.2f}"])
    print_table("Key latency of the floor, press sent to handler (ms)",
                ["load", "taps@ms", "min", "median", "max", "> 1 ms", "first", "last"], rows)
    print("  Only the first and the last press move the shown tempo: their latencies")
    print("  differ by the elapsed-time error, on top of the tick's 1 ms quantum.\n")
    return max(abs(r["error_ms"]) for runs in results.values() for r in runs
               if r["name"] == "bpmcounter")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-bench", help="the build tree")
    parser.add_argument("--runs", type=int, default=120, help="start-up runs of each program")
    parser.add_argument("--cpus", help="run the whole bench on these CPUs only, as taskset "
                                       "takes them (3 or 2,3 or 2-3)")
    parser.add_argument("--idle", type=int, default=10, help="seconds left idle")
    parser.add_argument("--presses", type=int, default=150,
                        help="key-to-display latency presses of each window per row")
    parser.add_argument("--part", choices=("all", "startup", "taps", "latency", "desktops", "core",
                                           "windows", "soak"),
                        default="all",
                        help="measure only a part (no summary lines then); windows: the "
                             "Windows program under Wine, soak: the key-flood soak, neither "
                             "part of all")
    parser.add_argument("--windows-build", default="build-bench-win",
                        help="the Windows build tree (for --part windows)")
    parser.add_argument("--soak", type=int, default=600, help="seconds of the key-flood soak")
    args = parser.parse_args()
    if args.runs < 1 or args.idle < 1:
        parser.error("--runs and --idle must be at least 1")
    if args.cpus:
        # Everything started from here on inherits the set: the desktop too.
        os.sched_setaffinity(0, parse_cpus(args.cpus))
    args.tools = os.path.join(args.build, "bench")
    if args.part in ("all", "core"):
        # The tempo core alone: no desktop needed.
        subprocess.run([os.path.join(args.tools, "core_speed")], check=True)
        print()
        sys.stdout.flush()
        if args.part == "core":
            return
    args.program = os.path.join(args.build, "app", "bpmcounter")
    for path in (args.program, os.path.join(args.tools, "floor"),
                 os.path.join(args.tools, "startup_probe"), os.path.join(args.tools, "tapper")):
        if not os.access(path, os.X_OK):
            sys.exit(f"measure.py: {path} is missing; build {args.build} first (script/bench does)")

    if args.part == "windows":
        windows.measure(args, alternated, pair_ratio, print_table, spread)
        return
    floor = os.path.join(args.tools, "floor")
    programs = {"floor": [floor], "floor+text": [floor, "--text"], "bpmcounter": [args.program]}
    # One desktop for all: a second one in this process would find the
    # first one's session bus still cached by GLib.
    with desktop.Desktop(accessibility=True) as desk:
        if args.part in ("all", "startup"):
            before = startup_figures.machine()
            samples, idle = measure_startup(args, desk, programs)
            startup_figures.print_machine(before, startup_figures.machine())
            startup, rss_ratio = report_startup(samples, idle, programs)
            sys.stdout.flush()
        if args.part in ("all", "taps"):
            tap_error_ms = report_taps(measure_taps(args, desk))
            sys.stdout.flush()
        if args.part in ("all", "latency"):
            latency_ratio = key_latency.report(
                key_latency.measure(args.tools, args.program, desk, args.presses), print_table)
        if args.part == "soak":
            soak.run(args, desk)
    if args.part in ("all", "desktops"):
        # Each desktop in a process of its own, after ours has closed.
        desktop_error_ms = desktop_taps.report(desktop_taps.measure(args.tools, args.program),
                                               print_table)
    if args.part != "all":
        return
    print(f"startup-ratio {startup['wall'][0]:.3f}")
    print(f"startup-cpu-ratio {startup['CPU'][0]:.3f}")
    print(f"rss-ratio {rss_ratio:.2f}")
    print(f"tap-error-ms {tap_error_ms:.1f}")
    print(f"key-latency-ratio {latency_ratio:.2f}")
    print(f"desktop-tap-error-ms {desktop_error_ms:.1f}")


if __name__ == "__main__":
    main()
