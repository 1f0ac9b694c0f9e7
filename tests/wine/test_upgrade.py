"""One version installed over another, as a person or a script does it.

The new version over an older one, and over itself: one uninstall entry,
with the new DisplayVersion, the new files, one Start-menu entry; and once
it is uninstalled the profile is as it was before the first install, so
nothing of the older version stayed. Into another folder (/D): the older
version's folder goes, the entry names the new one. (Over an older version
that runs: test_running_copy.py.)

Run as: test_upgrade.py PROGRAM.exe PACKAGE.zip SETUP.exe ICON.ico PREVIOUS_SETUP.exe"""

import os

import installer_case
import wine_case
from installer_case import INSTALLED, NAME, packages


class Upgrade(installer_case.Packages):

    def assert_version(self, version, folder):
        files, links, entry = self.installed_state_of(folder)
        self.assertEqual(sorted(files), INSTALLED)
        self.assertEqual(links, [NAME + ".lnk"])
        self.assertEqual(entry["DisplayVersion"], version)
        return files, entry

    def installed_state_of(self, folder):
        files = {}
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name), "rb") as f:
                files[name] = f.read()
        _, links, entry = self.installed_state()
        return files, links, entry

    def test_over_an_install(self):
        # (which version is installed first)
        with open(wine_case.exe(), "rb") as f:
            new_program = f.read()
        for first, version in (("previous", os.environ["BPM_PREVIOUS_VERSION"]),
                               ("setup", os.environ["BPM_VERSION"])):
            with self.subTest(first=version):
                try:
                    before = self.before_install()
                    self.install_silently(packages[first])
                    files, _ = self.assert_version(version, self.home())
                    self.assertEqual(files["bpmcounter.exe"] == new_program, first == "setup")
                    self.install_silently()
                    files, entry = self.assert_version(os.environ["BPM_VERSION"], self.home())
                    self.assertEqual(files["bpmcounter.exe"], new_program)
                    self.assertEqual(entry["InstallLocation"], self.windows_home())
                    self.uninstall_waiting()
                    self.assert_gone()
                    self.assertEqual(self.profile() - before, set(), "left in the profile")
                finally:
                    self.doCleanups()

    def test_into_another_folder(self):
        before = self.before_install()
        self.install_silently(packages["previous"])
        # NSIS takes /D= last and unquoted, so a folder without spaces.
        other = os.path.join(os.path.dirname(self.home()), "BpmCounter")
        windows_other = self.windows_home().rsplit("\\", 1)[0] + "\\BpmCounter"
        self.install_silently(args=["/D=" + windows_other])
        self.addCleanup(lambda: os.path.isdir(other) and self.uninstall_in_place(windows_other))
        self.assertFalse(os.path.exists(self.home()), "the older version's folder is left")
        _, entry = self.assert_version(os.environ["BPM_VERSION"], other)
        self.assertEqual(entry["InstallLocation"], windows_other)
        self.assert_uninstalled_in_place(0, windows_other)
        self.assert_gone()
        self.assertFalse(os.path.exists(other))
        self.assertEqual(self.profile() - before, set(), "left in the profile")


if __name__ == "__main__":
    installer_case.main()
