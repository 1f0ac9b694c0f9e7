"""Keys as a person presses them on the Windows program under Wine, through
XTest, with the display read back as a Windows tool reads it: Space taps
give the tempo of the taps, other keys do nothing, modifiers don't matter,
Alt+Space counts and opens the system menu, a held key counts its repeats,
presses sent while the program is stopped keep their own times, and a
minimised program counts nothing and comes back as it was."""

import os
import signal
import sys
import time

import e2e_path  # noqa: F401  (puts tests/e2e on the module path)
import held_space
import key_times
import processes
import waiting
import wine_case
from wine_case import FIRST_TAP_TEXT, START_TEXT, is_tempo, tempo_of

sys.path.insert(0, os.path.join(wine_case.HERE, "..", "..", "bench"))
import tap_error  # noqa: E402


class Keys(wine_case.WineCase):
    # A key message's time is the X server's stamp put on Wine's tick by an
    # offset that Wine learns and only lowers so that no message lands
    # after the tick it is handled at (docs/quirks.md: wine-key-time-offset):
    # it lies between the press's sending and its handling, which the
    # display's change follows. A key timed by another clock or a stale
    # time lies outside those bounds by that error, less the lags.

    def tap(self, modifiers=()):
        """Presses Space once; returns the press as a key_times.Tap, seen
        at the next display change waited for."""
        tap = key_times.send(self.desktop.key, "space", modifiers)
        self._unseen = getattr(self, "_unseen", []) + [tap]
        return tap

    def wait_display(self, expected, timeout=5):
        text = super().wait_display(expected, timeout)
        now = time.monotonic()
        for tap in getattr(self, "_unseen", []):
            tap.seen = now
        self._unseen = []
        return text

    def assert_elapsed(self, text, intervals, first, last, stamped):
        implied = 60.0 * intervals / tempo_of(text)
        bounds = key_times.elapsed_bounds(first, last, stamped)
        self.assertTrue(key_times.within(implied, bounds),
                        key_times.describe(text, intervals, implied, bounds))

    def tap_for_tempo(self, intervals, first, modifiers=()):
        """Taps; the display changes to a tempo that whole milliseconds of
        the program's tick give, over a time between the taps first and
        this one that their sending and seeing allow."""
        before = self.display()
        last = self.tap(modifiers)
        text = self.wait_display(lambda t: is_tempo(t) and t != before)
        self.assertTrue(tap_error.tick_elapsed(intervals, tap_error.shown_tempo(text)),
                        f"{text} is no tempo of {intervals} intervals of whole milliseconds")
        self.assert_elapsed(text, intervals, first, last, stamped=False)
        return text

    def settle_message_times(self):
        """Wine maps X times to its ticks by an offset learnt from the
        first X event it handles, which on a loaded machine comes late at
        start; it only lowers that offset when an event would be in its
        future. Keys that count nothing, handled at once, bring it down to
        the lag of an idle program, so that the presses after them are
        timed when they were sent, not up to that first lag later
        (docs/quirks.md: wine-key-time-offset)."""
        for _ in range(5):
            self.desktop.key("Shift_L")
            time.sleep(0.05)   # one at a time, as a hand presses them
        self.assert_display_stays(START_TEXT, 0.2)

    def test_space_taps_show_the_average_tempo(self):
        program = self.launch()
        self.assertEqual(self.display(), START_TEXT)
        first = self.start_measuring(program)
        # Intervals of different lengths, so that each new average differs
        # from the one before (equal intervals would show the same text).
        for intervals, pause in ((1, 0.25), (2, 0.45), (3, 0.65)):
            time.sleep(pause)
            self.tap_for_tempo(intervals, first)

    def test_other_keys_change_nothing(self):
        program = self.launch()
        self.start_measuring(program)
        for key in ("a", "1", "Return", "Escape", "Left", "Tab", "F2"):
            self.desktop.key(key)
        self.assert_display_stays(FIRST_TAP_TEXT)

    def test_modifiers_count(self):
        program = self.launch()
        first = self.start_measuring(program)
        for intervals, modifiers, pause in ((1, ("Shift_L",), 0.25), (2, ("Control_L",), 0.5)):
            time.sleep(pause)
            self.tap_for_tempo(intervals, first, modifiers)

    def test_alt_space_counts_and_opens_the_system_menu(self):
        program = self.launch()
        first = self.start_measuring(program)
        time.sleep(0.25)   # A hand's gap between two taps.
        self.tap_for_tempo(1, first, ("Alt_L",))
        self.desktop.wait_read("class:#32768", lambda r: r["window"]["visible"],
                               what="the system menu")
        self.desktop.key("Escape")
        self.desktop.wait_read(self.window_name, lambda r: r["window"]["foreground"],
                               what="the strip to be active again")

    def test_presses_while_the_program_is_stopped_keep_their_times(self):
        # A tap is the key message's time, which Wine takes from the X
        # event: presses sent while the program is stopped, all handled
        # once it goes on, still span the time between their sending.
        program = self.launch()
        self.settle_message_times()
        stopped = [program.pid] + processes.descendants(program.pid)
        for pid in stopped:
            os.kill(pid, signal.SIGSTOP)
        try:
            sent = []
            # Uneven gaps: the tempo of the first two alone differs.
            for gap in (0, 0.3, 0.5):
                time.sleep(gap)
                sent.append(self.tap())
            # Handled this much later: a tempo timed when handled would differ.
            time.sleep(0.3)
        finally:
            for pid in stopped:
                os.kill(pid, signal.SIGCONT)
        # The tempo of the first two (200 bpm) may show first.
        text = self.wait_display(lambda t: is_tempo(t) and 60.0 * 2 / tempo_of(t) > 0.7,
                                 timeout=10)
        # All handled after the stop, by one offset learnt before it: the
        # messages keep their stamps' spacing, within the sends. Had they
        # been timed when handled, they would span a few ms.
        self.assert_elapsed(text, 2, sent[0], sent[-1], stamped=True)

    def test_held_space_counts_every_repeat(self):
        program = self.launch()
        first = self.start_measuring(program)
        # The desktop repeats after 250 ms, 25 times a second: about 14
        # repeats in 0.8 s, each a key-down that counts.
        self.desktop.key_down("space")
        time.sleep(0.8)
        self.desktop.key_up("space")
        released = time.monotonic()
        text = self.wait_display(is_tempo)
        intervals = tempo_of(text) * (released - first) / 60
        self.assertGreaterEqual(intervals, 8, f"{text}: the repeats were not counted")

    def test_taps_after_a_held_space_keep_their_own_times(self):
        # Space held past the repeat delay, released, then two taps: each
        # is its key message's time, so no box, and each shows a tempo
        # over the time from the held press to its own sending.
        self.launch()
        self.settle_message_times()
        d = self.desktop
        pressed = key_times.send(d.key_down, "space")
        self.wait_display(lambda t: t != START_TEXT)
        pressed.seen = time.monotonic()
        time.sleep(max(0.0, 1.2 - (pressed.seen - pressed.after)))
        d.key_up("space")
        shown = key_times.settled(self.display)   # the last repeat handled
        earlier = None    # the numbers of intervals that the first tap allows
        for gap in (0.5, 0.7):
            time.sleep(gap)
            sent = self.tap()

            def answered(before=shown):
                if d.read_boxes(self.window_name)[0]:
                    return "the error box"
                text = self.display()
                return text if text != before else None

            shown = waiting.wait_for(answered, 5, "the display to change after a tap")
            sent.seen = time.monotonic()
            earlier = held_space.check_tap(self, shown, gap,
                                           key_times.elapsed_bounds(pressed, sent, stamped=False),
                                           earlier)

    def test_minimised_counts_nothing_and_restores_as_it_was(self):
        program = self.launch()
        self.start_measuring(program)
        place = program.reading["window"]["rect"]
        self.desktop.read("taskbar", self.window_name, "minimize")
        self.desktop.wait_read(self.window_name, lambda r: not r["window"]["visible"]
                               or r["window"]["iconic"] or r["window"]["owner"]["iconic"],
                               what="the program to be minimised")
        self.tap()
        self.tap()
        self.desktop.read("taskbar", self.window_name, "restore")
        reading = self.desktop.wait_read(self.window_name,
                                         lambda r: r["window"]["visible"]
                                         and not r["window"]["iconic"],
                                         what="the window to be shown again")
        self.assertEqual(reading["window"]["rect"], place, "not restored in its old place")
        self.assertEqual(wine_case.strip_panels(reading)[0]["text"], FIRST_TAP_TEXT)


if __name__ == "__main__":
    wine_case.main()
