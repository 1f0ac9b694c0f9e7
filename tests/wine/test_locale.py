"""The decimal separator of the Windows program comes from the user's
regional settings: a German locale gives "," from the start, and a change of
the separator in the settings, announced with WM_SETTINGCHANGE, shows in the
next tempo."""

import re
import time

import wine_case
from wine_case import is_tempo

COMMA = re.compile(r"^\d+,\d{3} bpm$")
POINT = re.compile(r"^\d+\.\d{3} bpm$")


class Separator(wine_case.WineCase):
    def tempo_text(self, program):
        before = self.display()
        time.sleep(0.2)
        self.tap()
        return self.wait_display(lambda t: is_tempo(t) and t != before)

    def test_german_locale_gives_a_comma(self):
        program = self.launch(env={"LC_ALL": "de_DE.UTF-8", "LANG": "de_DE.UTF-8"})
        self.start_measuring(program)
        self.assertRegex(self.tempo_text(program), COMMA)

    def test_settings_change_is_read_again(self):
        program = self.launch()
        self.start_measuring(program)
        self.assertRegex(self.tempo_text(program), POINT)
        self.addCleanup(self.desktop.read, "decimal", ".")
        self.desktop.read("decimal", ",")
        self.assertEqual(self.desktop.system()["separator"], ",")
        self.assertRegex(self.tempo_text(program), COMMA)
        self.desktop.read("decimal", ".")
        self.assertRegex(self.tempo_text(program), POINT)


if __name__ == "__main__":
    wine_case.main()
