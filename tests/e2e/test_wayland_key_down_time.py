"""On Wayland a tap is timed when its key went down: the wl_keyboard.key time
that the compositor passes on from the keyboard, not the moment the program
handles the key. Keys come from a virtual keyboard of our own that stamps
them (wtype stamps every key 0), sent in a burst with stamps far apart."""

import os
import subprocess
import time

import e2e_case
import processes
import test_wayland
import waiting
from e2e_case import FIRST_TAP_TEXT, START_TEXT, is_tempo, tempo_of

KEYBOARD = os.environ.get("BPM_E2E_KEYBOARD", "")
SPACE = 57  # evdev's KEY_SPACE


def now_ms():
    """CLOCK_MONOTONIC in milliseconds, wrapped as a key's stamp is."""
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1000000 % 2**32


class StampedKeys(test_wayland.WaylandCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        if not KEYBOARD:
            raise RuntimeError("BPM_E2E_KEYBOARD does not name the keyboard tool")
        cls.keyboard = cls.desktop._spawn([KEYBOARD], name="stamping-keyboard",
                                          stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        cls.answer("the stamping keyboard to start", "ready")

    @classmethod
    def tearDownClass(cls):
        cls.keyboard.stdin.close()
        cls.keyboard.stdout.close()
        processes.stop_process(cls.keyboard)

    @classmethod
    def answer(cls, what, expected="ok"):
        # The tool answers each line after one round trip; a hung one is
        # ended by the test's own time limit.
        line = cls.keyboard.stdout.readline().decode().strip()
        if line != expected:
            raise RuntimeError(f"the stamping keyboard said {line!r} for {what}")

    def press(self, *stamps):
        """Presses and releases Space once per stamp, all sent at once."""
        for stamp in stamps:
            self.keyboard.stdin.write(f"key {SPACE} {stamp % 2**32}\n".encode())
        self.keyboard.stdin.flush()
        for stamp in stamps:
            self.answer(f"a Space stamped {stamp}")

    def test_taps_are_timed_by_their_stamps(self):
        program = self.launch()
        self.assertEqual(self.display(program), START_TEXT)
        # Sent together, handled within a few ms; stamped 500 ms apart.
        now = now_ms()
        self.press(now - 1500, now - 1000, now - 500, now)
        self.wait_display(program, "120.000 bpm")

    def test_two_presses_with_one_stamp_give_the_box(self):
        program = self.launch()
        d = self.desktop
        now = now_ms()
        self.press(now - 300, now - 300)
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
        self.press(ahead)
        first = time.monotonic()
        self.wait_display(program, FIRST_TAP_TEXT)
        time.sleep(0.3 - (time.monotonic() - first))
        self.press(ahead + 1000)
        last = time.monotonic()
        shown = tempo_of(self.wait_display(program, is_tempo))
        implied = 60.0 / shown
        self.assertLessEqual(abs(implied - (last - first)), e2e_case.KEY_LATENCY + 0.002,
                             f"{shown} bpm implies {implied * 1000:.1f} ms; the presses were "
                             f"{(last - first) * 1000:.1f} ms apart")


if __name__ == "__main__":
    e2e_case.main()
