"""Pictures of the dinosaurs and of the caveman campaign.

Sheets (2 pixels per cell, shown at scale 0.5; the anchor is the middle of the frame's bottom
edge, which stands on the middle of the hit box's bottom, so each picture is drawn over its body):
"Pachycephalosaurus", the charging dinosaur (24 x 16, facing left like every picture its brain
flips): "Idle0".."1", "Select0".."2", "Charge0".."3". "DinoBoss", its big cousin (48 x 32,
facing left): "Idle", "Select", "Charge", "PreBomb" and "SpawnBomb". "DinoBomb" (8 x 8):
"Appear0".."2", "Loop0".."1", "Explosion0".."3"; "DinoBombSmoke" (12 x 12): "Idle0".."3".
"Spinosaurus" (52 x 28, facing right): "Walk0".."7" (feet down at frames 7 and 0), "Idle0".."1",
"Bite0".."2", "Tail0".."2". "Triceratops" (32 x 18, facing right): "Walk", "Idle", "Pasture",
"PreCharge", "Charge", "EndCharge". "Brachiosaurus" (32 x 40, facing right): "Walk", "Idle",
"Pasture", "Attack". "MaleCaveman" and "FemaleCaveman" (6 x 12): "Walk0".."3", "Idle0".."1".
"CaveHero", the caveman the campaign hands to the player (6 x 12): the knight's animation names.
"RescueCave", the cave the cave people are brought home to (24 x 20): "Idle0", "Arrive0".."3".

The caveman campaign "4 - Caveman": its cover, thumbnail, level previews, its map
"MapCaveman01" (the picture of the map layout "MapCaveman") and the route of that map (path.json).
"""
import json
import math
import os

from artgen import write_png
from artgen.entities import CLEAR
from artgen.lasers import _segment_distance, _to_picture
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"
OUTLINE = (40, 30, 25, 255)
EYE = (250, 240, 200, 255)
PUPIL = (20, 20, 20, 255)


def _shade(colour, factor):
    return tuple(max(0, min(255, int(c * factor))) for c in colour[:3]) + (255,)


def _in_ellipse(x, y, cx, cy, rx, ry):
    return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def _beast(w, h, body, head, tail, legs, skin, facing_left=False, mouth=0.0, extras=None, tint=None, neck=None):
    """A side view of a dinosaur in a w x h frame (y = 0 the top row), facing right unless
    facing_left. body and head are ellipses (cx, cy, rx, ry); tail is (tip x, tip y, root
    thickness); legs are (x, top, length, width) rectangles; neck joins body and head
    (thickness); mouth opens the head's lower front by that share; extras(x, y) may give a
    colour of its own (horns, sail, plates)."""
    belly = _shade(skin, 1.25)
    dark = _shade(skin, 0.7)

    def pixel(px, py):
        x = (w - 1 - px) if facing_left else px
        y = py
        colour = CLEAR
        bx, by, brx, bry = body
        hx, hy, hrx, hry = head
        if extras is not None:
            extra = extras(x, y)
            if extra is not None:
                return extra
        tip_x, tip_y, thick = tail
        root = (bx - brx * 0.6, by)
        d = _segment_distance(x, y, root, (tip_x, tip_y))
        length = math.hypot(tip_x - root[0], tip_y - root[1]) or 1.0
        t = min(1.0, math.hypot(x - root[0], y - root[1]) / length)
        if d <= thick * (1.0 - 0.8 * t):
            colour = skin
        for lx, top, length_, lw in legs:
            if lx <= x < lx + lw and top <= y < top + length_:
                colour = dark if y >= top + length_ - 1 else skin
        if neck is not None and _segment_distance(x, y, (bx + brx * 0.5, by - bry * 0.3), (hx, hy)) <= neck:
            colour = skin
        if _in_ellipse(x, y, bx, by, brx, bry):
            colour = belly if y > by + bry * 0.35 else skin
        if _in_ellipse(x, y, hx, hy, hrx, hry):
            colour = skin
            if mouth > 0 and y > hy and x > hx and (y - hy) < mouth * hry * 2 and (x - hx) > (y - hy):
                colour = (150, 30, 30, 255)
            if abs(x - (hx + hrx * 0.35)) < 1 and abs(y - (hy - hry * 0.35)) < 1:
                colour = PUPIL
        if colour is not CLEAR and tint is not None:
            colour = tuple(int(c * (1 - tint[3]) + t_ * tint[3]) for c, t_ in zip(colour[:3], tint[:3])) + (255,)
        return colour
    return pixel


def _stride(n, count):
    """Leg swing of walk frame n of count: -1 .. 1."""
    return math.sin(2 * math.pi * n / count)


# ---------------------------------------------------------------- the charging dinosaur

PACHY = (170, 120, 70, 255)
DOME = (230, 210, 170, 255)


def _pachy(lean=0.0, stride=0.0, mouth=0.0, tint=None, w=24, h=16, skin=PACHY):
    s = w / 24.0
    head = (18 * s + lean * s, 5 * s, 3.5 * s, 3 * s)

    def dome(x, y):
        if _in_ellipse(x, y, head[0] - 0.5 * s, head[1] - 1.5 * s, 3 * s, 2.2 * s) and y < head[1] - 0.5 * s:
            return DOME
        return None
    legs = [(9 * s + stride * s, 10 * s, 6 * s, 2 * s), (13 * s - stride * s, 10 * s, 6 * s, 2 * s)]
    return _beast(w, h, (11 * s, 8 * s, 6 * s, 4 * s), head, (1, 6 * s, 2.5 * s), legs, skin,
                  facing_left=True, mouth=mouth, extras=dome, tint=tint, neck=2 * s)


def _boss_plates(s):
    def plates(x, y):
        for k in range(5):
            px = (6 + 4 * k) * s
            if abs(x - px) + (y - 2.5 * s) * 0.8 < 2 * s and y < 4.5 * s and y > 0.5 * s:
                return (200, 60, 40, 255)
        return None
    return plates


def _boss(lean=0.0, stride=0.0, mouth=0.0, tint=None, holding=False):
    w, h, s = 48, 32, 2.0
    head = (18 * s + lean * s, 5 * s, 3.5 * s, 3 * s)
    dome = _boss_plates(s)

    def extras(x, y):
        if holding and _in_ellipse(x, y, 21 * s, 10 * s, 2 * s, 2 * s):
            return (60, 60, 60, 255)
        if _in_ellipse(x, y, head[0] - 0.5 * s, head[1] - 1.5 * s, 3 * s, 2.2 * s) and y < head[1] - 0.5 * s:
            return (240, 200, 120, 255)
        return dome(x, y)
    legs = [(9 * s + stride * s, 10 * s, 6 * s, 2 * s), (13 * s - stride * s, 10 * s, 6 * s, 2 * s)]
    return _beast(w, h, (11 * s, 8 * s, 6 * s, 4 * s), head, (1, 6 * s, 2.5 * s), legs, (90, 120, 60, 255),
                  facing_left=True, mouth=mouth, extras=extras, tint=tint, neck=2 * s)


def _bomb(n, kind):
    def pixel(x, y):
        if kind == "appear":
            r = 1.5 + n
        else:
            r = 3.2
        d = math.hypot(x - 3.5, y - 4.5)
        if kind == "explosion":
            rr = 1.5 + 1.2 * n
            if d <= rr and (x * 3 + y * 5 + n) % 4 != 0:
                return (255, 200 - 40 * n, 60, 255 - 40 * n)
            return CLEAR
        if d <= r:
            return (50, 50, 55, 255) if (x + y) % 5 else (90, 90, 95, 255)
        if kind == "loop" and x == 4 and y <= 1:
            return (255, 220, 80, 255) if n == 0 else (255, 120, 40, 255)
        return CLEAR
    return pixel


def _smoke(n):
    def pixel(x, y):
        d = math.hypot(x - 5.5, y - 6.5 + n)
        if d <= 3 + n * 0.8 and (x + y + n) % 3 != 0:
            g = 150 + 20 * n
            return (g, g, g, max(40, 200 - 50 * n))
        return CLEAR
    return pixel


# ---------------------------------------------------------------- the open world's dinosaurs

SPINO = (70, 110, 130, 255)
SAIL = (200, 90, 60, 255)
TRIKE = (110, 140, 80, 255)
BRACHIO = (120, 150, 170, 255)


def _spino(stride=0.0, mouth=0.0, tail_lift=0.0):
    w, h, s = 52, 28, 2.0

    def sail(x, y):
        if 8 * s <= x <= 18 * s and y < 8 * s:
            top = 2 * s + abs(x - 13 * s) * 0.6
            if y >= top:
                return SAIL if (int(x) // 3) % 2 else _shade(SAIL, 0.8)
        return None
    legs = [(9 * s + stride * s, 11 * s, 3 * s, 2 * s), (14 * s - stride * s, 11 * s, 3 * s, 2 * s)]
    return _beast(w, h, (12 * s, 9 * s, 7 * s, 3.5 * s), (22 * s, 7 * s, 4 * s, 1.8 * s),
                  (0, (8 - tail_lift) * s, 2.5 * s), legs, SPINO, mouth=mouth, extras=sail, neck=1.5 * s)


def _trike(stride=0.0, head_down=0.0, lean=0.0):
    w, h, s = 32, 18, 2.0
    hx, hy = 13 * s + lean * s, (4.5 + head_down) * s

    def frill(x, y):
        if _in_ellipse(x, y, hx - 1.5 * s, hy - 1 * s, 1.8 * s, 3 * s) and x < hx - 0.5 * s:
            return (190, 150, 90, 255)
        if (x - (hx + 1.5 * s)) > 0 and abs(y - (hy - 1.5 * s + (x - hx - 1.5 * s) * 0.5)) < 0.8 and \
                x < hx + 4.5 * s:
            return (240, 235, 220, 255)
        return None
    legs = [(4 * s + stride * s, 5.5 * s, 3 * s, 1.5 * s), (9 * s - stride * s, 5.5 * s, 3 * s, 1.5 * s)]
    return _beast(w, h, (7 * s, 5 * s, 5 * s, 3 * s), (hx, hy, 2.5 * s, 2 * s), (0, 4 * s, 1.5 * s), legs, TRIKE,
                  extras=frill)


def _brachio(stride=0.0, head_down=0.0, mouth=0.0):
    w, h, s = 32, 40, 2.0
    hx, hy = 13 * s, (2 + head_down) * s
    legs = [(4 * s + stride * s, 14 * s, 6 * s, 2 * s), (9 * s - stride * s, 14 * s, 6 * s, 2 * s)]
    return _beast(w, h, (7 * s, 13 * s, 5.5 * s, 3.5 * s), (hx, hy, 2 * s, 1.2 * s), (0, 12 * s, 1.5 * s), legs,
                  BRACHIO, mouth=mouth, neck=1.2 * s)


# ---------------------------------------------------------------- people

SKIN = (220, 170, 120, 255)
FUR = (140, 90, 40, 255)
HAIR = (70, 40, 20, 255)


def _person(legs=0, arms=0, female=False, club=False, swing=0):
    """6 x 12, facing right: hair, face, a fur tunic, legs."""

    def pixel(x, y):
        if y <= 1 and 1 <= x <= 4:
            return HAIR
        if female and 2 <= y <= 5 and x == 1:
            return HAIR
        if 2 <= y <= 4 and 1 <= x <= 4:
            return PUPIL if (x, y) == (4, 3) else SKIN
        if 5 <= y <= 8 and 1 <= x <= 4:
            return FUR if (x + y) % 3 else _shade(FUR, 0.8)
        if 5 + arms <= y <= 7 + arms and x == 5:
            return SKIN
        if club and x == 5 and 2 + swing <= y <= 4 + swing:
            return (120, 80, 40, 255)
        if y >= 9:
            left, right = 1 - legs, 4 + legs
            if x in (left, right) or x in (left + 1, right - 1) and y < 11:
                return SKIN if y < 11 else HAIR
        return CLEAR
    return pixel


def _cave_hero(legs=0, club=0, lean=0, hurt=False, guard=False):
    """18 x 12 like the knight's frames, the caveman in the middle columns, facing right: club 0
    held up, 1 swung forward, 2 swung down."""
    body = _person(legs=legs, arms=0)

    def pixel(x, y):
        bx = x - 6 - lean
        colour = body(bx, y) if 0 <= bx < 6 else CLEAR
        wood = (120, 80, 40, 255)
        if club == 0 and bx == 5 and 1 <= y <= 5:
            colour = wood
        if club == 1 and 5 <= bx <= 10 and y == 5:
            colour = wood if bx < 9 else _shade(wood, 0.7)
        if club == 2 and 6 <= bx <= 8 and 6 <= y <= 8 and bx - 6 == y - 6:
            colour = wood
        if guard and bx == 6 and 3 <= y <= 8:
            colour = (160, 150, 140, 255)
        if hurt and colour is not CLEAR:
            colour = (255, 120, 120, 255) if (x + y) % 2 else colour
        return colour
    return pixel


def _cave(glow):
    def pixel(x, y):
        if _in_ellipse(x, y, 11.5, 14, 11.5, 12):
            if _in_ellipse(x, y, 11.5, 17, 5, 6):
                level = int(30 + 180 * glow)
                return (level, int(level * 0.7), int(level * 0.3), 255)
            return (120, 110, 100, 255) if (x // 3 + y // 3) % 2 else (100, 92, 84, 255)
        return CLEAR
    return pixel


def _sheet_write(name, frames, width, height):
    sheet = Sheet()
    for frame_name, make in frames:
        sheet.add(frame_name, width, height, make, anchor=(width // 2, height))
    sheet.write(FOLDER + name + ".pfg")


def _write_sheets():
    _sheet_write("Pachycephalosaurus",
                 [("Idle%d" % n, _pachy(stride=0.5 * n)) for n in range(2)] +
                 [("Select%d" % n, _pachy(lean=-n, mouth=0.3 * n)) for n in range(3)] +
                 [("Charge%d" % n, _pachy(lean=1, stride=1.5 * _stride(n, 4))) for n in range(4)], 24, 16)
    _sheet_write("DinoBoss",
                 [("Idle%d" % n, _boss(stride=0.5 * n)) for n in range(2)] +
                 [("Select%d" % n, _boss(lean=-n, mouth=0.3 * n)) for n in range(3)] +
                 [("Charge%d" % n, _boss(lean=1, stride=1.5 * _stride(n, 4))) for n in range(4)] +
                 [("PreBomb%d" % n, _boss(mouth=0.4 + 0.2 * n, lean=-n)) for n in range(3)] +
                 [("SpawnBomb%d" % n, _boss(holding=n == 0, mouth=0.2)) for n in range(2)], 48, 32)
    _sheet_write("DinoBomb",
                 [("Appear%d" % n, _bomb(n, "appear")) for n in range(3)] +
                 [("Loop%d" % n, _bomb(n, "loop")) for n in range(2)] +
                 [("Explosion%d" % n, _bomb(n, "explosion")) for n in range(4)], 8, 8)
    _sheet_write("DinoBombSmoke", [("Idle%d" % n, _smoke(n)) for n in range(4)], 12, 12)
    _sheet_write("Spinosaurus",
                 [("Walk%d" % n, _spino(stride=1.5 * _stride(n, 8))) for n in range(8)] +
                 [("Idle%d" % n, _spino(tail_lift=n)) for n in range(2)] +
                 [("Bite%d" % n, _spino(mouth=0.4 * n)) for n in range(3)] +
                 [("Tail%d" % n, _spino(tail_lift=2 * n)) for n in range(3)], 52, 28)
    _sheet_write("Triceratops",
                 [("Walk%d" % n, _trike(stride=_stride(n, 4))) for n in range(4)] +
                 [("Idle%d" % n, _trike(head_down=0.3 * n)) for n in range(2)] +
                 [("Pasture%d" % n, _trike(head_down=1 + n)) for n in range(3)] +
                 [("PreCharge%d" % n, _trike(head_down=1, lean=-n)) for n in range(3)] +
                 [("Charge%d" % n, _trike(head_down=1, lean=1, stride=1.5 * _stride(n, 4))) for n in range(4)] +
                 [("EndCharge%d" % n, _trike(head_down=1 - n)) for n in range(2)], 32, 18)
    _sheet_write("Brachiosaurus",
                 [("Walk%d" % n, _brachio(stride=_stride(n, 4))) for n in range(4)] +
                 [("Idle%d" % n, _brachio(head_down=0.3 * n)) for n in range(2)] +
                 [("Pasture%d" % n, _brachio(head_down=4 + 2 * n, mouth=0.3 * n)) for n in range(3)] +
                 [("Attack%d" % n, _brachio(head_down=2 * n, mouth=0.5)) for n in range(3)], 32, 40)
    strides = [-1, 0, 1, 0]
    for name, female in (("MaleCaveman", False), ("FemaleCaveman", True)):
        _sheet_write(name,
                     [("Walk%d" % n, _person(legs=strides[n], female=female)) for n in range(4)] +
                     [("Idle%d" % n, _person(arms=n, female=female)) for n in range(2)], 6, 12)
    strides = [-1, 0, 1, 0]
    hero = [("Idle", _cave_hero()), ("Idle0", _cave_hero()), ("Idle1", _cave_hero(club=0, lean=0, legs=0))]
    hero += [("Walk%d" % n, _cave_hero(legs=strides[n])) for n in range(4)]
    hero += [("Jump0", _cave_hero(legs=1)), ("Fall0", _cave_hero(legs=-1)), ("Stand0", _cave_hero())]
    for name, swing in (("Slash", 1), ("Thrust", 1), ("Chop", 2)):
        hero += [("%s%d" % (name, n), _cave_hero(club=swing if n else 0, lean=n)) for n in range(2)]
    hero += [("Guard", _cave_hero(guard=True))]
    hero += [("Deflect%d" % n, _cave_hero(guard=True, lean=-(n % 2))) for n in range(3)]
    hero += [("Hurt%d" % n, _cave_hero(hurt=True, lean=-n)) for n in range(2)]
    sheet = Sheet()
    for frame_name, make in hero:
        sheet.add(frame_name, 18, 12, make, anchor=(9, 12))
    sheet.write(FOLDER + "CaveHero.pfg")
    cave = Sheet()
    cave.add("Idle0", 24, 20, _cave(0.0), anchor=(12, 20))
    for n in range(4):
        cave.add("Arrive%d" % n, 24, 20, _cave(1.0 - n / 4.0), anchor=(12, 20))
    cave.write(FOLDER + "RescueCave.pfg")


# ---------------------------------------------------------------- the campaign

CAVEMAN = "GameResources/Story/4 - Caveman/"
SKY = (150, 200, 235, 255)
GRASS = (90, 160, 60, 255)
MUD = (110, 80, 50, 255)
ROCK = (120, 110, 100, 255)


def _scene(width, height, level):
    """A side view of a level: the valley floor, mud, rocks and the level's dinosaur."""
    unit = width / 160.0

    def pixel(x, y):
        cx = x / unit
        cy = (height - 1 - y) / unit
        if cy <= 6:
            return ROCK if cy <= 3 else (MUD if 40 <= cx <= 80 else GRASS)
        if level == 2 and 60 <= cx <= 66 and cy <= 30:
            return ROCK
        if level == 4 and (cx <= 6 or cx >= 154):
            return ROCK
        body = {1: (60, 14, 12, 7), 2: (95, 12, 10, 6), 3: (120, 12, 10, 6), 4: (100, 18, 20, 11)}[level]
        if _in_ellipse(cx, cy, *body):
            return (90, 120, 60, 255) if level == 4 else PACHY
        if 14 <= cx <= 17 and 7 <= cy <= 15:
            return FUR
        return SKY
    return pixel


# Stages in the map's centre space (tools/layoutgen/campaignroad.py places the buttons there)
# and the corners walked after each of the first three.
CAVEMAN_STAGES = [(-330, -90), (-110, 40), (110, -60), (320, 80)]
CAVEMAN_PATHS = [[(-220, -40)], [(0, 20)], [(220, 0)]]


def _caveman_map():
    """480 x 270: a valley between volcanoes with a trail of footprints along the route."""
    walk = [CAVEMAN_STAGES[0]]
    for i, corners in enumerate(CAVEMAN_PATHS):
        walk += corners + [CAVEMAN_STAGES[i + 1]]
    route = [_to_picture(p) for p in walk]
    segments = list(zip(route, route[1:]))

    def pixel(x, y):
        near = min(_segment_distance(x, y, a, b) for a, b in segments)
        if near < 5:
            return (200, 170, 120, 255) if (x // 5 + y // 5) % 2 else (180, 150, 100, 255)
        horizon = 70 + 12 * math.sin(x / 40.0)
        for vx in (60, 420):
            if y < 90 and y > 20 + abs(x - vx) * 0.9:
                return (255, 90, 30, 255) if y < 28 + abs(x - vx) * 0.9 else (100, 80, 70, 255)
        if y < horizon:
            return (int(230 - y), int(170 - y), int(120 - y / 2), 255)
        if (x * 13 + y * 7) % 53 == 0:
            return (40, 110, 40, 255)
        if 200 <= x <= 280 and 180 <= y <= 220:
            return MUD
        return GRASS if (x // 16 + y // 16) % 2 else _shade(GRASS, 0.9)
    return pixel


def _write_campaign():
    write_png(CAVEMAN + "cover.png", 192, 108, _scene(192, 108, 4))
    write_png(CAVEMAN + "thumbnail.png", 96, 64, _scene(96, 64, 1))
    for level in (1, 2, 3, 4):
        write_png(CAVEMAN + "level%d.png" % level, 160, 90, _scene(160, 90, level))
    write_png("GameResources/GUI/zMaps/MapCaveman01.png", 480, 270, _caveman_map())
    route = [{"level": level, "points": [[x // 2, y // 2] for x, y in points]}
             for level, points in enumerate(CAVEMAN_PATHS)]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    with open(os.path.join(root, CAVEMAN, "path.json"), "w") as out:
        out.write(json.dumps(route) + "\n")


def generate():
    _write_sheets()
    _write_campaign()
