"""The program on GNOME Shell on Wayland (headless), through mutter's
Xwayland: see gnome_case. And what Orca says of it there, as
test_screen_reader hears it on X."""

import os
import subprocess

import e2e_case
import expected
import gnome_case
import processes
import test_screen_reader
import waiting
import x_desktop
from program_texts import reads_as_caption
from gnome_case import Close, DesktopEntry, ErrorBox, FirstShowing, Keys, WindowStates  # noqa: F401


def another_x_server(desktop):
    """An Xvfb of its own, not mutter's: its process and display number,
    once it is the server its clients reach (x_desktop.own_server_ready; no
    Xlib connection: a second one in this process would trip over
    python-xlib's shared event tables)."""
    for number in x_desktop.free_displays(400, 699):
        proc = desktop.spawn(["Xvfb", f":{number}", "-screen", "0", "640x480x24", "-nolisten",
                              "tcp", "-noreset"], name="other-xvfb")
        if waiting.wait_for(lambda: {True: "ours", False: "not ours"}.get(
                x_desktop.own_server_ready(proc, number)), 10, "the other X server") == "ours":
            return proc, number
        desktop.stop(processes.Program(desktop, proc))
    raise RuntimeError("no free X display between :400 and :699")


class DoubleScale(gnome_case.GnomeCase):
    def test_twice_the_size_centred_under_the_whole_caption(self):
        # mutter 43 without its experimental fractional scaling: X clients
        # draw in the monitor's own pixels, at the Xft.dpi that GNOME's
        # settings daemon gives them (192 at scale 2), and mutter's frames
        # follow the daemon's scale (a 74-px title bar on mutter 43, which
        # tells 88 before the map: docs/quirks.md: mutter-43-frame-answer-scaled).
        d = self.desktop
        d.set_monitor_scale(2)
        self.addCleanup(waiting.wait_for, lambda: d.xft_dpi() == 96, 10, "Xft.dpi 96 again")
        self.addCleanup(d.set_monitor_scale, 1)
        waiting.wait_for(lambda: d.xft_dpi() == 192, 10, "the settings daemon's Xft.dpi 192")
        program = self.launch()
        # Drawn at twice the size in X pixels; mutter's rects are in the
        # stage's, logical on mutter 48 (d.stage_scale).
        client = expected.layout(192).client
        self.assertEqual(d.client_geometry(program.window)[2:], client)
        k = d.stage_scale
        meta = self.meta(program.window)
        self.assertEqual(tuple(meta["client"][2:]), (client[0] // k, client[1] // k))
        fx, fy, fw, fh = meta["frame"]
        width, height = d.width // k, d.height // k
        self.assertLessEqual(abs(2 * fx + fw - width), 2, f"frame {meta['frame']} not centred")
        self.assertLessEqual(abs(2 * fy + fh - height), 2, f"frame {meta['frame']} not centred")
        corner = gnome_case.CORNER * k
        bar = d.stage_image((fx * k + corner, fy * k + corner, fw * k - 2 * corner,
                             (meta["client"][1] - fy) * k - corner - 1))
        # The title's letters alone: short of the close button, the last
        # of the dark runs.
        runs = gnome_case.dark_runs(bar, gap=8 * round(k))
        left, right = max(0, runs[0][0] - 8), runs[-1][0] - 8
        text = gnome_case.ocr(bar.crop(left, 0, right - left, bar.height),
                              os.path.join(e2e_case.out_dir(), "gnome-wayland-2x-title-bar.png"))
        text = text.replace("\u2019", "'")
        if d.version < 48:
            self.assertIn(gnome_case.CAPTION, text, f"OCR read {text!r}")
        else:
            # mutter 48's centred title is cut at 2 as at 1, with GNOME's
            # layout and font (docs/quirks.md: mutter-48-title-centred).
            self.assertTrue(reads_as_caption(text, gnome_case.CAPTION), f"OCR read {text!r}")


class ChoiceOfDisplay(gnome_case.GnomeCase):
    def test_native_where_xwayland_is_not_mutters_or_not_wanted(self):
        d = self.desktop
        other, number = another_x_server(d)
        self.addCleanup(d.stop, processes.Program(d, other))
        cases = {"QT_QPA_PLATFORM=wayland": {"QT_QPA_PLATFORM": "wayland"},
                 "DISPLAY names another X server": {"DISPLAY": f":{number}"},
                 "no DISPLAY": {"DISPLAY": ""}}
        for name, env in cases.items():
            with self.subTest(name):
                program = self.launch(wait=False, env=env)
                titles = waiting.wait_for(lambda: d.wayland_windows(program.pid), 15,
                                          "a native Wayland window")
                self.assertEqual(titles, [gnome_case.CAPTION])
                self.assertEqual(d.windows_of(program), [], "a window on mutter's Xwayland too")
                d.stop(program)


class ScreenReader(test_screen_reader.ScreenReader, gnome_case.GnomeCase):
    pass


if __name__ == "__main__":
    # Large enough for mutter to offer scale 2.
    gnome_case.main(wayland=True, screen=(2048, 1536))
