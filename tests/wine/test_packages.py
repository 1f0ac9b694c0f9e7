"""The Windows packages as a person meets them.

The portable .zip: the program, its licence and a readme for a portable
copy, nothing else. Each program's icon at every size, read back from its
file. The installer, driven by keys through its pages: the program's icon
(in the window's header and as the window's icon for the title bar and the
task bar), the welcome page with the program's picture, the licence with
the program's name and version at its foot, the folder, and the last
page, with the picture, whose "Run BPM Counter" starts the installed
program when ticked and not when not, and whose "Show README" is not
ticked. Silently: for the user alone (the profile and HKCU, no
administrator rights), a Start-menu entry, the Apps entry's values as
`reg query` reads them, a readme for an installed copy. The uninstall:
waited for as docs/windows.md says, leaving nothing at all; or from the
Apps entry, by keys with the program's icon or silently, leaving only NSIS's
copy in %TEMP%, which the next start of Windows (here of the prefix)
removes with its folder.

Run as: test_packages.py PROGRAM.exe PACKAGE.zip SETUP.exe ICON.ico PREVIOUS_SETUP.exe"""

import os
import re
import zipfile

import installer_case
import wine_case
import processes  # noqa: E402  (found through wine_case)
import waiting  # noqa: E402
from installer_case import (INSTALLED, LICENSE, NAME, PUBLISHER, SETUP, SETUP_CAPTION,
                            UNINSTALL_CAPTION, stop_pid, visible_texts)
from wine_case import FIRST_TAP_TEXT, START_TEXT, strip_panels, CAPTION


class Packages(installer_case.Packages):
    # The cases.

    def test_zip(self):
        with zipfile.ZipFile(installer_case.packages["zip"]) as archive:
            names = sorted(archive.namelist())
            folder = names[0]
            self.assertTrue(folder.endswith("/"), names)
            self.assertEqual(names, sorted([folder] + [folder + n for n in
                                            ("LICENSE.txt", "README.txt", "bpmcounter.exe")]))
            with open(wine_case.exe(), "rb") as f:
                self.assertEqual(archive.read(folder + "bpmcounter.exe"), f.read())
            self.assertIn(b"MIT License", archive.read(folder + "LICENSE.txt"))
            readme = archive.read(folder + "README.txt").decode("ascii")
        self.assert_readme(readme,
                           says=("bpmcounter.exe is the whole program", "only for reading",
                                 "needs no installation", "delete bpmcounter.exe"),
                           never_says=("three files", "keep the", "uninstall.exe",
                                       "Settings > Apps"))

    def test_icons_at_every_size(self):
        """Each program's icon at every size that Windows shows at some
        scale, the 256 px image as PNG; the 32 px image is the program's
        picture, the 16 px one its small picture, pixel for pixel. The
        program's window carries both: the 16 px one for its title bar."""
        self.install_silently()
        for path in (wine_case.exe(), installer_case.packages["setup"],
                     os.path.join(self.home(), "uninstall.exe")):
            with self.subTest(os.path.basename(path)):
                images = installer_case.resource_icons(path)
                self.assertEqual(sorted(images), installer_case.ICON_SIZES)
                self.assertEqual(images[256][:8], b"\x89PNG\r\n\x1a\n")
                self.assertEqual(installer_case.dib_pixels(images[32]),
                                 installer_case.picture(installer_case.PICTURE))
                self.assertEqual(installer_case.dib_pixels(images[16]),
                                 installer_case.picture(installer_case.PICTURE_16))
        program = self.start_installed()
        icon = self.desktop.prop(program.window, "_NET_WM_ICON") or []
        for width, picture in ((16, installer_case.PICTURE_16), (32, installer_case.PICTURE)):
            self.assertEqual(installer_case.net_wm_icon(icon, width),
                             installer_case.picture(picture), f"the window's {width} px icon")

    def test_install_by_keys(self):
        # (the Run box as the person leaves it, whether the program starts)
        for tick, starts in ((True, True), (False, False)):
            with self.subTest(run_ticked=tick):
                try:
                    self.install_by_keys(tick, starts)
                    self.uninstall_waiting()
                    self.assert_gone()
                finally:
                    # Each row from a clean prefix: an install found in
                    # the registry would change the folder page.
                    self.doCleanups()

    def install_by_keys(self, tick, starts):
        d = self.desktop
        self.addCleanup(self.uninstall_if_installed)
        setup = self.launch(installer_case.packages["setup"], wait=SETUP)
        reading = self.wizard(SETUP, lambda r: "&Next >" in visible_texts(r), "the welcome page")
        self.assertIn("Welcome to BPM Counter Setup", visible_texts(reading))
        self.assert_wizard_look(reading)
        self.save_screen("installer_welcome", tick)

        d.key("Return")
        with open(LICENSE, encoding="utf-8") as f:
            licence = f.read().strip()
        reading = self.wizard(SETUP_CAPTION, lambda r: any(
            c["class"].startswith("RichEdit") and c["visible"] for c in r["children"]),
            "the licence page")
        shown = [c["text"] for c in reading["children"] if c["class"].startswith("RichEdit")]
        self.assertEqual([t.replace("\r\n", "\n").strip() for t in shown], [licence])
        texts = visible_texts(reading)
        self.assertIn("Licence", texts)
        self.assertIn("&Next >", texts, "the licence page asks for an agreement")
        self.assert_program_icon(SETUP_CAPTION)
        self.assert_branding(reading)
        self.save_screen("installer_licence", tick)

        d.key("Return")
        reading = self.wizard(SETUP_CAPTION, lambda r: "&Install" in visible_texts(r),
                              "the folder page")
        folder = [c["text"] for c in reading["children"] if c["class"] == "Edit"]
        self.assertEqual(folder, [self.windows_home()])

        d.key("Return")
        run = lambda r: [c for c in r["children"] if c["text"] == "&Run BPM Counter"
                         and c["visible"]]
        reading = self.wizard(SETUP_CAPTION, run, "the last page with its Run box", 60)
        self.assertIn("&Finish", visible_texts(reading))
        self.assertTrue(run(reading)[0]["checked"], "Run BPM Counter is not ticked")
        readme = [c for c in reading["children"] if c["text"] == "&Show README" and c["visible"]]
        self.assertEqual(len(readme), 1, "no Show README box")
        self.assertFalse(readme[0]["checked"], "Show README is ticked")
        self.assert_wizard_look(reading)
        self.assert_installed()
        self.save_screen("installer_finish", tick)
        if not tick:
            # The box has the focus; Space unticks it.
            d.key("space")
            self.wizard(SETUP_CAPTION, lambda r: not run(r)[0]["checked"], "the box unticked")

        d.key("Return")
        self.assert_ended(setup, 0)
        started = self.programs_running()
        if not starts:
            self.assertEqual(started, [], "the program started though the box was unticked")
            self.assertIsNone(d.read_window(self.window_name))
            return
        self.assertEqual(len(started), 1, "the installed program did not start once")
        self.addCleanup(stop_pid, started[0])
        reading = d.wait_read(self.window_name, lambda r: r["window"]["foreground"], 30,
                              "the started program to be the foreground window")
        self.assertEqual(strip_panels(reading)[0]["text"], START_TEXT)
        window = waiting.wait_for(
            lambda: [w for w in d.client_list() if d.prop(w, "_NET_WM_NAME") == CAPTION
                     and d.prop(w, "_NET_WM_PID") == [started[0]]], 10, "its X window")[0]
        d.wait_active(window)
        self.tap()
        self.wait_display(FIRST_TAP_TEXT)
        d.close_window(window)
        waiting.wait_for(lambda: not self.programs_running(), 10, "the program to end")

    def test_install_silently_and_uninstall_waiting(self):
        before = self.before_install()
        self.install_silently()
        self.assert_installed()

        home = self.windows_home()
        sizes = sum(os.path.getsize(os.path.join(self.home(), n)) for n in INSTALLED)
        # The project's version (BPM_VERSION), as every place shows it.
        version = os.environ["BPM_VERSION"]
        expected = {
            "DisplayName": NAME,
            "DisplayVersion": version,
            "Publisher": PUBLISHER,
            "DisplayIcon": home + r"\bpmcounter.exe",
            "InstallLocation": home,
            "UninstallString": f'"{home}\\uninstall.exe"',
            "QuietUninstallString": f'"{home}\\uninstall.exe" /S',
            "NoModify": 1,
            "NoRepair": 1,
            "EstimatedSize": sizes // 1024,
        }
        self.assertEqual(self.entry(), expected)

        with open(os.path.join(self.home(), "README.txt"), encoding="ascii", newline="") as f:
            readme = f.read()
        self.assert_readme(readme,
                           says=("Start menu", "installed for you alone", "Settings > Apps",
                                 "run uninstall.exe", "it replaces this one",
                                 "ask you to close it first") + tuple(wine_case.docs_block(
                                     "### Uninstalling")),
                           never_says=("portable", "keep the", "delete the files"))

        program = self.launch(os.path.join(self.home(), "bpmcounter.exe"))
        self.assertEqual(strip_panels(program.reading)[0]["text"], START_TEXT)
        self.assertEqual(program.reading["window"]["owner"]["text"], "bpmcounter")
        self.desktop.close_window(program.window)
        self.assert_ended(program, 0, timeout=10)

        self.uninstall_waiting()
        self.assert_gone()
        self.assertEqual(self.profile() - before, set(), "left in the profile")

    def test_uninstall_from_the_apps_entry(self):
        # (which of the entry's commands, whether it is driven by keys)
        for value, by_keys in (("UninstallString", True), ("QuietUninstallString", False)):
            with self.subTest(value):
                try:
                    self.uninstall_from_the_apps_entry(value, by_keys)
                finally:
                    self.doCleanups()

    def uninstall_from_the_apps_entry(self, value, by_keys):
        d = self.desktop
        before = self.before_install()
        self.install_silently()
        command = self.entry()[value]
        match = re.fullmatch(r'"([^"]+)"((?: /S)?)', command)
        self.assertIsNotNone(match, command)
        uninstaller = d.start_exe(match.group(1), args=match.group(2).split(), name="uninstall")
        self.addCleanup(d.stop, uninstaller)
        # It hands the work to its copy and ends.
        self.assert_ended(uninstaller, 0)
        if by_keys:
            window = self.wizard_x_window(UNINSTALL_CAPTION)
            copy = d.prop(window, "_NET_WM_PID")[0]
            self.addCleanup(stop_pid, copy)
            reading = self.wizard(UNINSTALL_CAPTION, lambda r: "&Uninstall" in visible_texts(r),
                                  "the confirmation page")
            self.assert_program_icon(UNINSTALL_CAPTION)
            self.assert_branding(reading)
            d.wait_active(window)
            d.key("Return")
            self.wizard(UNINSTALL_CAPTION, lambda r: "&Close" in visible_texts(r),
                        "the uninstall to complete", 60)
            d.key("Return")
            waiting.wait_for(lambda: d.read_window(UNINSTALL_CAPTION) is None, 10,
                             "the uninstaller to close")
        waiting.wait_for(lambda: not os.path.exists(self.home()), 30,
                         "the copy to remove the program", interval=0.1)
        self.assert_gone()
        # NSIS's copy cannot delete itself; the next start removes it and its folder.
        left = self.profile() - before
        self.assertEqual(len(left), 2, left)
        temp = re.escape(self.temp())
        folder = [p for p in left if re.fullmatch(temp + r"/~nsu[0-9A-F]+\.tmp", p)]
        self.assertEqual(len(folder), 1, left)
        self.assertIn(folder[0] + "/Un.exe", left)
        waiting.wait_for(lambda: not self.programs_running_in(folder[0]), 10,
                         "the copy to end")
        result = d.wine(["wineboot", "-r"], timeout=120)
        self.assert_run(result, 0)
        self.assertEqual(self.profile() - before, set(), "left after a restart")

    def programs_running_in(self, folder):
        name = folder.split("/")[-1]
        found = []
        for pid in processes.descendants(os.getpid()):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    if name.encode() in f.read():
                        found.append(pid)
            except OSError:
                pass
        return found


if __name__ == "__main__":
    installer_case.main()
