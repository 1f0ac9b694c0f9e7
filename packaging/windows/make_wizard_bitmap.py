#!/usr/bin/env python3
"""Writes the picture at the left of the installer's and uninstaller's first
and last pages: the program's icon, four times its size pixel for pixel, on
its own black, in the 164 x 314 that the pages show.

Usage: make_wizard_bitmap.py picture.xpm out.bmp

A plain 24-bit BMP: no dates or names in it, so the same picture gives the
same bytes. The installer holds it as a file, with its date, so where
SOURCE_DATE_EPOCH is set (script/release) that is its date.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "app",
                                "win32"))
from xpm import enlarge, read_xpm  # noqa: E402

WIDTH, HEIGHT = 164, 314
FACTOR = 4
TOP = 40  # where the icon starts, from the top


def bmp(rows):
    row_bytes = (3 * WIDTH + 3) // 4 * 4
    pixels = b"".join(b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in row).ljust(
        row_bytes, b"\0") for row in reversed(rows))
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    return head + info + pixels


def main():
    if len(sys.argv) != 3:
        sys.exit("usage: make_wizard_bitmap.py picture.xpm out.bmp")
    width, height, image = read_xpm(sys.argv[1])
    icon = enlarge(image, FACTOR)
    ground = image[0][0]
    rows = [[ground] * WIDTH for _ in range(HEIGHT)]
    left = (WIDTH - width * FACTOR) // 2
    for y, row in enumerate(icon):
        rows[TOP + y][left:left + len(row)] = row
    with open(sys.argv[2], "wb") as f:
        f.write(bmp(rows))
    if os.environ.get("SOURCE_DATE_EPOCH"):
        epoch = int(os.environ["SOURCE_DATE_EPOCH"])
        os.utime(sys.argv[2], (epoch, epoch))


main()
