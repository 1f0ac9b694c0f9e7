"""Orca, the screen reader, on a test desktop, and what it says.

Orca(desktop) starts speech-dispatcher with espeak-ng, its sound sent to
ALSA's null device (with its default output, PulseAudio, absent here, it
stalls after the second utterance and Orca stops answering keys), then Orca
itself with a private preferences folder and a debug log that is written
line by line. What Orca says is what that log shows as SPEECH OUTPUT. close()
stops both by process id: SIGTERM, then SIGKILL after a short wait, since
Orca acts on SIGTERM only after its next key press.

Start Orca before the program, as a user's screen reader runs before the
programs it reads.
"""

import os
import re
import sys
import time

import processes
import waiting

HERE = os.path.dirname(os.path.abspath(__file__))

# What Orca says when it has started and listens.
STARTED = "Screen reader on."


def _orca_major():
    from orca import orca_platform
    return int(orca_platform.version.split(".")[0])


ORCA_MAJOR = _orca_major()
# How Orca presents an object of each AT-SPI role, by its name
# (docs/quirks.md: orca-48-speech). Orca 48 says "status bar" and "button" where 43 said
# "statusbar" and "push button", and ends a frame's and a status bar's
# presentation without the full stop that 43 put after each.
_PRESENTATIONS = {
    "frame": "{} frame." if ORCA_MAJOR < 48 else "{} frame",
    "status bar": "{} statusbar." if ORCA_MAJOR < 48 else "{} status bar",
    "push button": "{} push button." if ORCA_MAJOR < 48 else "{} button.",
    "alert": "alert {}.",
}


def presented(name, role):
    """What Orca says as it presents an object of that name and role (an
    AT-SPI role name: "frame", "status bar", "push button", "alert")."""
    return _PRESENTATIONS[role].format(name)


# How Orca echoes a press of the space bar (Orca 43 with a space after it).
SPACE_ECHO = "space"

# One utterance: its text in quotes, then the voice it is spoken with (one,
# or a list of them).
_UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(\{.*\}|\[.*\])?\s*$")

SPEECHD_CONF = """\
LogLevel 3
LogDir "{logs}"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "/etc/speech-dispatcher/modules/espeak-ng.conf"
DefaultModule espeak-ng
"""


def is_space_echo(utterance):
    return utterance.rstrip(" ") == SPACE_ECHO


class Orca:
    def __init__(self, desktop, timeout=15):
        self.desktop = desktop
        self.dir = os.path.join(desktop.tmp, "orca")
        os.makedirs(self.dir)
        self.log = os.path.join(self.dir, "debug.log")
        self.procs = []
        try:
            socket = self._start_speech()
            env = desktop.env(SPEECHD_ADDRESS=f"unix_socket:{socket}",
                              XDG_DATA_HOME=os.path.join(self.dir, "data"),
                              XDG_CACHE_HOME=os.path.join(self.dir, "cache"))
            prefs = os.path.join(self.dir, "prefs")
            os.makedirs(prefs)
            self.procs.append(desktop.spawn(
                [sys.executable, os.path.join(HERE, "orca_entry.py"), self.log, prefs],
                env=env, name="orca"))
            self.wait_said(0, lambda said: STARTED in said, timeout, "Orca to start")
        except BaseException:
            self.close()
            raise

    def _start_speech(self):
        conf = os.path.join(self.dir, "speechd")
        os.makedirs(conf)
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write(SPEECHD_CONF.format(logs=conf))
        socket = os.path.join(conf, "speechd.sock")
        proc = self.desktop.spawn(["speech-dispatcher", "--run-single", "--timeout", "0",
                                    "--config-dir", conf, "--communication-method", "unix_socket",
                                    "--socket-path", socket], name="speech-dispatcher")
        self.procs.append(proc)

        def listening():
            if proc.poll() is not None:
                raise RuntimeError(f"speech-dispatcher ended with status {proc.returncode}")
            return os.path.exists(socket)

        waiting.wait_for(listening, 10, "speech-dispatcher to listen")
        return socket

    def said(self):
        """Every utterance so far, in order, key echoes too."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
        except FileNotFoundError:
            return []
        found = (_UTTERANCE.search(line) for line in lines)
        return [m.group(1) for m in found if m]

    def mark(self):
        """Where the next utterance will be, for said_since and wait_said."""
        return len(self.said())

    def said_since(self, mark, echoes=False):
        """The utterances since mark; without the echoes of the space bar
        unless echoes."""
        return [u for u in self.said()[mark:] if echoes or not is_space_echo(u)]

    def wait_said(self, mark, until, timeout, what):
        """Waits until until(the utterances since mark, echoes apart) holds;
        returns them."""
        last = []

        def heard():
            self._check_running()
            last[:] = self.said_since(mark)
            return until(last)

        try:
            waiting.wait_for(heard, timeout, what, interval=0.02)
        except TimeoutError as e:
            raise AssertionError(f"{e}; Orca said {last!r}") from None
        return last

    def wait_quiet(self, quiet=0.5, timeout=5):
        """Waits until Orca has said nothing new for quiet seconds."""
        last = [self.mark(), time.monotonic()]

        def settled():
            self._check_running()
            now = self.mark()
            if now != last[0]:
                last[:] = [now, time.monotonic()]
            return time.monotonic() - last[1] >= quiet

        waiting.wait_for(settled, timeout, "Orca to fall quiet", interval=0.05)

    def wait_count(self, mark, count, timeout=5):
        """The first count utterances since mark, once that many have come."""
        return self.wait_said(mark, lambda said: len(said) >= count, timeout,
                              f"Orca to say {count} things")

    def _check_running(self):
        for proc in self.procs:
            if proc.poll() is not None:
                raise RuntimeError(f"{proc.args[0]} ended with status {proc.returncode}; "
                                   f"see {proc.stderr_path}")

    def close(self):
        # Orca first: it would stall on a vanished speech server.
        for proc in reversed(self.procs):
            processes.stop_process(proc, timeout=1.0)
            if proc in self.desktop.procs:
                self.desktop.procs.remove(proc)
        self.procs = []
