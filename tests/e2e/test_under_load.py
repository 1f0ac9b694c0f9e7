"""Each desktop's row under load (load_row): taps at known gaps and Reset
clicks with a hand's timing while every core is busy. BPM_E2E_DESKTOP
names the desktop: openbox (the default), kwin_x11, kwin_wayland, xfce,
sway, gnome_x11, gnome_wayland."""

import os

from Xlib import X
from Xlib.ext import xtest

import e2e_case
import gnome_case
import kwin_wayland
import load_row
import test_wayland
import x_window_managers

DESKTOP = os.environ.get("BPM_E2E_DESKTOP", "openbox")
CASES = {"openbox": e2e_case.DesktopCase, "kwin_x11": e2e_case.DesktopCase,
         "kwin_wayland": e2e_case.DesktopCase, "xfce": e2e_case.DesktopCase,
         "sway": test_wayland.WaylandCase, "gnome_x11": gnome_case.GnomeCase,
         "gnome_wayland": gnome_case.GnomeCase}
X_DESKTOPS = {"kwin_x11": x_window_managers.KwinX11, "kwin_wayland": kwin_wayland.KwinWayland,
              "xfce": x_window_managers.Xfce}


class UnderLoad(load_row.LoadRow, CASES[DESKTOP]):
    def wait_shown(self, program, expected, timeout=5):
        return self.wait_display(program, expected, timeout)

    def point_at_reset(self, program):
        x, y = self.layout.reset.centre()
        if isinstance(program.window, dict):   # a Wayland view, sway's or kwin's
            left, top, _, _ = self.desktop.client_rect(program.window)
            self.move_on_screen(left + x, top + y)
        else:
            self.desktop.move_to(program.window, x, y)

    def point_away(self):
        self.move_on_screen(self.screen[0] - 1, self.screen[1] - 1)

    def move_on_screen(self, x, y):
        d = self.desktop
        if hasattr(d, "move_pointer"):   # sway's pointer tool, mutter's remote desktop
            d.move_pointer(x, y)
        else:   # XTest, which kwin_wayland takes from its host X server as a mouse
            xtest.fake_input(d.x, X.MotionNotify, x=x, y=y)
            d.x.sync()

    def press(self):
        self.desktop.button(1, True, quick=True)

    def release(self):
        self.desktop.button(1, False, quick=True)


if __name__ == "__main__":
    if DESKTOP.startswith("gnome_"):
        gnome_case.main(wayland=DESKTOP == "gnome_wayland")
    else:
        e2e_case.main(**({"desktop_class": X_DESKTOPS[DESKTOP]} if DESKTOP in X_DESKTOPS else {}))
