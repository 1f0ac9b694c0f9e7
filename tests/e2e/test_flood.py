"""Floods of keys, as an impatient user or a stuck key sends them: the
program keeps up, shows at most one error box at a time, ends on a correct
display text, keeps its memory flat once it has met each kind of flood, and
ends with status 0 when it is closed or signalled in the middle of one.
(Keys sent behind an open box: test_flood_error_box.py.)"""

import os
import signal
import time

import e2e_case
import key_flood
import zero_divide
from e2e_case import FIRST_TAP_TEXT, is_tempo

BURST = 3000
HOLD = 8.0            # seconds of auto-repeat
REPEAT_DELAY, REPEAT_RATE = 0.250, 25   # as the desktop sets them with xset
# Growth allowed once the program has met a kind of flood: the heap keeps
# the high-water mark of the largest backlog of key events so far (some
# 600 KiB for a burst); a leak of 100 bytes a tap would pass it within the
# test's bursts.
RSS_SLACK_KIB = 1024
MEASURES_MEMORY = not os.environ.get("BPM_E2E_SANITIZED")


def correct_after_flood(text):
    # Presses that came while a box was open count for nothing; any other
    # after the first one counts an interval.
    return text == FIRST_TAP_TEXT or (is_tempo(text) and e2e_case.tempo_of(text) > 0)


class Flood(e2e_case.DesktopCase):
    def test_bursts_of_space_presses(self):
        program = self.launch()
        # Memory is judged once the first box has been shown and answered.
        zero_divide.double_tap_in_one_tick(self, program)
        key_flood.settle(self.desktop, program)
        rss = []
        for _ in range(4):
            self.reset_and_wait(program)
            key_flood.burst(self.desktop, ["space"] * BURST)
            text = key_flood.settle(self.desktop, program)
            self.assertTrue(correct_after_flood(text), text)
            rss.append(key_flood.rss_kib(program.pid))
        if MEASURES_MEMORY:
            self.assertLessEqual(max(rss[1:]) - rss[0], RSS_SLACK_KIB,
                                 f"resident memory grew: {rss} KiB")
        self.check_still_right(program)
        self.close_with_status_zero(program)

    def test_space_held_down(self):
        program = self.launch()
        self.reset_and_wait(program)
        curve = key_flood.hold(self.desktop, program, "space", HOLD)
        text = key_flood.settle(self.desktop, program)
        tempo = e2e_case.tempo_of(text)
        self.assertIsNotNone(tempo, text)
        # One key-down and its repeats: the mean gap lies between the period
        # and the mean of the delay and the period.
        period = 1.0 / REPEAT_RATE
        mean_gap = 60.0 / tempo
        self.assertGreaterEqual(mean_gap, period * 0.95, f"{tempo} bpm: more taps than repeats")
        self.assertLessEqual(mean_gap, (REPEAT_DELAY + period) / 2, f"{tempo} bpm: repeats lost")
        growth = max(kib for _, kib in curve[1:]) - curve[0][1]
        if MEASURES_MEMORY:
            self.assertLessEqual(growth, RSS_SLACK_KIB, f"resident memory grew: {curve}")
        self.check_still_right(program)
        self.close_with_status_zero(program)

    def test_space_flood_on_the_open_box(self):
        program = self.launch()
        _, (box,) = zero_divide.double_tap_in_one_tick(self, program)
        self.desktop.wait_active(box)
        # The first Space answers the box; the others find it still there
        # (they count for nothing) or gone (they are taps).
        key_flood.burst(self.desktop, ["space"] * BURST)
        text = key_flood.settle(self.desktop, program)
        self.assertTrue(correct_after_flood(text), text)
        self.check_still_right(program)
        self.close_with_status_zero(program)

    def test_closed_or_signalled_mid_flood(self):
        ways = {
            "window manager close": lambda p: self.desktop.close_window(p.window),
            "SIGTERM": lambda p: os.kill(p.pid, signal.SIGTERM),
            "SIGINT": lambda p: os.kill(p.pid, signal.SIGINT),
        }
        for name, close in ways.items():
            with self.subTest(way=name):
                program = self.launch()
                self.reset_and_wait(program)
                key_flood.burst(self.desktop, ["space"] * 500)
                close(program)
                key_flood.burst(self.desktop, ["space"] * 500)
                status = program.returncode(timeout=3)
                if status is None and name == "window manager close":
                    # The strip takes no input while an error box is open,
                    # its close included, as on Windows; the flood itself
                    # may have answered the box since. Answer, close again.
                    key_flood.settle(self.desktop, program)
                    close(program)
                    status = program.returncode(timeout=10)
                self.assertEqual(status, 0, program.stderr_text())

    def check_still_right(self, program):
        """After the flood: Reset and two spaced taps give the right tempo."""
        self.desktop.wait_active(program.window)
        first = self.start_measuring(program)
        time.sleep(0.3)   # A hand's gap between two taps.
        self.tap_for_tempo(program, 1, first)

    def close_with_status_zero(self, program):
        self.desktop.close_window(program.window)
        self.assertEqual(program.returncode(timeout=10), 0, program.stderr_text())


if __name__ == "__main__":
    e2e_case.main()
