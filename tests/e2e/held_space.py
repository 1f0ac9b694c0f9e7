"""What a tap after a held Space may show. The held press's auto-repeats
count as taps, but how many of them were handled is not known: the tempo must
be that of some number of intervals over the time from the held press's
key-down to this tap's, and, after the first such tap, one interval more
than the tap before it allowed."""

import os
import sys

from program_texts import is_tempo

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "bench"))
import tap_error  # noqa: E402


def check_tap(case, shown, gap, elapsed_ms, tolerance_ms, earlier):
    """Checks the text shown after a tap sent gap s after the one before,
    its key gone down elapsed_ms (within tolerance_ms) after the held
    press's; earlier: what the tap before allowed, None for the first.
    Returns the numbers of intervals that this tap allows."""
    case.assertTrue(is_tempo(shown), f"a tap {gap} s after the last gave {shown}")
    allowed = set(tap_error.intervals_for(tap_error.shown_tempo(shown), elapsed_ms, tolerance_ms))
    case.assertTrue(allowed, f"{shown} is no tempo of taps {elapsed_ms} ms apart")
    if earlier is None:
        case.assertGreater(min(allowed), 2, f"{shown}: Space was not repeated")
    else:
        case.assertTrue({n - 1 for n in allowed} & earlier,
                        f"{shown} is not one interval more than the tap before")
    return allowed
