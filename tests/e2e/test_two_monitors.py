"""The strip on two monitors (two_monitors.LAYOUTS: the primary on the left
or the right, monitors of different heights, the primary at scale 2) under
one X window manager, BPM_E2E_DESKTOP: openbox (the default), kwin_x11 or
xfce. In each layout the frame is centred on the primary monitor by its
outer size, wholly on it, and the screen shows the strip painted there."""

import os
import unittest

import desktop
import e2e_case
import expected
import two_monitors
import waiting
import x_window_managers

DESKTOP = os.environ.get("BPM_E2E_DESKTOP", "openbox")
DESKTOPS = {"openbox": desktop.Desktop, "kwin_x11": x_window_managers.KwinX11,
            "xfce": x_window_managers.Xfce}


def frame_rect(d, window):
    x, y, width, height = d.client_geometry(window)
    left, right, top, bottom = d.frame_extents(window)
    return x - left, y - top, width + left + right, height + top + bottom


def centred_on(frame, monitor):
    """How far the frame is from centred on the monitor by its outer size,
    in x and y (0: exactly; whole pixels leave at most 1)."""
    x, y, width, height = frame
    mx, my, mw, mh = monitor
    return abs(x - (mx + (mw - width) // 2)), abs(y - (my + (mh - height) // 2))


def inside(rect, monitor):
    x, y, width, height = rect
    mx, my, mw, mh = monitor
    return mx <= x and my <= y and x + width <= mx + mw and y + height <= my + mh


def painted(image, layout):
    """Whether the image of the client area shows the strip: lime letters
    in the display, the Reset key's face at its top-left."""
    inner = layout.display.inner()
    lime = any(image.rgb(x, y)[1] > 128 and image.rgb(x, y)[0] < 100
               for y in range(inner.top, inner.bottom) for x in range(inner.left, inner.right))
    return lime and image.rgb(layout.reset.left + 1, layout.reset.top + 1) != (0, 0, 0)


class TwoMonitors(unittest.TestCase):
    def test_the_strip_is_whole_and_centred_on_the_primary_monitor(self):
        for name, layout in two_monitors.LAYOUTS.items():
            with self.subTest(layout=name):
                d = two_monitors.with_two_monitors(DESKTOPS[DESKTOP], layout)(
                    layout.width, layout.height, dpi=layout.dpi, accessibility=False)
                try:
                    self.check(d, layout, name)
                finally:
                    d.close()

    def check(self, d, layout, name):
        self.assertEqual(two_monitors.primary_monitor(d), layout.primary.rect())
        program = d.start(e2e_case.binary())
        window = program.window
        primary = layout.primary.rect()
        form = expected.layout(layout.dpi)

        def placed():
            frame = frame_rect(d, window)
            return frame if (frame != d.client_geometry(window)
                             and max(centred_on(frame, primary)) <= 1) else None

        try:
            # kwin_x11 tells the frame only after the map: one move then.
            frame = waiting.wait_for(placed, 5, "the frame centred on the primary monitor")
        except TimeoutError:
            frame = frame_rect(d, window)
        client = d.client_geometry(window)
        print(f"{DESKTOP}, {name}: primary {layout.primary}, other {layout.other}; "
              f"frame {frame}, client {client}, off centre {centred_on(frame, primary)}",
              flush=True)
        self.assertLessEqual(max(centred_on(frame, primary)), 1,
                             f"frame {frame} not centred on the primary {layout.primary}")
        self.assertTrue(inside(frame, primary), f"frame {frame} not wholly on {layout.primary}")
        # kwin makes a decorated client at least as tall as its frame's borders.
        self.assertEqual(client[2], form.client[0])
        self.assertGreaterEqual(client[3], form.client[1])
        image = waiting.wait_for(
            lambda: (lambda i: i if painted(i, form) else None)(d.image(d.root, *client)), 5,
            "the screen to show the strip painted")
        image.save_png(os.path.join(e2e_case.out_dir(), f"two-monitors-{DESKTOP}-"
                                    f"{name.replace(' ', '-')}.png"))
        d.stop(program)


if __name__ == "__main__":
    e2e_case.main()
