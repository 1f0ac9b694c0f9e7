"""The program on GNOME Shell on Wayland (headless), through mutter's
Xwayland: see gnome_case. And what Orca says of it there, as
test_screen_reader hears it on X."""

import gnome_case
import test_screen_reader
from gnome_case import Close, ErrorBox, FirstShowing, Keys, WindowStates  # noqa: F401


class ScreenReader(test_screen_reader.ScreenReader, gnome_case.GnomeCase):
    pass


if __name__ == "__main__":
    gnome_case.main(wayland=True)
