"""The Windows packages as a user meets them: the portable .zip holds the
program, its licence and a readme and nothing else; the installer, run
silently under Wine, installs for the user alone (the user's profile and
HKCU, no administrator rights asked), adds a Start-menu entry and an
uninstaller, its uninstall entry showing the project's version
(BPM_VERSION); the installed program runs; the uninstaller leaves nothing.

Run as: test_packages.py PROGRAM.exe PACKAGE.zip SETUP.exe"""

import glob
import os
import sys
import zipfile

import wine_case
from wine_case import START_TEXT, strip_panels

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\BpmCounter"
_zip = _setup = None


class Packages(wine_case.WineCase):
    def test_zip(self):
        with zipfile.ZipFile(_zip) as archive:
            names = sorted(archive.namelist())
            folder = names[0]
            self.assertTrue(folder.endswith("/"), names)
            self.assertEqual(names, sorted([folder] + [folder + n for n in
                                            ("LICENSE.txt", "README.txt", "bpmcounter.exe")]))
            with open(wine_case.exe(), "rb") as f:
                self.assertEqual(archive.read(folder + "bpmcounter.exe"), f.read())
            self.assertIn(b"MIT License", archive.read(folder + "LICENSE.txt"))

    def user_dir(self):
        users = [p for p in glob.glob(os.path.join(self.desktop.prefix, "drive_c", "users", "*"))
                 if os.path.basename(p) != "Public"]
        self.assertEqual(len(users), 1, users)
        return users[0]

    def uninstall_key(self):
        return self.desktop.wine(["reg", "query", UNINSTALL_KEY]).returncode == 0

    def uninstall_value(self, name):
        """A text value of the uninstall entry, as "Apps & features" reads it."""
        result = self.desktop.wine(["reg", "query", UNINSTALL_KEY, "/v", name])
        for line in result.stdout.decode(errors="replace").splitlines():
            words = line.split(None, 2)
            if len(words) == 3 and words[0] == name and words[1] == "REG_SZ":
                return words[2].strip()
        return None

    def test_install_run_uninstall(self):
        d = self.desktop
        result = d.wine([_setup, "/S"], timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        user = self.user_dir()
        home = os.path.join(user, "AppData", "Local", "Programs", "BPM Counter")
        link = os.path.join(user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                            "Programs", "BPM Counter.lnk")
        self.assertEqual(sorted(os.listdir(home)),
                         ["LICENSE.txt", "README.txt", "bpmcounter.exe", "uninstall.exe"])
        self.assertTrue(os.path.isfile(link), "no Start-menu entry")
        self.assertTrue(self.uninstall_key(), "no uninstall entry for the user")
        self.assertEqual(self.uninstall_value("DisplayVersion"), os.environ["BPM_VERSION"])
        program_files = glob.glob(os.path.join(d.prefix, "drive_c", "Program Files*", "BPM*"))
        self.assertEqual(program_files, [], "installed for every user")

        program = self.launch(os.path.join(home, "bpmcounter.exe"))
        self.assertEqual(strip_panels(program.reading)[0]["text"], START_TEXT)
        self.assertEqual(program.reading["window"]["owner"]["text"], "bpmcounter")
        d.close_window(program.window)
        self.assertEqual(program.returncode(timeout=10), 0)

        result = d.wine([os.path.join(home, "uninstall.exe"), "/S"], timeout=60)
        self.assertEqual(result.returncode, 0)

        # The uninstaller returns before its copy in a temporary folder has
        # removed the files.
        def gone():
            return not os.path.exists(home) and not os.path.exists(link) \
                and not self.uninstall_key()
        wine_case.desktop.wait_for(gone, 20, "the uninstaller to remove everything",
                                   interval=0.2)


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(f"usage: {sys.argv[0]} PROGRAM.exe PACKAGE.zip SETUP.exe [unittest arguments]")
    _zip, _setup = (os.path.abspath(p) for p in sys.argv[2:4])
    del sys.argv[2:4]
    wine_case.main()
