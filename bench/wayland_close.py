"""The program on a headless sway, started and closed by the compositor
(a user's close) many times: how long after the window is mapped its first
frame is on the screen, and how many closes leave the program hanging.

Usage: /usr/bin/python3 bench/wayland_close.py PATH/TO/bpmcounter POINTER
       [--rounds N] [--backtrace] [--env VAR=value ...]

A round: start the program; the compositor's "new window" event is the map;
the first frame is on the screen when the output shows a lime pixel (grim,
as fast as it can take the output); then the compositor closes the window,
and a program that has not ended 3 s later counts as hung (and is killed).
Figures only: nothing here passes or fails.
"""

import argparse
import os
import re
import signal
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

import waiting  # noqa: E402
import wayland_desktop  # noqa: E402

# A pixel of the display's lime letters: strong green, little red or blue.
LIME = re.compile(rb"(?=[\x00-\x3f][\xc0-\xff][\x00-\x3f])")
HANG_AFTER = 3.0


def lime_on_screen(env):
    ppm = subprocess.run(["grim", "-t", "ppm", "-"], env=env, check=True,
                         capture_output=True, timeout=10).stdout
    header = ppm.index(b"255\n") + 4   # grim's header: P6, size, 255
    return any((m.start() - header) % 3 == 0 for m in LIME.finditer(ppm, header))


def one_round(d, binary, env, backtrace):
    events = d.sway.subscribe(["window"])
    program = d.start(binary, wait=False, env=env)
    try:
        while True:
            event = d.sway.next_event(events, 10)
            if event.get("change") == "new" and event["container"].get("pid") == program.pid:
                mapped = time.monotonic()
                break
        waiting.wait_for(lambda: lime_on_screen(d.env()), 10, "the first frame", interval=0)
        first_frame = time.monotonic() - mapped
        d.close_view(program)
        try:
            status = program.proc.wait(timeout=HANG_AFTER)
        except subprocess.TimeoutExpired:
            status = None
            if backtrace:
                subprocess.run(["gdb", "-p", str(program.pid), "-batch", "-ex",
                                "thread apply all bt"], stdin=subprocess.DEVNULL,
                               stdout=sys.stderr, stderr=subprocess.DEVNULL, timeout=60)
        return first_frame, status
    finally:
        if program.proc.poll() is None:
            program.proc.send_signal(signal.SIGKILL)
            program.proc.wait()
        d.procs.remove(program.proc)
        events.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("binary")
    parser.add_argument("pointer", help="the test pointer tool (build/tests/pointer)")
    parser.add_argument("--rounds", type=int, default=300)
    parser.add_argument("--backtrace", action="store_true",
                        help="print the threads' stacks of a hung program (gdb)")
    parser.add_argument("--env", action="append", default=[], help="VAR=value for the program")
    args = parser.parse_args()
    wayland_desktop.POINTER = args.pointer
    env = dict(item.split("=", 1) for item in args.env)

    d = wayland_desktop.WaylandDesktop(640, 480, accessibility=False)
    try:
        frames, hangs, statuses = [], 0, {}
        for i in range(args.rounds):
            first_frame, status = one_round(d, os.path.abspath(args.binary), env, args.backtrace)
            frames.append(first_frame * 1000)
            if status is None:
                hangs += 1
            else:
                statuses[status] = statuses.get(status, 0) + 1
            if (i + 1) % 50 == 0:
                print(f"  {i + 1} rounds, {hangs} hung", file=sys.stderr)
    finally:
        d.close()
    frames.sort()
    print(f"rounds: {args.rounds}")
    print(f"first frame after map, ms: median {statistics.median(frames):.1f}, "
          f"90th percentile {frames[int(len(frames) * 0.9)]:.1f}, "
          f"min {frames[0]:.1f}, max {frames[-1]:.1f}")
    print(f"hung on the compositor's close (> {HANG_AFTER:.0f} s): {hangs}")
    print(f"exit statuses of the others: {statuses}")


if __name__ == "__main__":
    main()
