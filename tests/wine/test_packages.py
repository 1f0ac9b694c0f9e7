"""The Windows packages as a person meets them.

The portable .zip: the program, its licence and a readme for a portable
copy, nothing else. The installer, driven by keys through its pages: the
program's icon (in the window's header and as the window's icon for the
title bar and the task bar), the licence, the folder, and the last page,
whose "Run BPM Counter" starts the installed program when ticked and not
when not. Silently: for the user alone (the profile and HKCU, no
administrator rights), a Start-menu entry, the Apps entry's values as
`reg query` reads them, a readme for an installed copy. The uninstall:
waited for as docs/windows.md says, leaving nothing at all; or from the
Apps entry, by keys with the program's icon or silently, leaving only NSIS's
copy in %TEMP%, which the next start of Windows (here of the prefix)
removes with its folder.

Run as: test_packages.py PROGRAM.exe PACKAGE.zip SETUP.exe ICON.ico"""

import glob
import os
import re
import signal
import struct
import sys
import zipfile

import wine_case
import processes  # noqa: E402  (found through wine_case)
import waiting  # noqa: E402
from wine_case import CAPTION, FIRST_TAP_TEXT, SS_ICON, SS_TYPEMASK, START_TEXT, strip_panels

NAME = "BPM Counter"
PUBLISHER = "BPM Counter developers"
# Each page of the Modern UI appends its caption, a space, to the window's.
SETUP_CAPTION = "BPM Counter Setup "
UNINSTALL_CAPTION = "BPM Counter Uninstall "
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\BpmCounter"
INSTALLED = ["LICENSE.txt", "README.txt", "bpmcounter.exe", "uninstall.exe"]
LICENSE = os.path.join(wine_case.HERE, "..", "..", "LICENSE")
_zip = _setup = _icon = None


def read_ico(path):
    """The pixels of an icon file's first image, rows top down of (r, g, b):
    32 bits a pixel, stored bottom up."""
    with open(path, "rb") as f:
        data = f.read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1 or count < 1:
        raise ValueError(f"{path} is not an icon file")
    offset = struct.unpack_from("<I", data, 6 + 12)[0]
    size, width, double_height, _, bits = struct.unpack_from("<IiiHH", data, offset)
    if bits != 32:
        raise ValueError(f"{path}: {bits} bits a pixel")
    start = offset + size
    rows = [[tuple(data[start + 4 * (y * width + x) + i] for i in (2, 1, 0)) for x in range(width)]
            for y in range(double_height // 2)]
    return rows[::-1]


def net_wm_icon(values, width):
    """The image of that width in a _NET_WM_ICON value, rows of (r, g, b)."""
    i = 0
    while i + 2 <= len(values):
        w, h = values[i], values[i + 1]
        if w == width:
            pixels = values[i + 2:i + 2 + w * h]
            return [[((p >> 16) & 255, (p >> 8) & 255, p & 255) for p in pixels[y * w:(y + 1) * w]]
                    for y in range(h)]
        i += 2 + w * h
    return None


def reg_values(text):
    """`reg query` output as {name: value}; DWORDs as int."""
    values = {}
    for line in text.splitlines():
        match = re.match(r"^\s{4}(\S+)\s{4}(REG_\w+)\s{4}(.*)$", line)
        if match:
            name, kind, value = match.groups()
            values[name] = int(value, 16) if kind == "REG_DWORD" else value
    return values


def visible_texts(reading):
    return [c["text"] for c in reading["children"] if c["visible"] and c["text"]]


def stop_pid(pid):
    """Stops a process that is not our child by its pid: TERM, then KILL."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        processes.signal_pid(pid, sig)
        if processes.reap_pid(pid, 5.0):
            return


class Packages(wine_case.WineCase):
    # Set-up and checks shared by the cases.

    def user_dir(self):
        users = [p for p in glob.glob(os.path.join(self.desktop.prefix, "drive_c", "users", "*"))
                 if os.path.basename(p) != "Public"]
        self.assertEqual(len(users), 1, users)
        return users[0]

    def home(self):
        return os.path.join(self.user_dir(), "AppData", "Local", "Programs", NAME)

    def windows_home(self):
        return r"C:\users\%s\AppData\Local\Programs\%s" % (os.path.basename(self.user_dir()), NAME)

    def link(self):
        return os.path.join(self.user_dir(), "AppData", "Roaming", "Microsoft", "Windows",
                            "Start Menu", "Programs", NAME + ".lnk")

    def temp(self):
        return os.path.join(self.user_dir(), "Temp")

    def profile(self):
        """Every file and folder of the user's profile, the temporary ones too."""
        found = set()
        for root, dirs, files in os.walk(self.user_dir()):
            for name in dirs + files:
                found.add(os.path.relpath(os.path.join(root, name), self.user_dir()))
        return found

    def before_install(self):
        """The profile before an install, with the folder that Windows has
        for per-user programs (FOLDERID_UserProgramFiles) and Wine makes only
        when asked: it is Windows', never the uninstaller's to remove."""
        os.makedirs(os.path.dirname(self.home()), exist_ok=True)
        return self.profile()

    def entry(self):
        """The uninstall entry's values, or None when there is none."""
        result = self.desktop.wine(["reg", "query", UNINSTALL_KEY])
        return reg_values(result.stdout.decode("utf-8", "replace")) if result.returncode == 0 \
            else None

    def install_silently(self):
        result = self.desktop.wine([_setup, "/S"], timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
        self.addCleanup(self.uninstall_if_installed)

    def uninstall_waiting(self):
        """The uninstall as docs/windows.md gives it for a script, run by cmd:
        when cmd returns it is done."""
        script = os.path.join(self.desktop.session, "uninstall-waiting.cmd")
        with open(script, "w", encoding="ascii", newline="\r\n") as f:
            f.write("\n".join(wine_case.docs_block("### Uninstalling")) + "\n")
        result = self.desktop.wine(["cmd", "/c", "Z:" + script.replace("/", "\\")], timeout=60)
        self.assertEqual(result.returncode, 0, result.stdout.decode(errors="replace"))

    def uninstall_if_installed(self):
        if os.path.exists(self.home()):
            self.uninstall_waiting()

    def assert_installed(self):
        self.assertEqual(sorted(os.listdir(self.home())), INSTALLED)
        self.assertTrue(os.path.isfile(self.link()), "no Start-menu entry")
        program_files = glob.glob(os.path.join(self.desktop.prefix, "drive_c", "Program Files*",
                                               "BPM*"))
        self.assertEqual(program_files, [], "installed for every user")

    def assert_gone(self):
        self.assertFalse(os.path.exists(self.home()), "the program's folder is left")
        self.assertFalse(os.path.exists(self.link()), "the Start-menu entry is left")
        self.assertIsNone(self.entry(), "the uninstall entry is left")

    def assert_readme(self, text, says, never_says):
        self.assertIn("\r\n", text, "not Windows' line ends")
        self.assertNotIn("\n", text.replace("\r\n", ""), "a line end without CR")
        flat = " ".join(text.split())
        for phrase in says:
            self.assertIn(phrase, flat)
        for phrase in never_says:
            self.assertNotIn(phrase, flat)

    def wizard(self, caption, test, what, timeout=30):
        return self.desktop.wait_read(caption, test, timeout, what)

    def wizard_x_window(self, caption):
        """The X window of the installer's or uninstaller's main window."""
        def shown():
            for window in self.desktop.client_list():
                if (self.desktop.prop(window, "_NET_WM_NAME") == caption
                        and self.desktop.viewable(window)):
                    return window
            return None
        return waiting.wait_for(shown, 30, f"the X window {caption!r}", interval=0.05)

    def assert_program_icon(self, caption):
        """The program's icon where the window shows it: in its header, and
        as the window's icon that the title bar and the task bar draw."""
        expected = read_ico(_icon)
        size = len(expected)
        reading = self.desktop.read_window(caption)
        icons = [c for c in reading["children"] if c["class"] == "Static" and c["visible"]
                 and c["style"] & SS_TYPEMASK == SS_ICON]
        self.assertEqual(len(icons), 1, f"icons shown: {icons!r}")
        left, top, right, bottom = icons[0]["rect"]
        self.assertEqual((right - left, bottom - top), (size, size))
        screen = self.desktop.screen_image()
        shown = [[screen.rgb(left + x, top + y) for x in range(size)] for y in range(size)]
        self.assertEqual(shown, expected, "the header's icon is not the program's")
        window = self.wizard_x_window(caption)
        self.assertEqual(net_wm_icon(self.desktop.prop(window, "_NET_WM_ICON") or [], size),
                         expected, "the window's icon is not the program's")

    def save_screen(self, name, once):
        if once:
            self.desktop.screen_image().save_png(os.path.join(wine_case.out_dir(), name + ".png"))

    def programs_running(self):
        """Pids of the processes of this prefix that run the installed .exe."""
        found = []
        for pid in processes.descendants(os.getpid()):
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    environ = f.read().split(b"\0")
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    cmdline = f.read().decode("utf-8", "replace")
            except OSError:
                continue
            if (f"WINEPREFIX={self.desktop.prefix}".encode() in environ
                    and "BPM Counter\\bpmcounter.exe" in cmdline):
                found.append(pid)
        return found

    # The cases.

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
            readme = archive.read(folder + "README.txt").decode("ascii")
        self.assert_readme(readme,
                           says=("bpmcounter.exe is the whole program", "only for reading",
                                 "needs no installation", "delete bpmcounter.exe"),
                           never_says=("three files", "keep the", "uninstall.exe",
                                       "Settings > Apps"))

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
        setup = self.launch(_setup, wait=SETUP_CAPTION)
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
        self.assert_installed()
        self.save_screen("installer_finish", tick)
        if not tick:
            # The box has the focus; Space unticks it.
            d.key("space")
            self.wizard(SETUP_CAPTION, lambda r: not run(r)[0]["checked"], "the box unticked")

        d.key("Return")
        self.assertEqual(setup.returncode(timeout=30), 0)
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
                                 "run uninstall.exe") + tuple(wine_case.docs_block(
                                     "### Uninstalling")),
                           never_says=("portable", "keep the", "delete the files"))

        program = self.launch(os.path.join(self.home(), "bpmcounter.exe"))
        self.assertEqual(strip_panels(program.reading)[0]["text"], START_TEXT)
        self.assertEqual(program.reading["window"]["owner"]["text"], "bpmcounter")
        self.desktop.close_window(program.window)
        self.assertEqual(program.returncode(timeout=10), 0)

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
        self.assertEqual(uninstaller.returncode(timeout=30), 0)
        if by_keys:
            window = self.wizard_x_window(UNINSTALL_CAPTION)
            copy = d.prop(window, "_NET_WM_PID")[0]
            self.addCleanup(stop_pid, copy)
            self.wizard(UNINSTALL_CAPTION, lambda r: "&Uninstall" in visible_texts(r),
                        "the confirmation page")
            self.assert_program_icon(UNINSTALL_CAPTION)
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
        folder = [p for p in left if re.fullmatch(r"Temp/~nsu[0-9A-F]+\.tmp", p)]
        self.assertEqual(len(folder), 1, left)
        self.assertIn(folder[0] + "/Un.exe", left)
        waiting.wait_for(lambda: not self.programs_running_in(folder[0]), 10,
                         "the copy to end")
        result = d.wine(["wineboot", "-r"], timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace"))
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
    if len(sys.argv) < 5:
        sys.exit(f"usage: {sys.argv[0]} PROGRAM.exe PACKAGE.zip SETUP.exe ICON.ico "
                 "[unittest arguments]")
    _zip, _setup, _icon = (os.path.abspath(p) for p in sys.argv[2:5])
    del sys.argv[2:5]
    wine_case.main()
