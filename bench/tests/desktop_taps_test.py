"""Checks how desktop_taps splits a run's error between the injection path
(the key events' stamps) and the program (its text against those stamps),
on made-up runs: 21 presses 500 ms apart, stamps as a path would give them.
"""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import desktop_taps  # noqa: E402
from tap_error_test import display_text  # noqa: E402

PRESSES = desktop_taps.PRESSES
START_S = 5000.0002  # monotonic seconds; each sending takes 0.2 ms


def sent():
    return [(START_S + i * 0.5, START_S + i * 0.5 + 0.0002) for i in range(PRESSES)]


def stamps(first_ms, late_last_ms=0):
    out = [(first_ms + i * 500) % 2**32 for i in range(PRESSES)]
    out[-1] = (out[-1] + late_last_ms) % 2**32
    return out


class Row(unittest.TestCase):
    def test_error_split_between_stamps_and_program(self):
        first = int(START_S * 1000)
        rows = [
            # (case, stamps, shown elapsed ms, error, stamps' share, program's share)
            ("stamps true, text true", stamps(first), 10000, 0, 0, 0),
            ("last stamp 3 ms late, text by the stamps", stamps(first, 3), 10003, 3, 3, 0),
            ("stamps true, text 4 ms long", stamps(first), 10004, 4, 0, 4),
            ("stamps past 2**32 ms", stamps(2**32 - 2000), 10000, 0, 0, 0),
        ]
        for case, given, shown_ms, error, by_stamps, by_program in rows:
            with self.subTest(case):
                text = display_text(PRESSES - 1, shown_ms)
                r = desktop_taps.row("path", "idle", sent(), text, given)
                # Within the display's rounding (under 0.2 ms at 120 bpm).
                self.assertAlmostEqual(r["error_ms"], error, delta=0.2)
                self.assertAlmostEqual(r["stamp_ms"], by_stamps, delta=0.01)
                self.assertAlmostEqual(r["own_ms"], by_program, delta=0.2)
                self.assertAlmostEqual(r["send_ms"], 0.2, delta=0.001)

    def test_stamp_lag_is_from_the_start_of_each_sending(self):
        r = desktop_taps.row("path", "busy", sent(), display_text(PRESSES - 1, 10002),
                             stamps(int(START_S * 1000) + 1, 1))
        self.assertEqual(r["lag_ms"], [1, 2])

    def test_a_run_with_stamps_missing_has_no_split(self):
        r = desktop_taps.row("path", "idle", sent(), display_text(PRESSES - 1, 10000),
                             stamps(int(START_S * 1000))[:-1])
        self.assertEqual(r["stamps"], PRESSES - 1)
        self.assertNotIn("stamp_ms", r)
        self.assertNotIn("own_ms", r)


if __name__ == "__main__":
    unittest.main()
