"""An X server with two monitors, for any X desktop of the tests (openbox,
kwin_x11, xfwm4, GNOME on X11, Wine on openbox): Xorg with its dummy
driver, whose CRTCs and outputs (DUMMY0, DUMMY1, ...) are set as a
graphics card's are, one a monitor, so the window manager, Qt and Wine all
see the same two monitors, and `xrandr --primary` names the primary one.

Xvfb has one output whatever its size. RandR 1.5's `xrandr --setmonitor`
can split it into monitors that Qt, openbox (through Xinerama) and GTK
read, but Wine 8 reads CRTCs and saw one screen there (the strip was
centred on the whole 2944 x 1080), so it is not used. A rootful Xwayland
on a Wayland desktop of two outputs made one RandR output of each up to
Xwayland 22, but from 23 it has a single one of its window's size
(docs/quirks.md: xwayland-rootful-one-output), so it is not used either.

LAYOUTS is the table of layouts the tests run: the monitors in X's
coordinates, the primary first, and the DPI a desktop sets for them (X has
one DPI for all monitors: a desktop whose primary is at scale 2 sets 192).
"""

import os
import subprocess

from Xlib import display as xdisplay, error as xerror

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


# Xorg with no devices of its own (the tests' keys and pointer are XTest's)
# and room for every layout's screen.
XORG_CONF = """Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
EndSection
Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 65536
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Virtual 4096 2048
  EndSubSection
EndSection
"""


def modeline(width, height):
    """xrandr --newmode's name and timings of a width x height mode at 60 Hz
    (the dummy driver scans nothing out; the size is what counts). Named
    apart from the driver's own modes, which xrandr will not redefine."""
    total_w, total_h = width + 160, height + 30
    return [f"bpm-{width}x{height}", f"{total_w * total_h * 60 / 1e6:.2f}",
            str(width), str(width + 48), str(width + 80), str(total_w),
            str(height), str(height + 3), str(height + 8), str(total_h)]


def outputs(layout):
    """The dummy driver's outputs that show layout.monitors, in order."""
    return [f"DUMMY{index}" for index in range(len(layout.monitors))]


def start_x(desktop, layout):
    """Starts Xorg for desktop (a tests/e2e Desktop, whose spawn(), env()
    and tmp it uses), with the layout's monitors; sets desktop.x,
    display_name and root as XDesktop._start_x does, and Xft.dpi when
    desktop.dpi is set."""
    config = os.path.join(desktop.tmp, "xorg.conf")
    with open(config, "w") as f:
        f.write(XORG_CONF)
    for number in x_desktop.free_displays(700, 999):
        # -sharevts -novtswitch: it neither takes nor switches the
        # machine's virtual terminal when run as root.
        proc = desktop.spawn(["Xorg", f":{number}", "-config", config, "-noreset", "-nolisten",
                              "tcp", "-sharevts", "-novtswitch", "-logfile",
                              os.path.join(desktop.tmp, "xorg-server.log")], name="xorg")
        state = waiting.wait_for(lambda: {True: "ours", False: "not ours"}.get(
            x_desktop.own_server_ready(proc, number)), 10, f"Xorg to start on :{number}")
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

    desktop.x = waiting.wait_for(connected, 10, f"Xorg on :{number} to accept clients")
    desktop.root = desktop.x.screen().root
    arrangement = ["--fb", f"{layout.width}x{layout.height}"]
    for index, (monitor, output) in enumerate(zip(layout.monitors, outputs(layout))):
        mode = modeline(monitor.width, monitor.height)
        if index == 0 or monitor.rect()[2:] != layout.monitors[0].rect()[2:]:
            xrandr(desktop, "--newmode", *mode)
        xrandr(desktop, "--addmode", output, mode[0])
        arrangement += ["--output", output, "--mode", mode[0],
                        "--pos", f"{monitor.x}x{monitor.y}"]
    xrandr(desktop, *arrangement)
    shown = waiting.wait_for(lambda: randr_monitors(desktop) if len(
        randr_monitors(desktop)) == 2 else None, 10, "Xorg's two RandR outputs")
    name = next(n for n, rect in shown.items() if rect == layout.primary.rect())
    xrandr(desktop, "--output", name, "--primary")
    if desktop.dpi is not None:
        subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {desktop.dpi}\n".encode(),
                       env=desktop.env(), check=True, timeout=10 * waiting.SLOW)


def xrandr(desktop, *args):
    subprocess.run(["xrandr", *args], env=desktop.env(), check=True,
                   timeout=10 * waiting.SLOW)


def randr_monitors(desktop):
    """{name: (x, y, width, height)} of the X server's RandR monitors."""
    out = subprocess.run(["xrandr", "--listmonitors"], env=desktop.env(), capture_output=True,
                         text=True, check=True, timeout=10 * waiting.SLOW).stdout
    found = {}
    for line in out.splitlines()[1:]:
        # " 0: +*DUMMY0 1024/271x768/203+0+0  DUMMY0"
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

    TwoMonitors.__name__ = f"{base.__name__}OnTwoMonitors"
    return TwoMonitors
