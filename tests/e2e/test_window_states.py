"""Minimising and restoring: Space counts nothing while the window is
minimised, and the window comes back in its place with its text and state."""

import time

import e2e_case
from e2e_case import FIRST_TAP_TEXT, START_TEXT


class WindowStates(e2e_case.DesktopCase):
    def test_minimise_and_restore_keep_text_state_and_place(self):
        program = self.launch()
        window = program.window
        for state in ("waiting", "counting"):
            with self.subTest(state=state):
                self.reset_and_wait(program)
                first = None
                if state == "counting":
                    first = self.tap()
                    self.wait_display(program, FIRST_TAP_TEXT)
                text = self.display(program)
                place = self.desktop.client_geometry(window)
                self.desktop.minimise(window)
                for _ in range(3):
                    self.tap()
                    time.sleep(0.05)   # A hand's gap between two taps.
                self.desktop.restore(window)
                self.assertEqual(self.desktop.client_geometry(window), place)
                self.assertEqual(self.display(program), text)
                if state == "waiting":
                    self.tap()
                    self.wait_display(program, lambda t: t != START_TEXT)
                    self.assertEqual(self.display(program), FIRST_TAP_TEXT,
                                     "a Space while minimised counted")
                else:
                    # One interval since the tap before minimising: the
                    # presses while minimised did not count.
                    self.tap_for_tempo(program, 1, first)


if __name__ == "__main__":
    e2e_case.main()
