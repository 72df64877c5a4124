"""The gauges' bitmaps and resource scripts, and the demonstration panel's
window backgrounds: the committed files are what the generator writes, in the
format the host reads, with the ids and sizes the records name, and the
pixels the host's drawing relies on.

    python3 bitmap_test.py REPOSITORY_ROOT
"""

import collections
import filecmp
import math
import os
import subprocess
import sys
import tempfile
import unittest

from bitmap_files import (BLACK, EXPECTED_BITMAPS, PANEL_BITMAPS, PANEL_FACE, PANEL_FOLDER,
                          RESOURCE_SCRIPTS, Bitmap, bitmap_path, read_resource_script)

REPOSITORY = None  # set from the command line
RESOURCES = None


def load(gauge, resource_id):
    return Bitmap.load(bitmap_path(RESOURCES, gauge, resource_id))


def load_panel(name):
    return Bitmap.load(os.path.join(REPOSITORY, PANEL_FOLDER, name))


def every_bitmap():
    """(name for messages, loaded bitmap) of every gauge's and the panel's bitmaps."""
    for gauge, expected in EXPECTED_BITMAPS.items():
        for resource_id in expected:
            yield f"{gauge} {resource_id:#x}", load(gauge, resource_id)
    for name in PANEL_BITMAPS:
        yield name, load_panel(name)


def rect_pixels(x, y, width, height):
    return [(column, row) for row in range(y, y + height) for column in range(x, x + width)]


def black_pixels_reachable_from_border(bitmap):
    """Flood fill over pure black from every border pixel."""
    seen = set()
    stack = [(x, y) for x in range(bitmap.width) for y in (0, bitmap.height - 1)]
    stack += [(x, y) for y in range(bitmap.height) for x in (0, bitmap.width - 1)]
    while stack:
        x, y = stack.pop()
        if (x, y) in seen or not (0 <= x < bitmap.width and 0 <= y < bitmap.height):
            continue
        if bitmap.pixel(x, y) != BLACK:
            continue
        seen.add((x, y))
        stack += [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
    return seen


class GeneratedFilesTest(unittest.TestCase):
    def test_committed_files_are_exactly_what_the_generator_writes(self):
        generator = os.path.join(REPOSITORY, "tools", "artwork", "generate_bitmaps.py")
        folders = [os.path.join("resources", gauge) for gauge in EXPECTED_BITMAPS] + [PANEL_FOLDER]
        with tempfile.TemporaryDirectory() as fresh:
            subprocess.run([sys.executable, generator, fresh], check=True, stdout=subprocess.DEVNULL)
            for folder in folders:
                generated = sorted(os.listdir(os.path.join(fresh, folder)))
                # The panel's panel.cfg beside its bitmaps is written by hand.
                committed = sorted(name for name in os.listdir(os.path.join(REPOSITORY, folder))
                                   if name.endswith((".bmp", ".rc")))
                self.assertEqual(committed, generated, f"{folder}: files differ from the generator's")
                for name in generated:
                    with self.subTest(folder=folder, file=name):
                        self.assertTrue(filecmp.cmp(os.path.join(fresh, folder, name),
                                                    os.path.join(REPOSITORY, folder, name), shallow=False),
                                        f"{folder}/{name} is not what the generator writes: regenerate it")


class BitmapFormatTest(unittest.TestCase):
    def test_each_gauge_and_the_panel_have_exactly_their_bitmaps_at_their_sizes(self):
        for gauge, expected in EXPECTED_BITMAPS.items():
            present = {int(name[7:11], 16) for name in os.listdir(os.path.join(RESOURCES, gauge))
                       if name.startswith("bitmap_") and name.endswith(".bmp")}
            self.assertEqual(sorted(present), sorted(expected), gauge)
            for resource_id, size in expected.items():
                with self.subTest(gauge=gauge, id=hex(resource_id)):
                    bitmap = load(gauge, resource_id)
                    self.assertEqual((bitmap.width, bitmap.height), size)
        present = {name for name in os.listdir(os.path.join(REPOSITORY, PANEL_FOLDER)) if name.endswith(".bmp")}
        self.assertEqual(sorted(present), sorted(PANEL_BITMAPS), PANEL_FOLDER)
        for name, (size, _) in PANEL_BITMAPS.items():
            with self.subTest(panel_bitmap=name):
                bitmap = load_panel(name)
                self.assertEqual((bitmap.width, bitmap.height), size)

    def test_every_bitmap_is_uncompressed_8_bit_bottom_up_with_a_256_entry_palette(self):
        for name, bitmap in every_bitmap():
            with self.subTest(bitmap=name):
                stride = (bitmap.width + 3) & ~3
                self.assertEqual(bitmap.magic, b"BM")
                self.assertEqual(bitmap.file_size, len(bitmap.data))
                self.assertEqual(bitmap.header_size, 40)
                self.assertGreater(bitmap.stored_height, 0, "rows must be stored bottom-up")
                self.assertEqual(bitmap.planes, 1)
                self.assertEqual(bitmap.bits_per_pixel, 8)
                self.assertEqual(bitmap.compression, 0)
                self.assertEqual(bitmap.colours_used, 256)
                self.assertEqual(bitmap.pixel_offset, 14 + 40 + 256 * 4, "palette of 256 entries")
                self.assertEqual(bitmap.image_size, stride * bitmap.height)
                self.assertEqual(len(bitmap.data), bitmap.pixel_offset + bitmap.image_size)

    def test_each_resource_script_lists_every_bitmap_in_language_1036(self):
        for gauge, expected in EXPECTED_BITMAPS.items():
            with self.subTest(gauge=gauge):
                language, bitmaps = read_resource_script(os.path.join(RESOURCES, gauge, RESOURCE_SCRIPTS[gauge]))
                self.assertEqual(language, (0x0C, 0x01))
                self.assertEqual(sorted(bitmaps), sorted(expected))
                for resource_id, name in bitmaps.items():
                    self.assertEqual(name, f"bitmap_{resource_id:04X}.bmp")


# --- The panel (MCP) ----------------------------------------------------------

# Lamp elements: legend, top-left corner of the 26 x 26 element.
MCP_LAMPS = (
    ("CMD", 502, 13), ("HDG HOLD", 272, 65), ("ALT HOLD", 416, 65), ("SPD", 140, 65),
    ("MCH", 230, 65), ("V/S", 369, 65), ("APP", 467, 65), ("NAV", 230, 2), ("BC", 230, 33),
    ("TOGA", 140, 33), ("Y/D", 565, 13), ("LVL", 534, 13), ("ATT", 467, 2), ("LOC", 467, 33),
    ("WXR", 0, 61), ("WPT", 26, 61), ("VOR", 52, 61), ("NDB", 78, 61), ("ARPT", 104, 61),
)
MCP_MODE_BUTTON_COUNT = 14  # the rest are map item buttons, legends above them
LAMP_BAR = (4, 17, 18, 5)

# The host's text boxes: legend, box.
MCP_WINDOWS = (
    ("HDG", (271, 13, 30, 16)), ("ALT", (405, 13, 50, 16)), ("IAS/MACH", (182, 13, 30, 16)),
    ("VERT SPD", (325, 13, 50, 16)), ("CRS", (41, 4, 30, 16)),
)

# Selector knob states: id, the legend pointed at, its direction in degrees
# anticlockwise from the right.
MCP_SELECTOR_STATES = (
    (0x2200, "VOR", 180), (0x2203, "MAP", 90), (0x2206, "PLN", 0),
    (0x2100, "10", 180), (0x2103, "20", 150), (0x2106, "40", 120), (0x2109, "80", 90),
    (0x210C, "160", 60), (0x210F, "320", 30), (0x2112, "640", 0),
)
MCP_ICONS = (0x2000, 0x2003, 0x2010, 0x2013, 0x2016) + tuple(row[0] for row in MCP_SELECTOR_STATES)


def is_yellow(colour):
    red, green, blue = colour
    return red >= 200 and green >= 200 and blue <= 100


def is_amber(colour):
    red, green, blue = colour
    return red >= 200 and 100 <= green < 200 and blue <= 60


class McpBitmapTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.background = load("mcp", 0x1000)
        cls.overlay = load("mcp", 0x1500)

    def test_lamp_states_are_a_yellow_bar_nothing_and_an_amber_bar(self):
        bar = set(rect_pixels(*LAMP_BAR))
        cases = (  # id, the bar's colour rule, name
            (0x2010, is_yellow, "on: yellow"),
            (0x2013, None, "off: all black"),
            (0x2016, is_amber, "armed: amber"),
        )
        for resource_id, colour_rule, name in cases:
            lamp = load("mcp", resource_id)
            for y in range(26):
                for x in range(26):
                    pixel = lamp.pixel(x, y)
                    if colour_rule and (x, y) in bar:
                        self.assertTrue(colour_rule(pixel), f"lamp {name}: ({x},{y}) is {pixel}")
                    else:
                        self.assertEqual(pixel, BLACK, f"lamp {name}: ({x},{y}) must be pure black")

    def test_every_icon_is_pure_black_around_its_picture_with_no_black_inside(self):
        for resource_id in MCP_ICONS:
            with self.subTest(id=hex(resource_id)):
                icon = load("mcp", resource_id)
                border = ([(x, 0) for x in range(icon.width)] + [(x, icon.height - 1) for x in range(icon.width)] +
                          [(0, y) for y in range(icon.height)] + [(icon.width - 1, y) for y in range(icon.height)])
                self.assertEqual({icon.pixel(x, y) for x, y in border}, {BLACK})
                # Black inside the picture would let the panel show through it.
                all_black = {(x, y) for y in range(icon.height) for x in range(icon.width)
                             if icon.pixel(x, y) == BLACK}
                self.assertEqual(all_black - black_pixels_reachable_from_border(icon), set())

    def test_every_selector_knob_state_points_at_its_legend(self):
        for resource_id, legend, expected_angle in MCP_SELECTOR_STATES:
            with self.subTest(id=hex(resource_id), legend=legend):
                knob = load("mcp", resource_id)
                picture = [(x, y) for y in range(knob.height) for x in range(knob.width)
                           if knob.pixel(x, y) != BLACK]
                cx = (min(x for x, _ in picture) + max(x for x, _ in picture)) / 2
                cy = (min(y for _, y in picture) + max(y for _, y in picture)) / 2
                pointer = [(x, y) for x, y in picture if min(knob.pixel(x, y)) >= 200]
                self.assertGreater(len(pointer), 5, "a light index line")
                mx = sum(x for x, _ in pointer) / len(pointer) - cx
                my = sum(y for _, y in pointer) / len(pointer) - cy
                angle = math.degrees(math.atan2(-my, mx)) % 360
                difference = (angle - expected_angle + 180) % 360 - 180
                self.assertLess(abs(difference), 10, f"points at {angle:.0f} degrees")

    def test_the_states_of_each_selector_knob_are_all_different(self):
        for first_id, count in ((0x2200, 3), (0x2100, 7)):
            states = [(row[1], load("mcp", row[0]).indices) for row in MCP_SELECTOR_STATES
                      if first_id <= row[0] < first_id + 3 * count]
            self.assertEqual(len(states), count)
            for i, (legend, picture) in enumerate(states):
                for other, other_picture in states[:i]:
                    self.assertTrue(picture != other_picture, f"{legend} looks like {other}")

    def test_nothing_on_the_panel_is_pure_black(self):
        black = [(x, y) for y in range(96) for x in range(594) if self.background.pixel(x, y) == BLACK]
        self.assertEqual(black[:5], [], "pure black would be left undrawn by the host")

    def test_every_lamp_has_a_dark_unlit_bar_on_the_panel_under_it(self):
        for legend, x, y in MCP_LAMPS:
            with self.subTest(lamp=legend):
                bx, by, width, height = LAMP_BAR
                colours = {self.background.pixel(px, py) for px, py in rect_pixels(x + bx, y + by, width, height)}
                self.assertNotIn(BLACK, colours)
                self.assertFalse(any(is_yellow(c) or is_amber(c) for c in colours), colours)
                self.assertTrue(all(max(c) <= 110 for c in colours), f"unlit bar too bright: {colours}")

    def test_every_window_is_black_with_a_light_frame_around_it(self):
        for legend, (x, y, width, height) in MCP_WINDOWS:
            with self.subTest(window=legend):
                inside = {self.background.pixel(px, py) for px, py in rect_pixels(x, y, width, height)}
                self.assertTrue(all(0 < max(c) <= 8 for c in inside), f"window paint {inside}")
                frame = (rect_pixels(x - 2, y - 2, width + 4, 1) + rect_pixels(x - 2, y + height + 1, width + 4, 1) +
                         rect_pixels(x - 2, y - 2, 1, height + 4) + rect_pixels(x + width + 1, y - 2, 1, height + 4))
                for px, py in frame:
                    self.assertGreaterEqual(min(self.overlay.pixel(px, py)), 180, f"frame at ({px},{py})")

    def test_the_overlay_is_light_legends_on_pure_black_that_match_the_panel(self):
        for y in range(96):
            for x in range(594):
                pixel = self.overlay.pixel(x, y)
                if pixel != BLACK:
                    self.assertGreaterEqual(min(pixel), 180, f"({x},{y}) is {pixel}: legends are light")
                    # By day the overlay is drawn too: it must not change the panel.
                    self.assertEqual(pixel, self.background.pixel(x, y), f"({x},{y}) differs from the panel")

    def test_the_overlay_lights_a_legend_at_every_button_and_window(self):
        def lit(x, y, width, height):
            return any(self.overlay.pixel(px, py) != BLACK for px, py in rect_pixels(x, y, width, height))

        for number, (legend, x, y) in enumerate(MCP_LAMPS):
            with self.subTest(button=legend):
                if number < MCP_MODE_BUTTON_COUNT:
                    self.assertTrue(lit(x + 3, y + 3, 20, 12), "legend on the button face")
                else:
                    self.assertTrue(lit(x + 1, 66, 23, 8), "legend above the button")
        for legend, (x, y, width, height) in MCP_WINDOWS:
            with self.subTest(window=legend):
                if legend == "CRS":
                    self.assertTrue(lit(x - 16, y, 13, height), "legend left of the window")
                else:
                    self.assertTrue(lit(x, y - 9, width, 6), "legend above the window")
        with self.subTest(part="line closing the EFIS section"):
            self.assertTrue(any(all(self.overlay.pixel(x, y) != BLACK for y in range(4, 92))
                                for x in range(130, 137)))


# --- The radio unit (CDU) -------------------------------------------------------

CDU_FRAME_BAND = (90, 132, 140)
CDU_BEZEL = (148, 173, 173)
CDU_SCREEN = (8, 8, 8)
CDU_KEY_FACE = (57, 82, 82)
CDU_LIGHT_EDGE = (206, 189, 181)
CDU_DARK_EDGE = (82, 33, 16)
CDU_LEGEND = (219, 232, 227)

CDU_LINE_KEYS = [(x, 10 + 25 * k) for x in (5, 205) for k in range(6)]

# The legend on a key's 21 x 13 face, one string per row.
BAR = ("." * 21,) * 6 + ("..#################..",) * 2 + ("." * 21,) * 5
FUNCTION_KEYS = (  # name, key's top-left corner, legend
    ("clear", (41, 157), ("." * 21,) * 2 + ("......#########......",) * 9 + ("." * 21,) * 2),
    ("next", (73, 157), ("." * 21,) * 4 + (
        "......#########......",
        ".......#######.......",
        "........#####........",
        ".........###.........",
        "..........#..........") + ("." * 21,) * 4),
    ("transfer", (105, 157), ("." * 21,) * 3 + (
        ".......#.....#.......",
        "......##.....##......",
        ".....###.....###.....",
        "....####.....####....",
        ".....###.....###.....",
        "......##.....##......",
        ".......#.....#.......") + ("." * 21,) * 3),
    ("plus", (137, 157), ("." * 21,) * 2 + ("..........#..........",) * 4 +
     ("......#########......",) + ("..........#..........",) * 4 + ("." * 21,) * 2),
    ("minus", (169, 157), ("." * 21,) * 6 + ("......#########......",) + ("." * 21,) * 6),
)
CDU_KEYS = ([(f"line key at {x},{y}", (x, y), BAR) for x, y in CDU_LINE_KEYS] +
            [(name, corner, legend) for name, corner, legend in FUNCTION_KEYS])


def corner_squares():
    """The pixels of the four 5 x 5 corner squares."""
    squares = set()
    for dy in range(5):
        for dx in range(5):
            squares |= {(dx, dy), (232 - dx, dy), (dx, 184 - dy), (232 - dx, 184 - dy)}
    return squares


def l_line(x, y):
    return set(rect_pixels(x, y + 14, 23, 1)) | set(rect_pixels(x + 22, y, 1, 15))


class CduBitmapTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.background = load("cdu", 0x1000)
        cls.overlay = load("cdu", 0x1500)

    def test_the_screen_is_filled_with_the_text_lines_back_colour(self):
        for x, y in rect_pixels(30, 5, 173, 150):
            self.assertEqual(self.background.pixel(x, y), CDU_SCREEN, f"({x},{y})")
        for x, y in ((29, 80), (203, 80), (100, 4), (100, 155)):
            self.assertNotEqual(self.background.pixel(x, y), CDU_SCREEN, f"({x},{y}) is past the screen")

    def test_the_frame_band_runs_round_the_edge_with_corners_cut_to_pure_black(self):
        corners = corner_squares()
        edge = ([(x, y) for x in range(233) for y in (0, 184)] + [(x, y) for y in range(185) for x in (0, 232)])
        for x, y in edge:
            if (x, y) not in corners:
                self.assertEqual(self.background.pixel(x, y), CDU_FRAME_BAND, f"({x},{y})")
        black = {(x, y) for y in range(185) for x in range(233) if self.background.pixel(x, y) == BLACK}
        self.assertTrue(black <= corners, f"pure black outside the corners: {sorted(black - corners)[:5]}")
        for corner in ((0, 0), (232, 0), (0, 184), (232, 184)):
            self.assertIn(corner, black, "the corner pixel itself is cut")
        # Each corner is cut alike, mirrored.
        top_left = {(x, y) for x, y in black if x < 5 and y < 5}
        for mirror in (lambda x, y: (232 - x, y), lambda x, y: (x, 184 - y), lambda x, y: (232 - x, 184 - y)):
            self.assertTrue({mirror(x, y) for x, y in top_left} <= black)
        self.assertEqual(len(black), 4 * len(top_left))
        # Where the band meets the cut, it is rounded: at least one pixel of
        # each corner square's inner edge keeps the band.
        self.assertIn((4, 4), set(corners) - black)

    def test_the_bezel_fills_between_the_band_and_the_screen_and_keys(self):
        for x, y in ((29, 80), (203, 80), (100, 156), (100, 180), (4, 90), (228, 90), (16, 30)):
            self.assertEqual(self.background.pixel(x, y), CDU_BEZEL, f"({x},{y})")
        allowed = {BLACK, CDU_FRAME_BAND, CDU_BEZEL, CDU_SCREEN, CDU_KEY_FACE, CDU_LIGHT_EDGE,
                   CDU_DARK_EDGE, CDU_LEGEND}
        used = {pixel for row in self.background.rows for pixel in row}
        self.assertEqual(used - allowed, set())

    def test_every_key_has_its_face_edges_and_legend(self):
        for name, (x, y), legend in CDU_KEYS:
            with self.subTest(key=name):
                for column in range(22):
                    self.assertEqual(self.background.pixel(x + column, y), CDU_LIGHT_EDGE, "top edge")
                for row in range(14):
                    self.assertEqual(self.background.pixel(x, y + row), CDU_LIGHT_EDGE, "left edge")
                for column in range(1, 23):
                    self.assertEqual(self.background.pixel(x + column, y + 14), CDU_DARK_EDGE, "bottom edge")
                for row in range(1, 15):
                    self.assertEqual(self.background.pixel(x + 22, y + row), CDU_DARK_EDGE, "right edge")
                for row, line in enumerate(legend):
                    for column, dot in enumerate(line):
                        expected = CDU_LEGEND if dot == "#" else CDU_KEY_FACE
                        self.assertEqual(self.background.pixel(x + 1 + column, y + 1 + row), expected,
                                         f"face pixel ({column},{row})")

    def test_the_overlay_is_the_key_legends_and_an_l_line_on_every_key_and_black_elsewhere(self):
        expected_lit = set()
        for _, (x, y), legend in CDU_KEYS:
            expected_lit |= l_line(x, y)
            expected_lit |= {(x + 1 + column, y + 1 + row) for row, line in enumerate(legend)
                             for column, dot in enumerate(line) if dot == "#"}
        for y in range(185):
            for x in range(233):
                expected = CDU_LEGEND if (x, y) in expected_lit else BLACK
                self.assertEqual(self.overlay.pixel(x, y), expected, f"({x},{y})")


# --- The demonstration panel's window backgrounds -----------------------------

MAIN_PANEL, RADIO_WINDOW = "zeltra_main_panel.bmp", "zeltra_radio_window.bmp"
# The main panel's placards: legend, its side of the bay, its width in pixels
# (the font's letters three wide, M five, N four, a space two, one between).
PANEL_PLACARDS = (("ZELTRA", "left", 23), ("DEMO PANEL", "right", 41))


def ring(x, y, width, height, grow):
    """The one-pixel ring round a rectangle grown by grow on every side."""
    outer = rect_pixels(x - grow, y - grow, width + 2 * grow, height + 2 * grow)
    inner = rect_pixels(x - grow + 1, y - grow + 1, width + 2 * grow - 2, height + 2 * grow - 2)
    return set(outer) - set(inner)


def darker(colour, than):
    return all(channel < other for channel, other in zip(colour, than))


class PanelBitmapTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.bitmaps = {name: load_panel(name) for name in PANEL_BITMAPS}

    def test_nothing_is_pure_black_and_the_face_round_the_bay_is_the_panels_colour(self):
        for name, (_, (x, y, width, height)) in PANEL_BITMAPS.items():
            with self.subTest(panel_bitmap=name):
                bitmap = self.bitmaps[name]
                counts = collections.Counter(pixel for row in bitmap.rows for pixel in row)
                self.assertEqual(counts[BLACK], 0, "pure black pixels: the colour a gauge leaves undrawn")
                bay = set(rect_pixels(x - 4, y - 4, width + 8, height + 8))
                face = collections.Counter(bitmap.pixel(px, py) for px, py in
                                           rect_pixels(0, 0, bitmap.width, bitmap.height) if (px, py) not in bay)
                self.assertEqual(face.most_common(1)[0][0], PANEL_FACE)

    def test_each_gauge_sits_in_a_darker_recessed_bay_four_pixels_wider(self):
        for name, (_, (x, y, width, height)) in PANEL_BITMAPS.items():
            with self.subTest(panel_bitmap=name):
                bitmap = self.bitmaps[name]
                lighter = [(px, py) for px, py in rect_pixels(x - 3, y - 3, width + 6, height + 6)
                           if not darker(bitmap.pixel(px, py), PANEL_FACE)]
                self.assertEqual(lighter[:5], [], "the bay is darker than the face")
                edge = ring(x, y, width, height, 4)
                self.assertNotIn(PANEL_FACE, {bitmap.pixel(px, py) for px, py in edge}, "the bay's edge")
                self.assertTrue(darker(bitmap.pixel(x + 10, y - 4), bitmap.pixel(x + 10, y + height + 3)),
                                "recessed: its top edge in shadow, its bottom edge lit")
                self.assertEqual({bitmap.pixel(px, py) for px, py in ring(x, y, width, height, 5)},
                                 {PANEL_FACE}, "the face round the bay")

    def test_the_main_panel_has_a_light_legend_on_a_dark_placard_either_side_of_the_bay(self):
        bitmap = self.bitmaps[MAIN_PANEL]
        x, _, width, _ = PANEL_BITMAPS[MAIN_PANEL][1]
        sides = {"left": range(0, x - 4), "right": range(x + width + 4, bitmap.width)}
        for legend, side, legend_width in PANEL_PLACARDS:
            with self.subTest(placard=legend):
                light = [(px, py) for py in range(bitmap.height) for px in sides[side]
                         if min(bitmap.pixel(px, py)) >= 200]
                left, top = min(px for px, _ in light), min(py for _, py in light)
                self.assertEqual((max(px for px, _ in light) - left + 1, max(py for _, py in light) - top + 1),
                                 (legend_width, 5), "one line of the legend in the font")
                around = set(rect_pixels(left - 2, top - 2, legend_width + 4, 9)) - set(light)
                back = {bitmap.pixel(px, py) for px, py in around}
                self.assertTrue(all(max(colour) <= 60 for colour in back), f"placard colours {back}")

    def test_the_radio_window_has_a_lighter_line_round_its_edge(self):
        bitmap = self.bitmaps[RADIO_WINDOW]
        edge = {bitmap.pixel(x, y) for x, y in ring(0, 0, bitmap.width, bitmap.height, 0)}
        self.assertTrue(all(darker(PANEL_FACE, colour) for colour in edge), f"edge colours {edge}")
        inside = {bitmap.pixel(x, y) for x, y in ring(1, 1, bitmap.width - 2, bitmap.height - 2, 0)}
        self.assertEqual(inside, {PANEL_FACE}, "one pixel wide")


def main():
    global REPOSITORY, RESOURCES
    REPOSITORY = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else
                                 os.path.join(os.path.dirname(__file__), "..", ".."))
    RESOURCES = os.path.join(REPOSITORY, "resources")
    unittest.main(verbosity=2)


if __name__ == "__main__":
    main()
