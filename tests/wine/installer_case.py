"""Shared ground of the installer's tests: the packages under test, where
an install puts things, the uninstall entry, the wizard's windows, and the
program's icon as files and screens show it.

A test file runs as: test_x.py PROGRAM.exe PACKAGE.zip SETUP.exe ICON.ico
[PREVIOUS_SETUP.exe] [unittest arguments], through main() here.
"""

import glob
import os
import re
import signal
import struct
import sys

import pefile

import wine_case
import processes  # noqa: E402  (found through wine_case)
import waiting  # noqa: E402
from wine_case import SS_ICON, SS_TYPEMASK

SS_BITMAP = 0xE

sys.path.insert(0, os.path.join(wine_case.HERE, "..", "..", "app", "win32"))
from xpm import read_xpm  # noqa: E402

NAME = "BPM Counter"
PUBLISHER = "BPM Counter developers"
# Each page of the Modern UI appends its caption, a space, to the window's.
SETUP_CAPTION = "BPM Counter Setup "
# The first page's, and a message box's: the wizard's own.
SETUP = SETUP_CAPTION.strip()
UNINSTALL = "BPM Counter Uninstall"
UNINSTALL_CAPTION = "BPM Counter Uninstall "
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\BpmCounter"
INSTALLED = ["LICENSE.txt", "README.txt", "bpmcounter.exe", "uninstall.exe"]
LICENSE = os.path.join(wine_case.HERE, "..", "..", "LICENSE")
PICTURE = os.path.join(wine_case.HERE, "..", "..", "app", "bpmcounter.xpm")
PICTURE_16 = os.path.join(wine_case.HERE, "..", "..", "packaging", "icons", "bpmcounter-16.xpm")
# The packages under test, from the command line (main).
packages = {}


def picture(path):
    return read_xpm(path)[2]


def read_ico(path, width=32):
    """The pixels of an icon file's image of that width, rows top down of
    (r, g, b): 32 bits a pixel, stored bottom up."""
    with open(path, "rb") as f:
        data = f.read()
    _, kind, count = struct.unpack_from("<HHH", data, 0)
    if kind != 1 or count < 1:
        raise ValueError(f"{path} is not an icon file")
    for i in range(count):
        if data[6 + 16 * i] == width:
            offset = struct.unpack_from("<I", data, 6 + 16 * i + 12)[0]
            break
    else:
        raise ValueError(f"{path} has no image {width} px wide")
    size, width, double_height, _, bits = struct.unpack_from("<IiiHH", data, offset)
    if bits != 32:
        raise ValueError(f"{path}: {bits} bits a pixel")
    start = offset + size
    rows = [[tuple(data[start + 4 * (y * width + x) + i] for i in (2, 1, 0)) for x in range(width)]
            for y in range(double_height // 2)]
    return rows[::-1]


ICON_SIZES = [16, 20, 24, 32, 40, 48, 64, 256]


def dib_pixels(data):
    """The pixels of an icon image's 32-bit DIB, rows top down of (r, g, b)."""
    size, width, double_height, _, bits = struct.unpack_from("<IiiHH", data, 0)
    if bits != 32:
        raise ValueError(f"an icon image of {bits} bits a pixel")
    rows = [[tuple(data[size + 4 * (y * width + x) + i] for i in (2, 1, 0)) for x in range(width)]
            for y in range(double_height // 2)]
    return rows[::-1]


def resource_icons(path):
    """The images of a Windows program's first icon as Explorer reads them:
    {width: the image's bytes, a DIB or a PNG}, from its icon group."""
    pe = pefile.PE(path)
    icons, groups = {}, []
    for kind in pe.DIRECTORY_ENTRY_RESOURCE.entries:
        for name in kind.directory.entries:
            for language in name.directory.entries:
                data = pe.get_data(language.data.struct.OffsetToData, language.data.struct.Size)
                if kind.id == pefile.RESOURCE_TYPE["RT_ICON"]:
                    icons[name.id] = data
                elif kind.id == pefile.RESOURCE_TYPE["RT_GROUP_ICON"]:
                    groups.append(data)
    pe.close()
    if not groups:
        raise AssertionError(f"{path} has no icon")
    _, _, count = struct.unpack_from("<HHH", groups[0], 0)
    found = {}
    for i in range(count):
        width, *_, image = struct.unpack_from("<BBBBHHIH", groups[0], 6 + 14 * i)
        found[width or 256] = icons[image]
    return found


def read_bmp(path):
    """The pixels of a 24-bit bottom-up BMP, rows top down of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    offset = struct.unpack_from("<I", data, 10)[0]
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24 or height < 0:
        raise ValueError(f"{path} is not a 24-bit bottom-up BMP")
    stride = (3 * width + 3) // 4 * 4
    return [[tuple(data[offset + (height - 1 - y) * stride + 3 * x + i] for i in (2, 1, 0))
             for x in range(width)] for y in range(height)]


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
        """The user's %TEMP% as Wine sets it, relative to the profile: Wine 8
        has it at Temp, Wine 10 where Windows has it, AppData/Local/Temp."""
        # docs/quirks.md: wine-10-temp-folder.
        result = self.desktop.wine(["cmd", "/c", "echo", "%TEMP%"])
        self.assert_run(result, 0)
        temp = result.stdout.decode("utf-8", "replace").strip()
        profile = "C:\\users\\%s\\" % os.path.basename(self.user_dir())
        self.assertTrue(temp.lower().startswith(profile.lower()), f"%TEMP% is {temp!r}")
        return temp[len(profile):].replace("\\", "/")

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

    def install_silently(self, setup=None, args=()):
        result = self.desktop.wine([setup or packages["setup"], "/S", *args], timeout=60)
        self.assert_run(result, 0)
        self.addCleanup(self.uninstall_if_installed)

    def uninstall_waiting(self):
        """The uninstall as docs/windows.md gives it for a script: when cmd
        returns it is done."""
        self.assert_uninstalled_in_place(0)

    def assert_ended(self, program, status, timeout=30):
        """That a program started on the desktop ends with that status; a
        failure shows its log, where a Wine that died as it started says why
        (docs/quirks.md: wine-preloader-missing)."""
        self.assertEqual(program.returncode(timeout=timeout), status,
                         "its log: " + program.stderr_text()[-2000:])

    def assert_run(self, result, status):
        """As assert_ended, for a run of desktop.wine()."""
        self.assertEqual(result.returncode, status,
                         "its stderr: " + result.stderr.decode(errors="replace")[-2000:])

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

    def start_installed(self):
        """The installed program, started by its Windows path as the
        Start-menu entry starts it."""
        return self.launch(self.windows_home() + "\\bpmcounter.exe")

    def installed_state(self):
        """What an install is made of: each installed file's bytes, the
        program's Start-menu entries, the uninstall entry."""
        files = {}
        if os.path.isdir(self.home()):
            for name in sorted(os.listdir(self.home())):
                with open(os.path.join(self.home(), name), "rb") as f:
                    files[name] = f.read()
        menu = os.path.dirname(self.link())
        links = sorted(n for n in os.listdir(menu) if n.startswith("BPM")) \
            if os.path.isdir(menu) else []
        return files, links, self.entry()

    def uninstall_in_place(self, folder=None):
        """The uninstall as docs/windows.md gives it for a script, run by
        cmd, of the default folder or that one (a Windows path); its exit
        status, the uninstaller's when it failed, and cmd's stderr."""
        lines = wine_case.docs_block("### Uninstalling")
        if folder:
            lines = [line.replace(r"%LOCALAPPDATA%\Programs\BPM Counter", folder) for line in lines]
        script = os.path.join(self.desktop.session, "uninstall-waiting.cmd")
        with open(script, "w", encoding="ascii", newline="\r\n") as f:
            f.write("\n".join(lines) + "\n")
        result = self.desktop.wine(["cmd", "/c", "Z:" + script.replace("/", "\\")], timeout=60)
        return result.returncode, result.stderr.decode(errors="replace")

    def assert_uninstalled_in_place(self, status, folder=None):
        code, stderr = self.uninstall_in_place(folder)
        self.assertEqual(code, status, "its stderr: " + stderr[-2000:])

    def question(self, caption):
        """The box that asks to close the program, once it is shown: its
        text, its buttons and its icon."""
        def shown(reading):
            return reading["window"]["class"] == "#32770" and any(
                c["class"] == "Button" and c["text"] == "&Retry" for c in reading["children"])
        reading = self.wizard(caption, shown, "the question to close the program")
        texts = [c["text"] for c in reading["children"] if c["class"] == "Static" and c["text"]]
        buttons = [c["text"] for c in reading["children"] if c["class"] == "Button"]
        icons = [c.get("icon") for c in reading["children"] if "icon" in c]
        return texts, buttons, icons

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
        expected = read_ico(packages["icon"])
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

    def assert_wizard_look(self, reading):
        """A first or last page as the program's own: its picture at the
        left, pixel for pixel, and no word of NSIS's."""
        pictures = [c for c in reading["children"] if c["class"] == "Static" and c["visible"]
                    and c["style"] & SS_TYPEMASK == SS_BITMAP]
        self.assertEqual(len(pictures), 1, f"pictures shown: {pictures!r}")
        expected = read_bmp(os.path.join(os.path.dirname(packages["setup"]), "wizard.bmp"))
        left, top, right, bottom = pictures[0]["rect"]
        self.assertEqual((right - left, bottom - top), (len(expected[0]), len(expected)))
        screen = self.desktop.screen_image()
        shown = [[screen.rgb(left + x, top + y) for x in range(right - left)]
                 for y in range(bottom - top)]
        self.assertEqual(shown, expected, "the page's picture is not the program's")
        self.assertEqual([t for t in visible_texts(reading) if "Nullsoft" in t], [])

    def assert_branding(self, reading):
        """The program's name and version where NSIS would name itself, at
        the foot of a page between the first and the last."""
        texts = [t.strip() for t in visible_texts(reading)]
        self.assertIn(f"{NAME} {os.environ['BPM_VERSION']}", texts)
        self.assertEqual([t for t in texts if "Nullsoft" in t], [])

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


def main():
    """Runs the test file with the packages named on its command line."""
    if len(sys.argv) < 6:
        sys.exit(f"usage: {sys.argv[0]} PROGRAM.exe PACKAGE.zip SETUP.exe ICON.ico "
                 "PREVIOUS_SETUP.exe [unittest arguments]")
    for name, path in zip(("zip", "setup", "icon", "previous"), sys.argv[2:6]):
        packages[name] = os.path.abspath(path)
    del sys.argv[2:6]
    wine_case.main()
