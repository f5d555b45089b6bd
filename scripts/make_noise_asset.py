#!/usr/bin/env python3
"""Writes Tessaline/Assets/NoiseAsset_256X256_PNG.png: 256x256 faint grey noise, the same bytes every run."""
import struct
import sys
import zlib

SIZE = 256


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main(path):
    state = 0x2545F491
    rows = bytearray()
    for _ in range(SIZE):
        rows.append(0)  # no filter
        for _ in range(SIZE):
            # A fixed linear congruential sequence; grey levels 104..151 keep the noise faint.
            state = (state * 1103515245 + 12345) & 0x7FFFFFFF
            rows.append(104 + (state >> 16) % 48)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 0, 0, 0, 0)  # 8-bit greyscale
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "Tessaline/Assets/NoiseAsset_256X256_PNG.png")
