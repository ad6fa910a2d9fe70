#!/usr/bin/env python3
"""Writes the direction pad's key bitmap: each press area of the pad is the set of pixels of
one grey key colour; the rest is white. 24-bit BMP, bottom-up rows."""
import struct
import sys

WIDTH, HEIGHT = 188, 146
# code: (key, (left, top, right, bottom))
AREAS = {
    1: (0x22, (60, 14, 86, 36)),
    2: (0x66, (60, 112, 86, 132)),
    3: (0x88, (14, 61, 37, 88)),
    4: (0x44, (112, 61, 133, 88)),
    5: (0x11, (60, 64, 87, 84)),
    7: (0xAA, (150, 32, 173, 57)),
    8: (0xBB, (147, 96, 174, 114)),
    131: (0x99, (35, 36, 49, 48)),
    132: (0x77, (35, 98, 49, 111)),
    133: (0x33, (98, 35, 111, 47)),
    134: (0x55, (99, 98, 112, 111)),
}


def main(out):
    grid = [[0xFF] * WIDTH for _ in range(HEIGHT)]
    for key, (l, t, r, b) in AREAS.values():
        for y in range(t, b):
            for x in range(l, r):
                grid[y][x] = key
    stride = (WIDTH * 3 + 3) & ~3
    rows = b"".join(bytes(v for g in grid[y] for v in (g, g, g)).ljust(stride, b"\0")
                    for y in range(HEIGHT - 1, -1, -1))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    with open(out, "wb") as f:
        f.write(header + info + rows)


if __name__ == "__main__":
    main(sys.argv[1])
