"""Shared ground of the end-to-end tests: one desktop per test run, the
program under test, and the readings a user makes of the strip.

A test file runs as: /usr/bin/python3 test_x.py PATH/TO/bpmcounter [unittest args]
"""

import os
import sys
import tempfile
import time
import unittest

import desktop
import expected
import key_times
import processes
import waiting
import x_desktop
# The program's texts, for the test files to take from here too.
from program_texts import (CAPTION, FIRST_TAP_TEXT, START_TEXT, ZERO_DIVIDE_TEXT,  # noqa: F401
                           is_tempo, tempo_of)
# The desktop entry's file name less ".desktop" (tests/CMakeLists.txt).
APP_ID = os.environ.get("BPM_E2E_APP_ID", "io.github.bpmcounter.BpmCounter")

_binary = None


def binary():
    return _binary


def title_for(path):
    """The application title a file name gives: what follows the last "/",
    cut at the first ".", every character after the first lower-cased and
    the first kept as it is."""
    name = path.rsplit("/", 1)[-1].split(".", 1)[0]
    return name[:1] + name[1:].lower()


def title():
    return title_for(_binary)


def asked_dpi():
    """The Xft.dpi this run asks for (None: not set)."""
    return _dpi


def out_dir():
    path = os.environ.get("BPM_E2E_OUT") or os.path.join(tempfile.gettempdir(), "bpm-e2e-out")
    os.makedirs(path, exist_ok=True)
    return path


_desktop = None
_desktop_class = desktop.Desktop
_screen = (1024, 768)
_dpi = 96


def shared_desktop():
    """The one desktop of this test run. One per process: the accessibility
    client library stays bound to the first accessibility bus it meets."""
    global _desktop
    if _desktop is None:
        _desktop = _desktop_class(*_screen, dpi=_dpi)
    return _desktop


class DesktopCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = shared_desktop()
        cls.screen = _screen
        cls.dpi = _dpi
        cls.layout = expected.layout(_dpi if _dpi is not None else 96)

    def tearDown(self):
        x_desktop.check_no_foreign_clients(self, self.desktop)

    def launch(self, path=None, **kwargs):
        program = self.desktop.start(path or binary(), **kwargs)
        self.addCleanup(self.desktop.stop, program)
        return program

    def display(self, program):
        return self.desktop.display_text(program)

    def wait_display(self, program, expected_text, timeout=5):
        text = self.desktop.wait_display(program, expected_text, timeout)
        self.saw_display_change()
        return text

    def saw_display_change(self):
        """Notes the time as when the presses sent since the last such note
        were seen handled. The tests wait next for what a press changes;
        had it not been handled yet, the note would come early and only
        narrow a bound by the press's handling, never widen one."""
        now = time.monotonic()
        for tap in getattr(self, "_unseen", []):
            tap.seen = now
        self._unseen = []

    def keys_stamped(self):
        """Whether the program times a press of this desktop by its stamp:
        an X server of our own (Xvfb) stamps an XTest press on
        CLOCK_MONOTONIC as it takes the request. On Wayland it is timed
        when handled, as far as the test can tell: wtype stamps 0, and
        mutter's Xwayland and kwin stamp a press when they pass it on."""
        return "WAYLAND_DISPLAY" not in self.desktop.env()

    def assert_elapsed(self, text, intervals, first, last, stamped=None):
        """The tempo text over intervals implies a time from the press first
        to the press last (key_times.Tap) that their bounds allow. A key
        timed by a wrong clock or a stale time lies outside them by that
        error, less only the time from a send to its seeing."""
        if stamped is None:
            stamped = self.keys_stamped()
        implied = 60.0 * intervals / tempo_of(text)
        bounds = key_times.elapsed_bounds(first, last, stamped)
        self.assertTrue(key_times.within(implied, bounds),
                        key_times.describe(text, intervals, implied, bounds))

    def check_closes_end_with_status_zero(self, ways, windows=None):
        """For each named way of closing (a function of the program): the
        program, started and tapped once, ends at once with status 0 when
        closed that way, nothing asked; windows(program), if given, then
        lists none of its windows."""
        for name, close in ways.items():
            with self.subTest(way=name):
                program = self.launch()
                self.tap()
                self.wait_display(program, FIRST_TAP_TEXT)
                close(program)
                status = program.returncode(timeout=5)
                window = getattr(program, "window", None)
                # What the window manager shows of an X window left open.
                state = (self.desktop.window_state(window)
                         if status is None and hasattr(window, "get_attributes") else "")
                self.assertEqual(status, 0, f"{state}; stderr: {program.stderr_text()}")
                if windows is not None:
                    self.assertEqual(windows(program), [])

    def assert_timed_when_handled(self, program, first, send_last, apart):
        """Two presses that the program must time as it handles them, not by
        their stamps, which lie apart seconds apart: first, sent; send_last()
        sends the second about 300 ms later and returns it. Each lies between
        its sending and the display's change; had the program gone by the
        stamps, the tempo would imply apart, which those bounds leave out
        (else the run cannot tell the two apart, and says so)."""
        self.wait_display(program, FIRST_TAP_TEXT)
        first.seen = time.monotonic()
        time.sleep(max(0, 0.3 - (time.monotonic() - first.after)))
        last = send_last()
        text = self.wait_display(program, is_tempo)
        last.seen = time.monotonic()
        bounds = key_times.elapsed_bounds(first, last, stamped=False)
        self.assertFalse(key_times.within(apart, bounds),
                         f"the presses took {bounds} s to be seen: too slow to tell")
        self.assert_elapsed(text, 1, first, last, stamped=False)

    def wait_tempo(self, program, timeout=5):
        return tempo_of(self.wait_display(program, is_tempo, timeout))

    def wait_settled(self, program):
        """Waits until the display keeps one tempo for a while, as once the
        last auto-repeat of a released key has been handled; returns it."""
        return key_times.settled(lambda: self.display(program))

    def tap_for_tempo(self, program, intervals, first, modifiers=()):
        """Taps and waits for the display to change to a tempo, then checks
        it against the taps the test timed: the elapsed time it implies lies
        within what the sending and seeing of the taps first (a Tap) and
        this one allow."""
        before = self.display(program)
        last = self.tap(modifiers)
        text = self.wait_display(program, lambda t: is_tempo(t) and t != before)
        self.assertGreater(tempo_of(text), 0, text)
        self.assert_elapsed(text, intervals, first, last)
        return text

    def tap(self, modifiers=()):
        """Presses Space once; returns the press as a key_times.Tap, seen
        at the next display change waited for."""
        tap = key_times.send(self.desktop.key, "space", modifiers)
        self._unseen = getattr(self, "_unseen", []) + [tap]
        return tap

    def click_reset(self, program, button=1, count=1):
        x, y = self.layout.reset.centre()
        self.desktop.click(program.window, x, y, button, count)

    def strip_image(self, program):
        """The client area's pixels once it is painted (lime letters in the
        display, a face colour on the Reset key); fails unless it has the
        expected size."""
        inner = self.layout.display.inner()
        key = (self.layout.reset.left + 1, self.layout.reset.top + 1)   # face, above the letters

        def painted():
            image = self.desktop.image(program.window)
            if (image.width, image.height) != self.layout.client:
                return image
            lime = any(image.rgb(x, y)[1] > 128 for y in range(inner.top, inner.bottom)
                       for x in range(inner.left, inner.right))
            return image if lime and image.rgb(*key) != (0, 0, 0) else None

        image = waiting.wait_for(painted, 5, "the strip to be painted")
        self.assertEqual((image.width, image.height), self.layout.client,
                         "the client area has not the size the scaling rule gives")
        return image

    def check_what_screen_readers_see(self, program):
        """The window is a frame named by its caption; the display a status
        bar reading the start text, focusable, and with the focus for screen
        readers (they speak what changes there) unless the program announces
        its new texts; Reset a push button with a press action; and nothing
        else has a name."""
        d, atspi = self.desktop, self.desktop.atspi
        window = d.main_frame(program)
        # Roles by their ids: AT-SPI's names for them change between
        # versions ("push button" in 2.46, "button" in 2.56).
        self.assertEqual((window.getRole(), window.name), (atspi.ROLE_FRAME, CAPTION))
        named = [(n.getRole(), n.name) for n in d.accessibles(window) if n.name]
        self.assertEqual(sorted(named), sorted([(atspi.ROLE_FRAME, CAPTION),
                                                (atspi.ROLE_STATUS_BAR, START_TEXT),
                                                (atspi.ROLE_PUSH_BUTTON, "Reset")]))
        bar, = d.accessibles(window, atspi.ROLE_STATUS_BAR)
        states = bar.getState()
        self.assertTrue(states.contains(atspi.STATE_FOCUSABLE), "the display is not focusable")
        if d.announces(program):
            self.assertFalse(states.contains(atspi.STATE_FOCUSED),
                             "the display has the focus, so Orca 48 says its role at each text")
        else:
            self.assertTrue(states.contains(atspi.STATE_FOCUSED), "the display has no focus")
        button, = d.accessibles(window, atspi.ROLE_PUSH_BUTTON)
        self.assertFalse(button.getState().contains(atspi.STATE_FOCUSABLE))
        action = button.queryAction()
        self.assertIn("press", [action.getName(i).lower() for i in range(action.nActions)])

    def reset_and_wait(self, program):
        self.click_reset(program)
        self.wait_display(program, START_TEXT)

    def start_measuring(self, program):
        """Reset, then the first tap; returns it (a Tap), seen."""
        self.reset_and_wait(program)
        first = self.tap()
        self.wait_display(program, FIRST_TAP_TEXT)
        return first

    def check_space_taps_and_other_keys(self, modifiers):
        """Space counts alone and with each of the modifiers held (the
        desktop's key names); six other keys count nothing: had any of them
        counted, the last tap's tempo would show more intervals."""
        program = self.launch()
        first = self.start_measuring(program)
        time.sleep(0.2)
        self.tap_for_tempo(program, 1, first)
        for intervals, modifier in enumerate(modifiers, start=2):
            with self.subTest(modifier=modifier):
                time.sleep(0.1)
                self.tap_for_tempo(program, intervals, first, modifiers=(modifier,))
        shown = self.display(program)
        for key in ("a", "5", "Return", "Escape", "Left", "F2"):
            self.desktop.key(key)
        time.sleep(0.2 * waiting.SLOW)
        self.assertEqual(self.display(program), shown, "a key other than Space changed the display")
        self.tap_for_tempo(program, len(modifiers) + 2, first)


def main(screen=(1024, 768), dpi=96, desktop_class=desktop.Desktop):
    """Runs the test file's cases on one desktop of that screen size and
    Xft.dpi (None: not set); BPM_E2E_SCREEN=WxH and BPM_E2E_DPI override.
    desktop_class: the desktop's kind, openbox's by default."""
    global _binary, _screen, _dpi, _desktop_class
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} PATH/TO/bpmcounter [unittest arguments]")
    _binary = os.path.abspath(sys.argv[1])
    if not os.access(_binary, os.X_OK):
        sys.exit(f"{sys.argv[0]}: {_binary} is not an executable")
    if os.environ.get("BPM_E2E_SCREEN"):
        screen = tuple(int(v) for v in os.environ["BPM_E2E_SCREEN"].split("x"))
    if os.environ.get("BPM_E2E_DPI"):
        dpi = None if os.environ["BPM_E2E_DPI"] == "none" else int(os.environ["BPM_E2E_DPI"])
    _screen, _dpi, _desktop_class = screen, dpi, desktop_class
    # ctest's TIMEOUT for this test (tests/CMakeLists.txt passes it on):
    # ctest itself kills a test without a word, so say first where it is.
    if os.environ.get("BPM_E2E_TIMEOUT"):
        budget = float(os.environ["BPM_E2E_TIMEOUT"])
        waiting.warn_before_timeout(budget, max(10.0, budget / 10), processes.describe_group)
    unittest.main(module="__main__", argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
