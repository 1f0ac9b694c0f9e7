"""Key-to-display latency of the program against its two floors on Xvfb.

Three windows side by side: the program, the Qt floor (a QLabel of the same
size that shows a new count on each Space, floor.cpp --label) and the bare
floor (an Xlib window that does the same, bare_floor.cpp). key_latency
presses Space into each in turn and times the press from its sending
through XTest to the window's DamageNotify. Rows: the accessibility bus off,
idle and with every core busy (busy_load, one spinning thread per core the
bench may run on); the bus on, without and with a screen reader's listener
for name changes (name_listener.py), which asks for each new text.

The ratio is the median of the press-by-press ratios of neighbouring presses
(program / Qt floor) with its bootstrap interval (ratio_interval).

Run with /usr/bin/python3 inside a desktop.Desktop (measure.py does).
"""

import os
import statistics
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import desktop  # noqa: E402
from program_texts import START_TEXT  # noqa: E402
from ratio_interval import ratio_interval  # noqa: E402
from waiting import wait_for  # noqa: E402

ROWS = [  # (name, accessibility bus on, every core busy, name listener)
    ("idle", False, False, False),
    ("every core busy", False, True, False),
    ("bus on", True, False, False),
    ("bus on, listener", True, False, True),
]
NAME_CHANGE = "object:property-change:accessible-name"


def start_listener(desk):
    listener = subprocess.Popen([sys.executable, os.path.join(HERE, "name_listener.py")],
                                env=desk.env(), stdout=subprocess.PIPE, text=True)
    if listener.stdout.readline().strip() != "ready":
        desktop.stop_process(listener)
        raise RuntimeError("the name listener did not start")
    wait_for(lambda: desk._registered(NAME_CHANGE), 5, "the registry to know the name listener")
    return listener


def spinners():
    count = busy_threads()
    return f"{count} spinning thread{'' if count == 1 else 's'}, one per core the bench runs on"


def busy_threads():
    """One per core this process may run on."""
    return len(os.sched_getaffinity(0)) if hasattr(os, "sched_getaffinity") else os.cpu_count()


def measure_row(tools, program_path, desk, rounds, bus, busy, listening):
    desk.screen_reader(bus)
    helpers = []
    programs = []
    try:
        if listening:
            helpers.append(start_listener(desk))
        for i, argv in enumerate(([program_path], [os.path.join(tools, "floor"), "--label"],
                                  [os.path.join(tools, "bare_floor")])):
            # The program paints without shared memory (docs/quirks.md:
            # xcb-shm-fd-ahead-of-reply); its Qt floor is run alike.
            proc = desk.spawn(argv, env=desk.env(QT_XCB_NO_MITSHM="1"), name=f"latency-{i}")
            program = desktop.Program(desk, proc)
            program.window = desk.wait_window(program)
            # Apart, so that no window hides another's repaint.
            desk.move_window(program.window, 40, 40 + 80 * i)
            programs.append(program)
        if bus:
            desk.wait_display(programs[0], START_TEXT, timeout=10)
        if busy:
            # Bounded twice: by its own deadline and by our stop below.
            helpers.append(subprocess.Popen([os.path.join(tools, "busy_load"),
                                             str(rounds + 60), str(busy_threads())]))
        result = subprocess.run([os.path.join(tools, "key_latency"), str(rounds)]
                                + [hex(p.window.id if hasattr(p.window, "id") else p.window)
                                   for p in programs],
                                env=desk.env(), capture_output=True, text=True,
                                timeout=rounds * 3 + 60)
        if result.returncode != 0:
            raise RuntimeError(f"key_latency failed: {result.stderr.strip()}")
    finally:
        for helper in reversed(helpers):
            desktop.stop_process(helper, timeout=10)
        for program in programs:
            desk.stop(program)
        desk.screen_reader(True)
    latency = {}  # round -> [ns per window]
    realtime = "0"
    for line in result.stdout.splitlines():
        if line.startswith("press "):
            _, round_text, index, ns = line.split()
            latency.setdefault(int(round_text), [None] * 3)[int(index)] = int(ns)
        elif line.startswith("realtime="):
            realtime = line.split("=")[1]
    return latency, realtime


def measure(tools, program_path, desk, rounds):
    return {name: measure_row(tools, program_path, desk, rounds, bus, busy, listening)
            for name, bus, busy, listening in ROWS}


def report(results, print_table):
    rows = []
    ratios = {}
    for name, (latency, _) in results.items():
        whole = [r for r in latency.values() if None not in r and min(r) > 0]
        missed = len(latency) - len(whole)
        program, qt, bare = ([r[i] / 1e6 for r in whole] for i in range(3))
        ratio, low, high = ratio_interval(qt, program)
        ratios[name] = ratio
        rows.append([name, f"{statistics.median(program):.3f}", f"{statistics.median(qt):.3f}",
                     f"{statistics.median(bare):.3f}", f"{ratio:.3f}", f"{low:.3f}-{high:.3f}",
                     f"{statistics.median(b / q for b, q in zip(bare, qt)):.2f}",
                     f"{len(whole)}", str(missed)])
    print_table("Key-to-display latency, XTest press to the window's DamageNotify on Xvfb"
                " (median ms)",
                ["row", "bpmcounter", "Qt floor", "bare X", "/ Qt floor", "95% interval",
                 "bare / Qt", "pairs", "missed"], rows)
    realtime = {rt for _, rt in results.values()}
    print("  / Qt floor: median of the ratios of neighbouring presses, bpmcounter / Qt floor,")
    print("  with its bootstrap interval (target <= 1.00 in every row); missed: rounds where a")
    print("  window showed no change within 1 s. Bus off: no assistive technology; bus on:")
    print("  the accessibility bus on, the programs started after it; listener: a screen")
    print("  reader's listener for name changes that reads each new text (name_listener.py).")
    print(f"  Busy: {spinners()}. Probe at real-time priority: "
          f"{'yes' if realtime == {'1'} else 'no'}.\n")
    return max(ratios.values())
