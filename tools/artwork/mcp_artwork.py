"""The mode control panel's bitmaps: the panel by day (0x1000, 594 x 96), the
legend overlay lit at night (0x1500), and the icon states drawn over them
(lamps, A/T ARM lever, map mode and range knobs).

Every position below is where the gauge's records put the element or the
mouse area it decorates:

 x 0         133                                                        593
 +-----------+------------------------------------------------------------+
 |CRS [crs] o|A/T|  IAS/MACH  [NAV]  HDG      VERT SPD   ALT     [ATT] A/P ENGAGE
 | MAP   80  | ' |  [ias ]    [BC ]  [hdg]   [ vs   ]  [alt ]   [LOC] CMD LVL Y/D
 |VOR(o)PLN(o)|TOGA   o  o   [MCH] (SEL)    DN ||| UP  (o)     [APP]
 |WXR WPT ...|SPD            [MCH] HDG HOLD   ||| V/S ALT HOLD       DISENGAGE
 +-----------+------------------------------------------------------------+

The legends are drawn once into both the panel and the overlay, with the same
pixels, so the overlay changes nothing by day and lights the legends by night.
"""

import math

from canvas import BLACK, Canvas, shade
from pixel_font import GLYPH_HEIGHT, draw_text, draw_text_centred, text_width

WIDTH, HEIGHT = 594, 96

PANEL = (84, 92, 98)
PANEL_LIGHT_EDGE = (128, 136, 142)
PANEL_DARK_EDGE = (40, 44, 48)
LEGEND = (236, 236, 228)
WINDOW_BLACK = (2, 2, 2)   # shows as black where the host's text box does not cover it
BUTTON_FACE = (46, 50, 54)
BUTTON_LIGHT_EDGE = (118, 124, 130)
BUTTON_DARK_EDGE = (18, 20, 22)
LAMP_GROOVE = (14, 14, 14)
LAMP_UNLIT = (70, 70, 60)
LAMP_LIT_YELLOW = (255, 236, 40)
LAMP_LIT_AMBER = (255, 150, 0)
KNOB_CAP = (66, 70, 74)
KNOB_RIDGE_LIGHT = (106, 110, 114)
KNOB_RIDGE_DARK = (44, 47, 50)
KNOB_SHADOW = (44, 48, 52)
POINTER = (244, 244, 236)
CHROME = (200, 204, 208)
HAZARD_YELLOW = (236, 196, 24)
HAZARD_DARK = (22, 22, 22)

# --- Element positions (top-left corners of 26 x 26 lamp elements) ---------

LAMP_SIZE = 26
LAMP_BAR = (4, 17, 18, 5)  # x, y, width, height inside a lamp element

# Mode buttons: lamp element position and the legend lines on the button.
MODE_BUTTONS = (
    ((502, 13), ("CMD",)),
    ((272, 65), ("HDG", "HOLD")),
    ((416, 65), ("ALT", "HOLD")),
    ((140, 65), ("SPD",)),
    ((230, 65), ("MCH",)),
    ((369, 65), ("V/S",)),
    ((467, 65), ("APP",)),
    ((230, 2), ("NAV",)),
    ((230, 33), ("BC",)),
    ((140, 33), ("TOGA",)),
    ((565, 13), ("Y/D",)),
    ((534, 13), ("LVL",)),
    ((467, 2), ("ATT",)),
    ((467, 33), ("LOC",)),
)

# Map item buttons: lamp element x (y 61); the button is the 23 x 15 area at
# (x + 1, 75), its lamp bar near the top, the legend above it.
MAP_ITEM_LAMP_Y = 61
MAP_ITEM_BUTTON_Y, MAP_ITEM_BUTTON_HEIGHT = 75, 15
MAP_ITEMS = ((0, "WXR"), (26, "WPT"), (52, "VOR"), (78, "NDB"), (104, "ARPT"))

# The five windows: the host's text box (x, y, width, height) and its legend.
WINDOWS = (
    ((271, 13, 30, 16), "HDG"),
    ((405, 13, 50, 16), "ALT"),
    ((182, 13, 30, 16), "IAS/MACH"),
    ((325, 13, 50, 16), "VERT SPD"),
    ((41, 4, 30, 16), "CRS"),  # legend to the left: no room above
)

# Knobs painted on the panel: centre and radius, inside their mouse areas.
CRS_KNOB = (116, 13, 9)
HDG_KNOB = (283, 42, 9.5)
ALT_KNOB = (428, 42, 9.5)
SPEED_KNOB = (198, 65, 9.5)
CHANGEOVER_BUTTON = (182.5, 52.5, 4.5)

# Selector knob icons (27 x 26) and where their knob centre falls.
SELECTOR_ICON_SIZE = (27, 26)
SELECTOR_KNOB_CENTRE = (13, 12)   # inside the icon
SELECTOR_KNOB_RADIUS = 11
MAP_MODE_ICON = (16, 36)
RANGE_ICON = (69, 36)

# Map mode legends at their angles (degrees, anticlockwise from the right).
MAP_MODES = ((180, "VOR"), (90, "MAP"), (0, "PLN"))
MAP_MODE_LEGEND_CENTRES = {"VOR": (7, 48), "MAP": (29, 28), "PLN": (49, 48)}

# Range legends from the left, over the top, to the right.
RANGES = ("10", "20", "40", "80", "160", "320", "640")
# Radii of the ellipse the legends sit on: horizontal on the left, on the
# right (wider, for the three-digit ranges), and vertical.
RANGE_LEGEND_RADII = (20, 22, 19)

THUMBWHEEL = (342, 37, 14, 44)  # x, y, width, height
DISENGAGE_BAR = (520, 70, 59, 13)
AT_ARM_SWITCH = (147, 5, 11, 25)
AT_ARM_PIVOT = (4.5, 12)        # inside the lever icons
EFIS_CLOSING_LINE_X = 133


def centre_of(origin, inner):
    return origin[0] + inner[0], origin[1] + inner[1]


def range_angles():
    return [180 - 30 * k for k in range(len(RANGES))]


def range_legend_centre(angle):
    cx, cy = centre_of(RANGE_ICON, SELECTOR_KNOB_CENTRE)
    left, right, ry = RANGE_LEGEND_RADII
    rx = left if angle > 90 else right
    return cx + rx * math.cos(math.radians(angle)), cy - ry * math.sin(math.radians(angle))


def text_centred_at(canvas, cx, cy, text, colour):
    draw_text_centred(canvas, cx, math.floor(cy - GLYPH_HEIGHT / 2 + 0.5), text, colour)


def quantised(value, steps=8):
    return round(value * steps) / steps


# --- Legends: drawn into both the panel and the overlay ---------------------

def draw_legends(canvas):
    # EFIS section.
    canvas.vline(EFIS_CLOSING_LINE_X, 2, HEIGHT - 4, LEGEND)
    for (x, y, width, height), legend in WINDOWS:
        canvas.frame(x - 2, y - 2, width + 4, height + 4, LEGEND)
        if legend == "CRS":
            draw_text(canvas, x - 4 - text_width(legend), y + height // 2 - 2, legend, LEGEND)
        else:
            draw_text_centred(canvas, x + width / 2, y - 9, legend, LEGEND)

    map_centre = centre_of(MAP_MODE_ICON, SELECTOR_KNOB_CENTRE)
    for angle, legend in MAP_MODES:
        draw_selector_tick(canvas, map_centre, angle, outer=SELECTOR_KNOB_RADIUS + 2)
        text_centred_at(canvas, *MAP_MODE_LEGEND_CENTRES[legend], legend, LEGEND)
    range_centre = centre_of(RANGE_ICON, SELECTOR_KNOB_CENTRE)
    for angle, legend in zip(range_angles(), RANGES):
        draw_selector_tick(canvas, range_centre, angle)
        text_centred_at(canvas, *range_legend_centre(angle), legend, LEGEND)
    for x, legend in MAP_ITEMS:
        draw_text_centred(canvas, x + 12.5, MAP_ITEM_BUTTON_Y - 7, legend, LEGEND)

    # Autothrottle: the switch's name on its left, its positions on its right.
    sx, sy, sw, sh = AT_ARM_SWITCH
    draw_text(canvas, sx - 1 - 11, sy + 1, "A/T", LEGEND)
    draw_text(canvas, sx + sw + 2, sy + 1, "ARM", LEGEND)
    draw_text(canvas, sx + sw + 2, sy + sh - 6, "OFF", LEGEND)

    for (x, y), lines in MODE_BUTTONS:
        top = y + (6 if len(lines) == 1 else 3)
        for number, line in enumerate(lines):
            draw_text_centred(canvas, x + 13, top + 6 * number, line, LEGEND)

    # Heading select knob: SEL on its centre; round it the bank limit scale,
    # clockwise from AUTO on the right through 5 to 25 on the lower left.
    hx, hy, hr = HDG_KNOB
    draw_text_centred(canvas, hx + 0.5, hy - 2, "SEL", LEGEND)
    for angle in range(0, -151, -30):
        draw_selector_tick(canvas, (hx, hy), angle, inner=hr + 1.5, outer=hr + 3.5)
    draw_text(canvas, math.ceil(hx + hr + 5), hy - 2, "AUTO", LEGEND)
    text_centred_at(canvas, hx + 15, hy + 9, "5", LEGEND)
    text_centred_at(canvas, hx - 15.5, hy + 9, "25", LEGEND)
    text_centred_at(canvas, hx + 0.5, hy + 17, "BANK", LEGEND)

    # Vertical speed thumbwheel: DN beside its top, UP beside its foot.
    tx, ty, tw, th = THUMBWHEEL
    draw_text(canvas, tx - 3 - text_width("DN"), ty + 1, "DN", LEGEND)
    draw_text(canvas, tx - 3 - text_width("UP"), ty + th - 6, "UP", LEGEND)

    # Autopilot engage group: its name in a bracket over CMD, LVL and Y/D.
    left, right, y = 503, 589, 6
    label = "A/P ENGAGE"
    label_left = math.floor((left + right + 1) / 2 - text_width(label) / 2 + 0.5)
    draw_text(canvas, label_left, y - 2, label, LEGEND)
    canvas.hline(left, y, label_left - 3 - left, LEGEND)
    label_right = label_left + text_width(label)
    canvas.hline(label_right + 2, y, right - label_right - 1, LEGEND)
    canvas.vline(left, y, 4, LEGEND)
    canvas.vline(right, y, 4, LEGEND)

    bx, by, bw, bh = DISENGAGE_BAR
    draw_text_centred(canvas, bx + bw / 2, by + bh // 2 - 2, "DISENGAGE", LEGEND)


def draw_selector_tick(canvas, centre, angle, inner=SELECTOR_KNOB_RADIUS + 1.5,
                       outer=SELECTOR_KNOB_RADIUS + 3):
    cos, sin = math.cos(math.radians(angle)), -math.sin(math.radians(angle))
    cx, cy = centre
    canvas.thick_line(cx + inner * cos, cy + inner * sin, cx + outer * cos, cy + outer * sin,
                      0.5, LEGEND)


# --- The panel's own paint --------------------------------------------------

def draw_button(canvas, x, y, width, height, bar):
    canvas.bevel(x, y, width, height, BUTTON_LIGHT_EDGE, BUTTON_DARK_EDGE)
    canvas.fill_rect(x + 1, y + 1, width - 2, height - 2, BUTTON_FACE)
    bar_x, bar_y, bar_width, bar_height = bar
    canvas.fill_rect(bar_x - 1, bar_y - 1, bar_width + 2, bar_height + 2, LAMP_GROOVE)
    canvas.fill_rect(bar_x, bar_y, bar_width, bar_height, LAMP_UNLIT)


def lamp_bar_at(lamp_x, lamp_y):
    bx, by, bw, bh = LAMP_BAR
    return lamp_x + bx, lamp_y + by, bw, bh


def knurled_knob(cx, cy, radius, cap=KNOB_CAP):
    """Colour rule for a round knob lit from the upper left: a ridged rim and
    a shaded cap."""
    def colour_at(dx, dy, distance):
        light = quantised(1 + 0.45 * (-dx - dy) / (radius * 1.4142), 10)
        if distance > radius - 2:
            angle = math.degrees(math.atan2(dy, dx)) % 360
            ridge = KNOB_RIDGE_LIGHT if int(angle // 15) % 2 == 0 else KNOB_RIDGE_DARK
            return shade(ridge, light)
        return shade(cap, light)
    return colour_at


def draw_knob(canvas, cx, cy, radius):
    canvas.disc(cx + 1, cy + 1, radius + 0.5, lambda dx, dy, d: KNOB_SHADOW)
    canvas.disc(cx, cy, radius, knurled_knob(cx, cy, radius))


def draw_thumbwheel(canvas):
    x, y, width, height = THUMBWHEEL
    canvas.bevel(x - 2, y - 2, width + 4, height + 4, PANEL_DARK_EDGE, PANEL_LIGHT_EDGE)
    canvas.fill_rect(x - 1, y - 1, width + 2, height + 2, BUTTON_DARK_EDGE)
    middle = y + (height - 1) / 2
    for row in range(y, y + height):
        t = (row - middle) / (height / 2)
        light = quantised(0.35 + 0.9 * math.sqrt(max(0.0, 1 - t * t)))
        ridge = (row - y) % 3 == 0
        colour = shade(KNOB_RIDGE_DARK if ridge else KNOB_RIDGE_LIGHT, light)
        canvas.hline(x, row, width, colour)
        canvas.put(x, row, shade(colour, 0.7))
        canvas.put(x + width - 1, row, shade(colour, 0.7))


def draw_disengage_bar(canvas):
    x, y, width, height = DISENGAGE_BAR
    for row in range(y - 2, y + height + 2):
        for column in range(x - 2, x + width + 2):
            stripe = ((column + row) // 3) % 2 == 0
            canvas.put(column, row, HAZARD_YELLOW if stripe else HAZARD_DARK)
    canvas.bevel(x, y, width, height, BUTTON_LIGHT_EDGE, BUTTON_DARK_EDGE)
    canvas.fill_rect(x + 1, y + 1, width - 2, height - 2, BUTTON_FACE)


def draw_switch_base(canvas):
    x, y, width, height = AT_ARM_SWITCH
    px, py = x + AT_ARM_PIVOT[0], y + AT_ARM_PIVOT[1]
    canvas.disc(px, py, 4, lambda dx, dy, d: shade(CHROME, 0.45) if d > 3 else shade(CHROME, 0.75))


def draw_changeover_button(canvas):
    cx, cy, radius = CHANGEOVER_BUTTON
    canvas.disc(cx + 1, cy + 1, radius, lambda dx, dy, d: KNOB_SHADOW)
    canvas.disc(cx, cy, radius, lambda dx, dy, d: BUTTON_DARK_EDGE if d > radius - 1
                else shade(BUTTON_LIGHT_EDGE, quantised(1 + 0.3 * (-dx - dy) / radius)))


def draw_selector_seat(canvas, icon_origin):
    cx, cy = centre_of(icon_origin, SELECTOR_KNOB_CENTRE)
    canvas.disc(cx + 1, cy + 1, SELECTOR_KNOB_RADIUS + 1, lambda dx, dy, d: KNOB_SHADOW)


def background():
    canvas = Canvas(WIDTH, HEIGHT, PANEL)
    canvas.bevel(0, 0, WIDTH, HEIGHT, PANEL_LIGHT_EDGE, PANEL_DARK_EDGE)
    for (x, y, width, height), _ in WINDOWS:
        canvas.fill_rect(x - 1, y - 1, width + 2, height + 2, WINDOW_BLACK)
    for (x, y), _ in MODE_BUTTONS:
        draw_button(canvas, x + 1, y + 1, LAMP_SIZE - 2, LAMP_SIZE - 2, lamp_bar_at(x, y))
    for x, _ in MAP_ITEMS:
        draw_button(canvas, x + 1, MAP_ITEM_BUTTON_Y, LAMP_SIZE - 3, MAP_ITEM_BUTTON_HEIGHT,
                    lamp_bar_at(x, MAP_ITEM_LAMP_Y))
    for knob in (CRS_KNOB, HDG_KNOB, ALT_KNOB, SPEED_KNOB):
        draw_knob(canvas, *knob)
    draw_changeover_button(canvas)
    draw_selector_seat(canvas, MAP_MODE_ICON)
    draw_selector_seat(canvas, RANGE_ICON)
    draw_thumbwheel(canvas)
    draw_disengage_bar(canvas)
    draw_switch_base(canvas)
    draw_legends(canvas)
    return canvas


def legend_overlay():
    canvas = Canvas(WIDTH, HEIGHT)
    draw_legends(canvas)
    return canvas


# --- Icon states -------------------------------------------------------------

def lamp(colour):
    canvas = Canvas(LAMP_SIZE, LAMP_SIZE)
    if colour is not None:
        canvas.fill_rect(*LAMP_BAR, colour)
    return canvas


def at_arm_lever(width, up):
    """The toggle lever from its pivot to its round tip, up (ARM) or down (OFF)."""
    canvas = Canvas(width, AT_ARM_SWITCH[3])
    px, py = AT_ARM_PIVOT
    tip_y = py - 8.5 if up else py + 8.5
    canvas.thick_line(px, py, px, tip_y, 1.0, shade(CHROME, 0.8))
    canvas.vline(math.floor(px), math.floor(min(py, tip_y)), math.ceil(abs(tip_y - py)) + 1, CHROME)
    canvas.disc(px, tip_y, 2.8, lambda dx, dy, d: shade(CHROME, quantised(1.15 - 0.3 * (dx + dy) / 2.8)))
    canvas.disc(px, py, 2.5, lambda dx, dy, d: shade(CHROME, 0.6))
    return canvas


def selector_knob(angle):
    """A round selector knob with a white index line toward angle."""
    canvas = Canvas(*SELECTOR_ICON_SIZE)
    cx, cy = SELECTOR_KNOB_CENTRE
    radius = SELECTOR_KNOB_RADIUS
    canvas.disc(cx, cy, radius, knurled_knob(cx, cy, radius, cap=(74, 78, 84)))
    cos, sin = math.cos(math.radians(angle)), -math.sin(math.radians(angle))
    canvas.thick_line(cx + 2 * cos, cy + 2 * sin, cx + (radius - 1) * cos, cy + (radius - 1) * sin,
                      1.0, POINTER)
    return canvas


def range_knob_angle(state):
    cx, cy = centre_of(RANGE_ICON, SELECTOR_KNOB_CENTRE)
    lx, ly = range_legend_centre(range_angles()[state])
    return math.degrees(math.atan2(cy - ly, lx - cx))


def bitmaps():
    """Every bitmap of the panel by resource id."""
    result = {
        0x1000: background(),
        0x1500: legend_overlay(),
        0x2010: lamp(LAMP_LIT_YELLOW),
        0x2013: lamp(None),
        0x2016: lamp(LAMP_LIT_AMBER),
        0x2000: at_arm_lever(10, up=True),
        0x2003: at_arm_lever(11, up=False),
    }
    for state, (angle, _) in enumerate(MAP_MODES):
        result[0x2200 + 3 * state] = selector_knob(angle)
    for state in range(len(RANGES)):
        result[0x2100 + 3 * state] = selector_knob(range_knob_angle(state))
    return result
