"""Pictures of the siege: the battering ram, the catapult and its stone, the princess, the
castle guard and archer with the archer's arrow, the barricade and the spiked walls, and the
swamp campaign's map and pictures.

GameResources/Graphics/Entities/BatteringRam.pfg   "Walk", "PreKnock" (the log swings back),
                                                   "PosKnock" (it swings forward)
GameResources/Graphics/Entities/Catapult.pfg       "Walk", "Attack" (the arm throws), "Reload"
GameResources/Graphics/Entities/CatapultStone.pfg  "Fly"
GameResources/Graphics/Entities/Princess.pfg       "Walk", "Cry"
GameResources/Graphics/Entities/SiegeGuard.pfg     "Walk", "Attack", "Idle"
GameResources/Graphics/Entities/SiegeArcher.pfg    "Walk", "Idle"
GameResources/Graphics/Entities/SiegeArrow.pfg     "Fly"
GameResources/Graphics/Entities/Barricade.pfg, SpikeWallSmall.pfg, SpikeWallMedium.pfg,
    SpikeWallLarge.pfg                             "Idle", and "Collision" (the solid shape)
GameResources/GUI/zMaps/MapSwamp.png               the swamp campaign's map: the hut by the
                                                   pond, the road through the reeds, the castle
GameResources/Story/19 - Swamp Tales/thumbnail.png, cover.png, level1.png .. level3.png

Entity sheets are drawn at two pixels per cell (the templates show them at scale 0.5), anchored
at the middle of their bottom edge.
"""
import math

from artgen import write_png
from artgen.campaignroad import landscape
from artgen.entities import CLEAR
from artgen.pfg import Sheet

ENTITIES = "GameResources/Graphics/Entities/"
CAMPAIGN = "GameResources/Story/19 - Swamp Tales/"
OUTLINE = (34, 26, 20, 255)
WOOD = (150, 100, 55, 255)
DARK_WOOD = (100, 65, 35, 255)
IRON = (120, 124, 134, 255)
STONE = (140, 140, 136, 255)


def _box(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def _shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour[:3]) + (255,)


def _wheel(x, y, cx, cy, r, n):
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    if d > r:
        return None
    if d > r - 1.2:
        return OUTLINE
    spoke = (math.atan2(y + 0.5 - cy, x + 0.5 - cx) + n * 0.8) % (math.pi / 2)
    return WOOD if spoke < 0.4 else DARK_WOOD


def _ram(animation, n):
    """28 x 14: a roofed cart on two wheels with a log on chains, its iron head to the right."""
    swing = {"PreKnock": -2 * n, "PosKnock": 3 - n}.get(animation, 0)

    def pixel(x, y):
        for cx in (7, 21):
            found = _wheel(x, y, cx, 11, 3, n if animation == "Walk" else 0)
            if found is not None:
                return found
        if _box(x, y, 3, 0, 24, 2):
            return (120, 40, 30, 255) if (x + y) % 4 else (90, 30, 20, 255)
        if x in (5, 22) and 3 <= y <= 9:
            return DARK_WOOD
        if _box(x, y, 3, 8, 24, 9):
            return WOOD
        if y in (5, 6) and 1 + swing <= x <= 23 + swing:
            return IRON if x >= 21 + swing else (WOOD if y == 5 else DARK_WOOD)
        if x in (10, 17) and 3 <= y <= 4:
            return IRON
        return CLEAR
    return pixel


def _catapult(animation, n):
    """20 x 16: a wheeled frame with a throwing arm; "Attack" swings the arm over, "Reload"
    brings it back down."""
    angle = {"Attack": [0.2, 0.8, 1.4, 1.8], "Reload": [1.4, 0.8, 0.3]}.get(animation, [0.2])[n] if \
        animation in ("Attack", "Reload") else 0.2

    def pixel(x, y):
        for cx in (5, 15):
            found = _wheel(x, y, cx, 13, 2.6, n if animation == "Walk" else 0)
            if found is not None:
                return found
        if _box(x, y, 2, 9, 18, 10):
            return WOOD
        if x in (9, 10) and 5 <= y <= 9:
            return DARK_WOOD
        # The arm turns about (10, 6): at rest it points down to the left, thrown it points up.
        px, py = x + 0.5 - 10, y + 0.5 - 6
        direction = (math.cos(math.pi - angle), -math.sin(angle))
        along = px * direction[0] + py * direction[1]
        across = abs(-px * direction[1] + py * direction[0])
        if 0 <= along <= 8 and across < 0.9:
            return DARK_WOOD
        tip = (10 + direction[0] * 8, 6 + direction[1] * 8)
        if math.hypot(x + 0.5 - tip[0], y + 0.5 - tip[1]) < 1.8:
            return STONE if animation != "Reload" or n == 2 else IRON
        return CLEAR
    return pixel


def _stone(n):
    def pixel(x, y):
        d = math.hypot(x + 0.5 - 3, y + 0.5 - 3)
        if d > 2.8:
            return CLEAR
        return _shade(STONE, 0.8 if (x + y + n) % 3 == 0 else 1.0)
    return pixel


def _person(body, head_extra, animation, n, held=None):
    """10 x 18 walkers: legs that step, a body, a head; held(x, y) draws what they carry."""
    skin = (240, 200, 160, 255)

    def pixel(x, y):
        if held is not None:
            found = held(x, y, animation, n)
            if found is not None:
                return found
        if y >= 14:
            step = n % 2 if animation == "Walk" else 0
            if (x == 3 + step or x == 6 - step) and y <= 17:
                return OUTLINE
            return CLEAR
        extra = head_extra(x, y, animation, n)
        if extra is not None:
            return extra
        if _box(x, y, 3, 1, 6, 5):
            if y == 3 and x in (4, 6):
                return OUTLINE
            return skin
        if _box(x, y, 2, 6, 7, 13):
            return body(x, y)
        return CLEAR
    return pixel


def _princess_hair(x, y, animation, n):
    if y == 0 and x in (3, 5, 7):
        return (250, 210, 40, 255)
    if _box(x, y, 2, 1, 7, 1) or (x in (2, 7) and 2 <= y <= 6):
        return (230, 170, 60, 255)
    if animation == "Cry" and x in (4, 6) and y == 4 + n % 2:
        return (90, 170, 250, 255)
    return None


def _dress(x, y):
    if y >= 10:
        return (220, 110, 170, 255) if x % 3 else (190, 80, 140, 255)
    return (240, 140, 190, 255)


def _helmet(x, y, animation, n):
    if _box(x, y, 2, 0, 7, 1):
        return IRON
    return None


def _armour(x, y):
    return _shade(IRON, 1.1) if (y == 6 or x in (2, 7)) else IRON


def _spear(x, y, animation, n):
    reach = 2 + n if animation == "Attack" else 0
    if y == 8 and 6 <= x <= 9 and x <= 7 + reach:
        return DARK_WOOD if x < 9 else IRON
    return None


def _hood(x, y, animation, n):
    if _box(x, y, 2, 0, 7, 1) or (x in (2, 7) and 2 <= y <= 4):
        return (60, 110, 50, 255)
    return None


def _tunic(x, y):
    return (70, 130, 60, 255) if y < 12 else (90, 70, 40, 255)


def _bow(x, y, animation, n):
    if x == 8 and 5 <= y <= 12:
        return DARK_WOOD
    if x == 9 and y in (4, 13):
        return DARK_WOOD
    return None


def _arrow(x, y):
    if y == 1 and 0 <= x <= 7:
        return IRON if x >= 6 else DARK_WOOD
    if x == 0 and y in (0, 2):
        return (230, 230, 230, 255)
    return CLEAR


def _barricade(x, y):
    """16 x 16: crossed sharpened stakes."""
    for slope in (1, -1):
        line = y - (15 - x if slope == 1 else x)
        if abs(line) <= 1:
            return WOOD if line else DARK_WOOD
    if y in (4, 11) and 1 <= x <= 14:
        return DARK_WOOD
    return CLEAR


def _spike_wall(width, height):
    def pixel(x, y):
        if y < 4:
            # A row of iron spikes on top.
            tip = abs((x % 4) - 1.5)
            return IRON if y >= 4 - (2 - tip) * 2 else CLEAR
        brick = ((x + (4 if (y // 3) % 2 else 0)) % 8 == 0) or y % 3 == 0
        return _shade(STONE, 0.75) if brick else STONE
    return pixel


def _add(sheet, books, size, draw):
    width, height = size
    for animation, count in books:
        for n in range(count):
            sheet.add("%s%d" % (animation, n), width, height, draw(animation, n), anchor=(width // 2, height))


def _swamp_map():
    """480 x 270: murky green swamp, a winding road from the hut on the left to the castle."""
    def pixel(x, y):
        road = abs(y - (190 - 50 * math.sin(x / 70.0))) < 5
        if _box(x, y, 380, 60, 460, 150):
            if y < 70 and (x // 8) % 2 == 0:
                return (150, 150, 150, 255)
            if _box(x, y, 410, 115, 430, 150):
                return (80, 50, 30, 255)
            return (160, 160, 156, 255) if (x + y) % 9 else (120, 120, 116, 255)
        if _box(x, y, 30, 150, 70, 185):
            return (120, 90, 50, 255) if y > 160 else (90, 140, 60, 255)
        if math.hypot((x - 200) / 60.0, (y - 110) / 28.0) < 1.0:
            return (60, 90, 60, 255)
        if road:
            return (170, 150, 100, 255)
        if y < 55:
            return (150, 180, 170, 255)
        return (70, 110, 50, 255) if (x * 7 + y * 3) % 23 else (50, 90, 40, 255)
    return pixel


def _with(draw, base, left, top, width, height):
    def pixel(x, y):
        if 0 <= x - left < width and 0 <= y - top < height:
            found = draw(x - left, y - top)
            if found != CLEAR:
                return found
        return base(x, y)
    return pixel


def generate():
    sheet = Sheet()
    _add(sheet, (("Walk", 4), ("PreKnock", 3), ("PosKnock", 3)), (28, 14), _ram)
    sheet.write(ENTITIES + "BatteringRam.pfg")

    sheet = Sheet()
    _add(sheet, (("Walk", 4), ("Attack", 4), ("Reload", 3)), (20, 16), _catapult)
    sheet.write(ENTITIES + "Catapult.pfg")

    sheet = Sheet()
    for n in range(2):
        sheet.add("Fly%d" % n, 6, 6, _stone(n), anchor=(3, 6))
    sheet.write(ENTITIES + "CatapultStone.pfg")

    people = (
        ("Princess", _dress, _princess_hair, None, (("Walk", 4), ("Cry", 4))),
        ("SiegeGuard", _armour, _helmet, _spear, (("Walk", 4), ("Attack", 3), ("Idle", 1))),
        ("SiegeArcher", _tunic, _hood, _bow, (("Walk", 4), ("Idle", 2))),
    )
    for name, body, head, held, books in people:
        sheet = Sheet()
        for animation, count in books:
            for n in range(count):
                sheet.add("%s%d" % (animation, n), 10, 18, _person(body, head, animation, n, held), anchor=(5, 18))
        sheet.write(ENTITIES + name + ".pfg")

    sheet = Sheet()
    for n in range(2):
        sheet.add("Fly%d" % n, 8, 3, _arrow, anchor=(4, 3))
    sheet.write(ENTITIES + "SiegeArrow.pfg")

    walls = (("Barricade", 16, 16, lambda w, h: _barricade), ("SpikeWallSmall", 8, 12, _spike_wall),
             ("SpikeWallMedium", 8, 20, _spike_wall), ("SpikeWallLarge", 8, 28, _spike_wall))
    for name, width, height, draw in walls:
        sheet = Sheet()
        for frame in ("Idle0", "Idle1"):
            sheet.add(frame, width, height, draw(width, height), anchor=(width // 2, height))
        # The solid shape is stamped one pixel a cell: the picture at half size, as shown.
        look = draw(width, height)
        sheet.add("Collision", width // 2, height // 2, lambda x, y, look=look: look(2 * x, 2 * y),
                  anchor=(width // 4, height // 2))
        sheet.write(ENTITIES + name + ".pfg")

    write_png("GameResources/GUI/zMaps/MapSwamp.png", 480, 270, _swamp_map())
    swamp_sky, swamp_ground = (150, 180, 160, 255), (70, 100, 50, 255)
    write_png(CAMPAIGN + "thumbnail.png", 96, 64,
              _with(_ram("Walk", 0), landscape(19, 96, 64, swamp_sky, swamp_ground), 34, 40, 28, 14))
    write_png(CAMPAIGN + "cover.png", 192, 108, landscape(20, 192, 108, swamp_sky, swamp_ground))
    pictures = ((_ram("Walk", 0), 28, 14), (_catapult("Walk", 0), 20, 16),
                (_person(_dress, _princess_hair, "Walk", 0), 10, 18))
    for index, (draw, width, height) in enumerate(pictures):
        base = landscape(index + 21, 160, 90, swamp_sky, swamp_ground)
        write_png(CAMPAIGN + "level%d.png" % (index + 1), 160, 90, _with(draw, base, 70, 40, width, height))
