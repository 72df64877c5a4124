#!/usr/bin/env python3
"""paint_pixels.py PNG X Y WIDTH HEIGHT: paints a box of a PNG the host
wrote in a colour no gauge draws, and writes it back as the host writes its
pictures (8-bit RGB, unfiltered rows, stored deflate blocks, every chunk but
the image data kept), so that it stays a picture the host reads: an approved
picture made wrong on purpose."""
import struct
import sys
import zlib

PAINT = bytes((1, 2, 3))


def chunks(data):
    at = 8
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        yield data[at + 4:at + 8], data[at + 8:at + 8 + length]
        at += 12 + length


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))


def main(path, x, y, width, height):
    data = open(path, "rb").read()
    parts = list(chunks(data))
    header = parts[0][1]
    columns, _ = struct.unpack(">II", header[:8])
    raw = bytearray(zlib.decompress(b"".join(body for kind, body in parts if kind == b"IDAT")))
    stride = 1 + 3 * columns
    for row in range(y, y + height):
        for column in range(x, x + width):
            at = row * stride + 1 + 3 * column
            raw[at:at + 3] = PAINT
    out = data[:8]
    for kind, body in parts:
        if kind == b"IDAT":
            continue
        if kind == b"IEND":
            out += chunk(b"IDAT", zlib.compress(bytes(raw), 0))
        out += chunk(kind, body)
    open(path, "wb").write(out)


if __name__ == "__main__":
    main(sys.argv[1], *map(int, sys.argv[2:6]))
