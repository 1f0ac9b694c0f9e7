"""When the program can have timed a key press, as the test's own clock
readings bound it, and the elapsed time between two presses those bounds
allow.

A press the program times by the stamp its display server put on it as it
took the press lies within the send itself: between a reading just before
the send and one just after it returned (synced). A press it times as it
handles it (no usable stamp) lies between the reading before the send and a
reading just after the test saw the display change that its handling made.
One reading alone would not do: under load the program's tick misses it by
a scheduling delay of any length.
"""

import time

import waiting
from program_texts import is_tempo

# The program's whole milliseconds at either end and the display's rounding
# of the tempo (under 0.1 ms at these tempos).
TOLERANCE = 0.002

# How long the display must keep its text for the repeats of a released key
# to be taken as all handled: each changes the tempo, and they come every
# 40 ms, so this is twelve of their gaps without one.
QUIET = 0.5 * waiting.SLOW


class Tap(float):
    """A press as the test timed it. As a number it is `after`, the one
    reading that callers of old took for the press. before: just before the
    send; after: just after it returned; seen: just after the test saw the
    display change after the press was handled (None until then)."""

    def __new__(cls, before, after, seen=None):
        tap = super().__new__(cls, after)
        tap.before, tap.after, tap.seen = before, after, seen
        return tap

    def __repr__(self):
        seen = "-" if self.seen is None else f"{self.seen:.4f}"
        return f"Tap({self.before:.4f}, {self.after:.4f}, seen {seen})"


def send(action, *args, **kwargs):
    """Runs the sending action; the press it made, as a Tap."""
    before = time.monotonic()
    action(*args, **kwargs)
    return Tap(before, time.monotonic())


def elapsed_bounds(first, last, stamped):
    """(shortest, longest) time from the press first to the press last that
    the program can have measured. stamped: both were timed by their
    server's stamps; else as they were handled, which needs each one's
    seen."""
    if stamped:
        return last.before - first.after, last.after - first.before
    if first.seen is None or last.seen is None:
        raise ValueError(f"a press timed when handled needs when its effect was seen: "
                         f"{first!r}, {last!r}")
    return last.before - first.seen, last.seen - first.before


def within(implied, bounds, tolerance=TOLERANCE):
    shortest, longest = bounds
    return shortest - tolerance <= implied <= longest + tolerance


def describe(text, intervals, implied, bounds):
    shortest, longest = bounds
    return (f"{text} implies {implied * 1000:.1f} ms for {intervals} intervals; the presses "
            f"allow {shortest * 1000:.1f}-{longest * 1000:.1f} ms")


def bounds_ms(bounds, tolerance=TOLERANCE):
    """The bounds as (middle, half width) in ms, tolerance added: what
    tap_error.intervals_for takes."""
    shortest, longest = bounds
    return (shortest + longest) * 500, (longest - shortest) * 500 + tolerance * 1000


def settled(read, quiet=QUIET, timeout=10):
    """Polls read() until it gives one tempo text for quiet seconds;
    returns that text."""
    last = [None, time.monotonic()]

    def steady():
        text, now = read(), time.monotonic()
        if text != last[0]:
            last[:] = [text, now]
        return text if is_tempo(text) and now - last[1] >= quiet else None

    return waiting.wait_for(steady, timeout, f"the display to keep one tempo for {quiet} s",
                            interval=0.02)
