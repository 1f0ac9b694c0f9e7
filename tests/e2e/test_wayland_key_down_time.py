"""On Wayland a tap is timed when its key went down: the wl_keyboard.key time
that the compositor passes on from the keyboard, not the moment the program
handles the key. Keys come from the desktop's keyboard tool that stamps
them (wtype stamps every key 0), sent in a burst with stamps far apart."""

import time

import e2e_case
import test_wayland
import waiting
from e2e_case import FIRST_TAP_TEXT, START_TEXT, is_tempo, tempo_of
from wayland_desktop import now_ms


class StampedKeys(test_wayland.WaylandCase):
    def test_taps_are_timed_by_their_stamps(self):
        program = self.launch()
        self.assertEqual(self.display(program), START_TEXT)
        # Sent together, handled within a few ms; stamped 500 ms apart.
        now = now_ms()
        self.desktop.stamped_spaces(now - 1500, now - 1000, now - 500, now)
        self.wait_display(program, "120.000 bpm")

    def test_two_presses_with_one_stamp_give_the_box(self):
        program = self.launch()
        d = self.desktop
        now = now_ms()
        self.desktop.stamped_spaces(now - 300, now - 300)
        boxes = waiting.wait_for(
            lambda: [v for v in d.views_of(program) if v["id"] != program.window["id"]],
            5, "the error box after two presses with one stamp")
        self.assertEqual(len(boxes), 1)
        self.assertEqual(boxes[0]["name"], e2e_case.title())
        self.assertEqual(self.display(program), FIRST_TAP_TEXT)
        d.key("Return")   # OK
        waiting.wait_for(lambda: len(d.views_of(program)) == 1, 5, "the box to close")

    def test_stamps_on_another_clock_are_not_used(self):
        # A keyboard on a clock of another base: stamps an hour ahead of
        # ours, 1000 ms apart, sent 300 ms apart. The program times them
        # when it handles them: the tempo is the sending's, not the stamps'.
        program = self.launch()
        ahead = now_ms() + 3600 * 1000
        self.desktop.stamped_spaces(ahead)
        first = time.monotonic()
        self.wait_display(program, FIRST_TAP_TEXT)
        time.sleep(0.3 - (time.monotonic() - first))
        self.desktop.stamped_spaces(ahead + 1000)
        last = time.monotonic()
        shown = tempo_of(self.wait_display(program, is_tempo))
        implied = 60.0 / shown
        self.assertLessEqual(abs(implied - (last - first)), e2e_case.KEY_LATENCY + 0.002,
                             f"{shown} bpm implies {implied * 1000:.1f} ms; the presses were "
                             f"{(last - first) * 1000:.1f} ms apart")


if __name__ == "__main__":
    e2e_case.main()
