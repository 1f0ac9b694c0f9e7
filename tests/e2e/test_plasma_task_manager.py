"""The program in KDE Plasma's task manager: plasmashell (its default
panel, with the icon task manager) on kwin_wayland, headless, with the
desktop entry and icons installed as the package installs them. The task
manager's buttons are read as a screen reader reads them (AT-SPI), and
their icons from the screen's pixels.

- With the entry pinned as a launcher, the window takes the launcher's
  place: one button for both, with the program's icon.
- Without a launcher, the window gets a button of its own with the icon.
"""

import os
import time

from gi.repository import Gio, GLib

import e2e_case
import kwin_wayland
import processes
import waiting
from e2e_case import CAPTION

ENTRY = f"{e2e_case.APP_ID}.desktop"
ENTRY_NAME = "BPM Counter"   # the entry's Name, which a launcher's button reads
TASK_MANAGER = "org.kde.plasma.icontasks"   # the default panel's task manager
# Plasma 6's applications menu, which its session start names by
# XDG_MENU_PREFIX: KF6 finds desktop entries only through it (Plasma 5.27's
# KF5 reads a menu of its own) (docs/quirks.md: plasma-6-menu-prefix).
PLASMA_MENU = "/etc/xdg/menus/plasma-applications.menu"


class PlasmaDesktop(kwin_wayland.KwinWayland):
    """kwin_wayland with plasmashell, as a Plasma session starts it."""

    def env(self, **extra):
        env = super().env()
        if os.path.exists(PLASMA_MENU):
            env["XDG_MENU_PREFIX"] = "plasma-"
        env.update(extra)
        return env

    def _start_wm(self):
        super()._start_wm()
        self.plasmashell = processes.Program(self, self.spawn(
            ["plasmashell", "--no-respawn"],
            env=self.env(QT_QPA_PLATFORM="wayland", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"),
            name="plasmashell"))
        waiting.wait_for(lambda: self.task_buttons() is not None and self._evaluate(
            f"print(panels()[0].widgets('{TASK_MANAGER}').length)") == "1", 60,
            "plasmashell's panel with its task manager")

    def _evaluate(self, script):
        """What a Plasma script prints (org.kde.PlasmaShell's evaluateScript)."""
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        try:
            return bus.call_sync("org.kde.plasmashell", "/PlasmaShell", "org.kde.PlasmaShell",
                                 "evaluateScript", GLib.Variant("(s)", (script,)),
                                 GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000,
                                 None).unpack()[0].strip()
        except GLib.Error:
            return None

    def pin(self, entries):
        """The task manager's launchers, as "Pin to Task Manager" sets them."""
        launchers = ", ".join(f"'applications:{e}'" for e in entries)
        self._evaluate(f"var t = panels()[0].widgets('{TASK_MANAGER}')[0];"
                       f"t.currentConfigGroup = ['General'];"
                       f"t.writeConfig('launchers', [{launchers}]);")

    def task_buttons(self):
        """The panel's buttons for the program, its launcher's or its
        window's, as (name, (x, y, width, height)); None before plasmashell
        is on the accessibility bus."""
        try:
            app = self.accessible_app(self.plasmashell, timeout=1)
        except TimeoutError:
            return None
        return [(n.name, self.screen_extents(n))
                for n in self.accessibles(app, self.atspi.ROLE_PUSH_BUTTON)
                if n.name in (ENTRY_NAME, CAPTION)]


def icon_pixels(shot, extents):
    """(lime, black) pixels in the button: the program's icon is lime
    letters and arrows on black; a generic icon has neither."""
    x, y, width, height = extents
    lime = black = 0
    for yy in range(y, y + height):
        for xx in range(x, x + width):
            r, g, b = shot.rgb(xx, yy)
            lime += g > 180 and r < 100 and b < 100
            black += max(r, g, b) < 40
    return lime, black


class TaskManager(e2e_case.DesktopCase):
    def buttons_become(self, names):
        d = self.desktop
        seen = []

        def settled():
            seen[:] = [d.task_buttons()]
            # In a list, as a true value even where no button is wanted.
            return [seen[0]] if [n for n, _ in seen[0] or []] == names else None

        try:
            return waiting.wait_for(settled, 10, f"the task manager's buttons {names}")[0]
        except TimeoutError:
            self.fail(f"the task manager shows {seen[0]}, not {names}")

    def check_icon(self, extents, what):
        time.sleep(0.3 * waiting.SLOW)   # the icon loaded and drawn
        lime, black = icon_pixels(self.desktop.screen_image(), extents)
        self.assertGreater(lime, 30, f"{what}: no lime of the program's icon")
        self.assertGreater(black, 100, f"{what}: no black of the program's icon")

    def test_the_window_in_the_task_manager_with_its_icon(self):
        d = self.desktop
        cases = {"pinned": ([ENTRY], [ENTRY_NAME]), "not pinned": ([], [])}
        for name, (launchers, before) in cases.items():
            with self.subTest(name):
                d.pin(launchers)
                self.addCleanup(d.pin, [])
                shown = self.buttons_become(before)
                for _, extents in shown:
                    self.check_icon(extents, "the launcher")
                program = self.launch()
                # One button: a pinned launcher becomes the window's.
                (_, extents), = self.buttons_become([CAPTION])
                if shown:
                    self.assertEqual(extents, shown[0][1], "the window's button moved")
                self.check_icon(extents, "the window's button")
                d.stop(program)
                self.buttons_become(before)


if __name__ == "__main__":
    e2e_case.main(desktop_class=PlasmaDesktop)
