"""Encodes a Canvas as the bitmap form the host reads from a module's
resources: an uncompressed 8-bit device-independent bitmap with the 40-byte
header and a 256-entry palette of its own, rows stored bottom-up."""

import struct

from canvas import BLACK

FILE_HEADER_SIZE = 14
INFO_HEADER_SIZE = 40
PALETTE_ENTRIES = 256
PIXELS_PER_METRE = 2835  # 72 dots per inch; the host ignores it


def palette_of(canvas):
    """Pure black first (the colour the host leaves undrawn), then the
    picture's other colours in a fixed order, padded with black to 256."""
    others = sorted(canvas.colours() - {BLACK})
    if len(others) > PALETTE_ENTRIES - 1:
        raise ValueError(f"{len(others) + 1} colours do not fit an 8-bit palette")
    return [BLACK] + others + [BLACK] * (PALETTE_ENTRIES - 1 - len(others))


def encode_bmp(canvas):
    palette = palette_of(canvas)
    index_of = {}
    for index, colour in enumerate(palette):
        index_of.setdefault(colour, index)

    stride = (canvas.width + 3) & ~3
    pixel_data = bytearray()
    for row in reversed(canvas.rows):  # bottom-up
        line = bytes(index_of[pixel] for pixel in row)
        pixel_data += line + bytes(stride - len(line))

    palette_data = b"".join(struct.pack("<BBBB", blue, green, red, 0)
                            for red, green, blue in palette)
    pixel_offset = FILE_HEADER_SIZE + INFO_HEADER_SIZE + len(palette_data)
    file_header = struct.pack("<2sIHHI", b"BM", pixel_offset + len(pixel_data), 0, 0, pixel_offset)
    info_header = struct.pack("<IiiHHIIiiII",
                              INFO_HEADER_SIZE,
                              canvas.width,
                              canvas.height,  # positive: bottom-up
                              1,              # planes
                              8,              # bits per pixel
                              0,              # uncompressed
                              len(pixel_data),
                              PIXELS_PER_METRE,
                              PIXELS_PER_METRE,
                              PALETTE_ENTRIES,  # colours used
                              0)              # all colours important
    return file_header + info_header + palette_data + bytes(pixel_data)
