"""The Windows program on two monitors under Wine on openbox (the layouts
of tests/e2e/two_monitors.py, Wine's pixels per inch at the layout's DPI):
Windows' primary screen is the primary monitor, and the window is centred
on it by its outer size, wholly on it, with the strip painted there."""

import os
import unittest

import e2e_path  # noqa: F401  (puts tests/e2e on the module path)
import expected
import test_two_monitors
import two_monitors
import waiting
import wine_case
import wine_desktop


class TwoMonitors(unittest.TestCase):
    def test_the_strip_is_whole_and_centred_on_the_primary_monitor(self):
        for name, layout in two_monitors.LAYOUTS.items():
            with self.subTest(layout=name):
                d = two_monitors.with_two_monitors(wine_desktop.WineDesktop, layout)(
                    os.environ["BPM_WINE_CACHE"], os.environ["BPM_WINE_READER"],
                    layout.width, layout.height,
                    settings=wine_case.dpi_settings(layout.dpi) if layout.dpi != 96 else None)
                try:
                    self.check(d, layout, name)
                finally:
                    d.close()

    def check(self, d, layout, name):
        primary = layout.primary.rect()
        self.assertEqual(two_monitors.primary_monitor(d), primary)
        system = d.system()
        # Windows' primary screen, whose top-left is Windows' (0, 0).
        self.assertEqual(tuple(system["screen"]), primary[2:])
        self.assertEqual(system["dpi"], layout.dpi)
        # Both monitors, the primary at Windows' origin.
        px, py = primary[:2]
        monitors = d.read("monitors")
        self.assertEqual(
            sorted((*m["rect"], m["primary"]) for m in monitors),
            sorted((m.x - px, m.y - py, m.x - px + m.width, m.y - py + m.height,
                    m is layout.primary) for m in layout.monitors))
        # Each monitor's own DPI, as a per-monitor aware program reads it.
        print(f"wine, {name}: monitors' DPI " + ", ".join(
            f"{m['rect']}{' (primary)' if m['primary'] else ''}: {m['dpi']}" for m in monitors),
            flush=True)
        program = d.start_exe(wine_case.exe())
        window, program.window = self.shown(d, program, primary[:2])
        client = d.client_geometry(program.window)
        # From Windows' coordinates to X's: the client area is at both.
        dx, dy = client[0] - window["client"][0], client[1] - window["client"][1]
        left, top, right, bottom = window["rect"]
        frame = (left + dx, top + dy, right - left, bottom - top)
        print(f"wine, {name}: primary {layout.primary}, other {layout.other}; frame {frame} "
              f"(Windows {window['rect']}), client {client}, off centre "
              f"{test_two_monitors.centred_on(frame, primary)}", flush=True)
        self.assertEqual((dx, dy), primary[:2], "Windows' origin is not the primary's top-left")
        self.assertLessEqual(max(test_two_monitors.centred_on(frame, primary)), 1,
                             f"frame {frame} not centred on the primary {layout.primary}")
        self.assertTrue(test_two_monitors.inside(frame, primary),
                        f"frame {frame} not wholly on {layout.primary}")
        form = expected.layout(layout.dpi)
        self.assertEqual(client[2:], form.client)
        image = waiting.wait_for(
            lambda: (lambda i: i if test_two_monitors.painted(i, form) else None)(
                d.image(d.root, *client)), 5, "the screen to show the strip painted")
        image.save_png(os.path.join(wine_case.out_dir(),
                                    f"two-monitors-wine-{name.replace(' ', '-')}.png"))
        d.stop(program)

    def shown(self, d, program, origin):
        """The strip as the reader reads it, and its X window: the client of
        the program's process where Windows has the client area, moved by
        Windows' origin in X's coordinates (WineDesktop.x_window knows only
        an origin at X's)."""
        def found():
            reading = d.read_window(wine_case.CAPTION)
            if not reading or not reading["window"]["visible"]:
                return None
            left, top, right, bottom = reading["window"]["client"]
            wanted = (left + origin[0], top + origin[1], right - left, bottom - top)
            for win in d.client_list():
                if ((d.prop(win, "_NET_WM_PID") or [None])[0] == program.pid
                        and d.viewable(win) and d.client_geometry(win) == wanted):
                    return reading["window"], win
            return None

        return waiting.wait_for(found, 30, "the strip's X window", interval=0.05)


if __name__ == "__main__":
    wine_case.main()
