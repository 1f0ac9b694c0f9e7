"""What a tap after a held Space may show. The held press's auto-repeats
count as taps, but how many of them were handled is not known: the tempo must
be that of some number of intervals over the time from the held press's
key-down to this tap's, and, after the first such tap, one interval more
than the tap before it allowed."""

import os
import sys

import key_times
from program_texts import is_tempo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
import tap_error  # noqa: E402


def check_tap(case, shown, gap, bounds, earlier, tolerance=key_times.TOLERANCE):
    """Checks the text shown after a tap sent gap s after the one before,
    its key gone down within bounds (shortest, longest s, from
    key_times.elapsed_bounds) after the held press's, give or take
    tolerance s; earlier: what the tap before allowed, None for the first.
    Returns the numbers of intervals that this tap allows."""
    elapsed_ms, tolerance_ms = key_times.bounds_ms(bounds, tolerance)
    case.assertTrue(is_tempo(shown), f"a tap {gap} s after the last gave {shown}")
    allowed = set(tap_error.intervals_for(tap_error.shown_tempo(shown), elapsed_ms, tolerance_ms))
    case.assertTrue(allowed, f"{shown} is no tempo of taps {elapsed_ms:.1f} ms (within "
                             f"{tolerance_ms:.1f} ms) apart")
    if earlier is None:
        case.assertGreater(min(allowed), 2, f"{shown}: Space was not repeated")
    else:
        case.assertTrue({n - 1 for n in allowed} & earlier,
                        f"{shown} is not one interval more than the tap before")
    return allowed
