"""How far a shown tempo is from the taps that produced it.

The display shows the average tempo over the whole measurement, rounded half
up to three decimals: 60000 * intervals / elapsed, with elapsed in whole
milliseconds of the program's clock. Reading the text back gives not one
elapsed time but a range of them, the elapsed times whose tempo shows as that
text. The error of a run is how far the true elapsed time (first to last
press, as the tapper sent them) lies outside that range; what lies inside is
explained by the display's rounding alone.
"""

from fractions import Fraction

HALF_STEP = Fraction(1, 2000)  # half of the display's last digit, 0.0005 bpm


def shown_tempo(text):
    """The tempo in a display text such as '120.000 bpm' (or '120,000 bpm')."""
    number, _, unit = text.partition(" ")
    if unit != "bpm" or len(number) < 5 or number[-4] not in ".,":
        raise ValueError(f"not a tempo text: {text!r}")
    digits = number[:-4] + "." + number[-3:]
    return Fraction(digits)


def elapsed_range(intervals, shown):
    """(shortest, longest) elapsed ms whose tempo shows as `shown`.

    The tempo t shows as `shown` when shown - 0.0005 <= t < shown + 0.0005
    (a tie rounds up), so the elapsed time 60000 * intervals / t lies in
    (60000 * intervals / (shown + 0.0005), 60000 * intervals / (shown - 0.0005)].
    Returned as Fractions; the shortest end itself is excluded.
    """
    if intervals < 1 or shown <= HALF_STEP:
        raise ValueError("needs at least one interval and a tempo above 0.0005 bpm")
    beats = 60000 * intervals
    return beats / (shown + HALF_STEP), beats / (shown - HALF_STEP)


def tick_elapsed(intervals, shown):
    """The whole-millisecond elapsed times that show as `shown`."""
    low, high = elapsed_range(intervals, shown)
    first = int(low) + 1  # low itself is excluded
    return list(range(first, int(high) + 1))


def error_beyond_rounding(true_ms, intervals, shown):
    """Signed ms by which the true elapsed time lies outside the shown range.

    0 when the true elapsed time shows as `shown`; positive when the program
    counted more time than passed, negative when less.
    """
    low, high = elapsed_range(intervals, shown)
    true = Fraction(true_ms)
    if true <= low:
        return float(low - true)
    if true > high:
        return float(high - true)
    return 0.0


def intervals_for(shown, elapsed_ms, tolerance_ms=0):
    """The numbers of intervals (1 to 1000) over which a tempo shows as
    `shown` for an elapsed time within tolerance_ms of elapsed_ms: for taps
    after a held key, whose repeats are not counted one by one."""
    elapsed, tolerance = Fraction(elapsed_ms), Fraction(tolerance_ms)
    found = []
    for intervals in range(1, 1001):
        low, high = elapsed_range(intervals, shown)
        if low < elapsed + tolerance and elapsed - tolerance <= high:
            found.append(intervals)
    return found
