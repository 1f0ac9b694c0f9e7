"""The program on GNOME Shell on Wayland (headless), through mutter's
Xwayland: see gnome_case. And what Orca says of it there, as
test_screen_reader hears it on X."""

import os
import subprocess

import gnome_case
import processes
import test_screen_reader
import waiting
from gnome_case import Close, ErrorBox, FirstShowing, Keys, WindowStates  # noqa: F401


def another_x_server(desktop):
    """An Xvfb of its own, not mutter's: its process and display number,
    once it accepts clients. (A second Xlib connection in this process would trip over
    python-xlib's shared event tables, so xdpyinfo asks.)"""
    for number in range(400, 700):
        if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        proc = desktop._spawn(["Xvfb", f":{number}", "-screen", "0", "640x480x24", "-nolisten",
                               "tcp"], name="other-xvfb")
        waiting.wait_for(lambda: proc.poll() is not None or subprocess.run(
            ["xdpyinfo"], env=desktop.env(DISPLAY=f":{number}"), capture_output=True).returncode == 0,
            10, "the other X server")
        if proc.poll() is None:
            return proc, number
    raise RuntimeError("no free X display between :400 and :699")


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
    gnome_case.main(wayland=True)
