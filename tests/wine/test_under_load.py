"""Wine's row under load (tests/e2e/load_row.py): taps at known gaps and
Reset clicks with a hand's timing while every core is busy, the display
read back by the reader."""

import time

from Xlib import X
from Xlib.ext import xtest

import e2e_path  # noqa: F401  (puts tests/e2e on the module path)
import key_times
import load_row
import wine_case
from wine_case import is_tempo, tempo_of


class UnderLoad(load_row.LoadRow, wine_case.WineCase):
    # A key message's time lies between the press's sending and its
    # handling (test_keys.py; docs/quirks.md: wine-key-time-offset).

    def tap(self, modifiers=()):
        tap = key_times.send(self.desktop.key, "space", modifiers)
        self._unseen = getattr(self, "_unseen", []) + [tap]
        return tap

    def wait_shown(self, program, expected, timeout=5):
        text = self.wait_display(expected, timeout)
        now = time.monotonic()
        for tap in getattr(self, "_unseen", []):
            tap.seen = now
        self._unseen = []
        return text

    def start_measuring(self, program):
        self.reset_and_wait(program)
        first = self.tap()
        self.wait_shown(program, wine_case.FIRST_TAP_TEXT)
        return first

    def tap_for_tempo(self, program, intervals, first):
        before = self.display()
        last = self.tap()
        text = self.wait_shown(program, lambda t: is_tempo(t) and t != before)
        implied = 60.0 * intervals / tempo_of(text)
        bounds = key_times.elapsed_bounds(first, last, stamped=False)
        self.assertTrue(key_times.within(implied, bounds),
                        key_times.describe(text, intervals, implied, bounds))
        return text

    def point_at_reset(self, program):
        self.desktop.move_to(program.window, *self.reset_centre())

    def point_away(self):
        d = self.desktop
        xtest.fake_input(d.x, X.MotionNotify, x=d.width - 1, y=d.height - 1)
        d.x.sync()

    def press(self):
        self.desktop.button(1, True, quick=True)

    def release(self):
        self.desktop.button(1, False, quick=True)


if __name__ == "__main__":
    wine_case.main()
