"""The start-up figures: each program's wall time, CPU time and context
switches, and the program against each floor as the median of run-by-run
ratios with its bootstrap interval (ratio_interval), with the machine the
runs met named beside them.

The samples are startup_probe's reports of alternated runs: paint_ms (exec
to the first complete paint) and, over the whole life of the program,
user_us + sys_us (CPU time of all threads) and vcsw + ivcsw (context
switches), from wait4.
"""

import os
import platform
import statistics

import ratio_interval


def wall_ms(sample):
    return float(sample["paint_ms"])


def cpu_ms(sample):
    return (int(sample["user_us"]) + int(sample["sys_us"])) / 1000


def switches(sample):
    return int(sample["vcsw"]) + int(sample["ivcsw"])


MEASURES = (("wall", wall_ms), ("CPU", cpu_ms))


def _first_line(path, key=None):
    try:
        with open(path) as f:
            for line in f:
                if key is None:
                    return line.strip()
                if line.startswith(key):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown"


def _cpus(cpus):
    """1,2,3,7 as 1-3,7."""
    ranges = []
    for cpu in sorted(cpus):
        if ranges and cpu == ranges[-1][1] + 1:
            ranges[-1][1] = cpu
        else:
            ranges.append([cpu, cpu])
    return ",".join(str(a) if a == b else f"{a}-{b}" for a, b in ranges)


def machine():
    """What the runs ran on, as it is now: a dict of named facts."""
    online = os.cpu_count() or 0
    pinned = os.sched_getaffinity(0)
    return {
        "CPU": _first_line("/proc/cpuinfo", "model name"),
        "cores": str(online),
        "kernel": platform.release(),
        "Debian": _first_line("/etc/debian_version"),
        "runs on CPUs": (_cpus(pinned) if len(pinned) < online else f"all {online}, not pinned"),
        "load average": " ".join(f"{v:.2f}" for v in os.getloadavg()),
    }


def print_machine(before, after):
    print("Machine: " + "; ".join(f"{k} {v}" for k, v in before.items() if k != "load average"))
    print(f"  load average (1, 5, 15 min) at the start {before['load average']}, "
          f"at the end {after['load average']}\n")


def _interval(figure):
    median, low, high = figure
    return f"{median:.3f} ({low:.3f}-{high:.3f})"


def report(samples, base_names, name, print_table):
    """Prints each program's medians and `name` against each base; returns
    {base: {"wall": (median, low, high), "CPU": ..., "switches": ...}}."""
    rows = []
    for program, runs in samples.items():
        rows.append([program] + [f"{statistics.median(f(s) for s in runs):.2f}"
                                 for _, f in MEASURES]
                    + [f"{statistics.median(switches(s) for s in runs):.0f}", str(len(runs))])
    print_table("Start-up, medians of the alternated runs",
                ["", "wall ms", "CPU ms", "context switches", "runs"], rows)
    figures = {}
    rows = []
    for base in base_names:
        figure = {label: ratio_interval.ratio_interval([f(s) for s in samples[base]],
                                                       [f(s) for s in samples[name]])
                  for label, f in MEASURES}
        extra = [switches(p) - switches(b) for b, p in zip(samples[base], samples[name])]
        figure["switches"] = ratio_interval.median_interval(extra)
        figures[base] = figure
        rows.append([f"{name} / {base}", _interval(figure["wall"]), _interval(figure["CPU"]),
                     "{:+.0f} ({:+.0f} to {:+.0f})".format(*figure["switches"])])
    print_table(f"Start-up of {name} against each floor: median of the run-by-run ratios "
                f"({ratio_interval.LEVEL:.0%} bootstrap interval)",
                ["", "wall", "CPU", "more context switches"], rows)
    print("  wall: exec to the first complete paint; CPU: user + system time of the whole")
    print("  life, all threads (wait4); context switches: voluntary + involuntary, the")
    print("  median of the run-by-run differences. Intervals: percentile bootstrap of the")
    print(f"  median, {ratio_interval.RESAMPLES} resamples, seeded (the same runs give the "
          "same interval).\n")
    return figures
