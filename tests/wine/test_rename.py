"""A renamed Windows program: the title (the task-bar window's text) follows
the file name by the title steps, wide characters included; the window
caption stays "ZOQ's BPM Counter"."""

import os
import shutil

import wine_case
from wine_case import CAPTION, START_TEXT, strip_panels

# file name -> title
NAMES = {
    "ABCDEF.EXE": "Abcdef",
    "my.tool.exe": "my",
    "MyTap.Tool.exe": "Mytap",
    # Outside code page 1252: taken and lower-cased as wide characters.
    "ТЕМПО.exe": "Темпо",
    "ÉCOUTE.exe": "Écoute",
}


class Rename(wine_case.WineCase):
    def test_title_follows_the_file_name(self):
        for name, title in NAMES.items():
            with self.subTest(name=name):
                path = os.path.join(self.desktop.session, name)
                shutil.copy(wine_case.exe(), path)
                program = self.launch(path)
                reading = program.reading
                self.assertEqual(reading["window"]["text"], CAPTION)
                self.assertEqual(reading["window"]["owner"]["text"], title)
                self.assertEqual(strip_panels(reading)[0]["text"], START_TEXT)
                transient_for = self.desktop.prop(program.window, "WM_TRANSIENT_FOR")
                owner = self.desktop.x.create_resource_object("window", transient_for[0])
                self.assertEqual(self.desktop.prop(owner, "_NET_WM_NAME"), title)
                self.desktop.stop(program)
                os.remove(path)


if __name__ == "__main__":
    wine_case.main()
