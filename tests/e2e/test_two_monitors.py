"""The strip on two monitors (two_monitors.LAYOUTS: the primary on the left
or the right, monitors of different heights, the primary at scale 2) on one
desktop, BPM_E2E_DESKTOP:

- openbox (the default), kwin_x11 or xfce: in each layout the frame is
  centred on the primary monitor by its outer size, wholly on it, and the
  screen shows the strip painted there.
- gnome_x11: the same, gnome-shell the X window manager of that X server.
- gnome_wayland: the same, with mutter's primary monitor, through mutter's
  Xwayland (the program's choice there), the monitors set as the Settings'
  Displays page sets them.
- sway: Wayland has no primary monitor, and a native window cannot place
  itself; sway opens it centred on the output that has the focus. So each
  layout is tried with the focus on each output.
- kwin_wayland: with two outputs of its windowed mode (side by side, of one
  size: all it makes), kwin opens the strip centred on one of them and
  wholly on it, as kwin tells it (its outputs are windows of the host X
  server over each other, so neither the output a user is on nor the
  pixels can be had from outside).
"""

import json
import os
import subprocess
import unittest

from gi.repository import GLib

import desktop
import e2e_case
import expected
import gnome_desktop
import kwin_wayland
import sway
import two_monitors
import waiting
import wayland_desktop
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


def painted(image, layout, k=1):
    """Whether the image of the client area shows the strip: lime letters
    in the display, the Reset key's face at its top-left. k: the image's
    pixels per the layout's (a compositor's output at scale 2 doubles them)."""
    inner = layout.display.inner()
    lime = any(image.rgb(x * k, y * k)[1] > 128 and image.rgb(x * k, y * k)[0] < 100
               for y in range(inner.top, inner.bottom) for x in range(inner.left, inner.right))
    return lime and image.rgb((layout.reset.left + 1) * k, (layout.reset.top + 1) * k) != (0, 0, 0)


class KwinWaylandOnTwoOutputs(kwin_wayland.KwinWayland):
    """kwin_wayland with two outputs of its windowed mode."""

    def spawn(self, argv, *args, **kwargs):
        if argv[0].endswith("/kwin_wayland"):
            argv = argv + ["--output-count", "2"]
        return super().spawn(argv, *args, **kwargs)

    def outputs(self):
        """Each output's rect, as a KWin script reads it (kwin 6 lists
        workspace.screens; 5.27 numbers them)."""
        self._serial += 1
        mark = f"bpm-output {self._serial} "
        path = os.path.join(self.tmp, f"outputs-{self._serial}.js")
        with open(path, "w") as f:
            f.write("""
var six = typeof workspace.screens !== "undefined";
var count = six ? workspace.screens.length : workspace.numScreens;
for (var i = 0; i < count; i++) {
  var g = six ? workspace.screens[i].geometry : workspace.clientArea(KWin.ScreenArea, i, 1);
  print("%(mark)s" + JSON.stringify([g.x, g.y, g.width, g.height]));
}
print("%(mark)send");
""" % {"mark": mark})
        name = f"bpm-outputs-{self._serial}"
        self._scripting("loadScript", path, name)
        self._scripting("start")

        def printed():
            with open(self.kwin.stderr_path, encoding="utf-8", errors="replace") as f:
                lines = [line.split(mark, 1)[1].strip() for line in f if mark in line]
            return lines if lines and lines[-1] == "end" else None

        try:
            lines = waiting.wait_for(printed, 5, "kwin's script to print the outputs")
        finally:
            self._scripting("unloadScript", name)
        return [tuple(json.loads(line)) for line in lines[:-1]]


def mutter_primary(d):
    """The rect of mutter's primary monitor."""
    return tuple(d.eval("""(() => { const g = global.display.get_monitor_geometry(
        global.display.get_primary_monitor()); return [g.x, g.y, g.width, g.height]; })()"""))


def place_monitors(d, layout, connectors=None):
    """Sets the layout as the Settings' Displays page sets it, through
    mutter's DisplayConfig: the primary and the other monitor each at its
    place, in a mode of its size; the primary at scale 2 where the layout's
    DPI is 192. connectors: each monitor's connector, in layout.monitors'
    order; by default the one whose first mode is of the monitor's size
    (GNOME's virtual monitors have one mode each)."""
    state = "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})"
    serial, monitors, _, _ = d.call(*gnome_desktop.DISPLAY_CONFIG, "GetCurrentState", None,
                                    state)
    modes = {connector: {(mode[1], mode[2]): mode[0] for mode in reversed(listed)}
             for (connector, *_), listed, _ in monitors}
    if connectors is None:
        first = {(listed[0][1], listed[0][2]): connector
                 for (connector, *_), listed, _ in monitors}
        connectors = [first[(m.width, m.height)] for m in layout.monitors]
    logical = []
    for monitor, connector in zip(layout.monitors, connectors):
        primary = monitor is layout.primary
        scale = 2.0 if primary and layout.dpi == 192 else 1.0
        logical.append((monitor.x, monitor.y, scale, 0, primary,
                        [(connector, modes[connector][(monitor.width, monitor.height)], {})]))
        if primary:
            # mutter 43 refuses a screenshot of an area at scale 2; the
            # desktop then crops the whole stage's (docs/quirks.md:
            # mutter-43-screenshot-area-scaled).
            d._scale = scale
    d.call(*gnome_desktop.DISPLAY_CONFIG, "ApplyMonitorsConfig", GLib.Variant(
        "(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, logical, {})))


class GnomeX11OnTwoMonitors(gnome_desktop.GnomeDesktop):
    """gnome-shell on X11 on two_monitors' X server instead of the Xvfb that
    GnomeDesktop starts: while it starts, its start_xvfb starts that server
    for the desktop whose spawn it is given. mutter lays out an X server's
    monitors itself, as on a graphics card, so the layout is then set as
    the Settings' Displays page sets it."""

    def __init__(self, layout):
        start_xvfb = gnome_desktop.x_desktop.start_xvfb

        def start_two_monitors(spawn, *_):
            two_monitors.start_x(spawn.__self__, layout)
            return None, int(self.display_name[1:]), self.x

        gnome_desktop.x_desktop.start_xvfb = start_two_monitors
        try:
            super().__init__(False, layout.width, layout.height)
        finally:
            gnome_desktop.x_desktop.start_xvfb = start_xvfb
        try:
            place_monitors(self, layout, two_monitors.outputs(layout))
        except BaseException:
            self.close()
            raise


class GnomeOnTwoMonitors(gnome_desktop.GnomeDesktop):
    """gnome-shell with a second virtual monitor of width x height beside
    the first: the layouts are then set as the Settings' Displays page
    sets them (place_monitors)."""

    second = (2048, 1536)

    def spawn(self, argv, *args, **kwargs):
        if argv[0] == "gnome-shell" and "--virtual-monitor" in argv:
            argv = argv + ["--virtual-monitor", "%dx%d" % self.second]
        return super().spawn(argv, *args, **kwargs)


# The layouts for GNOME on Wayland: its two virtual monitors are 1024 x 768
# and 2048 x 1536, so the other monitor of each layout is the larger one.
GNOME_LAYOUTS = {
    "primary left": two_monitors.Layout(two_monitors.Monitor(0, 0, 1024, 768),
                                        two_monitors.Monitor(1024, 0, 2048, 1536)),
    "primary right, different heights": two_monitors.Layout(
        two_monitors.Monitor(2048, 768, 1024, 768), two_monitors.Monitor(0, 0, 2048, 1536)),
    "primary at scale 2": two_monitors.Layout(two_monitors.Monitor(1024, 0, 2048, 1536),
                                              two_monitors.Monitor(0, 384, 1024, 768), dpi=192),
}


class TwoMonitors(unittest.TestCase):
    def test_the_strip_opens_whole_and_centred_on_its_monitor(self):
        """On the primary monitor; on sway the focused output; on
        kwin_wayland one output of kwin's choosing."""
        if DESKTOP == "gnome_wayland":
            return self.check_gnome()
        if DESKTOP == "gnome_x11":
            return self.check_gnome_x11()
        if DESKTOP == "kwin_wayland":
            return self.check_kwin_wayland()
        for name, layout in two_monitors.LAYOUTS.items():
            with self.subTest(layout=name):
                if DESKTOP == "sway":
                    d = wayland_desktop.WaylandDesktop(accessibility=False)
                    check = self.check_sway
                else:
                    d = two_monitors.with_two_monitors(DESKTOPS[DESKTOP], layout)(
                        layout.width, layout.height, dpi=layout.dpi, accessibility=False)
                    check = self.check
                try:
                    check(d, layout, name)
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

    def check_gnome_x11(self):
        # At scale 1: GNOME's DPI at scale 2 is its settings daemon's, which
        # the scale tests see to.
        for name, layout in [(n, l) for n, l in two_monitors.LAYOUTS.items() if l.dpi == 96]:
            with self.subTest(layout=name):
                d = GnomeX11OnTwoMonitors(layout)
                try:
                    self.check_on_gnome(d, layout, f"gnome_x11, {name}")
                finally:
                    d.close()

    def check_gnome(self):
        d = GnomeOnTwoMonitors(True)
        self.addCleanup(d.close)
        for name, layout in GNOME_LAYOUTS.items():
            with self.subTest(layout=name):
                place_monitors(d, layout)
                # The Xft.dpi that GNOME's settings daemon gives X clients
                # at the primary's scale, set as it sets it.
                subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {layout.dpi}\n".encode(),
                               env=d.env(), check=True, timeout=10 * waiting.SLOW)
                self.check_on_gnome(d, layout, f"gnome_wayland, {name}")

    def check_on_gnome(self, d, layout, name):
        """The frame as mutter has it centred on mutter's primary monitor,
        which is the X server's primary too, and the strip on the screen."""
        waiting.wait_for(lambda: mutter_primary(d) == layout.primary.rect(), 10,
                         f"mutter's primary monitor to be {layout.primary}")
        # mutter tells Xwayland its primary after its own has changed.
        waiting.wait_for(lambda: two_monitors.primary_monitor(d) == layout.primary.rect(), 10,
                         f"the X server's primary to follow mutter's, {layout.primary}",
                         interval=0.1)
        program = d.start(e2e_case.binary())
        try:
            primary = layout.primary.rect()
            meta = waiting.wait_for(lambda: d.meta_window(program.window), 5,
                                    "mutter to manage the window")
            try:
                # At scale 2 mutter 43 frames it otherwise than it told, and
                # the strip moves once (docs/quirks.md:
                # mutter-43-frame-answer-scaled).
                meta = waiting.wait_for(lambda: (lambda m: m if max(centred_on(
                    tuple(m["frame"]), primary)) <= 1 else None)(d.meta_window(program.window)),
                    5, "the frame centred on the primary")
            except TimeoutError:
                meta = d.meta_window(program.window)
            frame, client = tuple(meta["frame"]), tuple(meta["client"])
            print(f"{name}: primary {layout.primary}, other "
                  f"{layout.other}; frame {frame}, client {client}, off centre "
                  f"{centred_on(frame, primary)}", flush=True)
            self.assertLessEqual(max(centred_on(frame, primary)), 1,
                                 f"frame {frame} not centred on the primary")
            self.assertTrue(inside(frame, primary), f"frame {frame} not wholly on it")
            form = expected.layout(layout.dpi)
            self.assertEqual(client[2:], form.client)
            waiting.wait_for(lambda: painted(d.stage_image(client), form), 5,
                             "the screen to show the strip painted")
        finally:
            d.stop(program)

    def check_kwin_wayland(self):
        d = KwinWaylandOnTwoOutputs(1024, 768, dpi=96)
        self.addCleanup(d.close)
        outputs = d.outputs()
        self.assertEqual(len(outputs), 2, f"kwin's outputs: {outputs}")
        for attempt in range(3):
            program = d.start(e2e_case.binary())
            try:
                frame = d.frame_rect(program.window)
                on = [o for o in outputs if inside(frame, o)]
                print(f"kwin_wayland, outputs {outputs}, start {attempt + 1}: frame {frame}, on "
                      f"{on}", flush=True)
                self.assertEqual(len(on), 1, f"frame {frame} not wholly on one of {outputs}")
                self.assertLessEqual(max(centred_on(frame, on[0])), 1,
                                     f"frame {frame} not centred on {on[0]}")
                self.assertEqual(tuple(program.window["client"][2:]), expected.layout(96).client)
            finally:
                d.stop(program)

    def check_sway(self, d, layout, name):
        # The layout's monitors as outputs; at scale 2 the 2048 x 1536 one
        # is 1024 x 768 of sway's logical pixels, where windows are placed
        # (the layout's places fit either).
        d.sway.command("create_output")
        for output, monitor in zip(("HEADLESS-1", "HEADLESS-2"), layout.monitors):
            scale = 2 if monitor.width == 2048 else 1
            d.sway.command(f"output {output} resolution {monitor.width}x{monitor.height} "
                           f"position {monitor.x} {monitor.y} scale {scale}")
        for output in ("HEADLESS-1", "HEADLESS-2"):
            d.sway.command(f"focus output {output}")
            program = d.start(e2e_case.binary())
            try:
                focused = [o for o in d.sway.outputs() if o["focused"]]
                self.assertEqual([o["name"] for o in focused], [output])
                rect = focused[0]["rect"]
                monitor = (rect["x"], rect["y"], rect["width"], rect["height"])
                client = d.client_rect(program.window)
                print(f"sway, {name}, focus on {output} {monitor} at scale "
                      f"{focused[0]['scale']:g}: client {client}, off centre "
                      f"{centred_on(client, monitor)}", flush=True)
                # sway centres the floating window's own surface.
                self.assertLessEqual(max(centred_on(client, monitor)), 1)
                self.assertTrue(inside(client, monitor))
                form = expected.layout(96)
                self.assertEqual(client[2:], form.client)
                # grim shoots an output at its scale.
                k = round(focused[0]["scale"])
                waiting.wait_for(lambda: painted(sway.screenshot(d.env(), client), form, k), 5,
                                 "the strip painted")
            finally:
                d.stop(program)


if __name__ == "__main__":
    e2e_case.main()
