"""On X11 a tap is timed when its key went down, by the KeyPress's server
time, not when the program handles it: presses sent while the program is
stopped, and presses that a screen reader's slow keystroke listener holds,
give the tempo of their sending. Two presses of one server millisecond give
the error box even while a screen reader holds every key. A press that
another client sent (XSendEvent) carries a time of that client's choosing,
and is timed when it is handled."""

import os
import signal
import subprocess
import sys
import time
import unittest

from Xlib import X, protocol

import e2e_case
import key_times
import processes
import waiting
import zero_divide
from e2e_case import FIRST_TAP_TEXT, START_TEXT, is_tempo, tempo_of

HERE = os.path.dirname(os.path.abspath(__file__))
# How far a tempo's elapsed time may lie outside the span the presses'
# sending allows when they are timed by their stamps: the server's
# millisecond and the display's rounding.
STAMP_TOLERANCE = 0.0015


def now_ms():
    """CLOCK_MONOTONIC in ms, which a local X server stamps its events on."""
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1000000 % 2**32


class KeyDownTime(e2e_case.DesktopCase):
    def start_slow_reader(self):
        """A keystroke listener that answers for each key after 15-35 ms, as
        Orca does; programs started after it wait for it on every key."""
        reader = subprocess.Popen([sys.executable, os.path.join(HERE, "slow_reader.py")],
                                  env=self.desktop.env(), stdout=subprocess.PIPE, text=True)
        self.addCleanup(processes.stop_process, reader)
        self.assertEqual(reader.stdout.readline().strip(), "ready")

    def press(self):
        """Presses Space; (before, after): the server stamped it between."""
        before = time.monotonic()
        self.desktop.key("space")   # synced: the server has stamped it
        return before, time.monotonic()

    def assert_tempo_of(self, program, intervals, first, last, before=FIRST_TAP_TEXT):
        """The next tempo the display shows after the text before (or the
        first that passes the test before) spans the time between the
        presses first and last, as their sending bounds it."""
        new = before if callable(before) else (lambda t: t != before)
        text = self.wait_display(program, lambda t: is_tempo(t) and new(t), timeout=10)
        implied = 60.0 * intervals / tempo_of(text)
        shortest, longest = last[0] - first[1], last[1] - first[0]
        self.assertTrue(shortest - STAMP_TOLERANCE <= implied <= longest + STAMP_TOLERANCE,
                        f"{text} implies {implied * 1000:.1f} ms for {intervals} intervals; the "
                        f"presses were sent {shortest * 1000:.1f}-{longest * 1000:.1f} ms apart")

    def test_presses_while_the_program_is_stopped_keep_their_times(self):
        program = self.launch()
        d = self.desktop
        os.kill(program.pid, signal.SIGSTOP)
        try:
            sent = []
            # Uneven gaps: the tempo of the first two alone differs.
            for gap in (0, 0.3, 0.5):
                time.sleep(gap)
                sent.append(self.press())
        finally:
            os.kill(program.pid, signal.SIGCONT)
        # Handled together once it goes on, they still span 800 ms; the
        # tempo of the first two (200 bpm) may show first.
        self.assert_tempo_of(program, 2, sent[0], sent[-1],
                             lambda t: 60.0 * 2 / tempo_of(t) > 0.7)

    def test_a_screen_reader_holding_every_key_moves_no_tap(self):
        self.start_slow_reader()
        program = self.launch()
        first = self.press()
        self.wait_display(program, FIRST_TAP_TEXT)
        # Gaps of their own, so that each tempo differs from the one before.
        for intervals, gap in enumerate((0.3, 0.35, 0.25), start=1):
            before = self.display(program)
            time.sleep(gap)
            last = self.press()
            self.assert_tempo_of(program, intervals, first, last, before)

    def test_two_presses_of_one_millisecond_give_the_box_while_a_reader_holds_keys(self):
        self.start_slow_reader()
        program = self.launch()
        d = self.desktop
        _, boxes = zero_divide.double_tap_in_one_tick(self, program)
        self.assertEqual(len(boxes), 1, "not exactly one box")
        self.assertEqual(d.display_text(program), FIRST_TAP_TEXT)
        d.key("Return")   # OK, the box's default button
        waiting.wait_for(lambda: not d.viewable(boxes[0]), 5, "the box to close")

    def test_a_press_another_client_sent_is_timed_when_handled(self):
        program = self.launch()
        d = self.desktop
        window = program.window
        code = d.keycode("space")

        def send(stamp):
            def both():
                for kind in (protocol.event.KeyPress, protocol.event.KeyRelease):
                    window.send_event(kind(time=stamp % 2**32, root=d.root, window=window,
                                           child=X.NONE, same_screen=1, root_x=0, root_y=0,
                                           event_x=0, event_y=0, state=0, detail=code),
                                      propagate=False)
                d.x.sync()
            return key_times.send(both)

        # Times of our clock that a client made up, 6000 ms apart, both
        # within what the program takes for its own clock's stamps; the
        # presses themselves go 300 ms apart.
        made_up, apart = now_ms() - 9000, 6.0
        first = send(made_up)
        self.assert_timed_when_handled(program, first,
                                       lambda: send(made_up + round(apart * 1000)), apart)

class Bounds(unittest.TestCase):
    """The bounds' check itself, on made-up readings: it passes a program
    that timed each press where the readings allow, and fails one that
    timed a press by another clock, by a stale time, or, for stamped
    presses, when it handled them."""

    def test_the_check_on_made_up_presses(self):
        Tap = key_times.Tap
        sent = Tap(10.000, 10.001, seen=10.150), Tap(10.300, 10.301, seen=10.520)
        # (case, stamped, implied elapsed s, passes)
        table = [
            ("stamps, as sent", True, 0.300, True),
            ("stamps, the server's millisecond at each end", True, 0.3025, True),
            ("handled 60 ms late, not by stamp", True, 0.240, False),
            ("handled, the first late, the last at once", False, 0.150, True),
            ("handled, the last late", False, 0.520, True),
            ("handled, by the stamps of another clock", False, 2.000, False),
            ("handled, the last at the time of a key before it", False, 0.100, False),
            ("handled, the first at a time before its sending", False, 0.5235, False),
        ]
        for case, stamped, implied, passes in table:
            with self.subTest(case):
                bounds = key_times.elapsed_bounds(*sent, stamped)
                self.assertIs(key_times.within(implied, bounds), passes, bounds)

    def test_a_press_timed_when_handled_needs_its_seeing(self):
        with self.assertRaises(ValueError):
            key_times.elapsed_bounds(key_times.Tap(1.0, 1.001), key_times.Tap(1.3, 1.301,
                                                                                seen=1.4), False)

    def test_as_a_number_a_tap_is_the_reading_after_its_send(self):
        tap = key_times.Tap(1.0, 1.25)
        self.assertEqual((tap + 0, tap.before, tap.after, tap.seen), (1.25, 1.0, 1.25, None))

if __name__ == "__main__":
    e2e_case.main()
