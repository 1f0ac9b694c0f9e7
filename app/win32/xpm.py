"""The program's XPM pictures as rows of (r, g, b), for the Windows build's
icon and installer pictures."""
import re
import sys


def read_xpm(path):
    """(width, height, rows top down of (r, g, b)). Every colour must be
    #RRGGBB: the pictures are opaque, and a transparent or named colour
    fails here rather than be guessed."""
    with open(path, encoding="ascii") as f:
        text = re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S)
    rows = re.findall(r'"((?:[^"\\]|\\.)*)"', text)
    width, height, colours, per_pixel = (int(v) for v in rows[0].split()[:4])
    palette = {}
    for line in rows[1:1 + colours]:
        key, rest = line[:per_pixel], line[per_pixel:].split()
        value = rest[rest.index("c") + 1]
        if not re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            sys.exit(f"{path}: colour {value!r} of {key!r} is not #RRGGBB")
        palette[key] = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
    pixels = rows[1 + colours:1 + colours + height]
    if len(pixels) != height or any(len(r) != width * per_pixel for r in pixels):
        sys.exit(f"{path}: the picture is not {width} x {height}")
    image = [[palette[r[x * per_pixel:(x + 1) * per_pixel]] for x in range(width)]
             for r in pixels]
    return width, height, image


def enlarge(image, factor):
    """Each pixel as a square of factor x factor: the pixel art kept crisp."""
    return [[p for p in row for _ in range(factor)] for row in image for _ in range(factor)]
