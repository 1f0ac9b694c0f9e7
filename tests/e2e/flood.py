"""Key floods against the real program, shared by the bounded tests
(test_flood.py) and the long soak (script/bench --part soak).

A flood is sent through XTest in one flush; the program must keep up, show
at most one error box at a time (each answered with Return, as a user
would), and end on a correct display text."""

import time

from Xlib import X
from Xlib.ext import xtest

import desktop


def rss_kib(pid):
    """Resident memory of a process, in KiB (VmRSS)."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmRSS for {pid}")


def send_presses(d, name, count):
    """count presses and releases of one key, through XTest, in one flush."""
    code = d.keycode(name)
    for _ in range(count):
        xtest.fake_input(d.x, X.KeyPress, code)
        xtest.fake_input(d.x, X.KeyRelease, code)
    d.x.sync()


def boxes(d, program):
    return [w for w in d.windows_of(program) if w.id != program.window.id]


class BoxWatch:
    """Looks at the program's error boxes; fails as soon as two are open."""

    def __init__(self, d, program):
        self.d, self.program = d, program

    def look(self):
        open_boxes = boxes(self.d, self.program)
        if len(open_boxes) > 1:
            raise AssertionError(f"{len(open_boxes)} error boxes open at once")
        return open_boxes

    def settle(self, timeout=30, quiet=0.5):
        """Answers each box with Return until none opens and the display has
        read the same text for `quiet` seconds; returns that text."""
        d = self.d
        deadline = time.monotonic() + timeout * desktop.SLOW
        last, since = None, time.monotonic()
        while time.monotonic() < deadline:
            open_boxes = self.look()
            if open_boxes:
                box = open_boxes[0]
                d.activate(box)
                d.key("Return")
                desktop.wait_for(lambda: not d.viewable(box), 5, "the box to close on Return")
                last = None
                continue
            text = d.display_text(self.program)
            if text != last:
                last, since = text, time.monotonic()
            elif time.monotonic() - since >= quiet * desktop.SLOW:
                return text
            time.sleep(0.02)
        raise AssertionError(f"the program did not settle within {timeout * desktop.SLOW:.0f} s")


def hold_space(d, program, seconds, sample_every=1.0):
    """Holds Space down for a while (the X server repeats it), sampling
    resident memory; returns [(seconds since the press, KiB)]."""
    curve = []
    start = time.monotonic()
    d.key_down("space")
    try:
        while time.monotonic() - start < seconds:
            time.sleep(min(sample_every, max(0.0, seconds - (time.monotonic() - start))))
            curve.append((time.monotonic() - start, rss_kib(program.pid)))
    finally:
        d.key_up("space")
    return curve
