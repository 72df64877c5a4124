"""What the resource tests expect of each gauge's bitmaps and of the
demonstration panel's, and readers for the two file kinds involved, written
apart from the generator so that the tests do not share its mistakes."""

import os
import re
import struct

# Every bitmap each gauge's module carries: resource id -> (width, height).
EXPECTED_BITMAPS = {
    "mcp": {
        0x1000: (594, 96),   # background
        0x1500: (594, 96),   # legend overlay
        0x2000: (10, 25),    # A/T ARM lever up
        0x2003: (11, 25),    # A/T ARM lever down
        0x2010: (26, 26),    # lamp on
        0x2013: (26, 26),    # lamp off
        0x2016: (26, 26),    # lamp armed
        **{0x2100 + 3 * k: (27, 26) for k in range(7)},  # range knob 10 .. 640
        **{0x2200 + 3 * k: (27, 26) for k in range(3)},  # map mode knob VOR, MAP, PLN
    },
    "cdu": {
        0x1000: (233, 185),  # background
        0x1500: (233, 185),  # legend overlay
    },
}

# The demonstration panel's window backgrounds: file name -> (width, height)
# and the rectangle (x, y, width, height) its panel.cfg draws a gauge in.
PANEL_FOLDER = os.path.join("panels", "demo")
PANEL_BITMAPS = {
    "zeltra_main_panel.bmp": ((800, 136), (103, 20, 594, 96)),    # the MCP
    "zeltra_radio_window.bmp": ((253, 205), (10, 10, 233, 185)),  # the CDU
}
PANEL_FACE = (99, 107, 123)  # the panel's documented colour

RESOURCE_SCRIPTS = {"mcp": "mcp_resources.rc", "cdu": "cdu_resources.rc"}
LANGUAGE_ID = 1036  # French (France): primary 0x0C, sub-language 0x01
BLACK = (0, 0, 0)


def bitmap_path(resources_root, gauge, resource_id):
    return os.path.join(resources_root, gauge, f"bitmap_{resource_id:04X}.bmp")


class Bitmap:
    """A Windows bitmap file read field by field."""

    def __init__(self, data):
        self.data = data
        (self.magic, self.file_size, _, _, self.pixel_offset) = struct.unpack_from("<2sIHHI", data, 0)
        (self.header_size, self.width, self.stored_height, self.planes, self.bits_per_pixel,
         self.compression, self.image_size, _, _, self.colours_used,
         self.colours_important) = struct.unpack_from("<IiiHHIIiiII", data, 14)
        self.height = abs(self.stored_height)
        self.palette = [struct.unpack_from("<BBBB", data, 54 + 4 * i)[2::-1] for i in range(256)]
        stride = (self.width + 3) & ~3
        rows = [data[self.pixel_offset + stride * r:self.pixel_offset + stride * r + self.width]
                for r in range(self.height)]
        if self.stored_height > 0:
            rows.reverse()  # bottom-up in the file
        self.indices = rows
        self.rows = [[self.palette[i] for i in row] for row in rows]

    @classmethod
    def load(cls, path):
        with open(path, "rb") as f:
            return cls(f.read())

    def pixel(self, x, y):
        return self.rows[y][x]


def read_resource_script(path):
    """The script's language line and its BITMAP lines as {id: file name}."""
    language = None
    bitmaps = {}
    with open(path) as f:
        for line in f:
            line = line.split("//")[0].strip()
            if not line:
                continue
            match = re.fullmatch(r"LANGUAGE\s+(0x[0-9A-Fa-f]+|\d+)\s*,\s*(0x[0-9A-Fa-f]+|\d+)", line)
            if match:
                language = (int(match[1], 0), int(match[2], 0))
                continue
            match = re.fullmatch(r'(0x[0-9A-Fa-f]+|\d+)\s+BITMAP\s+"([^"]+)"', line)
            if not match:
                raise ValueError(f"{path}: unexpected line {line!r}")
            if language is None:
                raise ValueError(f"{path}: bitmap before the LANGUAGE line")
            bitmaps[int(match[1], 0)] = match[2]
    return language, bitmaps
