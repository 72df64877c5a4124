#!/usr/bin/env python3
"""Writes enlarged PNG previews of the gauges as the host would compose them:
the panel, the overlay and the icons in a chosen state drawn over it, pure
black left undrawn; and the demonstration panel's windows with the gauges in
their bays. For looking at the artwork, not used by the build.

    python3 tools/artwork/preview.py OUTPUT_FOLDER [SCALE]
"""

import os
import struct
import sys
import zlib

sys.dont_write_bytecode = True  # leave no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import cdu_artwork  # noqa: E402
import mcp_artwork  # noqa: E402
import panel_artwork  # noqa: E402
from canvas import BLACK, Canvas  # noqa: E402

# MCP icons as the element list places them: id of the state shown, x, y.
MCP_ICONS_LIT = (
    (0x2010, 502, 13), (0x2000, 147, 5), (0x2016, 272, 65), (0x2010, 416, 65),
    (0x2010, 140, 65), (0x2013, 230, 65), (0x2016, 369, 65), (0x2013, 467, 65),
    (0x2010, 230, 2), (0x2013, 230, 33), (0x2013, 140, 33), (0x2010, 565, 13),
    (0x2013, 534, 13), (0x2013, 467, 2), (0x2016, 467, 33), (0x2203, 16, 36),
    (0x2010, 0, 61), (0x2013, 26, 61), (0x2010, 52, 61), (0x2013, 78, 61),
    (0x2010, 104, 61), (0x2109, 69, 36),
)


def compose(base, layers):
    picture = Canvas(base.width, base.height)
    picture.rows = [list(row) for row in base.rows]
    for layer, left, top in layers:
        for y in range(layer.height):
            for x in range(layer.width):
                pixel = layer.get(x, y)
                if pixel != BLACK:
                    picture.put(left + x, top + y, pixel)
    return picture


def write_png(path, canvas, scale):
    raw = bytearray()
    for row in canvas.rows:
        line = bytearray([0])
        for pixel in row:
            line += bytes(pixel) * scale
        raw += bytes(line) * scale

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", canvas.width * scale, canvas.height * scale, 8, 2, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                  chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main(argv):
    folder = argv[1]
    scale = int(argv[2]) if len(argv) > 2 else 3
    os.makedirs(folder, exist_ok=True)
    mcp = mcp_artwork.bitmaps()
    layers = [(mcp[0x1500], 0, 0)] + [(mcp[i], x, y) for i, x, y in MCP_ICONS_LIT]
    mcp_panel = compose(mcp[0x1000], layers)
    write_png(os.path.join(folder, "mcp_panel.png"), mcp_panel, scale)
    write_png(os.path.join(folder, "mcp_background.png"), mcp[0x1000], scale)
    write_png(os.path.join(folder, "mcp_overlay.png"), mcp[0x1500], scale)
    icons = [(canvas, 30 * n, 0) for n, (i, canvas) in enumerate(sorted(mcp.items())) if i >= 0x2000]
    strip = compose(Canvas(30 * len(icons), 26, (60, 0, 60)), icons)
    write_png(os.path.join(folder, "mcp_icons.png"), strip, scale * 2)
    cdu = cdu_artwork.bitmaps()
    cdu_panel = compose(cdu[0x1000], [(cdu[0x1500], 0, 0)])
    write_png(os.path.join(folder, "cdu_panel.png"), cdu_panel, scale)
    write_png(os.path.join(folder, "cdu_background.png"), cdu[0x1000], scale)
    write_png(os.path.join(folder, "cdu_overlay.png"), cdu[0x1500], scale)
    windows = panel_artwork.bitmaps()
    for name, gauge, (x, y, _, _) in (("zeltra_main_panel.bmp", mcp_panel, panel_artwork.MCP_GAUGE),
                                      ("zeltra_radio_window.bmp", cdu_panel, panel_artwork.CDU_GAUGE)):
        stem = os.path.splitext(name)[0]
        write_png(os.path.join(folder, f"{stem}.png"), windows[name], scale)
        write_png(os.path.join(folder, f"{stem}_with_gauge.png"), compose(windows[name], [(gauge, x, y)]), scale)


if __name__ == "__main__":
    main(sys.argv)
