"""Sprite sheets of the laser puzzle pieces: the emitter ("ShowDir0" to "ShowDir7", its nozzle
turned to each of the eight beam directions), the elbow (one frame per direction, named after
it: its two ports), the mirror, the lens and the magnifier (a four-cell bar across the beam
axis: "Up" lies flat, "Right" stands up, "UpRight" and "DownRight" lean) and the laser wall.

The laser campaign's pictures are here too: its map "MapLaser" (the stages of
tools/layoutgen/campaignroad.py's LASER_STAGES on a dark lab floor, joined by a red beam), its
card thumbnail, cover and level previews.

One pixel is one cell of the world (the pieces show at scale 1); the pieces are 5 x 5 so that
their bar of four cells lies centred on the entity's middle cell.
"""
import math

from artgen import write_png
from artgen.entities import CLEAR, _mix, _with_alpha
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"
SIZE = 5
# Steps of the eight directions, y upward: 0 Up, 1 UpRight, ... 7 UpLeft.
STEPS = [(0, 1), (1, 1), (1, 0), (1, -1), (0, -1), (-1, -1), (-1, 0), (-1, 1)]
NAMES = ["Up", "UpRight", "Right", "DownRight", "Down", "DownLeft", "Left", "UpLeft"]
BAR_FRAMES = ["Up", "UpRight", "Right", "DownRight"]


def _cell(x, y):
    # Picture rows run downward; the world's y runs upward: (dx, dy) from the middle cell.
    return x - 2, 2 - y


def _emitter(direction):
    sx, sy = STEPS[direction]

    def pixel(x, y):
        dx, dy = _cell(x, y)
        if (dx, dy) == (0, 0):
            return (230, 40, 40, 255)
        if (dx, dy) == (sx, sy):
            return (250, 120, 110, 255)
        if (dx, dy) == (2 * sx, 2 * sy):
            return (180, 185, 195, 255)
        if abs(dx) <= 1 and abs(dy) <= 1:
            return (70, 75, 90, 255)
        if abs(dx) == 2 and abs(dy) == 2:
            return CLEAR
        return (110, 115, 130, 255)

    return pixel


def _elbow(direction):
    a = STEPS[direction]
    b = STEPS[(direction + 3) % 8]

    def pixel(x, y):
        dx, dy = _cell(x, y)
        if (dx, dy) == (0, 0):
            return (240, 210, 90, 255)
        for port in (a, b):
            if (dx, dy) in (port, (2 * port[0], 2 * port[1])):
                return (200, 160, 60, 255)
        if abs(dx) <= 1 and abs(dy) <= 1:
            return (90, 80, 70, 255)
        return CLEAR

    return pixel


def _on_bar(frame, dx, dy):
    if frame == 0:
        return dy == 0
    if frame == 2:
        return dx == 0
    if frame == 1:
        return dx == -dy
    return dx == dy


def _bar(frame, face, edge):
    def pixel(x, y):
        dx, dy = _cell(x, y)
        if _on_bar(frame, dx, dy):
            return _with_alpha(_mix(face, (255, 255, 255), 0.3 if (dx + dy) % 2 == 0 else 0.0), 255)
        if frame in (0, 2) and _on_bar(frame, dx + (1 if frame == 2 else 0), dy + (1 if frame == 0 else 0)):
            return _with_alpha(edge, 160)
        return CLEAR

    return pixel


def _wall(x, y):
    if x in (0, 3) or y in (0, 3):
        return (60, 60, 72, 255)
    return (95, 95, 110, 255) if (x + y) % 2 == 0 else (85, 85, 100, 255)


def _full(x, y):
    return (255, 255, 255, 255)


def generate():
    sheet = Sheet()
    for direction in range(8):
        sheet.add("ShowDir%d" % direction, SIZE, SIZE, _emitter(direction), anchor=(SIZE // 2, SIZE))
    sheet.write(FOLDER + "LaserEmitter.pfg")

    sheet = Sheet()
    for direction in range(8):
        sheet.add(NAMES[direction], SIZE, SIZE, _elbow(direction), anchor=(SIZE // 2, SIZE))
    sheet.write(FOLDER + "LaserElbow.pfg")

    looks = {
        "LaserMirror": ((200, 225, 245), (120, 140, 170)),
        "LaserLens": ((150, 220, 200), (80, 150, 130)),
        "LaserMagnifier": ((230, 180, 240), (150, 100, 170)),
    }
    for name, (face, edge) in looks.items():
        sheet = Sheet()
        for frame, frame_name in enumerate(BAR_FRAMES):
            sheet.add(frame_name, SIZE, SIZE, _bar(frame, face, edge), anchor=(SIZE // 2, SIZE))
        sheet.write(FOLDER + name + ".pfg")

    sheet = Sheet()
    sheet.add("Idle", 4, 4, _wall, anchor=(2, 4))
    sheet.add("Collision", 4, 4, _full, anchor=(2, 4))
    sheet.write(FOLDER + "LaserWall.pfg")
    generate_campaign()


CAMPAIGN = "GameResources/Story/12 - Laser/"
# The stages in the map's centre space (tools/layoutgen/campaignroad.py) and the beam's corners
# between them (path.json of the campaign holds the same points).
LASER_STAGES = [(-300, -100), (0, 60), (300, -60)]


def _to_picture(point):
    return 240 + point[0] / 2.0, 135 - point[1] / 2.0


def _segment_distance(px, py, a, b):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - a[0]) * dx + (py - a[1]) * dy) / length))
    return math.hypot(px - (a[0] + t * dx), py - (a[1] + t * dy))


def _laser_map():
    route = [_to_picture(p) for p in LASER_STAGES]
    segments = list(zip(route, route[1:]))

    def pixel(x, y):
        near = min(_segment_distance(x, y, a, b) for a, b in segments)
        if near < 1.5:
            return (255, 60, 50, 255)
        if near < 4:
            return (150, 40, 40, 255)
        tile = (x // 20 + y // 20) % 2
        seam = x % 20 == 0 or y % 20 == 0
        base = (38, 42, 56) if tile else (46, 50, 66)
        return _with_alpha(_mix(base, (20, 22, 30), 0.6) if seam else base, 255)
    return pixel


def _lab(width, height, seed):
    def pixel(x, y):
        beam_y = height * (0.35 + 0.1 * seed) + (x - width / 2) * (0.3 if seed % 2 else -0.3)
        if abs(y - beam_y) < 1.2:
            return (255, 60, 50, 255)
        if y > height * 0.85:
            return (90, 90, 100, 255)
        return (40, 44, 58, 255) if (x // 8 + y // 8) % 2 else (48, 52, 68, 255)
    return pixel


def generate_campaign():
    write_png("GameResources/GUI/zMaps/MapLaser.png", 480, 270, _laser_map())
    write_png(CAMPAIGN + "thumbnail.png", 96, 64, _lab(96, 64, 1))
    write_png(CAMPAIGN + "cover.png", 192, 108, _lab(192, 108, 2))
    for index in range(3):
        write_png(CAMPAIGN + "level%d.png" % (index + 1), 160, 90, _lab(160, 90, index + 3))
