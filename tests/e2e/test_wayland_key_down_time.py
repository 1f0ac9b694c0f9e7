"""On Wayland a tap is timed when its key went down: the wl_keyboard.key time
that the compositor passes on from the keyboard, not the moment the program
handles the key. Keys come from the desktop's keyboard tool that stamps
them (wtype stamps every key 0), sent in a burst with stamps far apart."""

import time

import e2e_case
import held_space
import key_times
import test_wayland
import waiting
from e2e_case import FIRST_TAP_TEXT, START_TEXT
from wayland_desktop import now_ms

HOLD = 1.2   # seconds: past sway's repeat delay of 600 ms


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

    def test_taps_after_a_held_space_go_by_their_own_stamps(self):
        # Qt repeats a held key itself on Wayland, each repeat with the
        # press's stamp. The taps after the release are timed by their own
        # stamps: no box, and each shows the tempo that its stamp gives,
        # the held press being the measurement's first tap.
        program = self.launch()
        d = self.desktop
        pressed = d.stamped_space_held(HOLD)
        shown = self.wait_settled(program)   # the last repeat handled
        earlier = None    # the numbers of intervals that the first tap allows
        for gap in (0.5, 0.7):
            time.sleep(gap)
            stamp = now_ms()
            d.stamped_spaces(stamp)

            def answered(before=shown):
                if len(d.views_of(program)) > 1:
                    return "the error box"
                text = self.display(program)
                return text if text != before else None

            shown = waiting.wait_for(answered, 5, "the display to change after a tap")
            # Exactly the time from the held press's stamp to this tap's.
            exact = ((stamp - pressed) % 2**32) / 1000
            earlier = held_space.check_tap(self, shown, gap, (exact, exact), earlier, tolerance=0)

    def test_stamps_on_another_clock_are_not_used(self):
        # A keyboard on a clock of another base: stamps an hour ahead of
        # ours, 10 s apart, sent 300 ms apart. The program times them
        # when it handles them: the tempo is the sending's, not the stamps'.
        program = self.launch()
        ahead, apart = now_ms() + 3600 * 1000, 10.0
        first = key_times.send(self.desktop.stamped_spaces, ahead)
        self.assert_timed_when_handled(
            program, first,
            lambda: key_times.send(self.desktop.stamped_spaces, ahead + round(apart * 1000)),
            apart)

if __name__ == "__main__":
    e2e_case.main()
