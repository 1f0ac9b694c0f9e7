"""The program on the desktops people run, as a user meets it there:
kwin_x11 with Breeze (BPM_E2E_DESKTOP=kwin_x11), kwin_wayland with Breeze
(kwin_wayland; kwin_wayland_scaled: its output at 1.5 with X apps scaling
themselves, where the program is an X client of kwin's Xwayland) and xfwm4
with xfce4-panel (xfce), each with the desktop entry and icons installed.
Its size and place, its title bar as the screen
shows it (read by tesseract) with no maximise button, Space, Reset, the
same-tick box, minimise by the title bar's button and restore by the
desktop's own means, and the close button and Alt+F4 ending it with status 0.
"""

import os
import subprocess
import tempfile
import time

from Xlib import X
from Xlib.ext import xtest

import e2e_case
import kwin_wayland
import one_tick
import tesseract
import waiting
import x_window_managers
import zero_divide
from e2e_case import CAPTION, FIRST_TAP_TEXT, START_TEXT
from program_texts import reads_as_caption

DESKTOP = os.environ.get("BPM_E2E_DESKTOP", "kwin_x11")


class KwinWaylandScaled(kwin_wayland.KwinWayland):
    scale = 1.5
    xwayland = kwin_wayland.X_APPS_SCALE_THEMSELVES


DESKTOPS = {"kwin_x11": x_window_managers.KwinX11, "kwin_wayland": kwin_wayland.KwinWayland,
            "kwin_wayland_scaled": KwinWaylandScaled, "xfce": x_window_managers.Xfce}
# kwin_wayland's: kwin's scripting tells the windows, native and X alike.
WAYLAND = DESKTOP.startswith("kwin_wayland")
# The title bar's buttons of a window that can't grow, as each desktop's
# default theme lays them out: Breeze's minimise and close; xfwm4's shade,
# minimise and close.
BUTTONS = {"kwin_x11": 2, "kwin_wayland": 2, "kwin_wayland_scaled": 2, "xfce": 3}


def read_text(image):
    """What tesseract reads on one line of an image, in grey, its levels
    stretched to black letters on a white ground, and enlarged four times.
    Without the stretch tesseract 5.5 (Debian 13) read Breeze's grey bar's
    "ZOQ" as "ZO0Q" (docs/quirks.md: tesseract-5.5-grey-ground)."""
    with tempfile.TemporaryDirectory(prefix="bpm-ocr-") as folder:
        raw, big = os.path.join(folder, "raw.png"), os.path.join(folder, "big.png")
        image.save_png(raw)
        subprocess.run(["convert", raw, "-colorspace", "gray", "-auto-level", "-resize", "400%",
                        big], check=True, timeout=30)
        return tesseract.read_line(big)


def glyph_runs(bar):
    """The columns of a title bar's glyphs, as (first, last + 1), from the
    left: the window's icon, the caption's letters, the buttons."""
    band = range(bar.height // 4, bar.height * 3 // 4)
    counts = {}
    for y in band:
        for x in range(bar.width):
            counts[bar.rgb(x, y)] = counts.get(bar.rgb(x, y), 0) + 1
    ground = max(counts, key=counts.get)
    # Unlike the ground in any channel: dark letters, and a button the
    # pointer is over (Breeze's pink close button).
    inked = [any(max(abs(a - b) for a, b in zip(bar.rgb(x, y), ground)) > 60 for y in band)
             for x in range(bar.width)]
    runs, start = [], None
    for x, ink in enumerate(inked + [False]):
        if ink and start is None:
            start = x
        elif not ink and start is not None:
            runs.append((start, x))
            start = None
    return runs


class OnTheDesktop(e2e_case.DesktopCase):
    def title_bar(self, window):
        """Where the title bar is on the screen (above the client, the
        frame's side borders left out) and its pixels."""
        x, y, width, _ = self.desktop.client_rect(window)
        top = y - self.desktop.frame_rect(window)[1]
        return (x, y - top), self.desktop.image(self.desktop.root, x, y - top, width, top)

    def drawn_title_bar(self, window):
        """The title bar once drawn whole, as title_bar() gives it: the icon,
        the caption and every button, the same in two looks in a row. kwin
        makes a window active before Breeze has painted its frame (after a
        run's first launch the bar was still black), and a hover fading in
        or out changes the bar until it has settled
        (docs/quirks.md: kwin-frame-painted-after-activation)."""
        last = [None]

        def settled():
            place, bar = self.title_bar(window)
            same = last[0] is not None and (place, bar.colours()) == last[0]
            last[0] = (place, bar.colours())
            return (place, bar) if same and len(glyph_runs(bar)) >= BUTTONS[DESKTOP] + 2 else None

        try:
            return waiting.wait_for(settled, 5, "the title bar drawn with its icon, caption and "
                                    f"{BUTTONS[DESKTOP]} buttons, the same twice", interval=0.05)
        except TimeoutError:
            self.title_bar(window)[1].save_png(
                os.path.join(e2e_case.out_dir(), f"title-bar-undrawn-{DESKTOP}.png"))
            raise

    def title_bar_buttons(self, window):
        """The screen points of the title bar's buttons, from the right."""
        (x, y), bar = self.drawn_title_bar(window)
        runs = glyph_runs(bar)[-BUTTONS[DESKTOP]:]
        return [(x + (a + b) // 2, y + bar.height // 2) for a, b in reversed(runs)]

    def caption_image(self, window):
        """The title bar between the window's icon and the buttons."""
        (x, y), bar = self.drawn_title_bar(window)
        runs = glyph_runs(bar)
        left, right = runs[0][1] + 1, runs[-BUTTONS[DESKTOP]][0] - 1
        return self.desktop.image(self.desktop.root, x + left, y, right - left, bar.height)

    def client_size(self, window):
        """The client area the form describes, or on kwin_x11 as tall as the
        frame's borders together, the least kwin 5.27 and 6.3 make a decorated
        client (docs/quirks.md: kwin-client-floor)."""
        width, height = self.layout.client
        if DESKTOP == "kwin_x11":
            _, _, top, bottom = self.desktop.frame_extents(window)
            height = max(height, top + bottom)
        elif DESKTOP == "kwin_wayland_scaled":
            # An X client that kwin frames, as on kwin_x11; kwin tells this
            # frame in its logical pixels (docs/quirks.md:
            # kwin-xwayland-frame-in-logical-pixels) and rounds its floor
            # through them: the client lies between the design's height and
            # the title bar's on the screen.
            client = self.desktop.client_rect(window)[3]
            borders = self.desktop.frame_rect(window)[3] - client
            if height <= client <= max(height, borders):
                height = client
        return width, height

    def wait_placed(self, window):
        """Waits until the frame is centred within 1 px, where the first
        showing leaves it: on kwin_x11 that is one move after the map
        (docs/quirks.md: frame-extents-after-map), so a place read before
        it is not the window's place. Returns the client's rectangle."""
        screen_w, screen_h = self.screen

        def centred():
            x, y, w, h = frame = self.desktop.frame_rect(window)
            framed = frame != self.desktop.client_rect(window)
            return framed and abs(x - (screen_w - w) // 2) <= 1 and abs(y - (screen_h - h) // 2) <= 1

        waiting.wait_for(centred, 5,
                         f"the frame to be centred, at {self.desktop.frame_rect(window)}")
        return self.desktop.client_rect(window)

    def test_first_showing(self):
        program = self.launch()
        window = program.window
        screen_w, screen_h = self.screen
        place = self.wait_placed(window)
        self.assertEqual(place[2:], self.client_size(window))
        # The display reaches the client's foot, however tall the window
        # manager made the client: black just above its sunken bevel's lower
        # edge, not a bare band of button face.
        cx, cy, cw, ch = place
        waiting.wait_for(
            lambda: self.desktop.image(self.desktop.root, cx, cy, cw, ch).rgb(1, ch - 2) == (0, 0, 0),
            5, "the display to fill the client's height")
        # Nothing to wait for when nothing moves: give the window manager time to.
        time.sleep(0.5 * waiting.SLOW)
        self.assertEqual(self.desktop.client_rect(window), place, "moved again")
        self.assertFalse(self.desktop.can_grow(window), "the window manager would let it grow")
        if DESKTOP == "kwin_wayland_scaled":
            # An X client: its WM_CLASS meets the entry's StartupWMClass.
            self.assertEqual(self.desktop.window(window)["resourceClass"], "bpmcounter")
        elif WAYLAND:
            # kwin found the desktop entry: the title bar's icon is the
            # program's, not the generic Wayland one.
            self.assertEqual(self.desktop.window(window)["desktopFileName"], e2e_case.APP_ID)
        else:
            self.assertIn(self.desktop.prop(window, "_NET_WM_VISIBLE_NAME"), (None, CAPTION))

        # The pointer off the window: no button shows the pointer over it.
        xtest.fake_input(self.desktop.x, X.MotionNotify, x=screen_w - 1, y=screen_h - 1)
        self.desktop.x.sync()
        time.sleep(0.3 * waiting.SLOW)   # Breeze's hover fades in 150 ms
        _, bar = self.drawn_title_bar(window)
        out = e2e_case.out_dir()
        bar.save_png(os.path.join(out, f"title-bar-{DESKTOP}.png"))
        x, y, w, h = self.desktop.frame_rect(window)
        self.desktop.image(self.desktop.root, x, y, w, h).save_png(
            os.path.join(out, f"window-{DESKTOP}.png"))
        icon = [(x, y) for y in range(bar.height) for x in range(min(bar.height, bar.width))
                if (lambda r, g, b: g > 150 and r < 100 and b < 100)(*bar.rgb(x, y))]
        self.assertTrue(icon, "no lime letters of the program's icon at the title bar's left")
        text = read_text(self.caption_image(window))
        print(f"{DESKTOP}: the title bar reads {text!r}; client {place}, frame {(x, y, w, h)}",
              flush=True)
        # The window manager fits the caption to the fixed width.
        self.assertTrue(reads_as_caption(text, CAPTION), f"the title bar reads {text!r}")

    def test_space_reset_and_the_same_tick_box(self):
        program = self.launch()
        first = self.start_measuring(program)
        time.sleep(0.2)   # A hand's gap between two taps.
        self.tap_for_tempo(program, 1, first)
        self.reset_and_wait(program)
        if WAYLAND:
            self.check_box_on_wayland(program)
        else:
            zero_divide.check_same_tick_box(self, program, e2e_case.title())

    def check_box_on_wayland(self, program):
        """Two presses in one tick: one box with the title as caption;
        Return answers it and both taps count."""
        d = self.desktop
        sent, found = one_tick.double_tap(
            self, program, self.layout.reset.centre(),
            boxes=lambda: [w for w in d.windows_of(program) if w["id"] != program.window["id"]],
            display=lambda: d.display_text(program))
        self.assertEqual([b["caption"] for b in found], [e2e_case.title()])
        d.wait_active(found[0])
        self.assertEqual(d.display_text(program), FIRST_TAP_TEXT)
        d.key("Return")
        waiting.wait_for(lambda: len(d.windows_of(program)) == 1, 5, "the box to close")
        d.wait_active(program.window)
        d.wait_toolkit_active(program)
        self.tap_for_tempo(program, 2, sent)

    def restore(self, window, task_button):
        if DESKTOP == "xfce":
            self.desktop.click_on_screen(*task_button)
        elif WAYLAND:
            # kwin's task switching, by keyboard.
            self.desktop.key("Tab", ["Alt_L"])
        else:
            # As a pager or the task manager asks kwin.
            self.desktop.activate(window)
        try:
            waiting.wait_for(lambda: not self.desktop.minimised(window), 10,
                             "the window to come back")
        except TimeoutError as e:
            if WAYLAND:
                raise
            self.desktop.screen_image().save_png(
                os.path.join(e2e_case.out_dir(), f"not-restored-{DESKTOP}.png"))
            raise AssertionError(f"{e}: {self.desktop.window_state(window)}; "
                                 f"task button at {task_button}") from None
        self.desktop.wait_active(window)

    def task_button(self):
        """On xfce4-panel, the screen point of the strip's button in the
        task list: where the program's icon shows its lime letters."""
        if DESKTOP != "xfce":
            return None
        def lime():
            for panel in self.desktop.panels():
                x, y, width, height = self.desktop.client_geometry(panel)
                image = self.desktop.image(panel)
                points = [(x + px, y + py) for py in range(height) for px in range(width)
                          if (lambda r, g, b: g > 150 and r < 100 and b < 100)(*image.rgb(px, py))]
                if points:
                    return points
            return None

        # The task list adds the button once it has seen the window.
        points = waiting.wait_for(lime, 5, "a button with the program's icon on the panel")
        return (sum(p[0] for p in points) // len(points), sum(p[1] for p in points) // len(points))

    def test_minimise_by_the_title_bar_and_restore_by_the_desktop(self):
        program = self.launch()
        window = program.window
        task_button = self.task_button()
        self.wait_placed(window)
        for attempt in range(3):
            with self.subTest(attempt=attempt):
                first = self.start_measuring(program)
                place = self.desktop.client_rect(window)
                _, minimise = self.title_bar_buttons(window)[:2]
                self.desktop.click_on_screen(*minimise)
                waiting.wait_for(lambda: self.desktop.minimised(window), 10,
                                 "the title bar's minimise button to minimise")
                if DESKTOP == "xfce":
                    waiting.wait_for(lambda: self.desktop.task_button_checked(CAPTION) is False,
                                     10, "xfce4-panel's task button to show the window "
                                     "no longer active")
                for _ in range(2):
                    self.tap()
                    time.sleep(0.05)   # A hand's gap between two taps.
                self.restore(window, task_button)
                self.assertEqual(self.desktop.client_rect(window), place)
                self.assertEqual(self.display(program), FIRST_TAP_TEXT)
                self.desktop.wait_toolkit_active(program)
                self.tap_for_tempo(program, 1, first)
        self.reset_and_wait(program)
        self.assertEqual(self.display(program), START_TEXT)

    def test_close_button_and_alt_f4_end_with_status_zero(self):
        self.check_closes_end_with_status_zero(
            {"close button": lambda p: self.desktop.click_on_screen(
                 *self.title_bar_buttons(p.window)[0]),
             "Alt+F4": lambda p: self.desktop.key("F4", ["Alt_L"])})


if __name__ == "__main__":
    if DESKTOP == "kwin_wayland_scaled":
        # The screen in the output's own pixels, and the session's Xft.dpi.
        e2e_case.main(screen=(1536, 1152), dpi=144, desktop_class=DESKTOPS[DESKTOP])
    else:
        e2e_case.main(desktop_class=DESKTOPS[DESKTOP])
