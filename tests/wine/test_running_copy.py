"""A copy of the program running from the folder that the uninstaller would
remove or the installer would overwrite, as a person meets it.

By keys, the uninstaller asks to close the program, with Retry and Cancel:
Retry while it still runs asks again, Cancel changes nothing and leaves it
running, Retry once it is closed goes on to the uninstall. The installer
asks the same, over an older version, when the folder is chosen.
Silently, both close the program (WM_CLOSE, which it ends on with status 0)
and go on; a copy that doesn't close (stopped here) leaves everything as it
was, and the exit status is 2. A copy run from another folder is left alone.

Run as: test_running_copy.py PROGRAM.exe PACKAGE.zip SETUP.exe ICON.ico PREVIOUS_SETUP.exe"""

import os
import shutil
import signal
import time

import installer_case
import wine_case
import waiting  # noqa: E402  (found through wine_case)
from installer_case import (SETUP, SETUP_CAPTION, UNINSTALL, UNINSTALL_CAPTION, packages,
                            stop_pid, visible_texts)
from wine_case import START_TEXT, strip_panels



def ended(pid):
    """Whether a process that is not our child has ended (gone, or a zombie
    that its parent has yet to reap)."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


class RunningCopy(installer_case.Packages):

    def asked(self, caption, doing):
        """Waits for the question and checks it: the program, its folder,
        what Retry and Cancel do, and the warning icon."""
        texts, buttons, icons = self.question(caption)
        self.assertEqual(texts, [
            f"BPM Counter is running from this folder:\r\n\r\n{self.windows_home()}\r\n\r\n"
            f"Close it, then click Retry. Cancel ends the {doing} without changing anything."])
        self.assertEqual(buttons, ["&Retry", "Cancel"])
        self.assertEqual(icons, ["warning"])

    def answer(self, caption, key):
        window = self.wizard_x_window(caption)
        self.desktop.wait_active(window)
        self.desktop.key(key)
        return window

    def assert_still_running(self, program):
        self.assertIsNone(program.proc.poll(), "the program ended")
        self.assertEqual(strip_panels(self.reading())[0]["text"], START_TEXT)

    def close_and_wait(self, program):
        self.desktop.close_window(program.window)
        self.assert_ended(program, 0, timeout=10)

    def test_uninstall_by_keys(self):
        d = self.desktop
        self.install_silently()
        program = self.start_installed()
        installed = self.installed_state()
        uninstaller = d.start_exe(self.windows_home() + "\\uninstall.exe", name="uninstall")
        self.addCleanup(d.stop, uninstaller)
        self.assert_ended(uninstaller, 0)  # its copy goes on
        self.asked(UNINSTALL, "uninstall")
        copy = d.prop(self.wizard_x_window(UNINSTALL), "_NET_WM_PID")[0]
        self.addCleanup(stop_pid, copy)
        self.save_screen("uninstaller_running_copy", True)

        # Retry while it runs: asked again.
        window = self.answer(UNINSTALL, "Return")
        waiting.wait_for(lambda: d.client_list() and window.id not in
                         [w.id for w in d.client_list()], 10, "the box to close")
        self.asked(UNINSTALL, "uninstall")
        # Cancel: the copy ends, and nothing changed.
        self.answer(UNINSTALL, "Escape")
        waiting.wait_for(lambda: ended(copy), 30, "the uninstaller to end")
        self.assertIsNone(d.read_window(UNINSTALL))
        self.assertEqual(self.installed_state(), installed)
        self.assert_still_running(program)

        # Retry once the program is closed: the uninstall goes on.
        uninstaller = d.start_exe(self.windows_home() + "\\uninstall.exe", name="uninstall")
        self.addCleanup(d.stop, uninstaller)
        self.assert_ended(uninstaller, 0)
        self.asked(UNINSTALL, "uninstall")
        self.addCleanup(stop_pid, d.prop(self.wizard_x_window(UNINSTALL), "_NET_WM_PID")[0])
        self.close_and_wait(program)
        self.answer(UNINSTALL, "Return")
        self.wizard(UNINSTALL_CAPTION, lambda r: "&Uninstall" in visible_texts(r),
                    "the confirmation page")
        self.answer(UNINSTALL_CAPTION, "Return")
        self.wizard(UNINSTALL_CAPTION, lambda r: "&Close" in visible_texts(r),
                    "the uninstall to complete", 60)
        self.answer(UNINSTALL_CAPTION, "Return")
        waiting.wait_for(lambda: not os.path.exists(self.home()), 30,
                         "the copy to remove the program", interval=0.1)
        self.assert_gone()

    def test_uninstall_silently(self):
        self.install_silently()
        program = self.start_installed()
        self.uninstall_waiting()
        # Closed as the person would close it: its status is 0.
        self.assert_ended(program, 0, timeout=10)
        self.assert_gone()

    def test_uninstall_silently_beside_a_copy_from_another_folder(self):
        """A copy run from elsewhere (a portable one) is not the installed
        program: not waited for, and not closed with the installed one."""
        folder = os.path.join(self.desktop.prefix, "drive_c", "portable")
        os.makedirs(folder)
        shutil.copy(wine_case.exe(), os.path.join(folder, "bpmcounter.exe"))
        # (whether the installed program runs too)
        for installed_runs in (False, True):
            with self.subTest(installed_runs=installed_runs):
                try:
                    self.install_silently()
                    portable = self.launch(r"C:\portable\bpmcounter.exe")
                    if installed_runs:
                        program = self.start_installed()
                    self.uninstall_waiting()
                    self.assert_gone()
                    if installed_runs:
                        self.assert_ended(program, 0, timeout=10)
                    self.assert_still_running(portable)
                finally:
                    self.doCleanups()

    def test_uninstall_silently_from_the_longest_folder(self):
        """A folder as long as a program's can be (its path MAX_PATH - 1
        characters), whose marker's name keeps only the folder's last
        characters: the uninstaller's name is the program's."""
        folder = "C:\\long" + "\\abcdefghij" * 21 + "\\abcde"
        self.assertEqual(len(folder + "\\bpmcounter.exe"), 259)
        self.install_silently(args=["/D=" + folder])
        program = self.launch(folder + "\\bpmcounter.exe")
        self.assert_uninstalled_in_place(0, folder)
        self.assert_ended(program, 0, timeout=10)
        self.assertIsNone(self.entry())

    def test_uninstall_silently_with_a_copy_that_does_not_close(self):
        self.install_silently()
        program = self.start_installed()
        installed = self.installed_state()
        self.stopped(program)
        started = time.monotonic()
        self.assert_uninstalled_in_place(2)
        self.assertGreaterEqual(time.monotonic() - started, 5, "it did not wait for the program")
        self.assertEqual(self.installed_state(), installed)

    def stopped(self, program):
        """The program stopped, so it handles no message, until the case ends."""
        os.kill(program.pid, signal.SIGSTOP)
        self.addCleanup(os.kill, program.pid, signal.SIGCONT)

    def test_install_over_a_running_copy_by_keys(self):
        d = self.desktop
        self.install_silently(packages["previous"])
        program = self.start_installed()
        installed = self.installed_state()
        for answer in ("Escape", "Return"):
            with self.subTest(answer):
                setup = self.launch(packages["setup"], wait=SETUP)
                for caption, button in ((SETUP, "&Next >"), (SETUP_CAPTION, "&Next >"),
                                        (SETUP_CAPTION, "&Install")):
                    self.wizard(caption, lambda r: button in visible_texts(r), button)
                    self.answer(caption, "Return")
                self.asked(SETUP, "setup")
                if answer == "Escape":
                    self.answer(SETUP, "Escape")
                    self.assert_ended(setup, 1)
                    self.assertEqual(self.installed_state(), installed)
                    self.assert_still_running(program)
                    continue
                self.close_and_wait(program)
                self.answer(SETUP, "Return")
                self.wizard(SETUP_CAPTION, lambda r: "&Finish" in visible_texts(r),
                            "the last page", 60)
                self.assertEqual(self.entry()["DisplayVersion"], os.environ["BPM_VERSION"])
                # Ends without starting the program: Space unticks "Run".
                self.answer(SETUP_CAPTION, "space")
                self.wizard(SETUP_CAPTION, lambda r: not [
                    c for c in r["children"] if c["text"] == "&Run BPM Counter"][0]["checked"],
                    "Run BPM Counter unticked")
                self.answer(SETUP_CAPTION, "Return")
                self.assert_ended(setup, 0)
        self.assertEqual(d.read_window(self.window_name), None)

    def test_install_silently_over_a_running_copy(self):
        # (whether the program closes)
        for closes in (True, False):
            with self.subTest(closes=closes):
                try:
                    self.install_silently(packages["previous"])
                    program = self.start_installed()
                    installed = self.installed_state()
                    if not closes:
                        self.stopped(program)
                    result = self.desktop.wine([packages["setup"], "/S"], timeout=60)
                    if closes:
                        self.assert_run(result, 0)
                        self.assert_ended(program, 0, timeout=10)
                        self.assertEqual(self.entry()["DisplayVersion"],
                                         os.environ["BPM_VERSION"])
                    else:
                        self.assert_run(result, 2)
                        self.assertEqual(self.installed_state(), installed)
                finally:
                    self.doCleanups()


if __name__ == "__main__":
    installer_case.main()
