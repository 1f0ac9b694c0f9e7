"""The real program under valgrind's memcheck through one session on the
desktop: start, taps, the same-tick error box, Reset, close. No invalid read
or write, no use of an uninitialised value, no definite leak; what the
libraries below the program own is suppressed in tests/valgrind.supp, each
entry with its reason.

Usage: test_memcheck.py PATH/TO/bpmcounter (an optimised build with debug
information, not a sanitizer build)."""

import glob
import os
import tempfile

import e2e_case
import processes
import zero_divide
from e2e_case import FIRST_TAP_TEXT, START_TEXT

HERE = os.path.dirname(os.path.abspath(__file__))
SUPPRESSIONS = os.path.join(HERE, "..", "valgrind.supp")
ERRORS = 99


class Memcheck(e2e_case.DesktopCase):
    def test_a_session_is_clean(self):
        logs = tempfile.mkdtemp(prefix="bpm-memcheck-")
        log = os.path.join(logs, "memcheck.%p.log")
        proc = self.desktop.spawn(
            ["valgrind", "--tool=memcheck", f"--error-exitcode={ERRORS}", "--leak-check=full",
             "--show-leak-kinds=definite", "--errors-for-leak-kinds=definite",
             "--track-origins=yes", "--num-callers=30", f"--suppressions={SUPPRESSIONS}",
             "--gen-suppressions=all", "--child-silent-after-fork=yes", f"--log-file={log}",
             e2e_case.binary()],
            name="memcheck")
        program = processes.Program(self.desktop, proc)
        self.addCleanup(self.desktop.stop, program)
        program.window = self.desktop.wait_window(program, timeout=60)
        self.desktop.wait_active(program.window)
        self.wait_display(program, START_TEXT, timeout=30)

        first = self.start_measuring(program)
        for intervals in (1, 2):
            self.tap_for_tempo(program, intervals, first)
        zero_divide.check_same_tick_box(self, program, e2e_case.title())
        self.tap()
        self.wait_display(program, FIRST_TAP_TEXT)
        self.reset_and_wait(program)
        self.desktop.close_window(program.window)

        status = program.returncode(timeout=60)
        reports = {}
        for path in glob.glob(os.path.join(logs, "memcheck.*.log")):
            with open(path, encoding="utf-8", errors="replace") as f:
                reports[path] = f.read()
        self.assertEqual(status, 0, "memcheck found errors:\n" + "\n".join(reports.values()))
        # memcheck ran the program and judged it.
        self.assertEqual(len(reports), 1, list(reports))
        self.assertIn("ERROR SUMMARY: 0 errors", *reports.values())

if __name__ == "__main__":
    e2e_case.main()
