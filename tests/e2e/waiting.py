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


def warn_before_timeout(budget, margin, describe):
    """Near the end of the test's budget (ctest's TIMEOUT, in seconds),
    margin seconds before ctest kills it, writes to stderr where every
    thread of this process is (faulthandler: even while one holds the
    interpreter) and then describe()'s lines (the desktop's processes)."""
    import faulthandler
    import sys
    import threading

    at = max(budget - margin, 1)
    faulthandler.dump_traceback_later(at, exit=False)

    def report():
        sys.stderr.write(f"\nThe test is still running {at:.0f} s into its {budget:.0f} s "
                         "budget (tracebacks above); its processes:\n")
        try:
            sys.stderr.write("".join(line + "\n" for line in describe()))
        except Exception as e:   # the report must not fail where it should tell
            sys.stderr.write(f"(could not read them: {e!r})\n")
        sys.stderr.flush()

    # Just after faulthandler's dump, from a thread of its own.
    timer = threading.Timer(at + 0.5, report)
    timer.daemon = True
    timer.start()
