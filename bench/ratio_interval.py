"""The median of run-by-run ratios, with a bootstrap interval.

Runs of two programs are alternated, so the i-th run of each met the same
machine; their ratio cancels most of what the machine did meanwhile, and
the median of the ratios ignores the odd run that something else disturbed.
The interval is the percentile bootstrap of that median: the samples are
drawn again with replacement, `resamples` times, by a generator seeded with
a constant, so the same samples always give the same interval.
"""

import random
import statistics

SEED = 33
RESAMPLES = 2000
LEVEL = 0.95


def ratios(base, other):
    """other[i] / base[i] for each alternated pair."""
    if len(base) != len(other) or not base:
        raise ValueError(f"need pairs: {len(base)} against {len(other)} samples")
    return [o / b for b, o in zip(base, other)]


def median_interval(values, level=LEVEL, resamples=RESAMPLES, seed=SEED):
    """(median, low, high): the median of values and its bootstrap interval."""
    if not values:
        raise ValueError("no samples")
    if not 0 < level < 1 or resamples < 1:
        raise ValueError(f"level {level} and resamples {resamples}")
    rng = random.Random(seed)
    count = len(values)
    medians = sorted(statistics.median(rng.choices(values, k=count)) for _ in range(resamples))
    tail = (1 - level) / 2
    low = medians[int(tail * resamples)]
    high = medians[min(resamples - 1, int((1 - tail) * resamples))]
    return statistics.median(values), low, high


def ratio_interval(base, other, **options):
    """(median, low, high) of the run-by-run ratios other / base."""
    return median_interval(ratios(base, other), **options)
