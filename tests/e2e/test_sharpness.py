"""The strip at each scale people use, judged from the screen's pixels
(sharpness.py): its size in the screen's pixels and whether it is drawn at
the screen's own resolution, against the program's own 1:1 drawing at that
size; and its frame centred on the screen. One desktop a run
(BPM_E2E_DESKTOP):

- kwin_x11, xfce: Xft.dpi 96, 120, 144, 168 and 192, as the session sets it;
- kwin_wayland: kwin's output at 1, 1.25, 1.5, 1.75 and 2 with X apps
  scaling themselves (kwinrc's [Xwayland] Scale, Xft.dpi 96 x scale): the
  program takes Xwayland at a scale above 1 and is sharp there;
- kwin_wayland_system_scaled: the same output at 1.5 and 2 with kwin's
  default, X clients enlarged by kwin (Xft.dpi 96): the program stays
  native, and the screen shows its 1x drawing enlarged (measured, and not
  sharp: what Qt 6.4 reaches natively).

Each row prints its measure, and its 1:1 crop goes to the output folder
(sharpness-DESKTOP-SCALE.png).
"""

import os
import sys
import time
import unittest

import e2e_case
import expected
import kwin_wayland
import sharpness
import waiting
import x_window_managers

DESKTOP = os.environ.get("BPM_E2E_DESKTOP", "kwin_x11")
SCALES = {"kwin_x11": (1, 1.25, 1.5, 1.75, 2), "xfce": (1, 1.25, 1.5, 1.75, 2),
          "kwin_wayland": (1, 1.25, 1.5, 1.75, 2), "kwin_wayland_system_scaled": (1.5, 2)}
SCREEN = (1024, 768)   # in logical pixels
# Where kwin 5.27 shows the program's client through Xwayland one row short,
# its bottom bevel line lost (docs/quirks.md: kwin-xwayland-cuts-a-row):
# there the other lines and the letters are judged. kwin 6.3 shows it whole.
CUT_A_ROW = {1.25, 1.75}


def kwin_cuts_a_row(scale):
    return scale in CUT_A_ROW and kwin_wayland.kwin_major() == 5


def desktop_at(scale):
    """The desktop at a scale, started; the caller closes it."""
    dpi = round(96 * scale)
    if DESKTOP == "kwin_x11":
        return x_window_managers.KwinX11(*SCREEN, dpi=dpi, accessibility=False)
    if DESKTOP == "xfce":
        return x_window_managers.Xfce(*SCREEN, dpi=dpi, accessibility=False)

    class Scaled(kwin_wayland.KwinWayland):
        pass

    Scaled.scale = scale
    Scaled.xwayland = (kwin_wayland.X_APPS_SCALE_THEMSELVES if DESKTOP == "kwin_wayland"
                       else kwin_wayland.SCALED_BY_THE_SYSTEM)
    return Scaled(round(SCREEN[0] * scale), round(SCREEN[1] * scale), dpi=96,
                  accessibility=False)


class Sharpness(unittest.TestCase):
    references = {}

    def reference(self, dpi):
        if dpi not in self.references:
            session = (x_window_managers.Xfce if DESKTOP == "xfce"
                       else x_window_managers.KwinX11).session_name
            self.references[dpi] = sharpness.reference(e2e_case.binary(), dpi, session)
        return self.references[dpi]

    def client_on_screen(self, d, program):
        """Where the client is in the screen's pixels, and whether it is an
        X client."""
        if isinstance(d, kwin_wayland.KwinWayland):
            return d.client_rect(program.window), d.x_client_of(program.pid) is not None
        return d.client_geometry(program.window), True

    def test_each_scale(self):
        if DESKTOP == "kwin_wayland_system_scaled" and kwin_wayland.kwin_major() >= 6:
            # docs/quirks.md: kwin-6-windowed-scale
            self.skipTest("kwin 6 gives Xwayland the output's pixels here whatever kwinrc says")
        rows = []
        for scale in SCALES[DESKTOP]:
            with self.subTest(scale=scale):
                dpi = round(96 * scale)
                ref = self.reference(dpi)
                self.assertEqual((ref.width, ref.height), expected.layout(dpi).client,
                                 "the reference is not at the design's size")
                with desktop_at(scale) as d:
                    program = d.start(e2e_case.binary())
                    # Where it stays: kwin_x11 moves it once after the map
                    # (docs/quirks.md: frame-extents-after-map).
                    last = [None]

                    def settled():
                        time.sleep(0.3 * waiting.SLOW)
                        now, last[0] = last[0], self.client_on_screen(d, program)
                        return now if now == last[0] else None

                    (x, y, w, h), x_client = waiting.wait_for(settled, 10, "the strip to stay put")
                    waiting.wait_for(lambda: sharpness.painted(d.image(d.root, x, y, w, h)), 5,
                                     "the strip painted on the screen")
                    shot = d.image(d.root)
                    measure, client = sharpness.measure(shot, (x, y, w, h), ref)
                    judged = measure
                    if DESKTOP == "kwin_wayland" and x_client and kwin_cuts_a_row(scale):
                        judged, _ = sharpness.measure(shot, (x, y, w, h), ref, ("top", "left"))
                    client.save_png(os.path.join(e2e_case.out_dir(),
                                                 f"sharpness-{DESKTOP}-{scale}.png"))
                    path = "Xwayland" if x_client and DESKTOP.startswith("kwin_wayland") else (
                        "X11" if x_client else "native")
                    row = f"{DESKTOP} at {scale} ({dpi} dpi), {path}: {measure}"
                    print(row, flush=True)
                    rows.append(row)
                    self.check(d, program, scale, dpi, x_client, judged)
                    self.check_centred(d, program)
        print("\n".join(rows), file=sys.stderr)

    def check_centred(self, d, program):
        """The frame centred on the screen within a pixel (kwin_wayland:
        a logical one, as kwin has its place)."""
        x, y, w, h = d.frame_rect(program.window)
        slack = 2 * getattr(d, "scale", 1)
        self.assertLessEqual(abs(2 * x + w - d.width), slack, f"not centred: frame {(x, y, w, h)}")
        self.assertLessEqual(abs(2 * y + h - d.height), slack, f"not centred: frame {(x, y, w, h)}")

    def check(self, d, program, scale, dpi, x_client, measure):
        width, height = expected.layout(dpi).client
        if DESKTOP == "kwin_wayland_system_scaled":
            # Xwayland would be enlarged as the native surface is: native,
            # at the design's size in logical pixels, kwin's enlarging seen.
            self.assertFalse(x_client, "took an Xwayland that the compositor enlarges")
            self.assertFalse(measure.sharp((width, height)), "an enlarged 1x drawing looked sharp")
            return
        if DESKTOP == "kwin_wayland":
            # Native where nothing scales; through Xwayland, 1:1, above it.
            self.assertEqual(x_client, scale != 1, "the display path")
        self.assertEqual(measure.size[0], width, "not the design's width at this scale")
        if x_client and DESKTOP != "xfce":
            # kwin makes a decorated X client as tall as its frame's borders
            # together (docs/quirks.md: kwin-client-floor).
            self.assertGreaterEqual(measure.size[1], height)
        else:
            self.assertEqual(measure.size[1], height, "not the design's height at this scale")
        self.assertEqual((measure.blended_per_edge, measure.uneven, measure.text_off), (0, 0, 0),
                         f"not drawn 1:1: {measure}")


if __name__ == "__main__":
    e2e_case.main()
