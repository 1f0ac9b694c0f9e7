"""Measures the program against its floor, in one run, and prints the tables.

1. Start-up and footprint: the program and the floor, alternated, each run
   timed by startup_probe from exec to the first complete paint, with the
   peak resident memory read just before the window is closed. Plain X
   session: Xvfb and openbox, no session bus, no assistive technology.
2. Idle cost: each of the two left alone for a while with its strip shown.
3. Tap timing: the tapper presses Space at exact times on a desktop with the
   accessibility bus on; the display text is read back as a screen reader
   reads it. Once on an idle machine, once with every core busy.

The last three lines are the summary for tools: startup-ratio, rss-ratio,
tap-error-ms. Figures only: nothing here passes or fails.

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
import tap_error  # noqa: E402

TAP_RUNS = [(41, 500), (40, 333), (21, 1000)]  # (presses, interval ms)
START_TEXT = "Push space key to Start!"


def parse_pairs(line):
    return dict(field.split("=", 1) for field in line.split())


def probe(tools, mode, picture, program, env, idle=None):
    argv = [os.path.join(tools, "startup_probe"), mode, picture]
    if idle:
        argv += ["--idle", str(idle)]
    result = subprocess.run(argv + ["--", program], env=env, capture_output=True, text=True,
                            timeout=60 + (idle or 0))
    if result.returncode != 0:
        raise RuntimeError(f"startup_probe {mode} {program} failed: {result.stderr.strip()}")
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


def measure_startup(args, programs):
    """Alternated runs; returns the per-program samples and the pair ratios."""
    samples = {name: [] for name in programs}
    idle = {}
    with desktop.Desktop(accessibility=False) as desk:
        env = desk.env()
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        pictures = {}
        for name, path in programs.items():
            # The settled picture is what "complete" means; this run also
            # warms the file cache for both alike.
            pictures[name] = os.path.join(desk.tmp, name + ".ppm")
            probe(args.tools, "--reference", pictures[name], path, env)
        for _ in range(args.runs):
            for name, path in programs.items():
                samples[name].append(probe(args.tools, "--expect", pictures[name], path, env))
        for name, path in programs.items():
            idle[name] = probe(args.tools, "--expect", pictures[name], path, env,
                               idle=args.idle)
    return samples, idle


def report_startup(samples, idle, programs):
    names = list(programs)
    floor, program = names
    rows = []
    for name in names:
        ms = [float(s["paint_ms"]) for s in samples[name]]
        rows.append([name] + [f"{v:.1f}" for v in spread(ms)] + [str(len(ms))])
    ratio = statistics.median(float(p["paint_ms"]) / float(f["paint_ms"])
                              for f, p in zip(samples[floor], samples[program]))
    print_table("Start-up, exec to first complete paint (ms), runs alternated",
                ["", "min", "median", "max", "runs"], rows)
    print(f"  median of pair ratios {program}/{floor}: {ratio:.3f}  (target <= 1.10)\n")

    rows = []
    for name in names:
        kib = [int(s["hwm_kib"]) for s in samples[name]]
        rows.append([name] + [f"{v / 1024:.2f}" for v in spread(kib)]
                    + [s["threads"] for s in samples[name][:1]])
    rss_ratio = statistics.median(int(p["hwm_kib"]) / int(f["hwm_kib"])
                                  for f, p in zip(samples[floor], samples[program]))
    print_table("Peak resident memory, VmHWM before closing (MiB)",
                ["", "min", "median", "max", "threads"], rows)
    print(f"  median of pair ratios {program}/{floor}: {rss_ratio:.3f}  (target <= 1.10)\n")

    rows = [[name, idle[name]["idle_ticks"], f"{int(idle[name]['idle_cpu_us']) / 1000:.3f}",
             idle[name]["idle_vcsw"], idle[name]["idle_ivcsw"], idle[name]["idle_repaints"]]
            for name in names]
    seconds = idle[names[0]]["idle_s"]
    print_table(f"Idle, strip shown, no input for {seconds} s (all threads)",
                ["", "CPU ticks", "CPU ms", "voluntary cs", "involuntary cs", "repaints"], rows)
    return ratio, rss_ratio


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


def tap_run(args, desk, presses, interval):
    program = desk.start(args.program, name=f"bpmcounter-{presses}x{interval}")
    try:
        desk.wait_display(program, START_TEXT, timeout=10)
        result = subprocess.run([os.path.join(args.tools, "tapper"), str(presses), str(interval)],
                                env=desk.env(), capture_output=True, text=True,
                                timeout=presses * interval / 1000 + 30)
        if result.returncode != 0:
            raise RuntimeError(f"tapper failed: {result.stderr.strip()}")
        taps = parse_pairs(result.stdout)
        text = stable_display(desk, program)
    finally:
        desk.stop(program)
    intervals = presses - 1
    true_ms = float(taps["elapsed_ms"])
    shown = tap_error.shown_tempo(text)
    ticks = tap_error.tick_elapsed(intervals, shown)
    return {
        "presses": presses, "interval": interval, "true_ms": true_ms, "text": text,
        "bpm_error": float(shown) - 60000 * intervals / true_ms,
        "implied_ms": float(60000 * intervals / shown),
        "ticks": ticks,
        "error_ms": tap_error.error_beyond_rounding(true_ms, intervals, shown),
        "late_us": float(taps["max_late_us"]), "realtime": taps["realtime"],
    }


def measure_taps(args):
    results = {}
    with desktop.Desktop(accessibility=True) as desk:
        for load in ("idle", "loaded"):
            load_proc = None
            if load == "loaded":
                # Bounded twice: by its own deadline and by our stop below.
                budget = sum(p * i for p, i in TAP_RUNS) // 1000 + 60
                load_proc = subprocess.Popen([os.path.join(args.tools, "busy_load"), str(budget),
                                              str(os.cpu_count() or 1)])
            try:
                results[load] = [tap_run(args, desk, p, i) for p, i in TAP_RUNS]
            finally:
                if load_proc is not None:
                    load_proc.terminate()
                    load_proc.wait(timeout=10)
    return results


def report_taps(results):
    rows = []
    for load, runs in results.items():
        for r in runs:
            ticks = r["ticks"]
            tick_text = (str(ticks[0]) if len(ticks) == 1
                         else f"{ticks[0]}..{ticks[-1]}" if ticks else "none")
            rows.append([load, f"{r['presses']}@{r['interval']}", f"{r['true_ms']:.3f}", r["text"],
                         f"{r['bpm_error']:+.4f}", f"{r['implied_ms']:.3f}", tick_text,
                         f"{r['error_ms']:+.3f}", f"{r['late_us']:.0f}"])
    print_table("Tap timing, Space through XTest at exact times, display read through AT-SPI",
                ["load", "taps@ms", "true ms", "shown", "BPM error", "implied ms",
                 "tick ms", "error ms", "late us"], rows)
    realtime = {r["realtime"] for runs in results.values() for r in runs}
    print("  true ms: first to last press as sent; implied ms: 60000 * intervals / shown;")
    print("  tick ms: the whole-ms elapsed times that show as the text; error ms: how far")
    print("  the true elapsed time lies outside the range the text stands for (what the")
    print("  display's rounding explains is not counted); late us: worst lateness of a")
    print(f"  press against its due time (tapper real-time priority: {'yes' if realtime == {'1'} else 'no'}).")
    print(f"  loaded: {os.cpu_count()} spinning threads, one per core.  (target |error| <= 1 ms)\n")
    return max(abs(r["error_ms"]) for runs in results.values() for r in runs)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build-bench", help="the build tree")
    parser.add_argument("--runs", type=int, default=20, help="start-up runs of each program")
    parser.add_argument("--idle", type=int, default=10, help="seconds left idle")
    args = parser.parse_args()
    if args.runs < 1 or args.idle < 1:
        parser.error("--runs and --idle must be at least 1")
    args.tools = os.path.join(args.build, "bench")
    args.program = os.path.join(args.build, "app", "bpmcounter")
    for path in (args.program, os.path.join(args.tools, "floor"),
                 os.path.join(args.tools, "startup_probe"), os.path.join(args.tools, "tapper")):
        if not os.access(path, os.X_OK):
            sys.exit(f"measure.py: {path} is missing; build {args.build} first (script/bench does)")

    programs = {"floor": os.path.join(args.tools, "floor"), "bpmcounter": args.program}
    samples, idle = measure_startup(args, programs)
    startup_ratio, rss_ratio = report_startup(samples, idle, programs)
    tap_error_ms = report_taps(measure_taps(args))
    sys.stdout.flush()
    print(f"startup-ratio {startup_ratio:.2f}")
    print(f"rss-ratio {rss_ratio:.2f}")
    print(f"tap-error-ms {tap_error_ms:.1f}")


if __name__ == "__main__":
    main()
