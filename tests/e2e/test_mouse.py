"""The mouse on the strip: a left click on "Reset" starts over from any
state, once for a double click; other buttons and presses that are not
released on the key change nothing."""

import time

import e2e_case
import waiting
from e2e_case import FIRST_TAP_TEXT, START_TEXT, is_tempo


class Mouse(e2e_case.DesktopCase):
    def setUp(self):
        self.program = self.launch()

    def assert_waiting(self):
        """The state after a reset: the next tap is a first tap, and the
        tempo after it counts from that tap."""
        first = self.tap()
        self.wait_display(self.program, FIRST_TAP_TEXT)
        time.sleep(0.15)   # A hand's gap between two taps.
        self.tap_for_tempo(self.program, 1, first)

    def two_taps(self):
        first = self.start_measuring(self.program)
        time.sleep(0.1)   # A hand's gap between two taps.
        self.tap()
        self.wait_display(self.program, is_tempo)
        return first

    def test_reset_click_restores_the_start_from_any_state(self):
        def one_tap():
            self.tap()
            self.wait_display(self.program, FIRST_TAP_TEXT)

        states = {"waiting": lambda: None, "after the first tap": one_tap,
                  "counting": self.two_taps}
        for name, reach in states.items():
            with self.subTest(state=name):
                self.reset_and_wait(self.program)
                reach()
                self.click_reset(self.program)
                self.wait_display(self.program, START_TEXT)
                self.assert_waiting()

    def test_double_click_resets_once(self):
        self.two_taps()
        self.click_reset(self.program, count=2)
        self.wait_display(self.program, START_TEXT)
        self.assert_waiting()
        # The key works on as before once the double click is over.
        self.click_reset(self.program)
        self.wait_display(self.program, START_TEXT)

    def test_reset_key_shows_no_pressed_state(self):
        r = self.layout.reset

        def key_pixels():
            image = self.strip_image(self.program)
            return [image.rgb(x, y) for y in range(r.top, r.bottom) for x in range(r.left, r.right)]

        before = key_pixels()
        self.desktop.move_to(self.program.window, *r.centre())
        self.desktop.button(1, True)
        # Nothing to wait for when nothing changes: give it time to repaint.
        time.sleep(0.2 * waiting.SLOW)
        held = key_pixels()
        self.desktop.button(1, False)
        self.assertEqual(held, before, "the Reset key looks different while pressed")

    def test_screen_reader_press_action_resets(self):
        self.two_taps()
        app = self.desktop.accessible_app(self.program)
        button, = self.desktop.accessibles(app, self.desktop.atspi.ROLE_PUSH_BUTTON, "Reset")
        self.desktop.press_action(button)
        self.wait_display(self.program, START_TEXT)
        self.assert_waiting()

    def test_presses_that_are_not_a_left_click_on_reset_change_nothing(self):
        lay = self.layout
        reset, display = lay.reset.centre(), lay.display.centre()
        outside = (lay.client[0] + 40, lay.client[1] + 40)
        gestures = {
            "right button on Reset": [("move", reset), ("press", 3), ("release", 3)],
            "middle button on Reset": [("move", reset), ("press", 2), ("release", 2)],
            "left pressed on Reset, released on the display":
                [("move", reset), ("press", 1), ("move", display), ("release", 1)],
            "left pressed on Reset, released outside the window":
                [("move", reset), ("press", 1), ("move", outside), ("release", 1)],
            "left pressed on the display, released on Reset":
                [("move", display), ("press", 1), ("move", reset), ("release", 1)],
            "left click on the display": [("move", display), ("press", 1), ("release", 1)],
        }
        for name, steps in gestures.items():
            with self.subTest(gesture=name):
                first = self.two_taps()
                for step, arg in steps:
                    if step == "move":
                        self.desktop.move_to(self.program.window, *arg)
                    else:
                        self.desktop.button(arg, step == "press")
                self.desktop.activate(self.program.window)
                self.desktop.wait_active(self.program.window)
                self.desktop.wait_toolkit_active(self.program)
                # Input arrives in order: had the gesture reset, this tap
                # would read "Count Start!"; had it tapped, the count is off.
                self.tap_for_tempo(self.program, 2, first)


if __name__ == "__main__":
    e2e_case.main()
