"""Checks the start-up figures' statistics on synthetic samples: the median
of run-by-run ratios and its bootstrap interval hold the true ratio as
often as the level says, a single wild run cannot move the figure out of
its interval, and the same samples always give the same interval.
"""

import contextlib
import io
import math
import os
import random
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
import ratio_interval  # noqa: E402
import startup_figures  # noqa: E402

TRUE_RATIO = 1.10


def pairs(seed, count, noise=0.03):
    """Alternated runs of a floor and a program TRUE_RATIO times slower:
    both move with the machine's drift, each with its own log-normal noise."""
    rng = random.Random(seed)
    floor, program = [], []
    for _ in range(count):
        machine = 25.0 * math.exp(rng.gauss(0, 0.10))
        floor.append(machine * math.exp(rng.gauss(0, noise)))
        program.append(machine * TRUE_RATIO * math.exp(rng.gauss(0, noise)))
    return floor, program


class RatioInterval(unittest.TestCase):
    def test_the_same_samples_give_the_same_interval(self):
        floor, program = pairs(1, 120)
        first = ratio_interval.ratio_interval(floor, program)
        self.assertEqual(first, ratio_interval.ratio_interval(floor, program))
        low, high = first[1], first[2]
        self.assertTrue(low <= first[0] <= high, first)
        self.assertLess(low, high, "noisy samples give an interval of some width")

    def test_the_interval_holds_the_true_ratio_as_often_as_its_level_says(self):
        # Seeded data sets: the count is fixed, not a matter of luck. At 95 %
        # nearly every set's interval holds the true ratio; at 50 % only about
        # half do, so an interval that were too wide would be seen too.
        trials = 40
        for level, at_least, at_most in ((0.95, 34, trials), (0.50, 10, 30)):
            held = 0
            for seed in range(trials):
                _, low, high = ratio_interval.ratio_interval(*pairs(seed, 120), level=level,
                                                             resamples=500)
                held += low <= TRUE_RATIO <= high
            with self.subTest(level=level):
                self.assertGreaterEqual(held, at_least)
                self.assertLessEqual(held, at_most)

    def test_one_wild_run_stays_inside_the_interval(self):
        # case: which run of one pair something else on the machine slowed 10x
        for count in (100, 540):
            floor, program = pairs(7, count)
            median, low, high = ratio_interval.ratio_interval(floor, program)
            for wild in ("program", "floor"):
                with self.subTest(count=count, wild=wild):
                    f, p = list(floor), list(program)
                    (p if wild == "program" else f)[count // 2] *= 10
                    moved, _, _ = ratio_interval.ratio_interval(f, p)
                    self.assertTrue(low <= moved <= high, (moved, low, high))
                    # The plain ratio of means is what one wild run moves.
                    means = sum(p) / sum(f)
                    self.assertFalse(low <= means <= high, (means, low, high))

    def test_samples_that_are_not_pairs_are_refused(self):
        for base, other in (([], []), ([1.0, 2.0], [1.0])):
            with self.subTest(base=base, other=other):
                with self.assertRaises(ValueError):
                    ratio_interval.ratio_interval(base, other)


class StartupFigures(unittest.TestCase):
    def test_wall_cpu_and_switches_come_from_their_fields(self):
        def run(paint, user, sys_us, vcsw, ivcsw):
            return {"paint_ms": str(paint), "user_us": str(user), "sys_us": str(sys_us),
                    "vcsw": str(vcsw), "ivcsw": str(ivcsw)}
        samples = {
            "floor": [run(20, 9000, 7000, 200, 10), run(22, 9000, 9000, 210, 10)],
            "bpmcounter": [run(25, 10000, 10000, 230, 20), run(33, 12000, 10000, 250, 5)],
        }
        with contextlib.redirect_stdout(io.StringIO()) as out:
            figures = startup_figures.report(samples, ["floor"], "bpmcounter",
                                             lambda title, header, rows: print(title, rows))
        figure = figures["floor"]
        # Ratios 1.25 and 1.5; CPU 20/16 and 22/18; switches +40 and +35.
        self.assertAlmostEqual(figure["wall"][0], 1.375)
        self.assertAlmostEqual(figure["CPU"][0], (20 / 16 + 22 / 18) / 2)
        self.assertEqual(figure["switches"][0], 37.5)
        self.assertIn("1.375", out.getvalue())


if __name__ == "__main__":
    unittest.main()
