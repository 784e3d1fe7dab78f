"""Sprite sheets of the maze chase, all 8 x 8 pixels a frame (2 x 2 cells at the templates'
scale 0.25) unless said otherwise, anchored at the bottom centre:

- "Pacman": a round amber critter with big eyes looking where it runs: "Right0".."Right2",
  "Left0".., "Up0".., "Down0".. (its mouth opens and closes) and "Idle".
- The ghosts "BlinkyGhost" (red), "PinkyGhost" (pink), "InkyGhost" (cyan), "ClydeGhost"
  (orange), "SueGhost" (violet), "FunkyGhost" (green), "PunkyGhost" (steel blue) and
  "SpunkyGhost" (brown): a hooded wisp with a flame tip, eyes by direction ("Down0".."Down1",
  "Up", "Left", "Right"), "Frightened0..1" (deep blue, wavy mouth), "Blinking0..3" (deep blue
  and white in turn) and "RespawnDown0", "RespawnUp0", "RespawnLeft0", "RespawnRight0" (only the
  eyes going home). The sleeper also has "Sleeping0..1" and "Waken0..1".
- "GhostHouse": 24 x 16 (6 x 4 cells), a low hut with a pale door bar on its roof.
- "Pellet": a small cream dot in the middle of its two cells; "PelletBig": a glowing orb, "Idle0..1".
- "PacKey": a blue key; "PacDoor": a barred gate "ClosedIdle0", "Open0..3", "OpenedIdle0".
- GameResources/Graphics/Tips/PacReady.png  32 x 24: a speech bubble with an exclamation
  mark, pointing down at the player (no words, so every language reads it).
"""
import math

from artgen import write_png
from artgen.entities import CLEAR
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"
OUTLINE = (20, 16, 28, 255)
WHITE = (250, 250, 255, 255)
PUPIL = (24, 30, 90, 255)
SCARED = (40, 50, 170, 255)
SCARED_FACE = (250, 220, 200, 255)

GHOST_COLOURS = {
    "BlinkyGhost": (230, 50, 50, 255),
    "PinkyGhost": (250, 150, 200, 255),
    "InkyGhost": (70, 220, 230, 255),
    "ClydeGhost": (250, 160, 60, 255),
    "SueGhost": (170, 90, 220, 255),
    "FunkyGhost": (90, 200, 90, 255),
    "PunkyGhost": (100, 130, 170, 255),
    "SpunkyGhost": (150, 100, 60, 255),
}
LOOKS = {"Right": (1, 0), "Left": (-1, 0), "Up": (0, -1), "Down": (0, 1)}


def _critter(look, mouth):
    """The player: a ball with a flat foot line, two eyes shifted towards the look, a small
    mouth that opens (mouth 0..2) on the side it runs to."""
    lx, ly = look

    def pixel(x, y):
        d = math.hypot(x - 3.5, y - 3.8)
        if d > 3.9:
            return CLEAR
        for ex in (2, 5):
            if (x, y) == (ex + (1 if lx > 0 else 0) - (1 if lx < 0 and ex == 5 else 0), 3 + ly) and ly <= 0:
                return PUPIL
        if (x, y) in ((2 + max(lx, 0), 2 + ly), (5 + min(lx, 0), 2 + ly)):
            return WHITE
        if mouth and y == 6 and 3 - mouth // 2 <= x + lx <= 4 + mouth // 2:
            return OUTLINE
        if d > 3.2:
            return (200, 120, 20, 255)
        return (255, 190, 50, 255)
    return pixel


def _wisp(body, look=None, face="eyes", phase=0):
    """A ghost: a hooded wisp with a flame tip at the top and a ragged hem; face "eyes" (looking),
    "scared" (wavy mouth) or "only" (eyes without a body)."""
    lx, ly = look or (0, 0)

    def pixel(x, y):
        inside = (y == 0 and x in (3, 4)) or (y == 1 and 2 <= x <= 5) or (2 <= y <= 6 and 1 <= x <= 6) or (
            y == 7 and (x + phase) % 2 == 1 and 1 <= x <= 6)
        eye_rows = (3 + max(ly, 0) - (1 if ly < 0 else 0),)
        eyes = [(2 + max(lx, 0), eye_rows[0]), (5 + min(lx, 0) + (1 if lx > 0 else 0) - 1 + (0 if lx >= 0 else 0), eye_rows[0])]
        if face in ("eyes", "only") and (x, y) in eyes:
            return PUPIL
        if face in ("eyes", "only") and (x, y - 1) in eyes or (face in ("eyes", "only") and (x, y + 1) in eyes):
            return WHITE
        if face == "only":
            return CLEAR
        if not inside:
            return CLEAR
        if face == "scared":
            if y == 3 and x in (2, 5):
                return SCARED_FACE
            if y == 5 and 1 <= x <= 6 and (x % 2 == 0) == (phase % 2 == 0):
                return SCARED_FACE
            return body
        edge = y == 7 or x in (1, 6) or y == 0
        return tuple(max(0, c - 50) for c in body[:3]) + (255,) if edge else body
    return pixel


def _sleeping(body, phase):
    def pixel(x, y):
        base = _wisp(body, face="eyes")(x, y)
        if base == CLEAR:
            return CLEAR
        if y in (2, 3, 4) and x in (2, 3, 4, 5):
            # Closed eyes: a dark line, and a rising "z" dot over the head in turn.
            return OUTLINE if y == 3 and x in (2, 5) else body
        return base
    return pixel


def _house(x, y):
    if y < 2 or x in (0, 23) or y == 15:
        return (90, 60, 140, 255) if y >= 2 or 9 <= x <= 14 else CLEAR
    if y <= 3 and 9 <= x <= 14:
        return (250, 200, 230, 255)
    return (30, 20, 50, 200)


def _pellet(x, y):
    return (255, 230, 190, 255) if 3 <= x <= 4 and 3 <= y <= 4 else CLEAR


def _big_pellet(phase):
    def pixel(x, y):
        d = math.hypot(x - 3.5, y - 3.5)
        if d <= 2.4:
            return (255, 240, 200, 255)
        if d <= 3.4 and phase == 0:
            return (255, 200, 120, 160)
        return CLEAR
    return pixel


def _key(x, y):
    blue, dark = (90, 200, 250, 255), (40, 110, 190, 255)
    if math.hypot(x - 2, y - 2) <= 1.8:
        return CLEAR if (x, y) == (2, 2) else blue
    if y == 2 and 3 <= x <= 7:
        return dark
    if x in (5, 7) and y in (3, 4):
        return dark
    return CLEAR


def _gate(openness):
    """A barred gate: bars slide up as it opens (openness 0..4)."""
    def pixel(x, y):
        if x in (0, 7):
            return (110, 90, 70, 255)
        if y < openness * 2:
            return CLEAR
        if x % 2 == 1:
            return (90, 200, 250, 255)
        return (40, 110, 190, 255) if y in (0, 7) else CLEAR
    return pixel


def _ready(x, y):
    """32 x 24: a round bubble (rows 0..17) with a tail to the bottom centre, an exclamation mark."""
    in_bubble = ((x - 15.5) / 15.0) ** 2 + ((y - 8.5) / 8.5) ** 2 <= 1.0
    tail = 18 <= y <= 23 and abs(x - 15.5) <= (23 - y) * 0.6
    if not (in_bubble or tail):
        return CLEAR
    edge = ((x - 15.5) / 13.6) ** 2 + ((y - 8.5) / 7.2) ** 2 > 1.0 and not (tail and y > 18)
    if tail and y > 18 and abs(x - 15.5) > (23 - y) * 0.6 - 1.2:
        return OUTLINE
    if edge:
        return OUTLINE
    if 14 <= x <= 17 and (2 <= y <= 10 or 13 <= y <= 15):
        return (230, 60, 40, 255)
    return (255, 250, 220, 255)


def _ghost_sheet(name, body):
    sheet = Sheet()
    sheet.add("Idle", 8, 8, _wisp(body, (0, 1)), anchor=(4, 8))
    for look, vector in LOOKS.items():
        for n in range(2):
            sheet.add("%s%d" % (look, n), 8, 8, _wisp(body, vector, phase=n), anchor=(4, 8))
        sheet.add("Respawn%s0" % look, 8, 8, _wisp(body, vector, face="only"), anchor=(4, 8))
    for n in range(2):
        sheet.add("Frightened%d" % n, 8, 8, _wisp(SCARED, face="scared", phase=n), anchor=(4, 8))
    for n in range(4):
        colour = SCARED if n % 2 == 0 else WHITE
        sheet.add("Blinking%d" % n, 8, 8, _wisp(colour, face="scared", phase=n), anchor=(4, 8))
    if name == "SpunkyGhost":
        for n in range(2):
            sheet.add("Sleeping%d" % n, 8, 8, _sleeping(body, n), anchor=(4, 8))
            sheet.add("Waken%d" % n, 8, 8, _wisp(body, (0, -1), phase=n), anchor=(4, 8))
    sheet.write(FOLDER + name + ".pfg")


def generate():
    player = Sheet()
    player.add("Idle", 8, 8, _critter((1, 0), 0), anchor=(4, 8))
    for look, vector in LOOKS.items():
        for n, mouth in enumerate((0, 2, 4)):
            player.add("%s%d" % (look, n), 8, 8, _critter(vector, mouth), anchor=(4, 8))
    player.write(FOLDER + "Pacman.pfg")

    for name, body in GHOST_COLOURS.items():
        _ghost_sheet(name, body)

    house = Sheet()
    house.add("Idle", 24, 16, _house, anchor=(12, 16))
    house.add("Idle0", 24, 16, _house, anchor=(12, 16))
    house.write(FOLDER + "GhostHouse.pfg")

    pellet = Sheet()
    pellet.add("Idle", 8, 8, _pellet, anchor=(4, 8))
    pellet.add("Idle0", 8, 8, _pellet, anchor=(4, 8))
    pellet.write(FOLDER + "Pellet.pfg")

    big = Sheet()
    big.add("Idle", 8, 8, _big_pellet(0), anchor=(4, 8))
    for n in range(2):
        big.add("Idle%d" % n, 8, 8, _big_pellet(n), anchor=(4, 8))
    big.write(FOLDER + "PelletBig.pfg")

    key = Sheet()
    key.add("Idle", 8, 8, _key, anchor=(4, 8))
    key.add("Idle0", 8, 8, _key, anchor=(4, 8))
    key.write(FOLDER + "PacKey.pfg")

    gate = Sheet()
    gate.add("Idle", 8, 8, _gate(0), anchor=(4, 8))
    gate.add("ClosedIdle0", 8, 8, _gate(0), anchor=(4, 8))
    for n in range(4):
        gate.add("Open%d" % n, 8, 8, _gate(n + 1), anchor=(4, 8))
    gate.add("OpenedIdle0", 8, 8, _gate(4), anchor=(4, 8))
    gate.write(FOLDER + "PacDoor.pfg")

    write_png("GameResources/Graphics/Tips/PacReady.png", 32, 24, _ready)
    campaign_generate()


# ---------------------------------------------------------------- the campaign's pictures

CAMPAIGN = "GameResources/Story/17 - Maze Chase/"


def _maze_picture(width, height, cell, glow=(60, 90, 230)):
    """A dark board with blue maze walls every few cells and cream dots in the corridors."""
    def pixel(x, y):
        cx, cy = x // cell, y // cell
        if cx % 3 == 1 and cy % 2 == 1:
            inner = (x % cell in (0, cell - 1)) or (y % cell in (0, cell - 1))
            return glow + (255,) if inner else (20, 30, 90, 255)
        if cx % 3 != 1 and cy % 2 == 0 and x % cell == cell // 2 and y % cell == cell // 2 and (cx + cy) % 2 == 0:
            return (255, 230, 190, 255)
        return (8, 8, 20, 255)
    return pixel


def _with_figures(base, figures, width, height):
    """The base picture with critters drawn over it: (kind, left, top, scale) where kind is
    "player" or a ghost colour."""
    def pixel(x, y):
        for kind, left, top, scale in figures:
            fx, fy = (x - left) // scale, (y - top) // scale
            if 0 <= fx < 8 and 0 <= fy < 8:
                p = _critter((1, 0), 2)(fx, fy) if kind == "player" else _wisp(kind, (-1, 0))(fx, fy)
                if p[3]:
                    return p
        return base(x, y)
    return pixel


def campaign_generate():
    write_png("GameResources/GUI/zMaps/MapMazeChase.png", 480, 270, _maze_picture(480, 270, 10))
    write_png(CAMPAIGN + "thumbnail.png", 96, 64, _with_figures(_maze_picture(96, 64, 6), [
        ("player", 12, 26, 2), (GHOST_COLOURS["BlinkyGhost"], 52, 26, 2), (GHOST_COLOURS["InkyGhost"], 72, 26, 2)],
        96, 64))
    write_png(CAMPAIGN + "cover.png", 192, 108, _with_figures(_maze_picture(192, 108, 9), [
        ("player", 20, 44, 4), (GHOST_COLOURS["BlinkyGhost"], 90, 44, 4), (GHOST_COLOURS["PinkyGhost"], 126, 44, 4),
        (GHOST_COLOURS["ClydeGhost"], 160, 60, 3)], 192, 108))
    glows = {1: (60, 90, 230), 2: (60, 200, 120), 3: (200, 80, 200)}
    for level in (1, 2, 3):
        write_png(CAMPAIGN + "level%d.png" % level, 160, 90, _with_figures(_maze_picture(160, 90, 8, glows[level]), [
            ("player", 20, 40, 3), (GHOST_COLOURS["BlinkyGhost"], 100, 40, 3)], 160, 90))
