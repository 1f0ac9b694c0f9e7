"""The program on GNOME Shell on X11 (Xvfb): see gnome_case."""

import gnome_case
from gnome_case import Close, DesktopEntry, ErrorBox, FirstShowing, Keys, WindowStates  # noqa: F401

if __name__ == "__main__":
    gnome_case.main(wayland=False)
