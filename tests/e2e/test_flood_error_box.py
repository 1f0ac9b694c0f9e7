"""Key floods and the error box: one box at a time, nothing behind it takes
input while it is open, and after OK the program goes on and closes with
status 0."""

import time

import e2e_case
import key_flood
import waiting
import zero_divide
from e2e_case import FIRST_TAP_TEXT, is_tempo


def shared_memory_of_the_x_server(pid):
    """The program's mappings of memory that the X server shares: a memfd
    it made ("/memfd:xorg"), a POSIX segment (/dev/shm) or a System V one."""
    with open(f"/proc/{pid}/maps") as f:
        fields = [line.rstrip("\n").split(None, 5) for line in f]
    names = [parts[5] for parts in fields if len(parts) == 6]
    return [n for n in names
            if n.startswith(("/memfd:xorg", "/dev/shm/", "/SYSV"))]


class FloodErrorBox(e2e_case.DesktopCase):
    def assert_no_box_opens(self, program):
        # A box would open at once: give it the time to.
        time.sleep(0.3 * waiting.SLOW)
        self.assertEqual(key_flood.boxes(self.desktop, program), [], "an error box opened")

    def close_box_with_return(self, program, box):
        d = self.desktop
        d.activate(box)
        d.key("Return")
        waiting.wait_for(lambda: not d.viewable(box), 5, "the box to close on Return")
        d.activate(program.window)
        key_flood.wait_idle(d)

    def close_and_expect_status_zero(self, program):
        self.desktop.close_window(program.window)
        self.assertEqual(program.returncode(timeout=5), 0, f"stderr: {program.stderr_text()}")
        self.assertEqual(self.desktop.windows_of(program), [])

    def test_flood_right_after_start_then_ok_then_taps_then_close(self):
        d = self.desktop
        program = self.launch()
        key_flood.flood_as_found(d)
        key_flood.wait_idle(d)
        open_boxes = key_flood.boxes(d, program)
        self.assertLessEqual(len(open_boxes), 1, "more than one error box")
        self.assertLessEqual(len(d.dialogs(program)), 1, "more than one error box")
        # The flood's own Return may have answered the box already.
        if open_boxes:
            self.close_box_with_return(program, open_boxes[0])
        self.assertEqual(key_flood.boxes(d, program), [])
        # Keys sent before the window manager has given the strip the focus
        # back would go nowhere.
        d.activate(program.window)
        key_flood.wait_idle(d)

        for _ in range(2):
            before = self.display(program)
            self.tap()
            self.wait_display(program, lambda text: is_tempo(text) and text != before)
            self.assert_no_box_opens(program)
            time.sleep(0.3)   # A hand's gap between two taps.
        self.close_and_expect_status_zero(program)

    def test_strip_and_box_paint_without_the_x_servers_shared_memory(self):
        # Shared memory comes from the X server as a descriptor, which a
        # flood of events can put ahead of its reply; libxcb then drops the
        # connection and the program ends (docs/quirks.md:
        # xcb-shm-fd-ahead-of-reply).
        d = self.desktop
        program = self.launch()
        self.strip_image(program)
        _, (box,) = zero_divide.double_tap_in_one_tick(self, program)
        # The box's first paint done (its backing store is its own): its
        # stop icon shows.
        waiting.wait_for(lambda: d.viewable(box), 5, "the box to show")
        d.dialogs(program)
        waiting.wait_for(lambda: zero_divide.stop_icon_pixels(d, box) > 40, 5,
                         "the box's first paint")
        self.assertEqual(shared_memory_of_the_x_server(program.pid), [])
        self.close_box_with_return(program, box)
        self.close_and_expect_status_zero(program)

    def test_keys_and_clicks_behind_the_box_change_nothing(self):
        d = self.desktop
        program = self.launch()
        first, (box,) = zero_divide.double_tap_in_one_tick(self, program)
        # Off the strip, so that a click on Reset lands on the strip.
        d.move_window(box, 0, 0)
        waiting.wait_for(lambda: d.client_geometry(box)[1] < self.screen[1] // 4, 5,
                         "the box to move away")

        # Keys that do not answer the box, both where the keyboard focus is
        # and straight at the strip. (Space, Return and Escape answer it:
        # Qt hands the keys of a window behind a dialog to the dialog.)
        keys = ["a", "1", "Left", "F1", "Tab", "BackSpace"] * 50
        key_flood.burst(d, keys)
        d.send_keys(program.window, keys)
        self.click_reset(program)
        # A screen reader's press on Reset arrives by another way than a click.
        reset, = d.accessibles(d.main_frame(program), d.atspi.ROLE_PUSH_BUTTON)
        d.press_action(reset)
        key_flood.wait_idle(d)

        self.assertEqual(self.display(program), FIRST_TAP_TEXT, "input behind the box counted")
        self.assertEqual(key_flood.boxes(d, program), [box], "not exactly the one box")
        self.assertEqual(len(d.dialogs(program)), 1)

        self.close_box_with_return(program, box)
        self.assertEqual(self.display(program), FIRST_TAP_TEXT)
        # Only the two taps before the box counted: the next shows two
        # intervals since the first.
        self.tap_for_tempo(program, 2, first)
        self.assert_no_box_opens(program)
        self.close_and_expect_status_zero(program)


if __name__ == "__main__":
    e2e_case.main()
