"""The decorations that mud and dark stone grow: flowers, grass and mushrooms.

GameResources/Graphics/Entities/Deco<Name>.pfg   frames "Deco0" and "Deco1", anchored at the
                                                 middle of the bottom of the column the
                                                 decoration grows from; in "Deco1" the upper
                                                 part of a plant leans one pixel over (the
                                                 templates of plants sway between the two),
                                                 a mushroom stands still

Four pixels make one cell (the templates draw them at scale 0.25). A decoration is as wide as
the columns it needs: its own column and the free columns beside it that the growing rule
checks (left, right), so a flower that needs one column on each side is 12 pixels wide.
Flippable ones are drawn leaning, so that a mirrored one looks different.
"""
import math

from artgen.entities import CLEAR, _mix
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"
CELL = 4

STEM = (70, 140, 55, 255)
STEM_DARK = (45, 105, 40, 255)
LEAF = (95, 170, 70, 255)


def _disc(cx, cy, x, y):
    return math.hypot(x + 0.5 - cx, y + 0.5 - cy)


def _stem(x, y, at, top, bottom, lean=0.0):
    """A one-pixel stem from row top to row bottom, leaning by `lean` pixels per row upward."""
    if not top <= y <= bottom:
        return False
    return int(round(at + (bottom - y) * lean)) == x


def _blossom(cx, cy, radius, petals, colour, heart, x, y):
    d = _disc(cx, cy, x, y)
    if d <= radius * 0.38:
        return heart
    if d <= radius:
        angle = math.atan2(y + 0.5 - cy, x + 0.5 - cx)
        if math.cos(angle * petals) > -0.35:
            return _mix(colour, (255, 255, 255, 255), 0.25 * (1 - d / radius))
    return None


def flower_blue(x, y):
    # 4 x 12: a round blue blossom on a short stem.
    hit = _blossom(2, 2.5, 2.2, 5, (70, 110, 230, 255), (250, 220, 80, 255), x, y)
    if hit:
        return hit
    return STEM if _stem(x, y, 1, 5, 11) else CLEAR


def flower_cyan(x, y):
    # 4 x 10: a hanging cyan bell.
    if y <= 4 and abs(x - 1.5) <= 0.5 + y * 0.4:
        return _mix((90, 220, 230, 255), (40, 150, 190, 255), y / 4.0)
    return STEM if _stem(x, y, 2, 4, 9) else CLEAR


def flower_pink_narrow(x, y):
    # 4 x 14: a tall spike of small pink bells.
    if y <= 8 and (x == 1 or x == 2 or (y % 3 == 1 and x in (0, 3))):
        return _mix((250, 150, 200, 255), (200, 70, 140, 255), ((y + x) % 3) / 2.0)
    return STEM if _stem(x, y, 1, 9, 13) else CLEAR


def flower_red(x, y):
    # 12 x 14: a tulip between two upright leaves.
    if y <= 5 and abs(x - 5.5) <= 2.5 - (1 if y == 0 and x in (3, 8) else 0):
        if y == 0 and x in (5, 6):
            return CLEAR
        return _mix((235, 60, 50, 255), (170, 25, 35, 255), abs(x - 5.5) / 3.0)
    if _stem(x, y, 5, 6, 13) or _stem(x, y, 6, 6, 13):
        return STEM
    if 8 <= y <= 13 and (x == 13 - y // 2 or x == y // 2 - 2) and 1 <= x <= 10:
        return LEAF
    return CLEAR


def flowers(x, y):
    # 20 x 12: a patch of small flowers in several colours, leaning to the right.
    heads = ((3, 3, (250, 220, 70, 255)), (8, 1.5, (240, 90, 160, 255)), (11, 4, (120, 130, 240, 255)),
             (15, 2.5, (250, 250, 250, 255)), (18, 5, (240, 120, 60, 255)))
    for i, (cx, cy, colour) in enumerate(heads):
        hit = _blossom(cx + 0.5, cy + 0.5, 1.7, 5, colour, (255, 230, 120, 255), x, y)
        if hit:
            return hit
        if _stem(x, y, cx - 1 + i % 2, int(cy) + 2, 11, lean=0.15):
            return STEM if i % 2 else STEM_DARK
    if y == 11 and (x * 7) % 5 < 3:
        return LEAF
    return CLEAR


def flower_pink(x, y):
    # 12 x 14: a pink blossom nodding to the right, one leaf on the left.
    hit = _blossom(7.5, 3.5, 3.2, 6, (245, 130, 190, 255), (255, 240, 200, 255), x, y)
    if hit:
        return hit
    if _stem(x, y, 5, 6, 13, lean=0.25):
        return STEM
    if 9 <= y <= 11 and 2 <= x <= 4 and x >= 13 - y:
        return LEAF
    return CLEAR


def flower_yellow(x, y):
    # 12 x 16: a sunflower turned to the right.
    hit = _blossom(7, 4, 3.8, 11, (255, 205, 40, 255), (120, 70, 30, 255), x, y)
    if hit:
        return hit
    if _stem(x, y, 5, 8, 15, lean=0.2) or _stem(x, y, 6, 8, 15, lean=0.2):
        return STEM
    if 10 <= y <= 12 and (x in (2, 3) or (y == 11 and x == 4)):
        return LEAF
    return CLEAR


def grass(x, y):
    # 12 x 8: a tuft of blades combed to the right.
    blades = ((1, 4, 0.5), (3, 1, 0.35), (5, 0, 0.45), (6, 2, 0.25), (8, 3, 0.4), (10, 5, 0.2))
    for i, (at, top, lean) in enumerate(blades):
        if _stem(x, y, at, top, 7, lean=-lean):
            return _mix(LEAF, STEM_DARK, (i % 3) / 3.0 + (y - top) / 16.0)
    return CLEAR


def mushroom(cap, spots, underside):
    # 12 x 10: a cap leaning to the right on a pale stalk.
    def pixel(x, y):
        dx = x + 0.5 - 6.5
        dy = y + 0.5 - 4.0
        if dy <= 0.5 and (dx / 5.2) ** 2 + (dy / 3.6) ** 2 <= 1.0:
            if spots and (x * 3 + y * 5) % 7 == 0 and y < 3:
                return (250, 245, 235, 255)
            return _mix(cap, (255, 255, 255, 255), 0.2) if dy < -2.4 else cap
        if 4 <= y <= 4 and 2 <= x <= 10:
            return underside
        if 5 <= y <= 9 and 5 <= x <= 6 + (1 if y >= 8 else 0):
            return _mix((235, 225, 205, 255), (190, 175, 150, 255), (x - 5) / 2.0)
        return CLEAR
    return pixel


def toadstool(x, y):
    # 8 x 10: a red toadstool with white spots, its cap over the column on its left.
    dx = x + 0.5 - 4.5
    dy = y + 0.5 - 4.0
    if dy <= 0.5 and (dx / 3.8) ** 2 + (dy / 3.6) ** 2 <= 1.0:
        if (x * 5 + y * 3) % 6 == 0 and y < 3:
            return (250, 250, 245, 255)
        return (215, 40, 35, 255)
    if 5 <= y <= 9 and 4 <= x <= 5:
        return (240, 235, 220, 255)
    return CLEAR


# (name, left, right, pixel, height, sways)
DECORATIONS = (
    ("DecoFlowerBlue", 0, 0, flower_blue, 12, True),
    ("DecoFlowerCyan", 0, 0, flower_cyan, 10, True),
    ("DecoFlowerPinkNarrow", 0, 0, flower_pink_narrow, 14, True),
    ("DecoFlowerRed", 1, 1, flower_red, 14, True),
    ("DecoFlowers", 2, 2, flowers, 12, True),
    ("DecoFlowerPink", 1, 1, flower_pink, 14, True),
    ("DecoFlowerYellow", 1, 1, flower_yellow, 16, True),
    ("DecoGrass", 1, 1, grass, 8, True),
    ("DecoMushroomBrown", 1, 1, mushroom((150, 95, 55, 255), False, (215, 190, 160, 255)), 10, False),
    ("DecoMushroomWhite", 1, 1, mushroom((235, 230, 220, 255), False, (200, 190, 175, 255)), 10, False),
    ("DecoMushroomBlue", 1, 1, mushroom((70, 120, 220, 255), True, (150, 190, 240, 255)), 10, False),
    ("DecoMushroomRed", 1, 0, toadstool, 10, False),
)


def swayed(pixel, width, height):
    """The upper third leans one pixel to the right (what leaves the frame is cut off)."""
    def leaning(x, y):
        if y < height // 3:
            return pixel(x - 1, y) if x >= 1 else CLEAR
        return pixel(x, y)
    return leaning


def generate():
    for name, left, right, pixel, height, sways in DECORATIONS:
        width = (left + 1 + right) * CELL
        anchor = (left * CELL + CELL // 2, height)
        sheet = Sheet()
        sheet.add("Deco0", width, height, pixel, anchor=anchor)
        sheet.add("Deco1", width, height, swayed(pixel, width, height) if sways else pixel, anchor=anchor)
        sheet.write(FOLDER + name + ".pfg")
