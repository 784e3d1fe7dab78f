"""Pictures of the machines and the rescue: the vehicles the hero drives, the bloated zombie,
the survivors, the rescue truck, the notice over a survivor's head, the vehicles' button icons
and the rescue counter's icons.

GameResources/Graphics/Entities/Tank.pfg, Submarine.pfg, Bathysphere.pfg, BattleMech.pfg,
    ReapTire.pfg, Helicopter.pfg            the vehicles ("IdleVehicle", "Walk"; the mech and
                                            the tank also "Enter", the helicopter's rotor turns
                                            in "Walk")
GameResources/Graphics/Entities/BloatedZombie.pfg
                                            "Walk", "Dead" (it swells), "Explode"
GameResources/Graphics/Entities/SurvivorGuy.pfg, SurvivorWoman.pfg, SurvivorMotorcycle.pfg,
    SurvivorSinger.pfg                      "Idle", "Walk"
GameResources/Graphics/Entities/RescueTruck.pfg
                                            "Idle"
GameResources/Graphics/Entities/Effect_NoticeRescuer.pfg
                                            "Notice": a speech bubble with a heart
GameResources/Graphics/Controls/IconArcadeDirectionChange.png, IconArcadeEject.png,
    IconArcadeFire.png, IconArcadeHover.png, IconArcadeMissileLaunch.png (+ "Pressed.png")
GameResources/GUI/RescueAtlas.png, RescueAtlas.json
                                            sprite frames "SurvivorIcon.png" and
                                            "zGuiAtlas/CaveSurvivorIcon.png" of the rescue counter
GameResources/GUI/zMaps/MapMachines.png      the machines campaign's map: a road from the garage
                                            past the lake to the town
GameResources/Story/9 - Machines/thumbnail.png, cover.png, level1.png .. level3.png

Entity sheets are drawn at two pixels per cell (the templates show them at scale 0.5).
"""
import json
import math

from artgen import png_bytes, write, write_png
from artgen.campaignroad import landscape
from artgen.entities import CLEAR
from artgen.pfg import Sheet

CONTROLS = "GameResources/Graphics/Controls/"
ENTITIES = "GameResources/Graphics/Entities/"
OUTLINE = (30, 30, 36, 255)

ICONS = {
    "IconArcadeDirectionChange": [
        "............", ".....#......", "....###.....", "...#####....", ".....#......", ".....#......",
        "......#.....", "......#.....", "....#####...", ".....###....", "......#.....", "............"],
    "IconArcadeEject": [
        "............", ".....##.....", "....####....", "...######...", "..########..", ".##########.",
        "............", ".##########.", ".##########.", "............", "............", "............"],
    "IconArcadeFire": [
        "............", "............", "..#.........", "...#####....", "..########..", "..#########.",
        "..########..", "...#####....", "..#.........", "............", "............", "............"],
    "IconArcadeHover": [
        "............", ".....##.....", "....####....", "...##..##...", "............", ".....##.....",
        "....####....", "...##..##...", "............", "..#.#..#.#..", ".#.#.##.#.#.", "............"],
    "IconArcadeMissileLaunch": [
        "............", "........#...", ".......###..", "......###...", ".....###....", "....###.....",
        "...###......", "..###.......", ".#.#........", "#...#.......", "............", "............"],
}


def _icon(mask, face):
    def pixel(x, y):
        mx, my = x // 4, y // 4
        if my >= len(mask) or mx >= len(mask[0]):
            return CLEAR
        return face if mask[my][mx] == "#" else CLEAR
    return pixel


def _shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour[:3]) + (255,)


def _box(x, y, x0, y0, x1, y1):
    return x0 <= x <= x1 and y0 <= y <= y1


def _wheel(x, y, cx, cy, r, n):
    d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
    if d > r:
        return None
    if d > r - 1.2:
        return OUTLINE
    spoke = (math.atan2(y + 0.5 - cy, x + 0.5 - cx) + n * 0.8) % (math.pi / 2)
    return (150, 150, 160, 255) if spoke < 0.35 else (90, 90, 100, 255)


def _tank(animation, n):
    """24 x 14: green hull on tracks, turret and gun; "Enter" opens and shuts the hatch, and
    the driven frames show the driver in it."""
    hull = (90, 120, 70, 255)

    def pixel(x, y):
        if _box(x, y, 2, 10, 21, 13):
            tread = (x + (n if animation == "Walk" else 0)) % 3 == 0
            return (60, 60, 60, 255) if tread else (40, 40, 44, 255)
        if _box(x, y, 1, 6, 22, 9):
            return hull if y > 6 else _shade(hull, 1.2)
        if _box(x, y, 6, 2, 15, 5):
            return _shade(hull, 0.9)
        if _box(x, y, 16, 3, 23, 4):
            return (70, 80, 60, 255)
        if animation == "Enter" and _box(x, y, 9, 0, 12, 1) and n in (1, 2):
            return (200, 180, 120, 255)
        # Driven ("Idle", "Walk"): the driver's helmet and face look out of the open hatch.
        if animation in ("Idle", "Walk") and _box(x, y, 9, 0, 12, 1):
            return (50, 70, 150, 255) if y == 0 else (235, 190, 150, 255)
        return CLEAR
    return pixel


def _submarine(animation, n):
    """24 x 12: a yellow hull with portholes, tower and a turning screw."""
    hull = (230, 190, 40, 255)

    def pixel(x, y):
        if _box(x, y, 10, 0, 14, 3):
            return _shade(hull, 0.85)
        dx = (x + 0.5 - 12) / 11.0
        dy = (y + 0.5 - 7.5) / 4.5
        if dx * dx + dy * dy <= 1.0:
            if y == 6 and x in (7, 12, 17):
                return (120, 200, 240, 255)
            return hull if y < 9 else _shade(hull, 0.75)
        if x <= 1 and 5 <= y <= 9:
            blade = (y + (n if animation == "Walk" else 0)) % 2 == 0
            return (120, 120, 130, 255) if blade else CLEAR
        return CLEAR
    return pixel


def _bathysphere(animation, n):
    """16 x 16: a round diving bell with one big window and a cable ring."""
    def pixel(x, y):
        d = math.hypot(x + 0.5 - 8, y + 0.5 - 9)
        if d <= 6.8:
            if d > 5.8:
                return OUTLINE
            if math.hypot(x + 0.5 - 8, y + 0.5 - 8) <= 2.8:
                glow = 200 + (40 if animation == "Walk" and n % 2 else 0)
                return (120, 200, min(255, glow), 255)
            return (150, 160, 180, 255)
        if _box(x, y, 7, 0, 8, 2):
            return OUTLINE
        return CLEAR
    return pixel


def _mech(animation, n):
    """16 x 24: a boxy cabin on two legs with a gun arm; "Enter" lowers the cabin."""
    body = (170, 80, 60, 255)

    def pixel(x, y):
        lift = 2 if animation == "Enter" and n in (1, 2) else 0
        if _box(x, y, 3, 2 + lift, 12, 11 + lift):
            if _box(x, y, 8, 4 + lift, 11, 6 + lift):
                return (140, 210, 240, 255)
            return body
        if _box(x, y, 12, 7 + lift, 15, 8 + lift):
            return (80, 80, 90, 255)
        step = [0, 1, 0, -1][n % 4] if animation == "Walk" else 0
        if _box(x, y, 4 + step, 12, 5 + step, 22) or _box(x, y, 10 - step, 12, 11 - step, 22):
            return (90, 90, 100, 255)
        if y == 23 and (_box(x, y, 3 + step, 23, 6 + step, 23) or _box(x, y, 9 - step, 23, 12 - step, 23)):
            return OUTLINE
        return CLEAR
    return pixel


def _reaptire(animation, n):
    """16 x 16: a spiked wheel that turns."""
    def pixel(x, y):
        turn = n if animation == "Walk" else 0
        found = _wheel(x, y, 8, 8, 7.5, turn)
        if found is not None:
            return found
        return CLEAR
    return pixel


def _helicopter(animation, n):
    """28 x 14: cabin with a window, tail and a rotor that blurs when flying. "Collision" is the
    body it flies with: the entity's 14 x 7 cells, filled, at the frame's lower left (a shape
    takes one cell a pixel, the picture is drawn at half size)."""
    body = (60, 110, 170, 255)

    def pixel(x, y):
        if animation == "Collision":
            return OUTLINE if x < 14 and y >= 7 else CLEAR
        if y == 0:
            spin = animation == "Walk"
            span = [(2, 25), (6, 21), (10, 17), (6, 21)][n % 4] if spin else (4, 23)
            return (40, 40, 40, 255) if span[0] <= x <= span[1] else CLEAR
        if _box(x, y, 13, 1, 14, 3):
            return OUTLINE
        dx = (x + 0.5 - 18) / 9.0
        dy = (y + 0.5 - 8) / 4.5
        if dx * dx + dy * dy <= 1.0:
            if x >= 21 and y <= 8:
                return (170, 220, 250, 255)
            return body
        if _box(x, y, 1, 6, 10, 7):
            return _shade(body, 0.8)
        if _box(x, y, 0, 4, 1, 8):
            return OUTLINE
        if y == 13 and 12 <= x <= 24:
            return OUTLINE
        return CLEAR
    return pixel


def _bloated(animation, n):
    """12 x 20: a swollen zombie; "Dead" swells it, "Explode" is a green splash."""
    skin = (140, 170, 90, 255)

    def pixel(x, y):
        if animation == "Explode":
            d = math.hypot(x + 0.5 - 6, y + 0.5 - 12)
            r = 3 + n * 2.2
            if abs(d - r) < 1.2 and (x * 7 + y * 3 + n) % 4:
                return (120, 190, 60, 230 - 50 * n)
            return CLEAR
        swell = n * 0.6 if animation == "Dead" else 0.0
        if 1 <= y <= 5 and 4 <= x <= 8:
            return (230, 60, 40, 255) if y == 3 and x == 7 else skin
        dx = (x + 0.5 - 6) / (5.2 + swell)
        dy = (y + 0.5 - 11) / (5.0 + swell)
        if dx * dx + dy * dy <= 1.0:
            return _shade(skin, 0.9 if (x + y) % 4 else 0.75)
        if 16 <= y <= 19:
            step = [1, 0, -1, 0][n % 4] if animation == "Walk" else 0
            if 3 + step <= x <= 4 + step or 7 - step <= x <= 8 - step:
                return (70, 70, 60, 255)
        return CLEAR
    return pixel


def _person(shirt, hair, animation, n, long_hair=False, extra=None):
    """10 x 18: a survivor waving for help in "Idle", walking in "Walk"."""
    skin = (235, 200, 160, 255)
    trousers = (60, 70, 110, 255)

    def pixel(x, y):
        if extra is not None:
            found = extra(x, y, animation, n)
            if found is not None:
                return found
        if y <= 1 and 3 <= x <= 7:
            return hair
        if long_hair and 2 <= y <= 6 and x in (2, 8):
            return hair
        if 2 <= y <= 6 and 3 <= x <= 7:
            return OUTLINE if y == 4 and x == 6 else skin
        if 7 <= y <= 12 and 2 <= x <= 8:
            return shirt
        if animation == "Idle" and y == 6 - (n % 2) and x == 9:
            return skin
        if 13 <= y <= 17:
            step = [1, 0, -1, 0][n % 4] if animation == "Walk" else 0
            if 3 + step <= x <= 4 + step or 6 - step <= x <= 7 - step:
                return trousers
        return CLEAR
    return pixel


def _helmet(x, y, animation, n):
    if y <= 2 and 2 <= x <= 8:
        return (200, 40, 40, 255)
    return None


def _microphone(x, y, animation, n):
    if x == 9 and 4 <= y <= 8:
        return (60, 60, 60, 255)
    return None


def _truck(n):
    """32 x 18: a white rescue truck with a red cross and an open back."""
    white = (240, 240, 236, 255)

    def pixel(x, y):
        found = _wheel(x, y, 7, 15, 3, 0) or _wheel(x, y, 24, 15, 3, 0)
        if found is not None:
            return found
        if _box(x, y, 0, 2, 21, 13):
            if (_box(x, y, 9, 5, 12, 10) or _box(x, y, 7, 7, 14, 8)):
                return (210, 40, 40, 255)
            if x <= 1:
                return (60, 60, 70, 255)
            return white
        if _box(x, y, 22, 5, 31, 13):
            if _box(x, y, 24, 6, 29, 8):
                return (150, 200, 240, 255)
            return white
        if y == 1 and 4 <= x <= 6:
            return (60, 120, 255, 255) if n % 2 == 0 else (255, 60, 60, 255)
        return CLEAR
    return pixel


def _notice(n):
    """8 x 8: a speech bubble with a heart, popping in."""
    def pixel(x, y):
        if n == 0 and not _box(x, y, 2, 2, 5, 5):
            return CLEAR
        if _box(x, y, 0, 0, 7, 5):
            if (y == 1 and x in (2, 5)) or (y == 2 and 1 <= x <= 6) or (y == 3 and 2 <= x <= 5) or \
               (y == 4 and 3 <= x <= 4):
                return (220, 40, 70, 255)
            return (255, 255, 255, 255)
        if y == 6 and x in (2, 3) or y == 7 and x == 2:
            return (255, 255, 255, 255)
        return CLEAR
    return pixel


def _add(sheet, books, size, draw, anchor_bottom=True):
    width, height = size
    for animation, count in books:
        for n in range(count):
            sheet.add("%s%d" % (animation, n), width, height, draw(animation, n),
                      anchor=(width // 2, height) if anchor_bottom else (0, height))


def _counter_icon(kind):
    """32 x 32 icon of the rescue counter: a waving survivor, or a cave person with a club."""
    size = 32
    rows = [[CLEAR] * size for _ in range(size)]
    skin = (235, 200, 160, 255)
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - 16, y + 0.5 - 9)
            if d <= 5.5:
                rows[y][x] = skin
            elif 15 <= y <= 26 and 10 <= x <= 21:
                rows[y][x] = (60, 140, 220, 255) if kind == "survivor" else (150, 100, 50, 255)
            elif 27 <= y <= 31 and (11 <= x <= 14 or 17 <= x <= 20):
                rows[y][x] = (60, 70, 110, 255) if kind == "survivor" else skin
            if kind == "survivor" and 3 <= y <= 15 and 24 <= x <= 26:
                rows[y][x] = skin
            if kind == "cave" and y <= 5 and 10 <= x <= 22 and d <= 7.5:
                rows[y][x] = (90, 55, 30, 255)
            if kind == "cave" and 4 <= y <= 20 and 24 <= x <= 27 and (x - 24) * 4 >= (y - 4) // 2 - 2:
                rows[y][x] = (120, 80, 40, 255)
    return rows


def generate():
    white = (250, 250, 250, 255)
    grey = (190, 196, 214, 255)
    for name, mask in ICONS.items():
        write_png(CONTROLS + name + ".png", 48, 48, _icon(mask, white))
        write_png(CONTROLS + name + "Pressed.png", 48, 48, _icon(mask, grey))

    vehicles = (
        ("Tank", (24, 14), _tank, (("IdleVehicle", 1), ("Idle", 1), ("Walk", 3), ("Enter", 4))),
        ("Submarine", (24, 12), _submarine, (("IdleVehicle", 1), ("Idle", 1), ("Walk", 2))),
        ("Bathysphere", (16, 16), _bathysphere, (("IdleVehicle", 1), ("Idle", 1), ("Walk", 2))),
        ("BattleMech", (16, 24), _mech, (("IdleVehicle", 1), ("Idle", 1), ("Walk", 4), ("Enter", 4))),
        ("ReapTire", (16, 16), _reaptire, (("IdleVehicle", 1), ("Idle", 1), ("Walk", 4))),
        ("Helicopter", (28, 14), _helicopter, (("IdleVehicle", 1), ("Idle", 1), ("Walk", 4), ("Collision", 1))),
        ("BloatedZombie", (12, 20), _bloated, (("Walk", 4), ("Dead", 4), ("Explode", 3))),
    )
    for name, size, draw, books in vehicles:
        sheet = Sheet()
        _add(sheet, books, size, draw)
        sheet.write(ENTITIES + name + ".pfg")

    people = (
        ("SurvivorGuy", (80, 150, 80, 255), (80, 50, 30, 255), False, None),
        ("SurvivorWoman", (200, 90, 150, 255), (190, 130, 40, 255), True, None),
        ("SurvivorMotorcycle", (40, 40, 44, 255), (80, 50, 30, 255), False, _helmet),
        ("SurvivorSinger", (150, 60, 200, 255), (30, 30, 30, 255), True, _microphone),
    )
    for name, shirt, hair, long_hair, extra in people:
        sheet = Sheet()
        for animation, count in (("Idle", 2), ("Walk", 4)):
            for n in range(count):
                sheet.add("%s%d" % (animation, n), 10, 18,
                          _person(shirt, hair, animation, n, long_hair, extra), anchor=(5, 18))
        sheet.write(ENTITIES + name + ".pfg")

    sheet = Sheet()
    for n in range(2):
        sheet.add("Idle%d" % n, 32, 18, _truck(n), anchor=(16, 18))
    sheet.write(ENTITIES + "RescueTruck.pfg")

    sheet = Sheet()
    for n in range(3):
        sheet.add("Notice%d" % n, 8, 8, _notice(n), anchor=(4, 8))
    sheet.write(ENTITIES + "Effect_NoticeRescuer.pfg")

    icons = [("SurvivorIcon.png", _counter_icon("survivor")), ("zGuiAtlas/CaveSurvivorIcon.png", _counter_icon("cave"))]
    rows = [icons[0][1][y] + icons[1][1][y] for y in range(32)]
    write("GameResources/GUI/RescueAtlas.png", png_bytes(64, 32, rows))
    frames = {name: {"rect": [32 * i, 0, 32, 32]} for i, (name, _) in enumerate(icons)}
    document = {"format": "qzatlas", "version": 1, "texture": "RescueAtlas.png", "frames": frames}
    write("GameResources/GUI/RescueAtlas.json", (json.dumps(document, indent=1) + "\n").encode())

    write_png("GameResources/GUI/zMaps/MapMachines.png", 480, 270, _machines_map())
    campaign = "GameResources/Story/9 - Machines/"
    write_png(campaign + "thumbnail.png", 96, 64, _with_tank(landscape(4, 96, 64, (150, 170, 190, 255),
                                                                         (110, 110, 100, 255)), 30, 44))
    write_png(campaign + "cover.png", 192, 108, landscape(5, 192, 108, (140, 160, 190, 255), (120, 110, 90, 255)))
    for index, ground in enumerate(((120, 110, 90, 255), (60, 110, 170, 255), (100, 100, 110, 255))):
        write_png(campaign + "level%d.png" % (index + 1), 160, 90,
                  landscape(index + 7, 160, 90, (150, 170, 200, 255), ground))


def _with_tank(base, left, top):
    draw = _tank("IdleVehicle", 0)

    def pixel(x, y):
        if 0 <= x - left < 24 and 0 <= y - top < 14:
            found = draw(x - left, y - top)
            if found != CLEAR:
                return found
        return base(x, y)
    return pixel


def _machines_map():
    """480 x 270: grey hills, a winding road, a blue lake in the middle and a town on the right."""
    def pixel(x, y):
        road = abs(y - (170 - 40 * math.sin(x / 60.0))) < 6
        if math.hypot((x - 240) / 70.0, (y - 120) / 40.0) < 1.0:
            return (60, 120, 200, 255) if not road else (200, 190, 150, 255)
        if road:
            return (200, 190, 150, 255)
        if x > 380 and 60 < y < 140 and (x // 14 + y // 18) % 3 == 0:
            return (170, 90, 70, 255)
        hill = 60 + 25 * math.sin(x / 45.0)
        if y < hill:
            return (150, 175, 205, 255)
        return (120 + (x * 7 + y * 3) % 12, 130, 100, 255)
    return pixel

