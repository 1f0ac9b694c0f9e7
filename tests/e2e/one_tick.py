"""Two Space presses in one tick of the program's clock, as the error box
tests on Linux and under Wine need them: the program has no hook for it, so
the two presses go in one X flush, again until they land in one tick."""

import time

import key_times
import waiting
from program_texts import START_TEXT, is_tempo

TRIES = 30


def double_tap(case, program, reset_centre, boxes, display, holding_reset=False):
    """Sends two presses in one flush until a box comes; returns when they
    were sent and seen handled (a key_times.Tap) and what boxes() found.
    reset_centre: Reset's centre in the window; boxes(): the program's
    error boxes open now; display(): the display's text;
    case.reset_and_wait(program) starts each try afresh. Holding Reset,
    the left button is down on it while the keys go, and released on it
    when no box came (a click, which resets for the next try)."""
    d = case.desktop
    outcomes = []
    for _ in range(TRIES):
        if holding_reset:
            d.move_to(program.window, *reset_centre)
            d.button(1, True)
        else:
            case.reset_and_wait(program)

        def both():
            d.key("space", flush=False)
            d.key("space", flush=False)
            d.flush()

        sent = key_times.send(both)

        def outcome():
            found = boxes()
            if found:
                return ("box", found)
            text = display()
            return ("tempo", text) if is_tempo(text) else None

        kind, value = waiting.wait_for(outcome, 5, "a box or a tempo after two taps")
        if kind == "box":
            # The box opens as the second press is handled, after the first.
            sent.seen = time.monotonic()
            return sent, value
        outcomes.append(value)
        if holding_reset:
            d.button(1, False)
            waiting.wait_for(lambda: display() == START_TEXT, 5,
                             f"the display to read {START_TEXT!r}")
    case.fail(f"in {TRIES} tries no two taps landed in one tick: {outcomes}")
