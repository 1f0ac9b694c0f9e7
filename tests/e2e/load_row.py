"""One desktop's row under load: with every core busy (busy_cores), Space
taps at known gaps give the tempo of their sending within the key-stamp
bounds (key_times), and Reset clicks with a hand's timing (the button held
50-150 ms, the pointer leaving the window right after the release) are
never lost.

A test case mixes LoadRow in before its desktop's case and gives:
  launch(), start_measuring(program) -> the first key_times.Tap, tap(),
  tap_for_tempo(program, intervals, first), wait_shown(program, text,
  timeout), and the desktop's pointer: point_at_reset(program),
  point_away() (off the window), press() and release() of the left button.
BPM_E2E_LOAD_TAPS and BPM_E2E_LOAD_CLICKS lengthen a row (the long form,
docs/testing.md); the defaults keep script/test short on 2 cores.
"""

import os
import time

import busy_cores
from program_texts import FIRST_TAP_TEXT, START_TEXT

TAPS = int(os.environ.get("BPM_E2E_LOAD_TAPS", "6"))
CLICKS = int(os.environ.get("BPM_E2E_LOAD_CLICKS", "10"))
# From tap to tap, s: each gap 50 ms longer than the last, so that each tap
# moves the average and with it the display (an interval as long as the
# average before it leaves the text as it was, and the test waits for a
# change).
GAPS = [0.3 + 0.05 * n for n in range(max(0, TAPS - 1))]
HOLD = (0.05, 0.15)   # a hand holds a button this long, s
# How long a click's effect may take to show before it counts as lost; far
# beyond any repaint under this load (they show within 0.5 s).
SHOWN = 5
# The busy loops' own end, should the test be killed before it stops them:
# longer than any row.
LOOPS_END = 600
# Longer than any toolkit's double-click time (Qt's 400 ms, Windows' 500 ms).
DOUBLE_CLICK = 0.55


class LoadRow:
    def busy(self):
        """The busy loops for the rest of the test, stopped at its end."""
        loops = busy_cores.BusyCores(LOOPS_END)
        loops.__enter__()
        self.addCleanup(lambda: (loops.__exit__(None, None, None),
                                 print(f"{self.id()}: {loops.describe()}", flush=True)))
        time.sleep(0.5)   # the loops on every core before the first event
        loops.sample()
        return loops

    def test_taps_at_known_gaps_give_their_tempo_with_every_core_busy(self):
        program = self.launch()
        loops = self.busy()
        first = self.start_measuring(program)
        sent = first.before
        for intervals, gap in enumerate(GAPS, start=1):
            time.sleep(max(0.0, sent + gap - time.monotonic()))
            sent = time.monotonic()   # the tap goes out at once
            self.tap_for_tempo(program, intervals, first)
            loops.sample()
        print(f"{self.id()}: {len(GAPS)} of {len(GAPS)} tempos within the bounds of their "
              f"taps, gaps {GAPS[0] * 1000:.0f}-{GAPS[-1] * 1000:.0f} ms", flush=True)

    def test_reset_clicks_with_a_hands_timing_are_never_lost_with_every_core_busy(self):
        program = self.launch()
        loops = self.busy()
        # Holds spread evenly over a hand's range, the shortest first.
        holds = [HOLD[0] + (HOLD[1] - HOLD[0]) * n / max(1, CLICKS - 1) for n in range(CLICKS)]
        lost, released = [], 0.0
        for n, hold in enumerate(holds):
            self.tap()
            self.wait_shown(program, FIRST_TAP_TEXT)
            # Never the second half of a double click, which resets nothing.
            time.sleep(max(0.0, DOUBLE_CLICK - (time.monotonic() - released)))
            self.point_at_reset(program)
            pressed = time.monotonic()
            self.press()
            time.sleep(max(0.0, hold - (time.monotonic() - pressed)))
            self.release()
            released = time.monotonic()
            self.point_away()   # the hand moves on at once
            try:
                self.wait_shown(program, START_TEXT, timeout=SHOWN)
            except (TimeoutError, AssertionError):
                lost.append((n, round(hold * 1000)))
            loops.sample()
        print(f"{self.id()}: {len(lost)} of {CLICKS} Reset clicks lost, held "
              f"{HOLD[0] * 1000:.0f}-{HOLD[1] * 1000:.0f} ms", flush=True)
        self.assertEqual(lost, [], f"{len(lost)} of {CLICKS} Reset clicks lost "
                                   "(click, hold in ms)")
