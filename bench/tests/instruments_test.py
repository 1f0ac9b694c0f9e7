"""The bench's instruments on a private desktop: they measure what they claim.

startup_probe must take a window as painted only when it shows exactly the
reference picture, find the program also below a wrapper, and report a
program that shows no window; the tapper must deliver exactly its Space
presses, no earlier than due; key_latency must time each window's own
change after a press and report a window that shows none. No timing figure
is judged here.

Usage: instruments_test.py STARTUP_PROBE TAPPER FLOOR KEY_LATENCY BARE_FLOOR
       (with /usr/bin/python3)
"""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import desktop  # noqa: E402
import processes  # noqa: E402
import waiting  # noqa: E402

PROBE = TAPPER = FLOOR = KEY_LATENCY = BARE_FLOOR = None


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    magic, size, depth, pixels = data.split(b"\n", 3)
    width, height = (int(v) for v in size.split())
    assert magic == b"P6" and depth == b"255", (magic, depth)
    return width, height, pixels


def write_ppm(path, width, height, pixels):
    with open(path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + pixels)


class Instruments(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desk = desktop.Desktop(accessibility=False)
        cls.tmp = tempfile.mkdtemp(prefix="bpm-bench-test-", dir=cls.desk.tmp)
        cls.black = os.path.join(cls.tmp, "floor.ppm")
        cls.reference = cls.probe("--reference", cls.black, [FLOOR])

    @classmethod
    def tearDownClass(cls):
        cls.desk.close()

    @classmethod
    def run_probe(cls, *argv):
        return subprocess.run([PROBE, *argv], env=cls.desk.env(), capture_output=True,
                              text=True, timeout=60)

    @classmethod
    def probe(cls, mode, picture, command, *options):
        result = cls.run_probe(mode, picture, *options, "--", *command)
        if result.returncode != 0:
            raise AssertionError(f"startup_probe failed: {result.stderr}")
        return dict(field.split("=", 1) for field in result.stdout.split())

    def test_reference_is_the_floor_strip(self):
        width, height, pixels = read_ppm(self.black)
        self.assertEqual((width, height), (187, 19))
        self.assertEqual(set(pixels), {0})
        self.assertEqual((self.reference["width"], self.reference["height"]), ("187", "19"))
        self.assertEqual(self.reference["exit"], "0")

    def test_expected_picture_is_found(self):
        report = self.probe("--expect", self.black, [FLOOR])
        self.assertGreater(float(report["paint_ms"]), 0)
        self.assertGreater(int(report["hwm_kib"]), 1024)
        self.assertGreaterEqual(int(report["maxrss_kib"]), int(report["hwm_kib"]) // 2)
        self.assertEqual(report["exit"], "0")

    def test_a_picture_off_by_one_pixel_is_not_taken(self):
        width, height, pixels = read_ppm(self.black)
        one_lime = bytearray(pixels)
        one_lime[(9 * width + 90) * 3 + 1] = 255
        wrong = os.path.join(self.tmp, "one-lime-pixel.ppm")
        write_ppm(wrong, width, height, bytes(one_lime))
        result = self.run_probe("--expect", wrong, "--timeout", "2", "--", FLOOR)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertEqual(result.stdout, "")
        self.assertIn("timed out waiting for its complete picture", result.stderr)

    def test_program_below_a_wrapper_is_found(self):
        # sh forks the floor as its own child: the window belongs to a grandchild.
        report = self.probe("--expect", self.black, ["/bin/sh", "-c", f"'{FLOOR}'; exit 0"])
        self.assertGreater(int(report["hwm_kib"]), 1024)
        self.assertEqual(report["exit"], "0")

    def test_idle_figures_are_reported(self):
        report = self.probe("--expect", self.black, [FLOOR], "--idle", "1")
        self.assertEqual(report["idle_s"], "1")
        for key in ("idle_ticks", "idle_cpu_us", "idle_vcsw", "idle_ivcsw", "idle_repaints"):
            self.assertGreaterEqual(int(report[key]), 0, key)

    def test_failures_are_reported(self):
        rows = [
            (["--expect", self.black, "--", "/bin/true"], "ended before showing"),
            (["--expect", self.black, "--", "/nonexistent/program"], "ended before showing"),
            (["--expect", os.path.join(self.tmp, "missing.ppm"), "--", FLOOR],
             "cannot read the reference picture"),
            (["--reference", self.black, "--expect", self.black, "--", FLOOR], "exactly one of"),
            (["--expect", self.black, "--idle", "0", "--", FLOOR], "--idle wants"),
            (["--expect", self.black], "no program given"),
        ]
        for argv, message in rows:
            with self.subTest(argv=argv):
                result = self.run_probe(*argv)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)

    def test_tapper_presses_space_exactly_so_often_and_never_early(self):
        floor = self.desk.start(FLOOR, name="floor-tapped")
        try:
            result = subprocess.run([TAPPER, "--trace", "5", "100"], env=self.desk.env(),
                                    capture_output=True, text=True, timeout=30)
            self.assertEqual(result.returncode, 0, result.stderr)
            report = dict(field.split("=", 1) for field in result.stdout.split())
            seen = waiting.wait_for(
                lambda: [line for line in floor.stderr_text().splitlines()
                         if line.startswith("tap ")] if floor.stderr_text().count("tap ") >= 5
                else None, 10, "the floor to see five presses")
        finally:
            self.desk.stop(floor)
        self.assertEqual(len(seen), 5, seen)  # the Shift before them is no Space
        self.assertEqual(report["taps"], "5")
        # No press leaves before it is due, so an interval can be shorter than
        # 100 ms only by how late its first press was, plus half a send (each
        # press is stamped midway through its send).
        slack_ns = (float(report["max_late_us"]) + float(report["max_send_us"]) / 2) * 1000 + 1
        self.assertGreaterEqual(float(report["elapsed_ms"]), 400 - slack_ns / 1e6)
        # The server stamped every one of them, within a sane distance of
        # their sending.
        self.assertNotEqual(report["stamped_ms"], "-1")
        self.assertLessEqual(abs(int(report["stamped_ms"]) - float(report["elapsed_ms"])), 50)
        sent = [int(line.split("sent_ns=")[1]) for line in result.stderr.splitlines()]
        self.assertEqual(len(sent), 5)
        for before, after in zip(sent, sent[1:]):
            self.assertGreaterEqual(after - before, 100_000_000 - slack_ns)

    def test_key_latency_times_each_change_and_misses_a_window_without_one(self):
        # The label floor and the bare floor change on Space; the black
        # strip does not.
        windows = []
        for i, argv in enumerate(([FLOOR, "--label"], [BARE_FLOOR], [FLOOR])):
            program = processes.Program(self.desk, self.desk.spawn(argv, name=f"latency-{i}"))
            self.addCleanup(self.desk.stop, program)
            window = self.desk.wait_window(program)
            self.desk.move_window(window, 40, 40 + 80 * i)
            windows.append(window)
        result = subprocess.run([KEY_LATENCY, "2"] + [hex(w.id) for w in windows],
                                env=self.desk.env(), capture_output=True, text=True, timeout=30)
        self.assertEqual(result.returncode, 0, result.stderr)
        presses = [line.split()[1:] for line in result.stdout.splitlines()
                   if line.startswith("press ")]
        # Each window once a round, the order turned by one each round.
        self.assertEqual([(r, i) for r, i, _ in presses],
                         [("0", "0"), ("0", "1"), ("0", "2"), ("1", "1"), ("1", "2"), ("1", "0")])
        for _, index, ns in presses:
            if index == "2":
                self.assertEqual(ns, "-1")
            else:
                self.assertTrue(0 < int(ns) < 1_000_000_000, presses)

    def test_tapper_usage(self):
        for argv in (["1", "100"], ["5", "40"], ["five", "100"], []):
            with self.subTest(argv=argv):
                result = subprocess.run([TAPPER, *argv], env=self.desk.env(),
                                        capture_output=True, text=True, timeout=10)
                self.assertEqual(result.returncode, 2)
                self.assertIn("usage: tapper", result.stderr)


if __name__ == "__main__":
    if len(sys.argv) < 6:
        sys.exit(__doc__.strip().splitlines()[-2])
    PROBE, TAPPER, FLOOR, KEY_LATENCY, BARE_FLOOR = sys.argv[1:6]
    unittest.main(argv=sys.argv[:1] + sys.argv[6:])
