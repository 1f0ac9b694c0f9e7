"""An X server with two monitors, for any X desktop of the tests (openbox,
kwin_x11, xfwm4, GNOME on X11, Wine on openbox): a rootful Xwayland run as a client of a
headless sway with two outputs. Xwayland gives each output a RandR output
and CRTC of its own, as a graphics card gives each monitor, so the window
manager, Qt and Wine all see the same two monitors, and `xrandr --primary`
names the primary one.

Xvfb has one output whatever its size. RandR 1.5's `xrandr --setmonitor`
can split it into monitors that Qt, openbox (through Xinerama) and GTK
read, but Wine 8 reads CRTCs and saw one screen there (the strip was
centred on the whole 2944 x 1080), so it is not used.

LAYOUTS is the table of layouts the tests run: the monitors in X's
coordinates, the primary first, and the DPI a desktop sets for them (X has
one DPI for all monitors: a desktop whose primary is at scale 2 sets 192).
"""

import os
import subprocess

from Xlib import display as xdisplay, error as xerror

import sway
import waiting
import x_desktop


class Monitor:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def rect(self):
        return (self.x, self.y, self.width, self.height)

    def __repr__(self):
        return f"{self.width}x{self.height}+{self.x}+{self.y}"


class Layout:
    def __init__(self, primary, other, dpi=96):
        self.primary, self.other, self.dpi = primary, other, dpi
        self.monitors = (primary, other)
        self.width = max(m.x + m.width for m in self.monitors)
        self.height = max(m.y + m.height for m in self.monitors)


LAYOUTS = {
    "primary left": Layout(Monitor(0, 0, 1024, 768), Monitor(1024, 0, 1024, 768)),
    "primary right": Layout(Monitor(1024, 0, 1024, 768), Monitor(0, 0, 1024, 768)),
    # Bottoms aligned: the primary's centre is neither the screen's nor at
    # the other monitor's height.
    "different heights": Layout(Monitor(1920, 312, 1024, 768), Monitor(0, 0, 1920, 1080)),
    # A 2048 x 1536 panel at scale 2 as the primary, beside one at scale 1.
    "primary at scale 2": Layout(Monitor(1024, 0, 2048, 1536), Monitor(0, 384, 1024, 768),
                                 dpi=192),
}


def start_x(desktop, layout):
    """Starts sway and its Xwayland for desktop (a tests/e2e Desktop, whose
    spawn() and env() it uses), with the layout's monitors; sets
    desktop.sway, desktop.x, display_name and root as XDesktop._start_x
    does, and Xft.dpi when desktop.dpi is set."""
    first, second = layout.monitors
    desktop.sway = sway.Sway(desktop.spawn, first.width, first.height)
    desktop.sway.command("create_output")
    for name, monitor in zip(("HEADLESS-1", "HEADLESS-2"), layout.monitors):
        desktop.sway.command(f"output {name} resolution {monitor.width}x{monitor.height} "
                             f"position {monitor.x} {monitor.y} scale 1")
    env = dict(desktop.env(), WAYLAND_DISPLAY=desktop.sway.socket)
    for number in x_desktop.free_displays(700, 999):
        proc = desktop.spawn(["Xwayland", f":{number}", "-noreset", "-nolisten", "tcp"],
                             env=env, name="xwayland")
        state = waiting.wait_for(lambda: {True: "ours", False: "not ours"}.get(
            x_desktop.own_server_ready(proc, number)), 10, f"Xwayland to start on :{number}")
        if state == "ours":
            break
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    else:
        raise RuntimeError("no free X display between :700 and :999")
    desktop.display_name = f":{number}"

    def connected():
        # The socket may be bound a moment before it is listened on.
        try:
            return xdisplay.Display(desktop.display_name)
        except (OSError, xerror.DisplayError):
            return None

    desktop.x = waiting.wait_for(connected, 10, f"Xwayland on :{number} to accept clients")
    desktop.root = desktop.x.screen().root
    outputs = waiting.wait_for(lambda: randr_monitors(desktop) if len(
        randr_monitors(desktop)) == 2 else None, 10, "Xwayland's two RandR outputs")
    name = next(n for n, rect in outputs.items() if rect == layout.primary.rect())
    subprocess.run(["xrandr", "--output", name, "--primary"], env=desktop.env(), check=True,
                   timeout=10 * waiting.SLOW)
    if desktop.dpi is not None:
        subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {desktop.dpi}\n".encode(),
                       env=desktop.env(), check=True, timeout=10 * waiting.SLOW)


def randr_monitors(desktop):
    """{name: (x, y, width, height)} of the X server's RandR monitors."""
    out = subprocess.run(["xrandr", "--listmonitors"], env=desktop.env(), capture_output=True,
                         text=True, check=True, timeout=10 * waiting.SLOW).stdout
    found = {}
    for line in out.splitlines()[1:]:
        # " 0: +*XWAYLAND0 1024/271x768/203+0+0  XWAYLAND0"
        _, geometry, name = line.split()[1:4]
        size, x, y = geometry.split("+")
        width, height = (int(v.split("/")[0]) for v in size.split("x"))
        found[name] = (int(x), int(y), width, height)
    return found


def primary_monitor(desktop):
    """The rect of the monitor RandR calls primary."""
    out = subprocess.run(["xrandr", "--listmonitors"], env=desktop.env(), capture_output=True,
                         text=True, check=True, timeout=10 * waiting.SLOW).stdout
    primary = [line.split()[-1] for line in out.splitlines()[1:] if "*" in line.split()[1]]
    return randr_monitors(desktop)[primary[0]] if primary else None


def with_two_monitors(base, layout):
    """The desktop class base on the layout's two monitors."""
    class TwoMonitors(base):
        def _start_x(self):
            start_x(self, layout)

        def close(self):
            super().close()
            if getattr(self, "sway", None) is not None:
                self.sway.remove()

    TwoMonitors.__name__ = f"{base.__name__}OnTwoMonitors"
    return TwoMonitors
