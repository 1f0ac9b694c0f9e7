#!/usr/bin/env python3
"""Writes the program's XPM picture as a Windows icon file.

Usage: xpm_to_ico.py picture.xpm icon.ico

One image of the picture's size, 32 bits per pixel, every pixel opaque (the
XPM has no transparent colour; one would fail here rather than be guessed).
"""
import re
import struct
import sys


def read_xpm(text):
    text = re.sub(r"/\*.*?\*/", "", text, flags=re.S)
    rows = re.findall(r'"((?:[^"\\]|\\.)*)"', text)
    width, height, colours, per_pixel = (int(v) for v in rows[0].split()[:4])
    palette = {}
    for line in rows[1:1 + colours]:
        key, rest = line[:per_pixel], line[per_pixel:].split()
        value = rest[rest.index("c") + 1]
        if not re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            sys.exit(f"xpm_to_ico: colour {value!r} of {key!r} is not #RRGGBB")
        palette[key] = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
    pixels = rows[1 + colours:1 + colours + height]
    if len(pixels) != height or any(len(r) != width * per_pixel for r in pixels):
        sys.exit(f"xpm_to_ico: the picture is not {width} x {height}")
    image = [[palette[r[x * per_pixel:(x + 1) * per_pixel]] for x in range(width)] for r in pixels]
    return width, height, image


def ico(width, height, image):
    # The DIB goes bottom-up, with a height that counts the AND mask too.
    colour = b"".join(struct.pack("<BBBB", b, g, r, 255) for row in reversed(image) for (r, g, b) in row)
    mask_row = ((width + 31) // 32) * 4
    mask = bytes(mask_row * height)  # all zero: opaque
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    dib = header + colour + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(dib), 6 + 16)
    return directory + entry + dib


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: xpm_to_ico.py picture.xpm icon.ico")
    with open(sys.argv[1], encoding="ascii") as f:
        width, height, image = read_xpm(f.read())
    with open(sys.argv[2], "wb") as f:
        f.write(ico(width, height, image))


main()
