"""Floods of keys, as an impatient or clumsy user (or a stuck key) sends
them: the program keeps up, shows at most one error box at a time, ends on
a correct display text, keeps its memory flat once the first box has been
shown, and ends with status 0 when it is closed or signalled mid-flood."""

import os
import signal
import time

from Xlib import X

import desktop
import e2e_case
import flood
import zero_divide
from e2e_case import FIRST_TAP_TEXT, START_TEXT, is_tempo

BURST = 3000
HOLD = 8.0            # seconds of auto-repeat
REPEAT_DELAY, REPEAT_RATE = 0.250, 25   # as the desktop sets them with xset
# Growth allowed once the program has met each kind of flood once: the heap
# keeps the high-water mark of the largest backlog of key events so far
# (some 600 KiB for a burst); a leak of 100 bytes a tap would exceed it
# within the test's bursts.
RSS_SLACK_KIB = 1024


class Flood(e2e_case.DesktopCase):
    def test_burst_of_space_presses(self):
        program = self.launch()
        watch = flood.BoxWatch(self.desktop, program)
        # Memory is judged once the first box has been shown and closed.
        zero_divide._double_tap_in_one_tick(self, program)
        watch.settle()
        rss = []
        for _ in range(4):
            self.reset_and_wait(program)
            flood.send_presses(self.desktop, "space", BURST)
            text = watch.settle()
            # Presses that came while a box was open count for nothing;
            # any other after the first one counts an interval.
            self.assertTrue(text == FIRST_TAP_TEXT or is_tempo(text), text)
            rss.append(flood.rss_kib(program.pid))
        self.assertLessEqual(max(rss[1:]) - rss[0], RSS_SLACK_KIB,
                             f"resident memory grew: {rss} KiB")
        self.check_still_right(program)
        self.close_with_status_zero(program)

    def test_auto_repeat_held(self):
        program = self.launch()
        self.reset_and_wait(program)
        curve = flood.hold_space(self.desktop, program, HOLD)
        text = flood.BoxWatch(self.desktop, program).settle()
        tempo = e2e_case.tempo_of(text)
        self.assertIsNotNone(tempo, text)
        # One key-down and its repeats: the mean gap lies between the period
        # and the mean of the delay and the period.
        period = 1.0 / REPEAT_RATE
        mean_gap = 60.0 / tempo
        self.assertGreaterEqual(mean_gap, period * 0.95, f"{tempo} bpm: more taps than repeats")
        self.assertLessEqual(mean_gap, (REPEAT_DELAY + period) / 2, f"{tempo} bpm: repeats lost")
        growth = curve[-1][1] - curve[0][1]
        self.assertLessEqual(growth, RSS_SLACK_KIB, f"resident memory grew: {curve}")
        self.check_still_right(program)
        self.close_with_status_zero(program)

    def test_flood_while_the_box_is_open(self):
        program = self.launch()
        watch = flood.BoxWatch(self.desktop, program)
        first, (box,) = zero_divide._double_tap_in_one_tick(self, program)
        self.desktop.wait_active(box)
        # Keys the box has no use for change nothing.
        flood.send_presses(self.desktop, "a", 1000)
        time.sleep(0.3 * desktop.SLOW)
        self.assertEqual(len(watch.look()), 1, "the box closed or another opened")
        self.assertEqual(self.display(program), FIRST_TAP_TEXT)
        # The first Space answers the box; the others may find it still
        # there (then they count for nothing) or gone (then they are taps).
        flood.send_presses(self.desktop, "space", 1000)
        desktop.wait_for(lambda: not self.desktop.viewable(box), 5, "the box to close")
        text = watch.settle()
        self.assertTrue(text == FIRST_TAP_TEXT or is_tempo(text), text)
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
                flood.send_presses(self.desktop, "space", 500)
                close(program)
                flood.send_presses(self.desktop, "space", 500)
                status = program.returncode(timeout=3)
                if status is None and name == "window manager close":
                    # The strip takes no input while the error box is open,
                    # its close included, as on Windows: answer, close again.
                    self.assertEqual(len(flood.boxes(self.desktop, program)), 1,
                                     "still running, and not for an open box")
                    flood.BoxWatch(self.desktop, program).settle()
                    close(program)
                    status = program.returncode(timeout=10)
                self.assertEqual(status, 0, program.stderr_text())

    def check_still_right(self, program):
        """After the flood: Reset and two spaced taps give the right tempo."""
        first = self.start_measuring(program)
        time.sleep(0.3)
        self.tap_for_tempo(program, 1, first)

    def close_with_status_zero(self, program):
        self.desktop.close_window(program.window)
        self.assertEqual(program.returncode(timeout=10), 0, program.stderr_text())


if __name__ == "__main__":
    e2e_case.main()
