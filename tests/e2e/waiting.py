"""Bounded waits of the desktop tests: poll until something holds, or fail
saying what did not happen in time.

The sanitizer build starts and reacts several times slower; every bounded
wait is stretched by BPM_E2E_SLOW (SLOW here).
"""

import os
import time

SLOW = float(os.environ.get("BPM_E2E_SLOW", "1"))


def wait_for(predicate, timeout, what, interval=0.01):
    """Polls predicate until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout * SLOW
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout * SLOW:.1f} s waiting for {what}")
        time.sleep(interval)
