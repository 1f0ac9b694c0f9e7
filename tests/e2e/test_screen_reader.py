"""What Orca, the screen reader, says as a blind user taps: the window by its
caption, every new display text once as it appears, the start text after a
click on Reset, and the error box's caption, text and button."""

import time

import e2e_case
import screen_reader
import zero_divide
from e2e_case import CAPTION, FIRST_TAP_TEXT, START_TEXT, ZERO_DIVIDE_TEXT, is_tempo

# Waits before the taps, beyond the time the last one took to be spoken:
# each gap longer than every one before, so each tap changes the average.
GAPS = (0, 0.15, 0.3, 0.45)

# How Orca presents the window, and the display that holds the focus for it.
WINDOW = f"{CAPTION} frame."


def display(text):
    return f"{text} statusbar."


class ScreenReader(e2e_case.DesktopCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.orca = screen_reader.Orca(cls.desktop)

    @classmethod
    def tearDownClass(cls):
        cls.orca.close()

    def launch_heard(self):
        """Starts the program; returns it once Orca has presented its window
        and the display with the start text."""
        start = self.orca.mark()
        program = self.launch()
        expected = [WINDOW, display(START_TEXT)]
        self.assertEqual(self.orca.wait_count(start, len(expected)), expected)
        return program

    def test_speaks_the_window_and_every_new_text(self):
        orca = self.orca
        program = self.launch_heard()
        start = orca.mark()
        expected = []

        # Each tap: Orca echoes the key, then speaks what the display now shows.
        for n, gap in enumerate(GAPS):
            time.sleep(gap)
            before = self.display(program)
            self.tap()
            shown = self.wait_display(program, lambda t: t != before)
            if n == 0:
                self.assertEqual(shown, FIRST_TAP_TEXT)
            else:
                self.assertTrue(is_tempo(shown), shown)
            expected.append(shown)
            self.assertEqual(orca.wait_count(start, len(expected)), expected)
        self.assertEqual(orca.said_since(start, echoes=True).count(screen_reader.SPACE_ECHO),
                         len(GAPS), "a tap's key was not echoed once")

        self.click_reset(program)
        self.wait_display(program, START_TEXT)
        expected.append(START_TEXT)
        self.assertEqual(orca.wait_count(start, len(expected)), expected)

    def test_reads_the_error_box(self):
        orca = self.orca
        program = self.launch_heard()
        start = orca.mark()
        # The box as the other box tests bring it up: two taps in one tick.
        _, boxes = zero_divide.double_tap_in_one_tick(self, program)
        box_said = [f"alert {e2e_case.title()}.", ZERO_DIVIDE_TEXT, "OK push button."]
        said = orca.wait_said(start, lambda s: s[-len(box_said):] == box_said, 5,
                              "Orca to read the box")
        # A try that missed the tick ended with a click on Reset.
        resets = [i for i, text in enumerate(said) if text == START_TEXT]
        self.assertEqual(said[resets[-1] + 1 if resets else 0:], [FIRST_TAP_TEXT] + box_said)

        # After OK the window is back, and so is the display with its text.
        mark = orca.mark()
        ok, = self.desktop.accessibles(self.desktop.dialogs(program)[0],
                                       self.desktop.atspi.ROLE_PUSH_BUTTON)
        zero_divide.close_box(self, boxes[0], ok)
        expected = [WINDOW, display(FIRST_TAP_TEXT)]
        self.assertEqual(orca.wait_count(mark, len(expected)), expected)


if __name__ == "__main__":
    e2e_case.main()
