"""The program on GNOME Shell as a user meets it, on Wayland and on X11:
where it opens, the title bar mutter draws for it (read by OCR), no
maximise button, Space, Reset, the same-tick box, minimise and restore by
GNOME's own means, and the close button and Alt+F4 ending it with status 0.

A test file picks the session with main(wayland=...); its cases share one
gnome-shell.
"""

import os
import shutil
import subprocess
import sys
import time

import e2e_case
import expected
import gnome_desktop
import processes
import tesseract
import waiting
import zero_divide
from e2e_case import CAPTION, FIRST_TAP_TEXT, START_TEXT, ZERO_DIVIDE_TEXT, is_tempo
from program_texts import reads_as_caption

_desktop = None
_wayland = True
_screen = (1024, 768)

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DESKTOP_ENTRY = "io.github.bpmcounter.BpmCounter.desktop"
REFERENCE_WINDOW = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reference_window.py")

# A title bar with every button that mutter can show, for the count of them.
ALL_BUTTONS = "':minimize,maximize,close'"
DARK = 110   # the grey level below which a title bar's pixel is a glyph's
CORNER = 5   # pixels of the frame's edge where its rounded corners are


def session():
    return "wayland" if _wayland else "x11"


def dark_runs(image, gap):
    """The column ranges [left, right) of an image that hold dark pixels,
    runs less than gap apart taken as one: the title's words and each
    button's symbol."""
    columns = [x for x in range(image.width)
               if any(sum(image.rgb(x, y)) < 3 * DARK for y in range(image.height))]
    runs = []
    for x in columns:
        if runs and x - runs[-1][1] < gap:
            runs[-1][1] = x + 1
        else:
            runs.append([x, x + 1])
    return [tuple(r) for r in runs]


def ocr(image, path):
    """What tesseract reads in an image of one line of text, magnified."""
    image.save_png(path)
    big = path[:-4] + "-ocr.png"
    subprocess.run(["convert", path, "-colorspace", "Gray", "-resize", "300%", "-threshold", "55%",
                    big], check=True, timeout=30)
    return tesseract.read_line(big)


class GnomeCase(e2e_case.DesktopCase):
    @classmethod
    def setUpClass(cls):
        global _desktop
        if _desktop is None:
            _desktop = gnome_desktop.GnomeDesktop(
                _wayland, *_screen,
                installed=(e2e_case.binary(), os.path.join(REPO, "packaging", DESKTOP_ENTRY),
                           os.path.join(REPO, "packaging", "icons", "bpmcounter.svg")))
        cls.desktop = _desktop
        cls.screen = (_desktop.width, _desktop.height)
        cls.dpi = 96
        cls.layout = expected.layout(96)

    def tearDown(self):
        # A window menu that opened after its test stopped waiting keeps the
        # shell's grab: no later window of the run became active. Closed
        # here, so that one failure stays one.
        self.desktop.close_menus()
        super().tearDown()

    def meta(self, window):
        return waiting.wait_for(lambda: self.desktop.meta_window(window), 5,
                                "mutter to manage the window")

    def title_bar(self, window):
        """The title bar as the screen shows it: the frame above the client,
        less its rounded corners, where the desktop shows through; None while
        mutter has not framed the window yet."""
        meta = self.meta(window)
        fx, fy, fw, _ = meta["frame"]
        cy = meta["client"][1]
        if cy - fy - CORNER - 1 <= 0:
            return None
        self.desktop.park_pointer()
        return self.desktop.screen_image((fx + CORNER, fy + CORNER, fw - 2 * CORNER,
                                          cy - fy - CORNER - 1))

    def read_title_bar(self, window, caption, name):
        """Waits until OCR of the title bar finds the caption; returns what
        it read last (the window may show its frame before its title)."""
        path = os.path.join(e2e_case.out_dir(), f"gnome-{session()}-{name}.png")
        read = []

        def found():
            bar = self.title_bar(window)
            if bar is None:
                return False
            read[:] = [ocr(bar, path)]
            return caption in read[0].replace("\u2019", "'")

        try:
            waiting.wait_for(found, 5, f"{caption!r} in the title bar", interval=0.2)
        except TimeoutError:
            self.fail(f"OCR of the title bar read {read[0]!r}, not {caption!r} (see {path})")

    def caption_as_drawn(self, window, name):
        """Waits until the title bar shows the caption, whole or as mutter
        fits it; returns the bar's image and what OCR read of its title (the
        title's letters alone, not the buttons)."""
        path = os.path.join(e2e_case.out_dir(), f"gnome-{session()}-{name}.png")
        read = [None, ""]

        def drawn():
            bar = self.drawn_title_bar(window)
            left, right = dark_runs(bar, gap=8)[0]
            title = bar.crop(max(0, left - 4), 0, min(bar.width, right + 4) - max(0, left - 4),
                             bar.height)
            read[:] = [bar, ocr(title, path).replace("\u2019", "'")]
            return reads_as_caption(read[1], CAPTION)

        try:
            waiting.wait_for(drawn, 5, "the caption in the title bar", interval=0.2)
        except TimeoutError:
            self.fail(f"OCR of the title bar read {read[1]!r}, not {CAPTION!r} (see {path})")
        return read[0], read[1]

    def reference_window(self, width, height, caption):
        """A plain X client of that fixed size and caption, with the focus
        (reference_window.py); stopped at the test's end. It goes to the
        screen's bottom-left, away from where the pointer was: Xwayland keeps
        the pointer where it last was over an X window, and a button under it
        is drawn lit (docs/quirks.md: xwayland-pointer-left-behind)."""
        d = self.desktop
        # stage_scale is mutter's double once a test has set a scale: the
        # place is whole pixels all the same.
        place = (20, int(d.height // d.stage_scale) - 3 * height - 80)
        proc = d.spawn([sys.executable, REFERENCE_WINDOW, str(width), str(height), caption,
                        *map(str, place)], stdout=subprocess.PIPE, name="reference")
        self.addCleanup(proc.stdout.close)
        self.addCleanup(d.stop, processes.Program(d, proc))
        answer = processes.read_line(proc.stdout.fileno(), 10, "the reference window")
        window = d.x.create_resource_object("window", int(answer.split()[1]))
        waiting.wait_for(lambda: (d.meta_window(window) or {}).get("focus"), 5,
                         "the reference window to have the focus")
        return window

    def drawn_title_bar(self, window):
        """The title bar once drawn whole: its title and at least one button
        (every layout has close), the same in two looks in a row. mutter
        48's frames are drawn by a process of their own, which may show the
        title before the buttons, and both after the client's first paint
        (docs/quirks.md: mutter-48-frame-drawn-later)."""
        last = [None]

        def settled():
            bar = self.title_bar(window)
            same = None not in (bar, last[0]) and bar.colours() == last[0].colours()
            last[0] = bar
            return bar if same and len(dark_runs(bar, gap=8)) >= 2 else None

        return waiting.wait_for(settled, 5, "the title bar to be drawn", interval=0.1)

    def buttons(self, window):
        """The column ranges of the title bar's buttons, left to right: the
        dark runs right of the title's text, in the frame's columns."""
        runs = dark_runs(self.drawn_title_bar(window), gap=8)
        return [(left + CORNER, right + CORNER) for left, right in runs[1:]]


class FirstShowing(GnomeCase):
    def test_an_x_client_of_fixed_size_centred_by_its_frame(self):
        d = self.desktop
        d.watch_first_frames()
        program = self.launch()
        self.assertEqual(program.stderr_text(), "", "the program said something")
        meta = self.meta(program.window)
        if _wayland:
            # Through mutter's Xwayland, not a Wayland window of its own.
            self.assertEqual(d.wayland_windows(program.pid), [])
        self.assertFalse(meta["client_decorated"], "the program draws its own title bar")
        self.assertEqual(meta["title"], CAPTION)
        self.assertEqual(tuple(meta["client"][2:]), self.layout.client)
        self.assertEqual(d.client_geometry(program.window)[2:], self.layout.client)
        if d.version < 48:
            # mutter 43 tells the frame before the map: the window is never moved.
            self.assertEqual(program.first_geometry, d.client_geometry(program.window),
                             "the window moved after it was mapped")
        # mutter 48 frames the window after the map, and the program moves
        # it to the centre then; the screen shows it first where it stays
        # (docs/quirks.md: mutter-answers-no-frame).
        first = waiting.wait_for(lambda: d.first_frame(program.window), 5,
                                 "the window's first showing on the screen")
        self.assertEqual(first, meta["frame"], "the screen showed the window elsewhere first")
        fx, fy, fw, fh = meta["frame"]
        width, height = self.screen
        self.assertLessEqual(abs(2 * fx + fw - width), 2, f"frame {meta['frame']} not centred")
        self.assertLessEqual(abs(2 * fy + fh - height), 2, f"frame {meta['frame']} not centred")
        self.assertGreater(fh, self.layout.client[1], "no title bar above the client")
        self.assertFalse(meta["can_maximize"])
        self.assertTrue(meta["can_minimize"])

    def test_the_title_bar_shows_the_caption_as_on_any_window_of_its_size(self):
        # Started as a user starts it, from its entry, in the session as
        # installed: GNOME's title-bar font (Cantarell Bold) at the daemon's
        # Xft.dpi; with another face the caption is cut to "ZOQ's BPM Coun…".
        d = self.desktop
        program = d.launch_from_entry(DESKTOP_ENTRY)
        self.addCleanup(d.stop, program)
        out = e2e_case.out_dir()
        bar, text = self.caption_as_drawn(program.window, "title-bar")
        if d.version < 48:
            self.assertIn(CAPTION, text, "mutter 43 has room for the whole caption")
        # The strip with its title bar, for the documentation.
        fx, fy, fw, fh = self.meta(program.window)["frame"]
        d.screen_image((fx - 8, fy - 8, fw + 16, fh + 16)).save_png(
            os.path.join(out, f"gnome-{session()}.png"))
        # mutter 48 centres the title with equal room on both sides of it,
        # so the strip's 187 px show "ZOQ's B..." (docs/quirks.md:
        # mutter-48-title-centred): a plain client of the same size and
        # caption gets the same bar, pixel for pixel, each with the focus.
        reference = self.reference_window(*self.layout.client, CAPTION)
        focus = []

        def same():
            # Compared with the focus, as the program's was: mutter may give
            # the focus back to the older window.
            focus[:] = [self.meta(reference)["focus"]]
            if not focus[0]:
                d.activate_from_shell(reference)
                return False
            return self.drawn_title_bar(reference).colours() == bar.colours()

        try:
            waiting.wait_for(same, 5, "the reference window's title bar to match the program's")
        except TimeoutError:
            bar.save_png(os.path.join(out, f"gnome-{session()}-program-bar.png"))
            shown = self.title_bar(reference)
            if shown is not None:
                shown.save_png(os.path.join(out, f"gnome-{session()}-reference.png"))
            self.fail(f"the program's title bar, read as {text!r}, differs from a plain window's "
                      f"of its size and caption, which has the focus: {focus} (see {out})")

    def test_no_maximise_button_on_a_window_that_cannot_grow(self):
        d = self.desktop
        d.set_setting("org.gnome.desktop.wm.preferences", "button-layout", ALL_BUTTONS)
        self.addCleanup(d.set_setting, "org.gnome.desktop.wm.preferences", "button-layout",
                        "'appmenu:close'")
        # A window that can grow shows all three buttons: the count sees them.
        logo = d.spawn(["xlogo", "-geometry", "200x100+20+400"], name="xlogo")
        self.addCleanup(d.stop, processes.Program(d, logo))
        windows = waiting.wait_for(lambda: [w for w in d.client_list()
                                            if (d.prop(w, "WM_CLASS") or "").startswith("xlogo")],
                                   10, "xlogo's window")
        self.assertTrue(self.meta(windows[0])["can_maximize"])
        waiting.wait_for(lambda: len(self.buttons(windows[0])) == 3, 5,
                         "three buttons on xlogo's title bar")
        program = self.launch()
        buttons = self.buttons(program.window)
        self.assertEqual(len(buttons), 2, f"buttons at columns {buttons}")


class DesktopEntry(GnomeCase):
    def test_the_shell_matches_the_window_to_its_desktop_entry(self):
        # The session has the program and its entry installed in a prefix
        # as the package installs them in /usr (the shell shows an entry
        # only when its Exec is on the PATH); the shell starts it from there.
        d = self.desktop
        program = d.launch_from_entry(DESKTOP_ENTRY)
        self.addCleanup(d.stop, program)
        exe = os.readlink(f"/proc/{program.pid}/exe")
        self.assertEqual(exe, os.path.join(d.bin_folder(), os.path.basename(e2e_case.binary())))
        app = d.eval(f"""(() => {{
            const w = global.display.list_all_windows().find(
              w => w.get_client_type() === 1 && parseInt(w.get_description()) === {program.window.id});
            const app = imports.gi.Shell.WindowTracker.get_default().get_window_app(w);
            return [app.get_id(), app.is_window_backed(), app.get_icon().to_string()];
        }})()""")
        self.assertEqual(app, [DESKTOP_ENTRY, False, DESKTOP_ENTRY[:-len(".desktop")]])


class Keys(GnomeCase):
    def test_space_taps_and_other_keys(self):
        self.check_space_taps_and_other_keys(("Shift_L", "Control_L"))

    def test_click_on_reset(self):
        program = self.launch()
        self.start_measuring(program)
        time.sleep(0.1)   # A hand's gap between two taps.
        self.tap()
        self.wait_display(program, is_tempo)
        self.click_reset(program)
        self.wait_display(program, START_TEXT)


class ErrorBox(GnomeCase):
    def test_same_tick_taps_give_one_box_attached_with_the_desktops_title_bar(self):
        program = self.launch()
        d = self.desktop
        answers = {"OK clicked": lambda box, ok: zero_divide.close_box(self, box, ok),
                   "Return": lambda box, ok: d.key("Return")}
        for answer, close in answers.items():
            with self.subTest(answer=answer):
                first, _ = zero_divide.double_tap_in_one_tick(self, program)
                # A second box would open right after the first: give it the time to.
                time.sleep(0.3 * waiting.SLOW)
                boxes = [w for w in d.windows_of(program) if w.id != program.window.id]
                self.assertEqual(len(boxes), 1, "not exactly one box")
                box = boxes[0]
                self.assertEqual(d.prop(box, "_NET_WM_NAME"), e2e_case.title())
                self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG",
                              d.atom_names(d.prop(box, "_NET_WM_WINDOW_TYPE")))
                meta = self.meta(box)
                self.assertFalse(meta["client_decorated"], "the box draws its own title bar")
                self.assertFalse(meta["can_maximize"])
                # GNOME attaches a modal dialog to its window: it moves with
                # the strip, over it.
                self.assertTrue(meta["attached"], "the box is not attached to the strip")
                self.read_title_bar(box, e2e_case.title(), "box-title-bar")
                fx, fy, fw, fh = meta["frame"]
                d.screen_image((fx - 8, fy - 8, fw + 16, fh + 16)).save_png(
                    os.path.join(e2e_case.out_dir(), f"gnome-{session()}-error-box.png"))
                self.assertEqual(d.display_text(program), FIRST_TAP_TEXT,
                                 "the error changed the display")
                dialog, = waiting.wait_for(lambda: d.dialogs(program), 5,
                                           "the box on the accessibility bus")
                texts = [n.name for n in d.accessibles(dialog, d.atspi.ROLE_LABEL) if n.name]
                self.assertIn(ZERO_DIVIDE_TEXT, texts)
                ok, = d.accessibles(dialog, d.atspi.ROLE_PUSH_BUTTON)
                self.assertEqual(ok.name, "OK")
                shown = d.image(box)
                red = sum(1 for y in range(shown.height) for x in range(shown.width)
                          if (lambda r, g, b: r > 150 and g < 100 and b < 100)(*shown.rgb(x, y)))
                self.assertGreater(red, 40, "no stop (critical) icon in the box")
                close(box, ok)
                waiting.wait_for(lambda: not d.viewable(box), 5, "the box to close")
                d.wait_active(program.window)
                d.wait_toolkit_active(program)
                # Both taps counted: the next one shows two intervals.
                self.tap_for_tempo(program, 2, first)


class WindowStates(GnomeCase):
    def test_minimise_and_restore_by_gnomes_own_means(self):
        d = self.desktop
        program = self.launch()
        window = program.window
        ways = {("Super+H", "Alt+Tab"): (d.minimise, lambda: d.alt_tab()),
                ("the window menu's Hide", "the shell's activation"): (
                    d.minimise_from_the_window_menu, lambda: d.activate_from_shell(window))}
        for (minimise, restore_name), (minimise_by, restore) in ways.items():
            with self.subTest(minimise=minimise, restore=restore_name):
                first = self.start_measuring(program)
                place = d.client_geometry(window)
                minimise_by(window)
                self.assertTrue(self.meta(window)["minimized"])
                for _ in range(3):
                    self.tap()
                    time.sleep(0.05)   # A hand's gap between two taps.
                restore()
                waiting.wait_for(lambda: not self.meta(window)["minimized"], 10,
                                 "the window to be shown again")
                d.wait_active(window)
                self.assertEqual(d.client_geometry(window), place)
                self.assertEqual(self.display(program), FIRST_TAP_TEXT)
                # One interval: the presses while minimised did not count.
                self.tap_for_tempo(program, 1, first)

    def test_the_window_menu_offers_no_maximise(self):
        d = self.desktop
        program = self.launch()
        items = {label: sensitive for label, sensitive, *_ in d.window_menu(program.window)}
        d.key("Escape")
        self.assertTrue(items.get("Hide"), items)
        self.assertIs(items.get("Maximize"), False, f"Maximize offered: {items}")


class Close(GnomeCase):
    def test_close_button_and_alt_f4_end_with_status_zero(self):
        d = self.desktop

        def close_button(program):
            meta = self.meta(program.window)
            left, right = self.buttons(program.window)[-1]
            fx, fy, _, _ = meta["frame"]
            d.click_on_screen(fx + (left + right) // 2, fy + (meta["client"][1] - fy) // 2)

        self.check_closes_end_with_status_zero(
            {"close button": close_button, "Alt+F4": lambda program: d.key("F4", ("Alt_L",))})


def main(wayland, screen=(1024, 768)):
    global _wayland, _screen
    _wayland, _screen = wayland, screen
    e2e_case.main()
