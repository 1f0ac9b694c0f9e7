"""A private headless Wayland desktop: sway on wlroots' headless backend with
the pixman renderer, and its IPC, spoken directly.

sway refuses to run as root; as root it is started as the unprivileged user
nobody, in a 0700 runtime directory of that user's
(docs/quirks.md: sway-refuses-root). Clients reach it by the socket's full
path in WAYLAND_DISPLAY, so they keep a runtime directory of their own.
"""

import json
import os
import re
import socket
import struct
import shutil
import subprocess
import tempfile

import image
import waiting

NOBODY = 65534
IPC_MAGIC = b"i3-ipc"
RUN_COMMAND, SUBSCRIBE, GET_OUTPUTS, GET_TREE, GET_INPUTS = 0, 2, 3, 4, 100


class Sway:
    """sway with one output of width x height. spawn(argv, env=...) starts a
    process that the caller stops by its pid."""

    def __init__(self, spawn, width, height):
        self.width, self.height = width, height
        # Its own directory: the user sway runs as can't enter the caller's.
        self.home = tempfile.mkdtemp(prefix="bpm-sway-")
        os.chmod(self.home, 0o755)
        self.runtime = os.path.join(self.home, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        config = os.path.join(self.home, "config")
        with open(config, "w") as f:
            f.write(f"output HEADLESS-1 resolution {width}x{height} position 0 0\n"
                    "xwayland disable\n"
                    "focus_on_window_activation focus\n"
                    # docs/quirks.md: sway-floating-minimum-size. sway 1.10
                    # makes a floating window at least 75 x 50, whatever
                    # size the window asks for; -1 lifts that floor.
                    "floating_minimum_size -1 x -1\n")
        os.chmod(config, 0o644)
        argv = ["sway", "-c", config]
        if os.getuid() == 0:
            os.chown(self.runtime, NOBODY, NOBODY)
            argv = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] + argv
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
               "XDG_RUNTIME_DIR": self.runtime, "WLR_BACKENDS": "headless",
               "WLR_RENDERER": "pixman", "WLR_LIBINPUT_NO_DEVICES": "1"}
        self.proc = spawn(argv, env=env, name="sway")
        self.socket = waiting.wait_for(self._wayland_socket, 10, "sway's Wayland socket")
        self.ipc_path = waiting.wait_for(self._ipc_socket, 10, "sway's IPC socket")
        waiting.wait_for(lambda: self.outputs(), 10, "sway's output")

    def remove(self):
        """Removes its directory, once sway has been stopped."""
        shutil.rmtree(self.home, ignore_errors=True)

    def _wayland_socket(self):
        if self.proc.poll() is not None:
            raise RuntimeError(f"sway ended with status {self.proc.returncode}")
        for name in sorted(os.listdir(self.runtime)):
            if name.startswith("wayland-") and not name.endswith(".lock"):
                return os.path.join(self.runtime, name)
        return None

    def _ipc_socket(self):
        for name in os.listdir(self.runtime):
            if name.startswith("sway-ipc.") and name.endswith(".sock"):
                return os.path.join(self.runtime, name)
        return None

    def _connect(self):
        conn = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        conn.settimeout(10 * waiting.SLOW)
        conn.connect(self.ipc_path)
        return conn

    @staticmethod
    def _send(conn, kind, payload=b""):
        conn.sendall(IPC_MAGIC + struct.pack("=II", len(payload), kind) + payload)

    @staticmethod
    def _receive(conn):
        def exactly(n):
            data = b""
            while len(data) < n:
                chunk = conn.recv(n - len(data))
                if not chunk:
                    raise RuntimeError("sway closed its IPC connection")
                data += chunk
            return data

        header = exactly(len(IPC_MAGIC) + 8)
        length, kind = struct.unpack("=II", header[len(IPC_MAGIC):])
        return kind, json.loads(exactly(length))

    def ask(self, kind, payload=b""):
        with self._connect() as conn:
            self._send(conn, kind, payload)
            return self._receive(conn)[1]

    def command(self, text):
        replies = self.ask(RUN_COMMAND, text.encode())
        failed = [r for r in replies if not r.get("success")]
        if failed:
            raise RuntimeError(f"sway refused {text!r}: {failed}")
        return replies

    def outputs(self):
        return [o for o in self.ask(GET_OUTPUTS) if o.get("active")]

    def inputs(self):
        return self.ask(GET_INPUTS)

    def views(self, pid=None):
        """Every mapped window (view) in the tree, with its pid."""
        found, stack = [], [self.ask(GET_TREE)]
        while stack:
            node = stack.pop()
            if node.get("pid") and (pid is None or node["pid"] == pid):
                found.append(node)
            stack.extend(node.get("nodes", []) + node.get("floating_nodes", []))
        return found

    def subscribe(self, events):
        """A connection that receives the events (e.g. ["window"]); read them
        with next_event()."""
        conn = self._connect()
        self._send(conn, SUBSCRIBE, json.dumps(events).encode())
        _, reply = self._receive(conn)
        if not reply.get("success"):
            raise RuntimeError(f"sway refused the subscription to {events}")
        return conn

    def next_event(self, conn, timeout):
        conn.settimeout(timeout * waiting.SLOW)
        return self._receive(conn)[1]


def client_rect(view):
    """(x, y, width, height) of a view's client area on the output."""
    rect, inner = view["rect"], view["window_rect"]
    return (rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"])


def screenshot(env, rect):
    """The pixels of a rectangle of the output, through grim, as an Image."""
    x, y, width, height = rect
    ppm = subprocess.run(["grim", "-t", "ppm", "-g", f"{x},{y} {width}x{height}", "-"],
                         env=env, check=True, capture_output=True,
                         timeout=10 * waiting.SLOW).stdout
    match = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", ppm)
    if not match:
        raise RuntimeError(f"grim gave no binary PPM: {ppm[:20]!r}")
    w, h = int(match.group(1)), int(match.group(2))
    rgb = ppm[match.end():match.end() + w * h * 3]
    # Image keeps pixels as X does, blue, green, red, unused.
    bgrx = bytearray(w * h * 4)
    bgrx[0::4], bgrx[1::4], bgrx[2::4] = rgb[2::3], rgb[1::3], rgb[0::3]
    return image.Image(w, h, bytes(bgrx))

