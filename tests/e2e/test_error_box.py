"""A tap in the same millisecond as the first divides by zero: one box, and
the program goes on."""

import e2e_case
import zero_divide


class ErrorBox(e2e_case.DesktopCase):
    def test_same_tick_taps_give_one_box_and_the_program_goes_on(self):
        program = self.launch()
        zero_divide.check_same_tick_box(self, program, e2e_case.title())
        # And once more: the report is not a one-off.
        zero_divide.check_same_tick_box(self, program, e2e_case.title())

    def test_box_cancels_a_press_held_on_reset(self):
        zero_divide.check_press_is_cancelled(self, self.launch())


if __name__ == "__main__":
    e2e_case.main()
