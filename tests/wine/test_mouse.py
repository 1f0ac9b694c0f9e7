"""Clicks on the Windows program's Reset key under Wine: a left click
resets, the second press of a double click does not, right and middle
buttons never click, and a press that is released outside (or a release
that was pressed outside) does nothing."""

import time

import wine_case
from wine_case import FIRST_TAP_TEXT, START_TEXT


class Mouse(wine_case.WineCase):
    def test_click_resets(self):
        program = self.launch()
        self.start_measuring(program)
        self.click_reset(program)
        self.wait_display(START_TEXT)

    def test_second_press_of_a_double_click_does_not_click(self):
        program = self.launch()
        d = self.desktop
        self.start_measuring(program)
        d.move_to(program.window, *self.reset_centre())
        # All within the double-click time (500 ms): the click resets, the
        # tap starts a measurement, the second press must not reset it.
        d.button(1, True)
        d.button(1, False)
        time.sleep(0.05)
        self.tap()
        time.sleep(0.05)
        d.button(1, True, quick=True)
        d.button(1, False)
        self.assert_display_stays(FIRST_TAP_TEXT)

    def test_right_and_middle_buttons_never_click(self):
        program = self.launch()
        self.start_measuring(program)
        for button in (3, 2):
            self.click_reset(program, button=button)
        self.assert_display_stays(FIRST_TAP_TEXT)

    def test_press_and_release_on_different_places(self):
        program = self.launch()
        d = self.desktop
        self.start_measuring(program)
        reset = self.reset_centre()
        display = (60, 9)
        for press, release in ((reset, display), (display, reset)):
            with self.subTest(press=press, release=release):
                d.move_to(program.window, *press)
                d.button(1, True)
                d.move_to(program.window, *release)
                d.button(1, False)
                self.assert_display_stays(FIRST_TAP_TEXT, seconds=0.3)
        # Pressed on Reset, dragged out and back in: released inside, a click.
        d.move_to(program.window, *reset)
        d.button(1, True)
        d.move_to(program.window, *display)
        time.sleep(0.05)   # out a moment, as a hand drags
        d.move_to(program.window, *reset)
        d.button(1, False)
        self.wait_display(START_TEXT)


if __name__ == "__main__":
    wine_case.main()
