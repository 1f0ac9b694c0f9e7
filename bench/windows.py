"""The Windows program against its floor, under the same Wine: start-up to
the first complete paint and peak memory, runs alternated, and the .exe's
size. The floor (tests/wine/floor.cpp) is a minimal Win32 window of the
same size, style and place drawing the same line of text in the same font.

Each run starts `wine64 program.exe` in one prefix with its wineserver and
Wine's services already running, as a user's second start would; the probe
times it from exec to the first picture that matches the settled one.
"""

import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "wine"))

import wine_desktop  # noqa: E402

MIB = 1024 * 1024


def measure(args, alternated, pair_ratio, print_table, spread):
    """Runs and prints the comparison; returns (start-up ratio, memory ratio)."""
    win = args.windows_build
    exe = os.path.join(win, "app", "bpmcounter.exe")
    floor = os.path.join(win, "tests", "wine", "wine_floor.exe")
    reader = os.path.join(win, "tests", "wine", "wine_reader.exe")
    programs = {"floor": [wine_desktop.WINE, floor], "bpmcounter": [wine_desktop.WINE, exe]}
    with wine_desktop.WineDesktop(win, reader) as desk:
        # Wine's services start with the first program of a prefix: not part
        # of either program's start.
        desk.wine([reader, "system"])
        samples, _ = alternated(args, programs, desk.env(), desk.tmp)

    def median(name, key):
        return statistics.median(float(s[key]) for s in samples[name])

    rows = []
    for name in programs:
        ms = [float(s["paint_ms"]) for s in samples[name]]
        kib = [int(s["hwm_kib"]) for s in samples[name]]
        rows.append([name] + [f"{v:.1f}" for v in spread(ms)]
                    + [f"{v / 1024:.2f}" for v in spread(kib)] + [str(len(ms))])
    startup = pair_ratio(samples, "paint_ms", "bpmcounter")
    memory = pair_ratio(samples, "hwm_kib", "bpmcounter")
    print_table("Windows program under Wine: exec to first complete paint (ms) and peak "
                "resident memory (VmHWM, MiB), runs alternated",
                ["", "min ms", "median ms", "max ms", "min MiB", "median MiB", "max MiB",
                 "runs"], rows)
    size = os.path.getsize(exe)
    floor_size = os.path.getsize(floor)
    print_table("Windows program: median run-by-run ratio to the floor, and file size",
                ["", "floor", "bpmcounter", "ratio", "target"],
                [["start-up", f"{median('floor', 'paint_ms'):.1f} ms",
                  f"{median('bpmcounter', 'paint_ms'):.1f} ms", f"{startup:.3f}", "<= 1.05"],
                 ["peak memory", f"{median('floor', 'hwm_kib') / 1024:.2f} MiB",
                  f"{median('bpmcounter', 'hwm_kib') / 1024:.2f} MiB", f"{memory:.3f}", "<= 1.05"],
                 ["file size", f"{floor_size / MIB:.3f} MiB", f"{size / MIB:.3f} MiB",
                  "", "bpmcounter < 1 MiB"]])
    print(f"  {exe}: {size} bytes\n")
    return startup, memory
