"""The demonstration panel's two window backgrounds, which hold the gauges
where its panel.cfg places them:

    zeltra_main_panel.bmp (800 x 136), the glareshield below the windshield
    +-----+--------------------------------------------------------+-----+
    | o  o|  +--------------------------------------------------+  |o  o|
    |     |  |  bay: the mode control panel at (103,20) 594x96  |  |     |
    |ZELTRA  |                                                  |  DEMO PANEL
    | o  o|  +--------------------------------------------------+  |o  o|
    +-----+-----o------------------------------------------o----+-----+

    zeltra_radio_window.bmp (253 x 205), the radio unit's pop-up window:
    a light line round the edge, the bay of the unit at (10,10) 233x185.

Nothing is pure black: the simulator leaves that colour of a gauge undrawn,
so a background free of it shows no doubt over what is gauge and what is
panel. The bays are filled under the gauges too, so that whatever a gauge
leaves undrawn (the radio unit's cut corners) shows the bay behind it."""

from canvas import Canvas
from pixel_font import GLYPH_HEIGHT, draw_text_centred, text_width

FACE = (99, 107, 123)  # the panel's documented colour
FACE_LIGHT_EDGE = (136, 145, 163)
FACE_DARK_EDGE = (52, 57, 66)
SEAM_DARK = (64, 70, 81)
SEAM_LIGHT = (118, 127, 145)
BAY = (80, 87, 100)
BAY_SHADOW = (44, 48, 56)
BAY_INNER_SHADOW = (66, 72, 83)
BAY_LIGHT_EDGE = (130, 139, 157)
SCREW = (148, 153, 162)
SCREW_LIGHT = (188, 192, 198)
SCREW_DARK = (66, 70, 78)
SCREW_SLOT = (42, 45, 50)
PLACARD = (38, 41, 48)
PLACARD_LIGHT_EDGE = (118, 124, 136)
PLACARD_DARK_EDGE = (26, 28, 33)
LEGEND = (236, 236, 228)  # as the gauges' legends

BAY_MARGIN = 4  # the bay's frame round a gauge's rectangle
PLACARD_PADDING = (5, 3)  # round the legend, across and down
SCREW_RADIUS = 3

MAIN_PANEL_SIZE = (800, 136)
MCP_GAUGE = (103, 20, 594, 96)  # x, y, width, height
SIDE_SEAMS = (92, 707)  # where the side plates meet the middle one
SIDE_PLATE_CENTRES = (46, 753.5)  # x: half-way across each side plate
PLACARD_CENTRE_Y = 68  # level with the middle of the gauge
PLACARDS = ("ZELTRA", "DEMO PANEL")  # left, right
# Screw heads' centres, between pixels so that each head is round and 6 wide.
SCREWS = ((9.5, 12.5), (82.5, 12.5), (9.5, 123.5), (82.5, 123.5),
          (717.5, 12.5), (790.5, 12.5), (717.5, 123.5), (790.5, 123.5),
          (140.5, 127.5), (399.5, 127.5), (658.5, 127.5))

RADIO_WINDOW_SIZE = (253, 205)
CDU_GAUGE = (10, 10, 233, 185)


def draw_seam(canvas, x, height):
    """A vertical joint between two plates: a dark groove lit on its right."""
    canvas.vline(x, 1, height - 2, SEAM_DARK)
    canvas.vline(x + 1, 1, height - 2, SEAM_LIGHT)


def draw_bay(canvas, gauge):
    """A recess round the gauge's rectangle: in shadow along its top and
    left, catching the light along its bottom and right."""
    x, y, width, height = gauge
    left, top = x - BAY_MARGIN, y - BAY_MARGIN
    outer_width, outer_height = width + 2 * BAY_MARGIN, height + 2 * BAY_MARGIN
    canvas.fill_rect(left, top, outer_width, outer_height, BAY)
    canvas.bevel(left, top, outer_width, outer_height, BAY_SHADOW, BAY_LIGHT_EDGE)
    canvas.hline(left + 1, top + 1, outer_width - 2, BAY_INNER_SHADOW)
    canvas.vline(left + 1, top + 1, outer_height - 2, BAY_INNER_SHADOW)


def draw_screw(canvas, cx, cy):
    """A round screw head lit from the upper left, its slot slanted."""
    def colour_at(dx, dy, distance):
        if distance > SCREW_RADIUS - 0.75:
            return SCREW_LIGHT if dx + dy < 0 else SCREW_DARK
        return SCREW
    canvas.disc(cx, cy, SCREW_RADIUS, colour_at)
    canvas.thick_line(cx - 1.5, cy + 1.5, cx + 1.5, cy - 1.5, 0.5, SCREW_SLOT)


def draw_placard(canvas, centre_x, centre_y, text):
    """A plain dark plate with its legend in the middle."""
    pad_x, pad_y = PLACARD_PADDING
    width, height = text_width(text) + 2 * pad_x, GLYPH_HEIGHT + 2 * pad_y
    left, top = round(centre_x - width / 2), centre_y - height // 2
    canvas.fill_rect(left, top, width, height, PLACARD)
    canvas.bevel(left, top, width, height, PLACARD_LIGHT_EDGE, PLACARD_DARK_EDGE)
    draw_text_centred(canvas, left + width / 2, top + pad_y, text, LEGEND)


def main_panel():
    width, height = MAIN_PANEL_SIZE
    canvas = Canvas(width, height, FACE)
    canvas.bevel(0, 0, width, height, FACE_LIGHT_EDGE, FACE_DARK_EDGE)
    for x in SIDE_SEAMS:
        draw_seam(canvas, x, height)
    draw_bay(canvas, MCP_GAUGE)
    for cx, cy in SCREWS:
        draw_screw(canvas, cx, cy)
    for centre_x, text in zip(SIDE_PLATE_CENTRES, PLACARDS):
        draw_placard(canvas, centre_x, PLACARD_CENTRE_Y, text)
    return canvas


def radio_window():
    width, height = RADIO_WINDOW_SIZE
    canvas = Canvas(width, height, FACE)
    canvas.frame(0, 0, width, height, FACE_LIGHT_EDGE)
    draw_bay(canvas, CDU_GAUGE)
    return canvas


def bitmaps():
    """Every window background of the panel by file name."""
    return {
        "zeltra_main_panel.bmp": main_panel(),
        "zeltra_radio_window.bmp": radio_window(),
    }
