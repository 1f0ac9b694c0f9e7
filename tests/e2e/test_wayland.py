"""The program native on a Wayland desktop (headless sway, no X display):
its first showing, the strip's pixels, Space taps read back through AT-SPI,
other keys, a click on Reset, the error box, the app id of a renamed copy,
and exit status 0 when the compositor closes it and on SIGTERM.

BPM_E2E_DPI=N runs it with QT_FONT_DPI=N, the desktop's font DPI.
"""

import os
import re
import shutil
import signal
import tempfile
import time

import e2e_case
import expected
import key_times
import test_strip
import waiting
import wayland_desktop
from e2e_case import CAPTION, FIRST_TAP_TEXT, START_TEXT, ZERO_DIVIDE_TEXT, is_tempo

_desktop = None


class WaylandCase(e2e_case.DesktopCase):
    @classmethod
    def setUpClass(cls):
        global _desktop
        if _desktop is None:
            # One per process, as on X: AT-SPI stays bound to its first bus.
            font_dpi = e2e_case.asked_dpi() if e2e_case.asked_dpi() not in (None, 96) else None
            _desktop = wayland_desktop.WaylandDesktop(font_dpi=font_dpi)
        cls.desktop = _desktop
        cls.screen = (_desktop.width, _desktop.height)
        cls.dpi = _desktop.font_dpi or 96
        cls.layout = expected.layout(cls.dpi)


class FirstShowing(WaylandCase):
    def test_identity_size_and_display(self):
        program = self.launch()
        view = program.window
        self.assertEqual(program.stderr_text(), "", "the program said something")
        # The app id names the desktop entry, whose icon and launcher go with it.
        self.assertEqual(view["app_id"], e2e_case.APP_ID)
        self.assertEqual(view["name"], CAPTION)
        self.assertEqual(view.get("shell"), "xdg_shell", "not a native Wayland window")
        self.assertEqual(program.first_geometry[2:], self.layout.client)
        # A tiling compositor floats a window of fixed size.
        self.assertEqual(view["type"], "floating_con")
        self.check_what_screen_readers_see(program)


    def test_the_compositor_is_told_a_fixed_size_and_no_place(self):
        # What the program asks of the compositor, as the protocol carries it.
        program = self.launch(env={"WAYLAND_DEBUG": "client"})
        # libwayland 1.21 writes an object as "xdg_toplevel@34", 1.23 as "xdg_toplevel#34".
        requests = re.findall(r"-> xdg_toplevel[@#]\d+\.(\w+)\((.*)\)$", program.stderr_text(),
                              re.M)
        sizes = "{}, {}".format(*self.layout.client)
        asked = {name: args for name, args in requests}
        self.assertEqual(asked.get("set_min_size"), sizes, requests)
        self.assertEqual(asked.get("set_max_size"), sizes, requests)
        self.assertEqual(asked.get("set_title"), f'"{CAPTION}"')
        self.assertEqual(asked.get("set_app_id"), f'"{e2e_case.APP_ID}"')
        self.assertNotIn("move", asked)


    def test_first_frame_follows_the_map_without_the_compositors_wait(self):
        # sway shows a window that has not answered its configure with a
        # frame only after its 200 ms timeout; answered, it shows at once.
        delays = []
        for _ in range(3):
            events = self.desktop.sway.subscribe(["window"])
            try:
                program = self.launch(wait=False)
                while True:
                    event = self.desktop.sway.next_event(events, 10)
                    if event.get("change") == "new" and event["container"].get("pid") == program.pid:
                        mapped = time.monotonic()
                        break
            finally:
                events.close()
            self.desktop.wait_view(program)
            delays.append(time.monotonic() - mapped)
            self.desktop.stop(program)
        delays.sort()
        self.assertLess(delays[1], 0.17, f"first frames {[round(d * 1000) for d in delays]} ms "
                                         "after the map")


class Strip(WaylandCase, test_strip.Strip):
    """The strip's pixels as the compositor shows them, by the X tests' rules."""

    @classmethod
    def setUpClass(cls):
        WaylandCase.setUpClass.__func__(cls)
        cls.program = cls.desktop.start(e2e_case.binary())
        cls.image = cls.desktop.image(cls.program.window)
        cls.image.save_png(os.path.join(e2e_case.out_dir(), f"strip-wayland-{cls.dpi}dpi.png"))

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop(cls.program)


class Keys(WaylandCase):
    def test_space_taps_and_other_keys(self):
        self.check_space_taps_and_other_keys(("shift", "ctrl", "alt"))

    def test_click_on_reset(self):
        program = self.launch()
        self.start_measuring(program)
        time.sleep(0.1)   # A hand's gap between two taps.
        self.tap()
        shown = self.wait_display(program, is_tempo)
        x, y = self.layout.reset.centre()
        for button in (3, 2):   # right and middle buttons don't click
            with self.subTest(button=button):
                self.desktop.click(program.window, x, y, button)
                # A click would show the start text within this.
                time.sleep(0.2 * waiting.SLOW)
                self.assertEqual(self.display(program), shown)
        self.click_reset(program)
        self.wait_display(program, START_TEXT)


class ErrorBox(WaylandCase):
    def test_same_tick_taps_give_one_box_and_the_program_goes_on(self):
        # Two presses that the keyboard stamped in one millisecond, as its
        # driver does for two keys hit at once. (wtype's presses carry no
        # stamp, and land in one millisecond only if the program handles
        # both within it, which a loaded machine seldom lets it.)
        program = self.launch()
        d = self.desktop
        sent = key_times.send(lambda: d.stamped_spaces(*[wayland_desktop.now_ms()] * 2))
        waiting.wait_for(lambda: [v for v in d.views_of(program) if v["id"] != program.window["id"]],
                         5, "the error box after two presses in one millisecond")
        sent.seen = time.monotonic()   # the box opens as the second is handled
        # A second box would open right after the first: give it the time to.
        time.sleep(0.3 * waiting.SLOW)
        boxes = [v for v in d.views_of(program) if v["id"] != program.window["id"]]
        self.assertEqual(len(boxes), 1, "not exactly one box")
        self.assertEqual(boxes[0]["name"], e2e_case.title())
        self.assertEqual(d.display_text(program), FIRST_TAP_TEXT, "the error changed the display")
        dialogs = waiting.wait_for(lambda: d.dialogs(program), 5, "the box on the accessibility bus")
        texts = [n.name for n in d.accessibles(dialogs[0], d.atspi.ROLE_LABEL) if n.name]
        self.assertIn(ZERO_DIVIDE_TEXT, texts)
        self.assertEqual([b.name for b in d.accessibles(dialogs[0], d.atspi.ROLE_PUSH_BUTTON)],
                         ["OK"])
        image = d.image(boxes[0])
        red = sum(1 for y in range(image.height) for x in range(image.width)
                  if (lambda r, g, b: r > 150 and g < 100 and b < 100)(*image.rgb(x, y)))
        self.assertGreater(red, 40, "no stop (critical) icon in the box")
        d.key("Return")   # OK, the box's default button
        waiting.wait_for(lambda: len(d.views_of(program)) == 1, 5, "the box to close")
        d.wait_toolkit_active(program)
        self.tap_for_tempo(program, 2, sent)


class Renamed(WaylandCase):
    def test_app_id_stays_the_entry_s(self):
        folder = tempfile.mkdtemp(prefix="bpm-renamed.d-")
        self.addCleanup(shutil.rmtree, folder, True)
        path = os.path.join(folder, "MyTap.Tool.bin")
        shutil.copy2(e2e_case.binary(), path)
        program = self.launch(path)
        # The copy is the installed program under another name: its title
        # (the box's caption) follows the name, its app id stays the entry's.
        self.assertEqual((program.window["app_id"], program.window["name"]),
                         (e2e_case.APP_ID, CAPTION))


class Exit(WaylandCase):
    def test_compositor_close_and_sigterm_end_with_status_zero(self):
        ways = {"compositor close": self.desktop.close_view,
                "SIGTERM": lambda p: os.kill(p.pid, signal.SIGTERM)}
        self.check_closes_end_with_status_zero(ways, self.desktop.views_of)

    def test_a_bounded_run_of_compositor_closes_never_hangs(self):
        # Qt's Wayland teardown could hang after such a close, a few times in
        # a hundred (bench/wayland_close.py counts it over hundreds).
        for i in range(int(os.environ.get("BPM_E2E_CLOSES", "15"))):
            with self.subTest(close=i):
                program = self.launch()
                self.desktop.close_view(program)
                self.assertEqual(program.returncode(timeout=5), 0,
                                 f"stderr: {program.stderr_text()}")


if __name__ == "__main__":
    e2e_case.main()
