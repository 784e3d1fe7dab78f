"""The element atlas's second looks: the lit face of the switches and valves that show their
state, the colours of the puzzle wall blocks and the tiles of the maze walls and paths.

They lie in the atlas rows above the elements' own patches (render.py draws the atlas and asks
looks_patches() for them). generate() writes the matching "textureIndexes" lists into the
element descriptor file: entry 0 stays the element's own patch; the on-off elements get their lit
face as entry 1, the wall blocks their colours, and every maze element 256 entries, one per
neighbourhood mask (bits: below, right, above, left, lower right, upper right, upper left, lower
left).

The cells show one atlas pixel each, so a tile is a flat tone: maze walls draw bright where they
have an open side, dim inside, and the inner corners in between; paths darken along their edges.
"""
import json
import math

from . import path

ROW = 4  # the first atlas row (of 32 x 32 patches) above the elements' own patches
AREA = 32
STEP = 4  # atlas pixels per "textureIndexes" unit

ON_LOOKS = ("Switch", "E.Drain", "E.Spawner", "E.BlockSwitch", "Lever", "LaserSensor", "Detector")
WALL_COLOURS = 5  # beside the element's own patch
WALLS = ["PacmanGrid"] + ["PacmanGrid%d" % n for n in range(2, 11)]
PATH = "PacmanPath"

FIRST_COLOUR = len(ON_LOOKS)
FIRST_WALL_TILE = FIRST_COLOUR + WALL_COLOURS
WALL_TILES = 6
FIRST_PATH_TILE = FIRST_WALL_TILE + WALL_TILES
PATH_TILES = 5


def grey(v):
    v = max(0, min(255, int(round(v))))
    return (v, v, v, 255)


def noise(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def lit_face(x, y, seed):
    """Metal plates with a bright lamp in each: the face of a device that is on."""
    if x % 16 == 0 or y % 16 == 0:
        return grey(120)
    d = math.hypot((x % 16) - 8, (y % 16) - 8)
    return grey(235 - d * 6 + (noise(x, y, seed) - 0.5) * 10)


def wall_colour(n):
    """Puzzle wall colours: each a pattern of its own at its own brightness."""
    base = (96, 150, 190, 120, 170)[n]

    def draw(x, y, seed):
        if n == 0:
            v = base + (18 if (x // 4 + y // 4) % 2 else -18)
        elif n == 1:
            v = base + (25 if y % 8 < 2 else 0)
        elif n == 2:
            v = base - (30 if math.hypot((x % 8) - 4, (y % 8) - 4) < 2 else 0)
        elif n == 3:
            v = base + (30 if (x + y) % 8 < 2 else 0)
        else:
            v = base + (noise(x // 2, y // 2, seed) - 0.5) * 50
        return grey(v)
    return draw


def flat(value):
    def draw(x, y, seed):
        return grey(value + (noise(x, y, seed) - 0.5) * 6)
    return draw


# Wall tiles: isolated, one to three sides joined (open sides bright), all four joined with an
# inner corner, all eight joined (the dim inside of a wall).
WALL_TONES = (240, 228, 214, 200, 176, 92)
# Path tiles by the number of occupied sides around the cell: open floor to dead end.
PATH_TONES = (150, 134, 118, 104, 90)


def wall_tile(mask):
    sides = bin(mask & 0x0F).count("1")
    if sides < 4:
        return sides
    return 4 if mask != 0xFF else 5


def path_tile(mask):
    return bin(mask & 0x0F).count("1")


def looks_patches():
    """{(column, row): (draw(x, y, seed), seed)} of every patch this module adds to the atlas."""
    patches = {}
    for i, _ in enumerate(ON_LOOKS):
        patches[(i, ROW)] = (lit_face, 500 + i)
    for n in range(WALL_COLOURS):
        patches[(FIRST_COLOUR + n, ROW)] = (wall_colour(n), 520 + n)
    for n, tone in enumerate(WALL_TONES):
        patches[(FIRST_WALL_TILE + n, ROW)] = (flat(tone), 540 + n)
    for n, tone in enumerate(PATH_TONES):
        patches[(FIRST_PATH_TILE + n, ROW)] = (flat(tone), 560 + n)
    return patches


def pair(column, row=ROW):
    return [column * AREA // STEP, row * AREA // STEP]


def looks(own):
    """The "textureIndexes" list of each element this module gives looks, after its own pair."""
    lists = {}
    for i, name in enumerate(ON_LOOKS):
        lists[name] = [own[name], pair(i)]
    lists["BrainiacWall"] = [own["BrainiacWall"]] + [pair(FIRST_COLOUR + n) for n in range(WALL_COLOURS)]
    for name in WALLS:
        lists[name] = [pair(FIRST_WALL_TILE + wall_tile(mask)) for mask in range(256)]
    lists[PATH] = [pair(FIRST_PATH_TILE + path_tile(mask)) for mask in range(256)]
    return lists


def own_pairs(descriptors):
    """Each element's own patch: its place in the file (render.py's element atlas)."""
    return {d["type"]: [(i % 32) * AREA // STEP, (i // 32) * AREA // STEP] for i, d in enumerate(descriptors)}


def generate():
    file_name = path("GameResources/Config/element_descriptors.json")
    with open(file_name) as source:
        descriptors = json.load(source)["descriptors"]
    lists = looks(own_pairs(descriptors))
    for descriptor in descriptors:
        if descriptor["type"] in lists:
            descriptor["textureIndexes"] = lists[descriptor["type"]]
    text = '{\n  "descriptors": [\n' + ",\n".join("    " + json.dumps(d) for d in descriptors) + "\n  ]\n}\n"
    with open(file_name, "w") as out:
        out.write(text)
