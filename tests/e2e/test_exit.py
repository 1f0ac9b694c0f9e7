"""Every way of closing ends the program at once with exit status 0."""

import os
import signal

import e2e_case


class Exit(e2e_case.DesktopCase):
    def test_every_close_ends_with_status_zero(self):
        ways = {
            "window manager close": lambda p: self.desktop.close_window(p.window),
            "Alt+F4": lambda p: self.desktop.key("F4", ["Alt_L"]),
            "SIGTERM": lambda p: os.kill(p.pid, signal.SIGTERM),
            "SIGINT": lambda p: os.kill(p.pid, signal.SIGINT),
        }
        # Nothing is asked: the program ends without another window.
        self.check_closes_end_with_status_zero(ways, self.desktop.windows_of)


if __name__ == "__main__":
    e2e_case.main()
