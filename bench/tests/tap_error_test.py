"""Checks the reading of a shown tempo back into elapsed time.

The expected ranges come from the forward direction: every whole elapsed
time near the true one is turned into its display text the way the display
rounds (half up at the third decimal, exact arithmetic), and the ones that
give the shown text are the right answer.
"""

import os
import sys
import unittest
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import tap_error  # noqa: E402


def display_text(intervals, elapsed_ms):
    tempo = Fraction(60000 * intervals, elapsed_ms)
    thousandths = (tempo * 1000 + Fraction(1, 2)).__floor__()  # half up
    return f"{thousandths // 1000}.{thousandths % 1000:03d} bpm"


def forward_ticks(intervals, text, around):
    # 3 % either side holds every row below: the display's rounding never
    # stands for more than that.
    spread = around * 3 // 100 + 10
    return [e for e in range(max(1, around - spread), around + spread)
            if display_text(intervals, e) == text]


class ShownTempo(unittest.TestCase):
    def test_texts(self):
        rows = [
            ("120.000 bpm", Fraction(120)),
            ("39.063 bpm", Fraction(39063, 1000)),
            ("0,063 bpm", Fraction(63, 1000)),  # a comma as decimal separator
            ("60000.000 bpm", Fraction(60000)),
        ]
        for text, value in rows:
            with self.subTest(text=text):
                self.assertEqual(tap_error.shown_tempo(text), value)

    def test_not_a_tempo(self):
        for text in ("Count Start!", "Push space key to Start!", "120 bpm", "120.000", "120.00 bpm"):
            with self.subTest(text=text):
                with self.assertRaises(ValueError):
                    tap_error.shown_tempo(text)


class TickElapsed(unittest.TestCase):
    # (intervals, elapsed ms the program counted); the three bench runs, the
    # tie 60000/1536 = 39.0625 that shows 39.063, and slow tempos where one
    # text stands for several elapsed times.
    ROWS = [(40, 20000), (40, 20001), (39, 12987), (39, 12988), (20, 20000), (20, 19999),
            (1, 1536), (1, 1537), (1, 960000), (3, 1100)]

    def test_matches_the_forward_rounding(self):
        for intervals, elapsed in self.ROWS:
            text = display_text(intervals, elapsed)
            with self.subTest(intervals=intervals, elapsed=elapsed, text=text):
                ticks = tap_error.tick_elapsed(intervals, tap_error.shown_tempo(text))
                self.assertEqual(ticks, forward_ticks(intervals, text, elapsed))
                self.assertIn(elapsed, ticks)


class ErrorBeyondRounding(unittest.TestCase):
    def test_rows(self):
        # 40 intervals showing 120.000 bpm stand for elapsed times in
        # (2400000 / 120.0005, 2400000 / 119.9995] = (19999.9167, 20000.0833] ms.
        shown = tap_error.shown_tempo("120.000 bpm")
        short_end = Fraction(2400000) / Fraction("120.0005")
        long_end = Fraction(2400000) / Fraction("119.9995")
        rows = [
            (20000.0, 0.0),                                  # exact
            (20000.08, 0.0),                                 # inside, near the long end
            (19999.92, 0.0),                                 # inside, near the short end
            (20001.0, float(long_end - Fraction(20001))),    # the program counted less
            (19998.5, float(short_end - Fraction("19998.5"))),  # the program counted more
        ]
        for true_ms, expected in rows:
            with self.subTest(true_ms=true_ms):
                self.assertAlmostEqual(tap_error.error_beyond_rounding(true_ms, 40, shown),
                                       expected, places=9)

    def test_short_end_is_excluded(self):
        # 60000/1536 = 39.0625 shows 39.063, but 60000/(39.0635) does not show
        # 39.063 (it rounds to 39.064): the short end of the range is open.
        shown = tap_error.shown_tempo("39.063 bpm")
        low, high = tap_error.elapsed_range(1, shown)
        self.assertEqual(high, 1536)
        self.assertEqual(tap_error.error_beyond_rounding(1536, 1, shown), 0.0)
        self.assertGreater(tap_error.error_beyond_rounding(float(low), 1, shown), 0.0)

    def test_bad_input(self):
        for intervals, shown in ((0, Fraction(120)), (1, Fraction(0)), (1, Fraction(1, 2000))):
            with self.subTest(intervals=intervals, shown=shown):
                with self.assertRaises(ValueError):
                    tap_error.elapsed_range(intervals, shown)


if __name__ == "__main__":
    unittest.main()
