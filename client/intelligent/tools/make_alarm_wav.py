#!/usr/bin/env python3
"""Writes the alarm sound of the face page: one second of a two-tone chime (880 Hz and
660 Hz, half a second each, with short fades), 16-bit mono PCM at 16 kHz, as a RIFF file."""
import math
import struct
import sys

RATE = 16000


def tone(freq, seconds, volume=0.5):
    n = int(RATE * seconds)
    fade = int(RATE * 0.02)
    out = []
    for i in range(n):
        gain = min(1.0, i / fade, (n - 1 - i) / fade)
        out.append(int(32767 * volume * gain * math.sin(2 * math.pi * freq * i / RATE)))
    return out


def main(path):
    samples = tone(880, 0.5) + tone(660, 0.5)
    data = struct.pack("<%dh" % len(samples), *samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    riff = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(riff)) + riff)


if __name__ == "__main__":
    main(sys.argv[1])
