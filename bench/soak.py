"""The key-flood soak: the program on the desktop for a long while, under
every kind of flood in turn, with its resident memory read after each.

Rounds, repeated until the time is up: a burst of Space presses in one
flush; Space held down for a while (auto-repeat); a same-tick pair that
opens the error box, then floods of "a" and of Space while it is open. Each
round ends when the program has settled (every box answered with Return, the
display steady). The first box is shown before the first round. Prints the
memory curve, then how far it moved after the first round of each kind."""

import time

import expected
import key_flood
import waiting
from program_texts import START_TEXT

BURST = 3000
HOLD = 20.0


def _reset(desk, program, layout):
    desk.click(program.window, *layout.reset.centre())
    desk.wait_display(program, START_TEXT)


def _same_tick_pair(desk):
    desk.key("space", flush=False)
    desk.key("space", flush=False)
    desk.x.sync()


def _burst(desk, program):
    key_flood.burst(desk, ["space"] * BURST)


def _held(desk, program):
    key_flood.hold(desk, program, "space", HOLD)


def _box_opens(desk, program):
    """Whether the error box opens within a second of a same-tick pair: a
    pair that missed sharing a millisecond opens none."""
    try:
        return bool(waiting.wait_for(lambda: key_flood.boxes(desk, program), 1, "the error box",
                                     interval=0.02))
    except TimeoutError:
        return False


def _behind_the_box(desk, program):
    _same_tick_pair(desk)
    # The flood goes behind the box once it shows; without one it floods the strip.
    _box_opens(desk, program)
    key_flood.burst(desk, ["a"] * 1000 + ["space"] * 1000)


ROUNDS = [("burst", _burst), ("held", _held), ("box", _behind_the_box)]


def _first_box(desk, program, layout, tries=30):
    """Same-tick pairs until one opens the error box; then answers it."""
    for _ in range(tries):
        _reset(desk, program, layout)
        _same_tick_pair(desk)
        if _box_opens(desk, program):
            key_flood.settle(desk, program)
            return
    raise RuntimeError(f"no two of {tries} same-flush pairs shared a millisecond")


def run(args, desk):
    layout = expected.layout(desk.dpi or 96)
    program = desk.start(args.program, name="bpmcounter-soak")
    _first_box(desk, program, layout)
    start = time.monotonic()
    rows = []
    print(f"Key-flood soak, {args.soak} s: VmRSS after each round (the first box shown "
          f"before: {key_flood.rss_kib(program.pid)} KiB)")
    print("  seconds  round  kind    display           VmRSS KiB")
    number = 0
    while time.monotonic() - start < args.soak or number < len(ROUNDS):
        kind, send = ROUNDS[number % len(ROUNDS)]
        number += 1
        _reset(desk, program, layout)
        send(desk, program)
        text = key_flood.settle(desk, program, timeout=120)
        rss = key_flood.rss_kib(program.pid)
        rows.append((time.monotonic() - start, number, kind, text, rss))
        print(f"  {rows[-1][0]:7.1f}  {number:5d}  {kind:6s}  {text:16s}  {rss:9d}", flush=True)
    desk.close_window(program.window)
    status = program.returncode(timeout=10)
    # The first round of each kind draws what that kind draws first.
    settled = [r[4] for r in rows[len(ROUNDS):]] or [rows[-1][4]]
    base = rows[len(ROUNDS) - 1][4]
    print(f"  after the first {len(ROUNDS)} rounds: {base} KiB; later: min {min(settled)}, "
          f"max {max(settled)}, last {rows[-1][4]} KiB; growth {max(settled) - base:+d} KiB")
    print(f"  exit status when closed: {status}\n")
