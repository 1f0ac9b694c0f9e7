"""Key floods as a user (or a stuck key) makes them: many presses and
releases sent through XTest in one flush, a key held down, the wait until
the program has taken them all in, and what it holds in memory after."""

import time

from Xlib import X
from Xlib.ext import xtest

import processes
import waiting


def burst(d, keys):
    """Presses and releases each key name of keys in turn, through XTest,
    in one flush: they go where the keyboard focus is."""
    codes = {name: d.keycode(name) for name in set(keys)}
    for name in keys:
        xtest.fake_input(d.x, X.KeyPress, codes[name])
        xtest.fake_input(d.x, X.KeyRelease, codes[name])
    d.x.sync()


def flood_as_found(d, rounds=4):
    """The flood that nested error boxes were once found with: 1000
    Space presses in one burst, 200 "a" ten times over, then Return; rounds
    times."""
    for _ in range(rounds):
        burst(d, ["space"] * 1000)
        for _ in range(10):
            burst(d, ["a"] * 200)
        burst(d, ["Return"])


def cpu_ticks(pid):
    """User and system time the process has used, in clock ticks (0 once
    it has gone)."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            fields = f.read().rsplit(b")", 1)[1].split()
    except OSError:
        return 0
    return int(fields[11]) + int(fields[12])


def desktop_ticks(d):
    """CPU time used by everything the desktop runs: the X server, the
    window manager, the buses and their services, the program."""
    pids = set()
    for proc in d.procs:
        pids.add(proc.pid)
        pids.update(processes.descendants(proc.pid))
    return sum(cpu_ticks(pid) for pid in pids)


def wait_idle(d, quiet=0.3, timeout=20):
    """Waits until nothing on the desktop has used CPU for quiet seconds:
    every key sent has been delivered and handled. The program alone is not
    enough: with a screen reader's bus listening, Qt passes each key through
    the accessibility registry before the window sees it."""
    quiet *= waiting.SLOW
    state = {"ticks": desktop_ticks(d), "since": time.monotonic()}

    def idle():
        ticks = desktop_ticks(d)
        now = time.monotonic()
        if ticks != state["ticks"]:
            state.update(ticks=ticks, since=now)
        return now - state["since"] >= quiet

    waiting.wait_for(idle, timeout, "the desktop to take in the keys", interval=0.05)


def boxes(d, program):
    """The program's shown windows besides its main window."""
    return [w for w in d.windows_of(program) if w.id != program.window.id]


def rss_kib(pid):
    """Resident memory of a process, in KiB (VmRSS)."""
    with open(f"/proc/{pid}/status", "rb") as f:   # its name need not be UTF-8
        for line in f:
            if line.startswith(b"VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmRSS for {pid}")


def settle(d, program, timeout=60):
    """Waits until the desktop has taken in every key, answering each error
    box with Return as a user would; fails the moment two boxes are open.
    Returns the display text it ends on."""
    deadline = time.monotonic() + timeout * waiting.SLOW
    while True:
        wait_idle(d, timeout=timeout)
        open_boxes = boxes(d, program)
        if len(open_boxes) > 1:
            raise AssertionError(f"{len(open_boxes)} error boxes open at once")
        if not open_boxes:
            return d.display_text(program)
        if time.monotonic() > deadline:
            raise AssertionError("error boxes kept opening")
        box = open_boxes[0]
        d.activate(box)
        d.key("Return")
        waiting.wait_for(lambda: not d.viewable(box), 5, "the box to close on Return")


def hold(d, program, name, seconds, sample_every=1.0):
    """Holds a key down for a while (the X server repeats it), reading the
    program's resident memory as it goes; returns [(seconds, KiB)]."""
    curve = []
    start = time.monotonic()
    d.key_down(name)
    try:
        while time.monotonic() - start < seconds:
            time.sleep(min(sample_every, max(0.0, seconds - (time.monotonic() - start))))
            curve.append((time.monotonic() - start, rss_kib(program.pid)))
    finally:
        d.key_up(name)
    return curve
