"""The keyboard as a user taps: Space counts, with any modifier and when held
down; every other key changes nothing."""

import time
import unittest

import e2e_case
import held_space
import key_times
import waiting
from e2e_case import FIRST_TAP_TEXT, START_TEXT

# Pressed where the display would show it if they counted as taps.
OTHER_KEYS = ["a", "q", "z", "0", "5", "9", "Return", "KP_Enter", "Escape",
              "Left", "Right", "Up", "Down", "Tab", "BackSpace", "F2"]

REPEAT_DELAY, REPEAT_RATE = 0.250, 25   # as the desktop sets them with xset


class Keys(e2e_case.DesktopCase):
    def setUp(self):
        self.program = self.launch()

    def test_taps_read_back_as_the_average_since_the_first(self):
        p = self.program
        self.assertEqual(self.display(p), START_TEXT)
        first = self.tap()
        self.wait_display(p, FIRST_TAP_TEXT)
        # Uneven gaps, so that the average over all taps differs from the
        # tempo of the last gap or of any smoothing.
        for intervals, gap in enumerate((0.12, 0.30, 0.15, 0.25), start=1):
            time.sleep(gap)
            self.tap_for_tempo(p, intervals, first)

    def test_an_accessibility_listener_is_told_every_new_text(self):
        # What the program exposes to a listener on the accessibility bus
        # from its start: each new text once (what Orca speaks of it is
        # e2e_screen_reader's).
        self.desktop.stop(self.program)
        heard = self.desktop.listen()
        self.program = self.launch()
        self.tap()
        shown = [self.wait_display(self.program, FIRST_TAP_TEXT)]
        time.sleep(0.1)   # A hand's gap between two taps.
        self.tap()
        shown.append(self.wait_display(self.program, lambda t: t != FIRST_TAP_TEXT))
        self.click_reset(self.program)
        shown.append(self.wait_display(self.program, START_TEXT))
        # A Reset at the start text changes nothing, so tells nothing: the
        # tap after it is the next announcement.
        self.click_reset(self.program)
        self.tap()
        shown.append(self.wait_display(self.program, FIRST_TAP_TEXT))
        expected = [(self.desktop.atspi.ROLE_STATUS_BAR, text) for text in shown]

        def from_program():
            return [(role, name) for pid, role, name in heard if pid == self.program.pid]

        self.desktop.pump(lambda: len(from_program()) >= len(expected), 5,
                          f"announcements of {shown}")
        self.assertEqual(from_program(), expected)
        # The bridge's internals it relies on were found
        # (docs/quirks.md: qt-6.4-bridge-name-change).
        self.assertNotIn("screen readers will not hear", self.program.stderr_text())

    def test_space_with_any_modifier_counts(self):
        for modifiers in (["Shift_L"], ["Control_L"], ["Alt_L"], ["Shift_R", "Control_R"]):
            with self.subTest(modifiers=modifiers):
                self.reset_and_wait(self.program)
                first = self.tap(modifiers)
                self.wait_display(self.program, FIRST_TAP_TEXT)
                time.sleep(0.2)   # A hand's gap between two taps.
                self.tap_for_tempo(self.program, 1, first, modifiers)

    def test_holding_space_counts_every_repeat(self):
        self.desktop.key_down("space")
        time.sleep(1.0)   # held: the desktop repeats it meanwhile
        self.desktop.key_up("space")
        tempo = self.wait_tempo(self.program)
        # One key-down and its repeats: the first gap is the repeat delay,
        # the others the repeat period, so the mean gap lies between them,
        # at most their mean once two repeats counted. The press and its
        # repeats are all timed by the X server's stamps, made as it takes
        # the press and as its repeat timer fires: no delivery to the
        # program enters the gaps, so the bound needs no room for it. (A
        # server stalled under load stretches one gap; above this bound
        # the 1 s hold would have counted fewer than 7 of its 19 repeats.)
        mean_gap = 60.0 / tempo
        period = 1.0 / REPEAT_RATE
        self.assertGreaterEqual(mean_gap, 0.9 * period, f"{tempo} bpm")
        self.assertLessEqual(mean_gap, (REPEAT_DELAY + period) / 2,
                             f"{tempo} bpm: fewer key-downs than the repeats sent")

    def test_taps_after_a_held_space_keep_their_own_times(self):
        # Space held past the repeat delay, released, then two taps: each
        # is timed when its key went down, so no box, and each shows a
        # tempo over the time from the held press to its own sending. The
        # X server stamps each press as it takes it, so the bounds are the
        # sends themselves: a tap timed at the release, at the last
        # repeat or when handled late lies outside them.
        d = self.desktop
        pressed = key_times.send(d.key_down, "space")
        time.sleep(1.2)
        d.key_up("space")
        shown = self.wait_settled(self.program)   # the last repeat handled
        earlier = None    # the numbers of intervals that the first tap allows
        for gap in (0.5, 0.7):
            time.sleep(gap)
            sent = self.tap()

            def answered(before=shown):
                if [w for w in d.windows_of(self.program) if w.id != self.program.window.id]:
                    return "the error box"
                text = self.display(self.program)
                return text if text != before else None

            shown = waiting.wait_for(answered, 5, "the display to change after a tap")
            earlier = held_space.check_tap(self, shown, gap,
                                           key_times.elapsed_bounds(pressed, sent, stamped=True),
                                           earlier)

    def test_other_keys_change_nothing_while_waiting(self):
        for key in OTHER_KEYS:
            with self.subTest(key=key):
                self.reset_and_wait(self.program)
                self.desktop.key(key)
                # Keys arrive in order: if the key had counted, this Space
                # would be the second tap and show a tempo.
                self.tap()
                self.wait_display(self.program, lambda t: t != START_TEXT)
                self.assertEqual(self.display(self.program), FIRST_TAP_TEXT)

    def test_other_keys_change_nothing_while_counting(self):
        first = self.start_measuring(self.program)
        for key in OTHER_KEYS:
            self.desktop.key(key)
        # Keys arrive in order: the tap after them, once the display shows
        # its tempo, is the second tap only if none of them counted.
        time.sleep(0.2)   # A hand's gap between two taps.
        self.tap_for_tempo(self.program, 1, first)
        self.assertTrue(self.desktop.viewable(self.program.window), "a key closed the window")
        self.assertIsNone(self.program.proc.poll(), "a key ended the program")


class HeldSpaceCheck(unittest.TestCase):
    """held_space.check_tap on made-up texts: two taps 1.7 s and 2.4 s
    after a held press, over 37 and 38 intervals, bounded as sent (width
    0, stamps) or as handled (60 ms wide). A tap timed at a stale time fails
    either way; one timed as handled, 120 ms late, only where the bounds
    say stamps."""

    def test_made_up_taps(self):
        def text(intervals, elapsed):
            return f"{60 * intervals / elapsed:.3f} bpm"

        # (case, texts of the two taps, bounds' width s, passes)
        table = [
            ("as sent, stamps", (text(37, 1.7), text(38, 2.4)), 0.0, True),
            ("as sent, handled", (text(37, 1.7), text(38, 2.4)), 0.06, True),
            ("500 ms stale, stamps", (text(37, 1.2), text(38, 1.9)), 0.0, False),
            ("500 ms stale, handled", (text(37, 1.2), text(38, 1.9)), 0.06, False),
            ("handled 120 ms late, stamps", (text(37, 1.82), text(38, 2.52)), 0.0, False),
            ("handled 120 ms late, handled", (text(37, 1.82), text(38, 2.52)), 0.06, True),
        ]
        for case, texts, width, passes in table:
            with self.subTest(case):
                def check():
                    earlier = None
                    for shown, gap, elapsed in zip(texts, (0.5, 0.7), (1.7, 2.4)):
                        bounds = (elapsed - width / 2, elapsed + width / 2)
                        earlier = held_space.check_tap(self, shown, gap, bounds, earlier)
                if passes:
                    check()
                else:
                    self.assertRaises(AssertionError, check)


if __name__ == "__main__":
    e2e_case.main()
