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

# How Orca presents the window.
WINDOW = screen_reader.presented(CAPTION, "frame")


class ScreenReader(e2e_case.DesktopCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.orca = screen_reader.Orca(cls.desktop)

    @classmethod
    def tearDownClass(cls):
        cls.orca.close()

    def display_presented(self, program, text):
        """What Orca says of the display as the window becomes active: the
        display that holds the focus for it, or the text announced."""
        if self.desktop.announces(program):
            return text
        return screen_reader.presented(text, "status bar")

    def launch_heard(self):
        """Starts the program; returns it once Orca has presented its window
        and the display with the start text."""
        start = self.orca.mark()
        program = self.launch()
        expected = [WINDOW, self.display_presented(program, START_TEXT)]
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
        echoes = [u for u in orca.said_since(start, echoes=True) if screen_reader.is_space_echo(u)]
        self.assertEqual(len(echoes), len(GAPS), "a tap's key was not echoed once")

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
        box_said = [screen_reader.presented(e2e_case.title(), "alert"), ZERO_DIVIDE_TEXT,
                    screen_reader.presented("OK", "push button")]

        if screen_reader.ORCA_MAJOR < 48:
            said = orca.wait_said(start, lambda s: s[-len(box_said):] == box_said, 5,
                                  "Orca to read the box")
            # A try that missed the tick ended with a click on Reset.
            resets = [i for i, text in enumerate(said) if text == START_TEXT]
            self.assertEqual(said[resets[-1] + 1 if resets else 0:], [FIRST_TAP_TEXT] + box_said)
        else:
            # docs/quirks.md: orca-48-event-priority. Orca 48 takes a new
            # window's events before others queued with them, and drops an
            # announcement that a newer one of the window follows at once. So
            # the first tap's text, sent in the box's millisecond, comes before
            # or after the box, and the texts of a try that missed the tick
            # anywhere or not at all; the box itself is read in order, at once.
            def box_at(said):
                runs = [i for i in range(len(said)) if said[i:i + len(box_said)] == box_said]
                return runs[0] if runs else None

            said = orca.wait_said(start, lambda s: box_at(s) is not None and FIRST_TAP_TEXT in s,
                                  5, "Orca to read the box and the first tap's text")
            at = box_at(said)
            others = said[:at] + said[at + len(box_said):]
            self.assertEqual([text for text in others if text not in (START_TEXT, FIRST_TAP_TEXT)
                              and not is_tempo(text)], [], said)
            # What is still queued is said before the window comes back.
            orca.wait_quiet()

        # After OK the window is back, and so is the display with its text.
        mark = orca.mark()
        ok, = self.desktop.accessibles(self.desktop.dialogs(program)[0],
                                       self.desktop.atspi.ROLE_PUSH_BUTTON)
        zero_divide.close_box(self, boxes[0], ok)
        expected = [WINDOW, self.display_presented(program, FIRST_TAP_TEXT)]
        self.assertEqual(orca.wait_count(mark, len(expected)), expected)


if __name__ == "__main__":
    e2e_case.main()
