"""The radio control display unit's two bitmaps: the unit by day (0x1000) and
the legend overlay lit at night (0x1500), both 233 x 185.

    +--------------------------------------------+  frame band, rounded corners
    | [==]  +----------------------------+  [==] |  line keys at y 10 + 25k
    | [==]  |  screen (30,5)-(202,154)   |  [==] |  (x 5 on the left, x 205
    |  ..   |  six rows of text          |   ..  |   on the right), k = 0..5
    | [==]  +----------------------------+  [==] |
    |        [#]  [v]  [<>]  [+]  [-]            |  function keys at y 157
    +--------------------------------------------+
"""

from canvas import BLACK, Canvas

WIDTH, HEIGHT = 233, 185

FRAME_BAND = (90, 132, 140)
BEZEL = (148, 173, 173)
SCREEN = (8, 8, 8)  # the text lines' back colour 0x00080808
KEY_FACE = (57, 82, 82)
KEY_LIGHT_EDGE = (206, 189, 181)
KEY_DARK_EDGE = (82, 33, 16)
LEGEND = (219, 232, 227)

FRAME_BAND_WIDTH = 3
CORNER_SIZE = 5
SCREEN_BOX = (30, 5, 173, 150)  # (30,5) to (202,154) inclusive
KEY_WIDTH, KEY_HEIGHT = 23, 15
LINE_KEY_COLUMNS = (5, 205)
LINE_KEY_ROWS = tuple(10 + 25 * k for k in range(6))
BAR_WIDTH, BAR_HEIGHT = 17, 2
BAR_INSET_X, BAR_INSET_Y = 2, 6  # from the face's top-left corner

# Function keys, left to right, with the symbol each one carries.
FUNCTION_KEYS = (
    ((41, 157), "clear"),     # filled square
    ((73, 157), "next"),      # downward triangle
    ((105, 157), "transfer"),  # triangles pointing left and right
    ((137, 157), "plus"),
    ((169, 157), "minus"),
)


def line_key_positions():
    return [(x, y) for x in LINE_KEY_COLUMNS for y in LINE_KEY_ROWS]


def face_origin(key_x, key_y):
    """The top-left pixel of a key's 21 x 13 face, inside its one-pixel edge."""
    return key_x + 1, key_y + 1


def corner_is_cut(dx, dy):
    """True for the pixels of a 5 x 5 corner square (dx, dy counted from the
    panel's corner) that lie outside a quarter circle of radius 5."""
    cx = cy = CORNER_SIZE
    return (dx + 0.5 - cx) ** 2 + (dy + 0.5 - cy) ** 2 > CORNER_SIZE ** 2


def draw_bar(canvas, key_x, key_y, colour):
    fx, fy = face_origin(key_x, key_y)
    canvas.fill_rect(fx + BAR_INSET_X, fy + BAR_INSET_Y, BAR_WIDTH, BAR_HEIGHT, colour)


def draw_symbol(canvas, key_x, key_y, symbol, colour):
    fx, fy = face_origin(key_x, key_y)
    cx, cy = fx + 10, fy + 6  # the face's centre pixel
    if symbol == "clear":
        canvas.fill_rect(cx - 4, cy - 4, 9, 9, colour)
    elif symbol == "next":
        for row in range(5):
            canvas.hline(cx - 4 + row, cy - 2 + row, 9 - 2 * row, colour)
    elif symbol == "transfer":
        for column in range(4):  # tips at cx - 6 and cx + 6
            canvas.vline(cx - 6 + column, cy - column, 2 * column + 1, colour)
            canvas.vline(cx + 6 - column, cy - column, 2 * column + 1, colour)
    elif symbol == "plus":
        canvas.hline(cx - 4, cy, 9, colour)
        canvas.vline(cx, cy - 4, 9, colour)
    elif symbol == "minus":
        canvas.hline(cx - 4, cy, 9, colour)
    else:
        raise ValueError(symbol)


def draw_key(canvas, key_x, key_y):
    canvas.bevel(key_x, key_y, KEY_WIDTH, KEY_HEIGHT, KEY_LIGHT_EDGE, KEY_DARK_EDGE)
    fx, fy = face_origin(key_x, key_y)
    canvas.fill_rect(fx, fy, KEY_WIDTH - 2, KEY_HEIGHT - 2, KEY_FACE)


def draw_l_line(canvas, key_x, key_y, colour):
    canvas.hline(key_x, key_y + KEY_HEIGHT - 1, KEY_WIDTH, colour)
    canvas.vline(key_x + KEY_WIDTH - 1, key_y, KEY_HEIGHT, colour)


def background():
    canvas = Canvas(WIDTH, HEIGHT, FRAME_BAND)
    canvas.fill_rect(FRAME_BAND_WIDTH, FRAME_BAND_WIDTH,
                     WIDTH - 2 * FRAME_BAND_WIDTH, HEIGHT - 2 * FRAME_BAND_WIDTH, BEZEL)
    for dy in range(CORNER_SIZE):
        for dx in range(CORNER_SIZE):
            if corner_is_cut(dx, dy):
                canvas.put(dx, dy, BLACK)
                canvas.put(WIDTH - 1 - dx, dy, BLACK)
                canvas.put(dx, HEIGHT - 1 - dy, BLACK)
                canvas.put(WIDTH - 1 - dx, HEIGHT - 1 - dy, BLACK)
    canvas.fill_rect(*SCREEN_BOX, SCREEN)
    for key_x, key_y in line_key_positions():
        draw_key(canvas, key_x, key_y)
        draw_bar(canvas, key_x, key_y, LEGEND)
    for (key_x, key_y), symbol in FUNCTION_KEYS:
        draw_key(canvas, key_x, key_y)
        draw_symbol(canvas, key_x, key_y, symbol, LEGEND)
    return canvas


def legend_overlay():
    canvas = Canvas(WIDTH, HEIGHT)
    for key_x, key_y in line_key_positions():
        draw_bar(canvas, key_x, key_y, LEGEND)
        draw_l_line(canvas, key_x, key_y, LEGEND)
    for (key_x, key_y), symbol in FUNCTION_KEYS:
        draw_symbol(canvas, key_x, key_y, symbol, LEGEND)
        draw_l_line(canvas, key_x, key_y, LEGEND)
    return canvas


def bitmaps():
    """Every bitmap of the unit by resource id."""
    return {0x1000: background(), 0x1500: legend_overlay()}
