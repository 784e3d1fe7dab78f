"""The board tools' icons for the gameplay scene's top bar, each with a greyed "Disabled" twin.

GameResources/Graphics/Common/ToolBrushIcon.png             a brush with a wet tip
GameResources/Graphics/Common/ToolLineIcon.png              a straight stroke between two dots
GameResources/Graphics/Common/ToolBucketIcon.png            a tipped bucket pouring paint
GameResources/Graphics/Common/ToolReplaceIcon.png           two cells swapped by two arrows
GameResources/Graphics/Common/ToolPickaxeIcon.png           a pickaxe
GameResources/Graphics/Common/ToolBlueprintPlacingIcon.png  a blueprint sheet with its grid
GameResources/Graphics/Common/ToolEntityPathIcon.png        a dotted path ending at a flag
and the same names ending in "Disabled.png".
"""
from artgen import png_bytes, write

SIZE = 32
CLEAR = (0, 0, 0, 0)
OUTLINE = (34, 28, 40, 255)
WOOD = (168, 112, 62, 255)
STEEL = (176, 184, 196, 255)
PAINT = (64, 150, 236, 255)
PAINT_LIGHT = (132, 196, 250, 255)
RED = (226, 82, 64, 255)
GREEN = (92, 196, 92, 255)
PAPER = (46, 92, 176, 255)
GRID = (196, 220, 250, 255)


class Canvas:
    def __init__(self):
        self.rows = [[CLEAR] * SIZE for _ in range(SIZE)]

    def put(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.rows[y][x] = colour

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def line(self, x0, y0, x1, y1, colour, width=1):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            x = round(x0 + (x1 - x0) * i / steps)
            y = round(y0 + (y1 - y0) * i / steps)
            self.rect(x - width // 2, y - width // 2, x + (width - 1) // 2, y + (width - 1) // 2, colour)

    def disc(self, cx, cy, r, colour):
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, colour)

    def outline(self):
        """A dark edge around every drawn pixel."""
        edge = []
        for y in range(SIZE):
            for x in range(SIZE):
                if self.rows[y][x][3] != 0:
                    continue
                for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                    nx, ny = x + dx, y + dy
                    if 0 <= nx < SIZE and 0 <= ny < SIZE and self.rows[ny][nx][3] != 0 and self.rows[ny][nx] != OUTLINE:
                        edge.append((x, y))
                        break
        for x, y in edge:
            self.rows[y][x] = OUTLINE
        return self


def brush():
    c = Canvas()
    c.line(24, 4, 13, 17, WOOD, 3)
    c.line(13, 17, 10, 20, STEEL, 4)
    c.disc(7, 24, 4, PAINT)
    c.put(6, 23, PAINT_LIGHT)
    c.put(5, 25, PAINT_LIGHT)
    return c.outline()


def line():
    c = Canvas()
    c.line(7, 25, 25, 7, PAINT, 3)
    c.disc(6, 26, 3, RED)
    c.disc(26, 6, 3, RED)
    return c.outline()


def bucket():
    c = Canvas()
    for y in range(8, 22):
        inset = (y - 8) // 3
        c.rect(6 + inset, y, 20 - inset, y, STEEL)
    c.rect(6, 8, 20, 9, PAINT)
    c.line(5, 6, 21, 6, OUTLINE)
    c.rect(21, 12, 26, 26, PAINT)
    c.rect(19, 26, 29, 28, PAINT)
    c.put(23, 16, PAINT_LIGHT)
    return c.outline()


def replace():
    c = Canvas()
    c.rect(4, 4, 13, 13, RED)
    c.rect(18, 18, 27, 27, GREEN)
    c.line(16, 7, 24, 7, OUTLINE, 2)
    c.line(24, 7, 24, 13, OUTLINE, 2)
    c.line(21, 11, 24, 14, OUTLINE)
    c.line(27, 11, 24, 14, OUTLINE)
    c.line(15, 24, 7, 24, OUTLINE, 2)
    c.line(7, 24, 7, 18, OUTLINE, 2)
    c.line(4, 20, 7, 17, OUTLINE)
    c.line(10, 20, 7, 17, OUTLINE)
    return c.outline()


def pickaxe():
    c = Canvas()
    c.line(8, 27, 22, 11, WOOD, 3)
    for i in range(12):
        x = 10 + i
        y = 5 + abs(i - 6) // 2
        c.rect(x, y, x, y + 2, STEEL)
    c.put(9, 8, STEEL)
    c.put(22, 8, STEEL)
    return c.outline()


def blueprint():
    c = Canvas()
    c.rect(5, 5, 26, 26, PAPER)
    for k in range(9, 26, 5):
        c.line(k, 6, k, 25, GRID)
        c.line(6, k, 25, k, GRID)
    c.rect(12, 12, 19, 19, GRID)
    return c.outline()


def entity_path():
    c = Canvas()
    points = [(5, 26), (9, 23), (13, 22), (16, 19), (17, 15), (20, 12), (23, 10)]
    for x, y in points:
        c.rect(x, y, x + 1, y + 1, PAINT)
    c.line(25, 4, 25, 14, OUTLINE)
    c.rect(26, 4, 30, 8, RED)
    return c.outline()


def greyed(rows):
    out = []
    for row in rows:
        new = []
        for r, g, b, a in row:
            v = (r * 30 + g * 59 + b * 11) // 100
            v = 96 + v // 3
            new.append((v, v, v, a // 2 if a else 0))
        out.append(new)
    return out


ICONS = [
    ("ToolBrushIcon", brush),
    ("ToolLineIcon", line),
    ("ToolBucketIcon", bucket),
    ("ToolReplaceIcon", replace),
    ("ToolPickaxeIcon", pickaxe),
    ("ToolBlueprintPlacingIcon", blueprint),
    ("ToolEntityPathIcon", entity_path),
]


def generate():
    for name, draw in ICONS:
        rows = draw().rows
        write("GameResources/Graphics/Common/%s.png" % name, png_bytes(SIZE, SIZE, rows))
        write("GameResources/Graphics/Common/%sDisabled.png" % name, png_bytes(SIZE, SIZE, greyed(rows)))
