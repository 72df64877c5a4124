"""A picture as a grid of (red, green, blue) pixels, with the few drawing
operations the gauge artwork needs. Every operation clips to the picture and
draws hard-edged pixels: the host leaves pure black undrawn, so an edge that
faded into black would leave a dark fringe around every icon."""

import math

BLACK = (0, 0, 0)


class Canvas:
    def __init__(self, width, height, fill=BLACK):
        self.width = width
        self.height = height
        self.rows = [[fill] * width for _ in range(height)]

    def get(self, x, y):
        return self.rows[y][x]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = colour

    def colours(self):
        return {pixel for row in self.rows for pixel in row}

    # Rectangles take the left, top, width and height, like the gauge records.
    def fill_rect(self, x, y, width, height, colour):
        for row in range(y, y + height):
            for column in range(x, x + width):
                self.put(column, row, colour)

    def hline(self, x, y, length, colour):
        self.fill_rect(x, y, length, 1, colour)

    def vline(self, x, y, length, colour):
        self.fill_rect(x, y, 1, length, colour)

    def frame(self, x, y, width, height, colour):
        self.hline(x, y, width, colour)
        self.hline(x, y + height - 1, width, colour)
        self.vline(x, y, height, colour)
        self.vline(x + width - 1, y, height, colour)

    def bevel(self, x, y, width, height, light, dark):
        """A one-pixel raised edge: light along the top and left, dark along
        the bottom and right (the dark edge owns the two far corners)."""
        self.hline(x, y, width - 1, light)
        self.vline(x, y, height - 1, light)
        self.hline(x, y + height - 1, width, dark)
        self.vline(x + width - 1, y, height, dark)

    def disc(self, cx, cy, radius, colour_at):
        """Fills the pixels whose centres lie within radius of (cx, cy).
        colour_at(dx, dy, distance) gives each pixel's colour, or None to leave
        it, so shaded and knurled knobs share one routine."""
        for row in range(math.floor(cy - radius), math.ceil(cy + radius) + 1):
            for column in range(math.floor(cx - radius), math.ceil(cx + radius) + 1):
                dx, dy = column - cx, row - cy
                distance = math.hypot(dx, dy)
                if distance <= radius:
                    colour = colour_at(dx, dy, distance)
                    if colour is not None:
                        self.put(column, row, colour)

    def thick_line(self, x0, y0, x1, y1, half_width, colour):
        """Every pixel whose centre lies within half_width of the segment."""
        length_sq = (x1 - x0) ** 2 + (y1 - y0) ** 2
        for row in range(math.floor(min(y0, y1) - half_width), math.ceil(max(y0, y1) + half_width) + 1):
            for column in range(math.floor(min(x0, x1) - half_width), math.ceil(max(x0, x1) + half_width) + 1):
                t = 0.0
                if length_sq:
                    t = ((column - x0) * (x1 - x0) + (row - y0) * (y1 - y0)) / length_sq
                    t = max(0.0, min(1.0, t))
                px, py = x0 + t * (x1 - x0), y0 + t * (y1 - y0)
                if math.hypot(column - px, row - py) <= half_width:
                    self.put(column, row, colour)


def shade(colour, factor):
    """The colour made lighter (factor above 1) or darker (below 1), never
    pure black, so shaded paint always shows."""
    shaded = tuple(max(0, min(255, round(channel * factor))) for channel in colour)
    return shaded if shaded != BLACK else (1, 1, 1)
