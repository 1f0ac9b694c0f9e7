"""The executable's name gives the title that the desktop shows for the
program and the error box's caption; the window caption stays."""

import os
import shutil
import tempfile

import e2e_case
import zero_divide
from e2e_case import CAPTION


class Renamed(e2e_case.DesktopCase):
    def test_title_follows_the_file_name(self):
        # Cut at the first "." of the file name (the folder has one too), every
        # character after the first lower-cased, the first kept as it is.
        names = {"MyTap.Tool.bin": "Mytap", "tAPPER": "tapper"}
        for name, title in names.items():
            self.assertEqual(e2e_case.title_for("/x.y/" + name), title)
            with self.subTest(name=name):
                folder = tempfile.mkdtemp(prefix="bpm-renamed.d-")
                self.addCleanup(shutil.rmtree, folder, True)
                path = os.path.join(folder, name)
                shutil.copy2(e2e_case.binary(), path)
                program = self.launch(path)
                window = program.window
                self.assertEqual(window.get_wm_class(), (title, title))
                for prop in ("WM_ICON_NAME", "_NET_WM_ICON_NAME"):
                    self.assertEqual(self.desktop.prop(window, prop), title, prop)
                for prop in ("WM_NAME", "_NET_WM_NAME"):
                    self.assertEqual(self.desktop.prop(window, prop), CAPTION, prop)
                if name == "MyTap.Tool.bin":
                    zero_divide.check_same_tick_box(self, program, title)
                self.desktop.stop(program)


if __name__ == "__main__":
    e2e_case.main()
