"""A private Wine on a private desktop, for driving the Windows program as a
user meets it.

WineDesktop() is a tests/e2e Desktop (Xvfb + openbox with the test
configuration, XTest, pixels) with a Wine prefix of its own: a copy of a
template prefix that is made once and cached in the build tree, and one
persistent wineserver for the whole session, stopped by its pid when the
desktop closes. Nothing is written to the user's home: HOME is private too.

The template has Wine's own fonts in windows/Fonts (Wine doesn't find its
fonts package by itself; docs/quirks.md: wine-fonts-not-found),
"ＭＳ Ｐゴシック" substituted by Ume P Gothic,
a Japanese face behind the dialog font (so a message box can show Japanese),
no crash dialog and no menu builder.

The reader (reader.exe, built beside the tests) reads windows from inside the
prefix: read_window(), read_boxes(), font(), system().
"""

import fcntl
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time

import e2e_path  # noqa: F401  (puts tests/e2e on the module path)
import desktop
import processes
import waiting

HERE = os.path.dirname(os.path.abspath(__file__))

WINE = "/usr/lib/wine/wine64"
WINESERVER = "/usr/lib/wine/wineserver64"
WINE_FONTS = "/usr/share/wine/fonts"
PREFIX_REG = os.path.join(HERE, "prefix.reg.in")
# Files that Wine rewrites while it runs: copied into each session; the
# rest of the template is hard-linked, since Wine only reads it.
REGISTRY_FILES = ("system.reg", "user.reg", "userdef.reg")
# Only Wine's errors, into each program's log: a Wine that dies as it starts
# says why there (docs/quirks.md: wine-preloader-missing). No test reads a
# log whole; each picks out its own lines.
WINEDEBUG = "-all,err+all"
# Longer than Windows' default double-click time, 500 ms (Qt's is shorter).
DOUBLE_CLICK_TIME = 0.55


def wine_env(prefix, home, **extra):
    env = {
        "WINEPREFIX": prefix,
        "WINEARCH": "win64",
        "HOME": home,
        "WINEDEBUG": WINEDEBUG,
        "WINEDLLOVERRIDES": "mscoree,mshtml=;winemenubuilder.exe=;winedbg.exe=",
        # Wine's loader looks for its server here before PATH.
        "WINESERVER": WINESERVER,
    }
    env.update(extra)
    return env


def write_reg(path, text):
    """A .reg file as `wine reg import` reads Unicode names: UTF-16 with a
    byte-order mark and CR LF line ends."""
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-16-le"))


def run_captured(argv, env, timeout):
    """Runs argv to its end; stdout and stderr through files, not pipes:
    Wine's services, started by the first program of a prefix, inherit them
    and would hold a pipe open long after the program ended
    (docs/quirks.md: wine-services-hold-pipes)."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        proc = subprocess.Popen(argv, env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        try:
            proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            processes.stop_process(proc)
            raise
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(argv, proc.returncode, out.read(), err.read())


def _run(argv, env, timeout, what):
    result = run_captured(argv, {**os.environ, **env}, timeout)
    if result.returncode != 0:
        raise RuntimeError(f"{what} failed ({result.returncode}): "
                           + result.stderr.decode(errors="replace")[-2000:])
    return result


def _make_template(path):
    """Makes a fresh prefix at path: wineboot, fonts, registry settings."""
    home = path + "-home"
    os.makedirs(home, exist_ok=True)
    env = wine_env(path, home, DISPLAY="")
    # The server looks for its prefix when it starts.
    os.makedirs(path)
    server = subprocess.Popen([WINESERVER, "-f", "-p"], env={**os.environ, **env},
                              stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        _run([WINE, "wineboot", "-i"], env, 300, "wineboot -i")
        fonts = os.path.join(path, "drive_c", "windows", "Fonts")
        os.makedirs(fonts, exist_ok=True)
        for name in os.listdir(WINE_FONTS):
            if name.endswith(".ttf"):
                shutil.copy(os.path.join(WINE_FONTS, name), fonts)
        reg = os.path.join(path, "settings.reg")
        with open(PREFIX_REG, encoding="utf-8") as f:
            write_reg(reg, f.read())
        _run([WINE, "reg", "import", reg], env, 60, "reg import")
        os.remove(reg)
        _run([WINE, "wineboot", "--shutdown"], env, 60, "wineboot --shutdown")
    finally:
        # The server writes the registry out when it is told to stop.
        server.send_signal(signal.SIGTERM)
        try:
            server.wait(timeout=30)
        except subprocess.TimeoutExpired:
            server.kill()
            server.wait()
    with open(os.path.join(path, "user.reg"), encoding="utf-8", errors="replace") as f:
        if "ShowCrashDialog" not in f.read():
            raise RuntimeError(f"the template prefix {path} lacks its settings")


def template_prefix(cache_dir):
    """The template prefix in cache_dir, made on first use; one maker at a
    time (tests start in parallel), the others wait for it."""
    cache_dir = os.path.abspath(cache_dir)   # Wine wants an absolute prefix
    os.makedirs(cache_dir, exist_ok=True)
    path = os.path.join(cache_dir, "wine-template")
    stamp = os.path.join(path, ".bpm-template")
    with open(os.path.join(cache_dir, "wine-template.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if not os.path.exists(stamp):
            shutil.rmtree(path, ignore_errors=True)
            shutil.rmtree(path + "-home", ignore_errors=True)
            _make_template(path)
            with open(stamp, "w") as f:
                f.write(f"{PREFIX_REG}\n")
    return path


def copy_prefix(template, target):
    """A private prefix: hard links to the template's files, own copies of
    the registry."""
    subprocess.run(["cp", "-al", template, target], check=True, timeout=120)
    for name in REGISTRY_FILES:
        os.remove(os.path.join(target, name))
        shutil.copy2(os.path.join(template, name), os.path.join(target, name))


class WineProgram(processes.Program):
    def lines(self, kind):
        """The JSON lines of that kind that the program has written so far
        (its output and Wine's messages share one log)."""
        out = []
        for line in self.stderr_text().splitlines():
            if line.startswith("{"):
                try:
                    record = json.loads(line)
                except ValueError:
                    continue  # a line still being written
                if record.get("kind") == kind:
                    out.append(record)
        return out


class WineDesktop(desktop.Desktop):
    """A tests/e2e Desktop with a Wine prefix and one wineserver of its own."""

    def __init__(self, cache_dir, reader, width=1024, height=768, settings=None, locale=None):
        """locale: the session's Unix locale (LC_ALL), for every Wine process
        of it alike. Wine rewrites the user's regional settings in the
        registry whenever a process starts with another locale than the last
        one, so a program and a reader of different locales would fight
        (docs/quirks.md: wine-regional-settings-follow-the-locale)."""
        self.cache_dir, self.reader = os.path.abspath(cache_dir), os.path.abspath(reader)
        self.locale = locale
        self.server = None
        # Xft.dpi means nothing to Wine: its pixels per inch come from its
        # registry, 96 in a fresh prefix.
        super().__init__(width, height, dpi=None, accessibility=False)
        try:
            # Beside the template, so the hard links stay on one file system.
            self.session = tempfile.mkdtemp(prefix="wine-session-", dir=self.cache_dir)
            self.prefix = os.path.join(self.session, "prefix")
            self.home = os.path.join(self.session, "home")
            os.makedirs(self.home)
            self.set_up_prefix()
            self.server = self.spawn([WINESERVER, "-f", "-p"], name="wineserver")
            if settings:
                self.import_settings(settings)
        except BaseException:
            self.close()
            raise

    def set_up_prefix(self):
        """Makes self.prefix before the session's server starts: a copy of
        the template."""
        copy_prefix(template_prefix(self.cache_dir), self.prefix)

    def env(self, **extra):
        env = super().env()
        if getattr(self, "prefix", None):
            env.update(wine_env(self.prefix, self.home))
        if getattr(self, "locale", None):
            env.update(LC_ALL=self.locale, LANG=self.locale)
        env.update(extra)
        return env

    def close(self):
        server, self.server = getattr(self, "server", None), None
        if server is not None:
            # Programs first, by their pids; then the server, which saves
            # the registry and lets Wine's own services go.
            for proc in list(self.procs):
                if proc is not server:
                    processes.stop_process(proc)
                    self.procs.remove(proc)
            processes.stop_process(server, timeout=10)
        super().close()
        session = getattr(self, "session", None)
        if session:
            shutil.rmtree(session, ignore_errors=True)
            self.session = None

    def button(self, number, press, quick=False):
        """As Desktop.button, with Windows' double-click time: a press that
        is not quick is never the second half of a double click."""
        since = time.monotonic() - self._last_click
        if press and not quick and since < DOUBLE_CLICK_TIME:
            time.sleep(DOUBLE_CLICK_TIME - since)
        super().button(number, press, quick=True)

    def wine(self, argv, timeout=30, env=None):
        """Runs a console program in the prefix; returns the CompletedProcess."""
        return run_captured([WINE] + list(argv), self.env(**(env or {})), timeout * waiting.SLOW)

    def import_settings(self, text):
        """Imports registry settings (the text of a .reg file, Unicode)."""
        path = os.path.join(self.session, "import.reg")
        write_reg(path, text)
        result = self.wine(["reg", "import", path])
        if result.returncode != 0:
            raise RuntimeError("reg import failed: " + result.stderr.decode(errors="replace"))

    def start_exe(self, exe, wait=None, env=None, name="program", args=()):
        """Starts a Windows program. With wait (the window's caption or
        "class:NAME"), returns once that window is shown, active in X and
        the foreground window for Wine: keys sent before that can be lost.
        program.window is its X window, program.reading the reader's view."""
        proc = self.spawn([WINE, exe, *args], env=self.env(**(env or {})), name=name)
        program = WineProgram(self, proc)
        if wait:
            program.window = self.x_window(program, wait)
            self.wait_active(program.window)
            program.reading = self.wait_read(wait, lambda r: r["window"]["foreground"],
                                             what="Wine to make the window the foreground")
        return program

    def x_window(self, program, name, timeout=30):
        """The X window that shows the program's window `name`: the client
        of its process placed where Windows has the window's client area.
        (Other windows of the process may be mapped too, such as a hidden
        owner that X shows as a 1 x 1 window.)"""
        def shown():
            if program.proc.poll() is not None:
                raise RuntimeError(f"the program ended with status {program.proc.returncode}: "
                                   + program.stderr_text())
            reading = self.read_window(name)
            if not reading or not reading["window"]["visible"]:
                return None
            left, top, right, bottom = reading["window"]["client"]
            for win in self.client_list():
                pid = self.prop(win, "_NET_WM_PID")
                if (pid and pid[0] == program.pid and self.viewable(win)
                        and self.client_geometry(win) == (left, top, right - left, bottom - top)):
                    program.first_geometry = self.client_geometry(win)
                    return win
            return None

        return waiting.wait_for(shown, timeout, f"the X window of {name!r}", interval=0.05)

    def read(self, *args, timeout=20):
        """The reader's JSON lines, or [] when what it looks for is not there."""
        result = self.wine([self.reader, *args], timeout=timeout)
        if result.returncode == 2:
            raise RuntimeError("reader: " + result.stderr.decode(errors="replace"))
        lines = result.stdout.decode("utf-8").splitlines()
        return [json.loads(line) for line in lines if line.startswith("{")]

    def listen_live_regions(self, name, seconds=120):
        """Starts the reader listening to the live-region events of the
        process that owns the window `name`, for at most `seconds`; returns
        the listener once it listens. Stop it with stop()."""
        listener = self.start_exe(self.reader, args=("events", name, str(seconds)),
                                  name="live-region-events")
        waiting.wait_for(lambda: listener.lines("ready") or listener.proc.poll() is not None,
                         20 * waiting.SLOW, "the reader to listen")
        if not listener.lines("ready"):
            raise RuntimeError("the reader did not listen: " + listener.stderr_text())
        return listener

    def read_window(self, name):
        """{"window": the top-level window, "children": [...]}, or None."""
        lines = self.read("window", name)
        if not lines:
            return None
        return {"window": lines[0], "children": [l for l in lines[1:] if l["kind"] == "child"]}

    def read_boxes(self, name):
        """(boxes, foreground): each box with its "children"."""
        boxes, foreground = [], None
        for line in self.read("box", name):
            if line["kind"] == "box":
                boxes.append(dict(line, children=[]))
            elif line["kind"] == "child" and boxes:
                boxes[-1]["children"].append(line)
            elif line["kind"] == "foreground":
                foreground = line
        return boxes, foreground

    def font(self, face, height, charset):
        return self.read("font", face, str(height), str(charset))[0]

    def system(self):
        return self.read("system")[0]

    def wait_read(self, name, test, timeout=10, what="the window"):
        """Reads the window until test(reading) holds; returns that reading."""
        last = []

        def holds():
            reading = self.read_window(name)
            last[:] = [reading]
            return reading if reading and test(reading) else None

        try:
            return waiting.wait_for(holds, timeout, what, interval=0.05)
        except TimeoutError as e:
            raise AssertionError(f"{e}; last reading: {last[0]!r}") from None
