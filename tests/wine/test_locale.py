"""The decimal separator of the Windows program comes from the user's
regional settings, here the session's locale: "." by default, "," with
BPM_WINE_LOCALE=de_DE.UTF-8.

A change of the settings while the program runs (WM_SETTINGCHANGE) can't be
shown under Wine 8: each process keeps the regional values it read first,
and the program reads the separator at its start. The re-reading is tested
in-process by the Windows unit tests
(docs/quirks.md: wine-regional-values-kept-per-process)."""

import os
import re
import time

import wine_case
from wine_case import is_tempo

SEPARATORS = {"de_DE.UTF-8": ","}


class Separator(wine_case.WineCase):
    def test_separator_of_the_locale(self):
        separator = SEPARATORS.get(os.environ.get("BPM_WINE_LOCALE"), ".")
        self.assertEqual(self.desktop.system()["separator"], separator,
                         "the session's regional settings")
        program = self.launch()
        self.start_measuring(program)
        time.sleep(0.2)   # A hand's gap between two taps.
        self.tap()
        text = self.wait_display(is_tempo)
        self.assertRegex(text, r"^\d+" + re.escape(separator) + r"\d{3} bpm$")


if __name__ == "__main__":
    wine_case.main()
