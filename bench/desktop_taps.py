"""Tap error on the desktops beside the bench's own Xvfb: GNOME Shell on
Wayland with the program on mutter's Xwayland and as a native Wayland
client, and kwin_wayland (tests/e2e's headless harnesses). Idle, and with
every core busy.

Each path presses Space at exact times with its own injector: mutter's
RemoteDesktop keyboard (a D-Bus call that mutter answers once it has taken
the key) on GNOME, XTest into the X server that kwin takes its keyboard
from on kwin. The press's true time is the middle of its sending. Beside
the program's error, the time stamps the program was given: on Xwayland
the KeyPress times (read by a client that listens to the program's window,
as every client of a window may), on Wayland the wl_keyboard.key times of
the program's own connection (WAYLAND_DEBUG). Their span against the true
elapsed time is the injection path's share of the error: a program that
times a tap by its key event can't do better.

Each desktop runs in a process of its own (a second desktop in one process
would find the first one's session bus cached by GLib):
    desktop_taps.py PATH TOOLS PROGRAM   prints that path's rows as JSON.
measure() runs them all; report() prints the table.
"""

import json
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
sys.path.insert(0, HERE)

import tap_error  # noqa: E402

PATHS = ("GNOME, Xwayland", "GNOME, native Wayland", "kwin_wayland")
PRESSES, INTERVAL_S, HOLD_S = 21, 0.5, 0.04
LEAD_S = 0.3
# A press of Space as Wayland clients get it: evdev's KEY_SPACE, pressed.
WAYLAND_KEY = re.compile(r"wl_keyboard@\d+\.key\(\d+, (\d+), 57, 1\)")


def spinners():
    count = busy_threads()
    return f"{count} spinning thread{'' if count == 1 else 's'}, one per core the bench runs on"


def busy_threads():
    return len(os.sched_getaffinity(0))


class Path:
    """One desktop, its injector and the stamps its programs get."""

    def __init__(self, name):
        self.name = name
        if name.startswith("GNOME"):
            import gnome_desktop
            self.desk = gnome_desktop.GnomeDesktop(wayland=True)
        else:
            import kwin_wayland
            self.desk = kwin_wayland.KwinWayland()
        self.native = name != "GNOME, Xwayland"

    def close(self):
        self.desk.close()

    def start(self, program_path):
        d = self.desk
        if self.name == "GNOME, native Wayland":
            env = {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DEBUG": "client"}
            program = d.start(program_path, wait=False, env=env, name="program-native")
            from waiting import wait_for
            wait_for(lambda: d.wayland_windows(program.pid), 15, "a native Wayland window")
        elif self.native:
            program = d.start(program_path, env={"WAYLAND_DEBUG": "client"})
        else:
            program = d.start(program_path)
            # Its KeyPress events come to us too, with the server's stamps.
            from Xlib import X
            program.window.change_attributes(event_mask=X.KeyPressMask)
            d.x.sync()
        return program

    def press(self, down, key="space"):
        d = self.desk
        if self.name.startswith("GNOME"):
            (d.key_down if down else d.key_up)(key)
        else:
            from Xlib import X
            from Xlib.ext import xtest
            xtest.fake_input(d.x, X.KeyPress if down else X.KeyRelease, d.keycode(key))
            d.x.sync()

    def stamps(self, program):
        """The ms stamps of the program's Space presses."""
        if self.native:
            return [int(t) for t in WAYLAND_KEY.findall(program.stderr_text())]
        from Xlib import X
        d = self.desk
        d.x.sync()
        space = d.keycode("space")
        found = []
        while d.x.pending_events():
            event = d.x.next_event()
            if event.type == X.KeyPress and event.detail == space \
                    and event.window.id == program.window.id:
                found.append(event.time)
        return found


def tap(path, program):
    """PRESSES presses at exact times; (before, after) each one's sending, s."""
    # A first key that taps nothing: as tapper.cpp's Shift.
    path.press(True, "Shift_L")
    path.press(False, "Shift_L")
    start = time.monotonic() + LEAD_S
    sent = []
    for i in range(PRESSES):
        due = start + i * INTERVAL_S
        time.sleep(max(0.0, due - time.monotonic()))
        before = time.monotonic()
        path.press(True)
        sent.append((before, time.monotonic()))
        time.sleep(HOLD_S)
        path.press(False)
    return sent


def run_path(name, tools, program_path):
    import desktop
    import key_times
    path = Path(name)
    rows = []
    try:
        for load in ("idle", "busy"):
            busy = None
            program = path.start(program_path)
            try:
                if load == "busy":
                    busy = subprocess.Popen([os.path.join(tools, "busy_load"),
                                             str(int(PRESSES * INTERVAL_S) + 60),
                                             str(busy_threads())])
                # A stale listener's events would count as this run's.
                path.stamps(program)
                sent = tap(path, program)
                text = key_times.settled(lambda: path.desk.display_text(program), timeout=20)
                stamps = path.stamps(program)
            finally:
                if busy is not None:
                    desktop.stop_process(busy, timeout=10)
                path.desk.stop(program)
            rows.append(row(name, load, sent, text, stamps))
    finally:
        path.close()
    return rows


def row(name, load, sent, text, stamps):
    """The row of one run: sent as tap() gives it, text the display's
    settled text, stamps the ms stamps of the presses as the program got them."""
    # The press was taken somewhere within its sending: the middle, give or
    # take half of the longest sending (send_ms).
    middles = [(before + after) / 2 for before, after in sent]
    true_ms = (middles[-1] - middles[0]) * 1000
    intervals = PRESSES - 1
    shown = tap_error.shown_tempo(text)
    result = {"path": name, "load": load, "text": text, "true_ms": true_ms,
              "error_ms": tap_error.error_beyond_rounding(true_ms, intervals, shown),
              "stamps": len(stamps),
              "send_ms": max(after - before for before, after in sent) * 1000}
    if len(stamps) == PRESSES:
        span = (stamps[-1] - stamps[0]) % 2**32
        result["stamp_ms"] = span - true_ms
        # The program against its own input: 0 when it times taps by their stamps.
        result["own_ms"] = tap_error.error_beyond_rounding(span, intervals, shown)
        # From the start of the sending; stamps are whole ms, cut, not rounded.
        lags = [((s - int(before * 1000)) + 2**31) % 2**32 - 2**31
                for s, (before, _) in zip(stamps, sent)]
        result["lag_ms"] = [min(lags), max(lags)]
    return result


def measure(tools, program_path):
    """Every path's rows; a path that fails gives a row that says why."""
    rows = []
    for name in PATHS:
        result = subprocess.run([sys.executable, os.path.abspath(__file__), name, tools,
                                 program_path], capture_output=True, text=True, timeout=600)
        lines = result.stdout.strip().splitlines()
        if result.returncode != 0 or not lines:
            rows.append({"path": name, "failed": (result.stderr.strip().splitlines()
                                                  or ["no output"])[-1]})
            continue
        rows.extend(json.loads(lines[-1]))
    return rows


def report(rows, print_table):
    table = []
    for r in rows:
        if "failed" in r:
            table.append([r["path"], "-", "failed: " + r["failed"][:60]] + ["-"] * 6)
            continue
        lag = r.get("lag_ms")
        table.append([r["path"], r["load"], r["text"], f"{r['true_ms']:.3f}",
                      f"{r['send_ms']:.2f}",
                      f"{r['error_ms']:+.3f}",
                      f"{r['stamp_ms']:+.3f}" if "stamp_ms" in r else f"{r['stamps']} seen",
                      f"{r['own_ms']:+.3f}" if "own_ms" in r else "-",
                      f"{lag[0]}..{lag[1]}" if lag else "-"])
    print_table(f"Tap timing on other desktops, {PRESSES} presses of Space "
                f"{INTERVAL_S * 1000:.0f} ms apart, display read through AT-SPI",
                ["path", "load", "shown", "true ms", "send ms", "error ms", "stamps ms", "own ms",
                 "stamp lag ms"], table)
    print("  true ms: first to last press, each at the middle of its sending; send ms: the")
    print("  longest sending (the injector's call until the server took the key); error ms:")
    print("  how far the true elapsed time lies outside the range the text stands for;")
    print("  stamps ms: the span of the key events' own time stamps as the program got them,")
    print("  less the true elapsed time: the injection path's share, which no program timing")
    print("  taps by their events can beat; own ms: the program's error against those")
    print("  stamps; stamp lag: each stamp less the start of its sending (whole ms).")
    print("  GNOME: mutter's RemoteDesktop keyboard; kwin: XTest into the X server kwin")
    print(f"  reads. busy: {spinners()}.  (target |error| <= 1 ms)\n")
    errors = [abs(r["error_ms"]) for r in rows if "error_ms" in r]
    return max(errors) if errors else float("nan")


def main():
    name, tools, program_path = sys.argv[1:4]
    print(json.dumps(run_path(name, tools, program_path)))


if __name__ == "__main__":
    main()
