"""The strip on GNOME on Wayland at the scales people use (1, 1.25, 1.5,
1.75 and 2, with mutter's fractional scaling on: `scale-monitor-framebuffer`,
and on mutter 47 and later `xwayland-native-scaling`), in the session as
installed: as the program chooses to run (an X client of mutter's
Xwayland) and forced native (QT_QPA_PLATFORM=wayland). Each is judged from
the screen's pixels against the strip drawn 1:1 at that size
(sharpness.py), and the table is written to gnome-scales.md in the output
folder, with a 1:1 crop of each.

The screen is 1680 x 1050, on which each of those scales gives whole
logical pixels, so mutter offers each exactly.
"""

import os
import subprocess
import sys
import time

import e2e_case
import gnome_case
import gnome_desktop
import image
import waiting

SCALES = (1, 1.25, 1.5, 1.75, 2)
SCREEN = (1680, 1050)
HERE = os.path.dirname(os.path.abspath(__file__))


def references(binary):
    """The strip drawn 1:1 at each scale's Xft.dpi (96 x scale) by the
    program on a bare Xvfb, made in a process of its own: python-xlib keeps
    one set of event tables a process, and the desktop's X connection
    holds them."""
    out = os.path.join(e2e_case.out_dir(), "gnome-scales-reference")
    os.makedirs(out, exist_ok=True)
    dpis = [round(96 * s) for s in SCALES]
    code = ("import sys, sharpness\n"
            "for dpi in sys.argv[3:]:\n"
            "    sharpness.reference(sys.argv[1], int(dpi), 'GNOME')"
            ".save_png(f'{sys.argv[2]}/{dpi}.png')\n")
    subprocess.run([sys.executable, "-c", code, binary, out, *map(str, dpis)], cwd=HERE,
                   env=dict(os.environ, PYTHONPATH=HERE), check=True, timeout=120 * waiting.SLOW)
    return {s: image.read_png(os.path.join(out, f"{round(96 * s)}.png")) for s in SCALES}


def locate(shot, ref, x, y, reach):
    """Where in shot, near (x, y), the reference's size looks most like the
    reference: where a strip that the desktop does not report is."""
    best = None
    for dy in range(-reach, reach + 1):
        for dx in range(-reach, reach + 1):
            if not (0 <= x + dx <= shot.width - ref.width and 0 <= y + dy <= shot.height - ref.height):
                continue
            crop = shot.crop(x + dx, y + dy, ref.width, ref.height)
            off = sum(abs(p - q) for yy in range(ref.height) for xx in range(ref.width)
                      for p, q in zip(crop.rgb(xx, yy), ref.rgb(xx, yy)))
            if best is None or off < best[0]:
                best = (off, x + dx, y + dy)
    return best[1:]


class Scales(gnome_case.GnomeCase):
    @classmethod
    def setUpClass(cls):
        cls.refs = references(e2e_case.binary())
        experimental = ["scale-monitor-framebuffer"]
        if gnome_desktop.shell_version() >= 47:
            experimental.append("xwayland-native-scaling")
        gnome_case._desktop = gnome_desktop.GnomeDesktop(
            True, *SCREEN, experimental=experimental,
            installed=(e2e_case.binary(),
                       os.path.join(gnome_case.REPO, "packaging", gnome_case.DESKTOP_ENTRY),
                       os.path.join(gnome_case.REPO, "packaging", "icons", "bpmcounter.svg")))
        super().setUpClass()

    def shot(self):
        d = self.desktop
        d.park_pointer()
        return d.stage_image((0, 0, d.width, d.height))

    def as_chosen(self, scale, ref):
        d = self.desktop
        program = self.launch()
        # The choice: an X client of mutter's Xwayland, under mutter's title bar.
        self.assertEqual(d.wayland_windows(program.pid), [], "a native window")
        time.sleep(0.3 * waiting.SLOW)   # the first frame composited
        x, y, w, h = d.client_geometry(program.window)
        k = d.x_scale
        rect = tuple(round(v * k) for v in (x, y, w, h))
        shot = self.shot()
        meta = self.meta(program.window)
        fx, fy, fw, fh = meta["frame"]
        width, height = d.width / d.stage_scale, d.height / d.stage_scale
        self.assertLessEqual(abs(2 * fx + fw - width), 2, f"frame {meta['frame']} not centred")
        self.assertLessEqual(abs(2 * fy + fh - height), 2, f"frame {meta['frame']} not centred")
        d.stop(program)
        return shot, rect

    def native(self, scale, ref):
        d = self.desktop
        program = self.launch(wait=False, env={"QT_QPA_PLATFORM": "wayland"})
        rect = lambda: d.eval(f"""(() => {{
            const w = global.display.list_all_windows().find(
              w => w.get_client_type() === 0 && w.get_pid() === {program.pid});
            if (!w) return null;
            const f = w.get_frame_rect();
            return f.width > 0 ? [f.x, f.y, f.width, f.height] : null; }})()""")
        waiting.wait_for(rect, 15, "the native window")
        time.sleep(0.5 * waiting.SLOW)   # drawn whole, under Qt's bar, and composited
        fx, fy, fw, fh = rect()
        # The strip is the bottom of its surface, under Qt's own bar.
        s = d.stage_scale
        shot = self.shot()
        x, y = locate(shot, ref, round(fx * s), round((fy + fh) * s) - ref.height, round(5 * s))
        d.stop(program)
        width, height = self.layout.client
        return shot, (x, y, round(width * s), round(height * s))

    def test_sharp_where_it_can_be_and_as_chosen_everywhere(self):
        import sharpness
        d = self.desktop
        out = e2e_case.out_dir()
        rows = []
        self.addCleanup(d.set_monitor_scale, 1)
        for scale in SCALES:
            with self.subTest(scale=scale):
                d.set_monitor_scale(scale)
                waiting.wait_for(lambda: d.xft_dpi() is not None, 10, "the daemon's Xft.dpi")
                time.sleep(0.5 * waiting.SLOW)   # the daemon's settings for this scale
                ref = self.refs[scale]
                measured = []
                tag = f"{scale:g}".replace(".", "_")
                for how, (shot, rect) in (("chosen", self.as_chosen(scale, ref)),
                                          ("native", self.native(scale, ref))):
                    measure, crop = sharpness.measure(shot, rect, ref)
                    crop.save_png(os.path.join(out, f"gnome-{d.version}-scale-{tag}-{how}.png"))
                    measured.append(measure)
                size = measured[0].size
                rows.append((scale, d.xft_dpi(), size, (ref.width, ref.height), *measured))
                # The design's size at that scale, to a pixel of rounding.
                self.assertLessEqual(abs(size[0] - ref.width), 1, f"{size} on the screen")
                self.assertLessEqual(abs(size[1] - ref.height), 1, f"{size} on the screen")
                # 1:1 where mutter draws X clients in the monitor's own
                # pixels: at scale 1, and at every scale with
                # xwayland-native-scaling (mutter 47 and later).
                if scale == 1 or d.x_scale == 1:
                    self.assertTrue(measured[0].sharp((ref.width, ref.height)),
                                    f"as chosen at {scale}: {measured[0]}")
        with open(os.path.join(out, f"gnome-{d.version}-scales.md"), "w") as f:
            f.write("| scale | Xft.dpi | on screen | designed | as chosen (Xwayland) | native |\n"
                    "|---|---|---|---|---|---|\n")
            for scale, dpi, size, designed, chosen, native in rows:
                f.write(f"| {scale:g} | {dpi:g} | {size[0]} x {size[1]} | {designed[0]} x "
                        f"{designed[1]} | {chosen} | {native} |\n")
        with open(os.path.join(out, f"gnome-{d.version}-scales.md")) as f:
            print("\n" + f.read(), file=sys.stderr)


if __name__ == "__main__":
    e2e_case.main()
