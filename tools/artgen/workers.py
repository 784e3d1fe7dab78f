"""Pictures of the workers' levels.

"Lemming": the worker, 8 x 16 pixels shown at scale 0.25 (2 x 4 cells), facing right. Its
animations are "Walk", "Fall", "Wait", "Limit", "Miner", "Driller", "Builder", "Bomber",
"Dead", "Finish", "Paratrooper", "Mountaineer" and the walking looks of a queued job
("MinerWalk", "ParatrooperWalk", "MountaineerWalk", "DiverWalk"); frame 0 of each doubles as
the still frame shown while a job waits ("Builder0", "MinerWalk0").
"LemmingStart": the start door, a hatch on legs ("Idle0"). "LemmingFinish": the exit, a
little house whose door glows ("Idle0", "Arrive0".."Arrive3"). "Effect_JobChange": a ring of
sparks ("Change0".."Change3"). "LemmingSpawnProgress.png": the bar over a start door;
"counter.png": the head-up counter's worker icon. The workers' campaign "16 - Clones": its
cover, thumbnail and level previews, its map "MapClons02" (a dig from the start hatch on the
surface down to the workshop and along a stair tunnel to the exit) and the route of that map
(path.json).
"""
import json
import math
import os

from artgen import write_png
from artgen.entities import CLEAR
from artgen.lasers import _segment_distance, _to_picture
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"
SKIN = (240, 196, 150, 255)
HAIR = (60, 200, 80, 255)
SHIRT = (70, 110, 230, 255)
TROUSERS = (60, 60, 140, 255)
BOOT = (50, 40, 30, 255)
TOOL = (170, 170, 180, 255)
WOOD = (150, 100, 50, 255)
RED = (230, 50, 40, 255)
WHITE = (250, 250, 250, 255)


def _worker(legs=0, arms=0, tool=None, lean=0, tint=None):
    """8 x 16, facing right: hair rows 0-2, face 3-5, shirt 6-10, trousers 11-13, boots 14-15.
    legs: the stride (-1, 0, 1); arms: the raised arm's height; tool: what it holds."""

    def pixel(x, y):
        dx = x - lean if y < 8 else x
        colour = CLEAR
        if 0 <= y <= 2 and 2 <= dx <= 5:
            colour = HAIR
        elif 3 <= y <= 5 and 2 <= dx <= 5:
            colour = (20, 20, 20, 255) if (dx, y) == (5, 4) else SKIN
        elif 6 <= y <= 10 and 2 <= dx <= 5:
            colour = SHIRT
        elif 6 + arms <= y <= 8 + arms and dx == 6:
            colour = SKIN
        elif 11 <= y <= 13:
            left, right = 2 - legs, 5 + legs
            if x in (left, left + 1) or x in (right - 1, right):
                colour = TROUSERS
        elif y >= 14:
            left, right = 2 - legs, 5 + legs
            if x in (left, left + 1) or x in (right - 1, right):
                colour = BOOT
        if colour is CLEAR and tool == "pick" and (x, y) in ((7, 5), (7, 6), (6, 5), (7, 7)):
            colour = TOOL
        if colour is CLEAR and tool == "drill" and x in (3, 4) and y >= 14:
            colour = TOOL
        if colour is CLEAR and tool == "brick" and (x, y) in ((6, 9), (7, 9), (6, 10), (7, 10)):
            colour = WOOD
        if colour is CLEAR and tool == "chute" and y <= 2:
            colour = WHITE if (x + y) % 2 else RED
        if colour is CLEAR and tool == "rope" and x == 7 and y <= 10:
            colour = WOOD
        if tint is not None and colour is not CLEAR:
            colour = tuple(int(c * (1 - tint[3]) + t * tint[3]) for c, t in zip(colour[:3], tint[:3])) + (255,)
        return colour
    return pixel


def _dead(n):
    flat = _worker()

    def pixel(x, y):
        # The worker sinks into a puff.
        if y < 4 * n:
            return CLEAR
        if n >= 2 and (x + y) % (5 - n) == 0:
            return (200, 200, 200, 200)
        return flat(x, y)
    return pixel


def _finish(n):
    shown = _worker()

    def pixel(x, y):
        if y < 4 * n:
            return CLEAR
        return shown(x, y)
    return pixel


def _door(x, y):
    """24 x 24: a wooden hatch on two legs, open at the bottom."""
    if 2 <= x <= 21 and 2 <= y <= 13:
        if x in (2, 21) or y in (2, 13):
            return (70, 45, 20, 255)
        return WOOD if (x // 3) % 2 else (130, 85, 40, 255)
    if 8 <= x <= 15 and 14 <= y <= 16:
        return (20, 14, 8, 255)
    if x in (3, 4, 19, 20) and y >= 14:
        return (70, 45, 20, 255)
    return CLEAR


def _house(glow):
    """24 x 24: a stone house with a roof and a door that glows as workers arrive."""

    def pixel(x, y):
        if y <= 8 and abs(x - 11.5) <= y + 3:
            return RED if (x + y) % 4 else (170, 30, 25, 255)
        if 9 <= y <= 23 and 2 <= x <= 21:
            if 8 <= x <= 15 and y >= 13:
                level = int(60 + 190 * glow)
                return (level, level, int(level * 0.6), 255)
            return (150, 150, 160, 255) if (x // 4 + y // 3) % 2 else (120, 120, 130, 255)
        return CLEAR
    return pixel


def _sparks(n):
    radius = 1.5 + n

    def pixel(x, y):
        d = math.hypot(x - 7.5, y - 7.5)
        if abs(d - radius) < 0.8 and (x + y + n) % 2 == 0:
            return (255, 240, 120, 255 - 50 * n)
        return CLEAR
    return pixel


def _progress(x, y):
    if y in (0, 5) or x in (0, 39):
        return (30, 60, 30, 255)
    return (90, 230, 90, 255) if y < 3 else (60, 190, 60, 255)


def _counter_icon(x, y):
    """16 x 16: a worker's head and shoulders."""
    if 2 <= y <= 4 and 5 <= x <= 10:
        return HAIR
    if 5 <= y <= 8 and 5 <= x <= 10:
        return SKIN
    if 9 <= y <= 14 and 3 <= x <= 12:
        return SHIRT
    return CLEAR


def generate():
    sheet = Sheet()
    strides = [-1, 0, 1, 0]

    def add(name, count, make):
        for n in range(count):
            sheet.add("%s%d" % (name, n), 8, 16, make(n), anchor=(4, 16))

    add("Walk", 4, lambda n: _worker(legs=strides[n]))
    add("Fall", 2, lambda n: _worker(arms=-2 * n))
    add("Wait", 2, lambda n: _worker(arms=n))
    add("Limit", 2, lambda n: _worker(arms=-3 + n))
    add("Miner", 4, lambda n: _worker(tool="pick", lean=n % 2, arms=-n % 3))
    add("Driller", 2, lambda n: _worker(tool="drill", legs=n))
    add("Builder", 4, lambda n: _worker(tool="brick", arms=n % 2))
    add("Bomber", 4, lambda n: _worker(tint=(255, 60, 40, 0.2 * (n + 1))))
    add("Dead", 4, _dead)
    add("Finish", 4, _finish)
    add("Paratrooper", 2, lambda n: _worker(tool="chute", arms=-3))
    add("Mountaineer", 2, lambda n: _worker(tool="rope", arms=-2 * n))
    add("MinerWalk", 4, lambda n: _worker(legs=strides[n], tool="pick"))
    add("ParatrooperWalk", 4, lambda n: _worker(legs=strides[n], tool="chute"))
    add("MountaineerWalk", 4, lambda n: _worker(legs=strides[n], tool="rope"))
    add("DiverWalk", 4, lambda n: _worker(legs=strides[n], tint=(40, 120, 255, 0.3)))
    sheet.write(FOLDER + "Lemming.pfg")

    start = Sheet()
    start.add("Idle0", 24, 24, _door, anchor=(0, 24))
    start.add("PostSpawn0", 24, 24, _door, anchor=(0, 24))
    start.write(FOLDER + "LemmingStart.pfg")

    finish = Sheet()
    finish.add("Idle0", 24, 24, _house(0.0), anchor=(0, 24))
    for n in range(4):
        finish.add("Arrive%d" % n, 24, 24, _house(1.0 - n / 4.0), anchor=(0, 24))
    finish.write(FOLDER + "LemmingFinish.pfg")

    effect = Sheet()
    for n in range(4):
        effect.add("Change%d" % n, 16, 16, _sparks(n), anchor=(8, 16))
    effect.write(FOLDER + "Effect_JobChange.pfg")

    write_png("GameResources/CollectEffects/LemmingSpawnProgress.png", 40, 6, _progress)
    write_png("GameResources/CollectEffects/counter.png", 16, 16, _counter_icon)
    _write_campaign()


CLONES = "GameResources/Story/16 - Clones/"
SKY = (120, 180, 230, 255)
GROUND = (110, 110, 120, 255)


def _scene(width, height, level):
    """A side view of a level: the ledge with its door on the left, the obstacle, the exit."""
    unit = width / 120.0

    def pixel(x, y):
        cx = x / unit
        cy = (height - 1 - y) / unit
        if cx <= 14 and cy <= 20:
            return GROUND
        if level == 1 and 50 <= cx <= 69 and cy <= 4:
            return (60, 110, 220, 255) if cy <= 3 else SKY
        if level == 2 and 50 <= cx <= 75 and 5 <= cy <= 24:
            return (190, 230, 250, 255)
        if level == 3 and 101 <= cx <= 104 and 5 <= cy <= 20:
            return (190, 230, 250, 255)
        if cy <= 4 or (level == 3 and cy <= 20):
            return GROUND
        if 98 <= cx <= 104 and 5 <= cy <= 11:
            return RED
        if 4 <= cx <= 10 and 21 <= cy <= 27:
            return WOOD
        if 30 <= cx <= 32 and 5 <= cy <= 9 and level != 3:
            return SHIRT
        return SKY
    return pixel


# The stages in the map's centre space (tools/layoutgen/campaignroad.py puts the buttons there)
# and the corners walked after each stage: the first stage on the surface, the second straight
# below it (the map's controller rules go down from one to the other), the third to the right.
CLONES_STAGES = [(-300, 110), (-260, -90), (280, -40)]
CLONES_PATHS = [[(-280, 40)], [(-80, -120), (160, -60)]]
SURFACE = 100


def _clones_map():
    """480 x 270: a cross-section of the ground with the workers' tunnel along the route."""
    walk = [CLONES_STAGES[0]] + CLONES_PATHS[0] + [CLONES_STAGES[1]] + CLONES_PATHS[1] + [CLONES_STAGES[2]]
    route = [_to_picture(p) for p in walk]
    segments = list(zip(route, route[1:]))

    def pixel(x, y):
        surface = SURFACE + 3 * math.sin(x / 23.0)
        near = min(_segment_distance(x, y, a, b) for a, b in segments)
        if y >= surface - 2 and near < 6:
            # The dug tunnel: a floor of steps and a dark rim.
            if near >= 4.5:
                return (60, 40, 25, 255)
            return (200, 170, 120, 255) if (x // 4 + y // 4) % 2 else (180, 150, 105, 255)
        if y < surface:
            t = y / surface
            return (int(120 + 60 * t), int(180 + 40 * t), 235, 255)
        if y < surface + 4:
            return HAIR
        depth = int((y - surface) // 28)
        band = [(150, 105, 60), (130, 90, 50), (110, 78, 46), (95, 70, 48), (80, 64, 50), (70, 60, 52)]
        colour = band[min(depth, len(band) - 1)]
        if (x * 7 + y * 13) % 97 == 0 or (x * 11 + y * 5) % 89 == 0:
            colour = GROUND[:3]
        return colour + (255,)
    return pixel


def _write_campaign():
    write_png(CLONES + "cover.png", 192, 108, _scene(192, 108, 1))
    write_png(CLONES + "thumbnail.png", 96, 64, _scene(96, 64, 2))
    for level in (1, 2, 3):
        write_png(CLONES + "level%d.png" % level, 160, 90, _scene(160, 90, level))
    write_png("GameResources/GUI/zMaps/MapClons02.png", 480, 270, _clones_map())
    route = [{"level": level, "points": [[x // 2, y // 2] for x, y in points]}
             for level, points in enumerate(CLONES_PATHS)]
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
    with open(os.path.join(root, CLONES, "path.json"), "w") as out:
        out.write(json.dumps(route) + "\n")
