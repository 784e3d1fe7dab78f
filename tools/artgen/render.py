"""Pictures of the world view: the sky's sun, moon and stars, the colour look-up table and the
backgrounds with their descriptions.

GameResources/Graphics/Rendering/Astra.png         sun (left half) and moon (right half)
GameResources/Graphics/Rendering/stars.png         a tile of stars
GameResources/Graphics/Rendering/starsProps.png    twinkle phases of the star tile (red)
GameResources/Graphics/Rendering/fallingStar.png   a shooting star: head at the bottom, tail up
GameResources/Graphics/Rendering/LUTTable.png      the day's colour tables: midnight, dawn, noon, dusk
GameResources/Graphics/Rendering/LUTTableUnicorn.png, LUTTableNuke.png   the same days, dreamy / glaring
GameResources/Graphics/Rendering/OmniLight.png     a round light
GameResources/Graphics/Rendering/laserM*.png, laserCircle*.png   laser beams and their hits
GameResources/Graphics/Elements/ElementTextures.png  the elements' surface patches (docs/elements.md)
GameResources/PointSprites/<name>.json + .png     point-sprite materials and sheets
GameResources/Rays/<name>.json + pictures          ray materials
GameResources/Graphics/Backgrounds/<Name>.json     background descriptions and their layers:
    Meadow      hills and grass with parallax, a cloud band behind the sun
    NightCity   a pixel-perfect skyline whose windows light up at night
    Cavern      a rock wall repeated up the whole board, no sky
    Dunes       desert dunes under a hot sky
    wasteland   scorched hills and charred stumps under a brown haze (the nuke leaves it; never picked)
    black       plain black over the whole board, no sky (the maze worlds)
    pixelArtGrid  a light checker, one picture pixel a cell, in blocks of 8 (the pixel-art worlds)
"""
import json
import math

from artgen import path, png_from, write

RENDERING = "GameResources/Graphics/Rendering/"
BACKGROUNDS = "GameResources/Graphics/Backgrounds/"
CLEAR = (0, 0, 0, 0)


class Lcg:
    """A small seeded generator so every run draws the same pictures."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF

    def unit(self):
        return self.next() / 32767.0


def clamp8(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(clamp8(a[i] + (b[i] - a[i]) * t) for i in range(len(a)))


def smooth_noise(width, seed, octaves):
    """A periodic 1-D noise of `width` samples in [0, 1] (sum of sines of random phases)."""
    rng = Lcg(seed)
    waves = [(k, rng.unit() * 2 * math.pi, 1.0 / k) for k in octaves]
    total = sum(w for _, _, w in waves)
    return [0.5 + 0.5 * sum(w * math.sin(2 * math.pi * k * x / width + p) for k, p, w in waves) / total
            for x in range(width)]


# ---------------------------------------------------------------------------------------------
# Sky pictures

def astra(x, y):
    """128 x 64: the sun in the left square, the moon in the right one."""
    size = 64
    local = x % size
    dx = local - 31.5
    dy = y - 31.5
    d = math.hypot(dx, dy)
    if x < size:
        if d <= 14:
            return mix((255, 252, 225, 255), (255, 226, 120, 255), d / 14)
        if d <= 31:
            glow = (1 - (d - 14) / 17) ** 2
            return (255, 220, 120, clamp8(200 * glow))
        return CLEAR
    if d <= 13:
        shade = 0.15 * (dx + dy) / 13
        base = mix((232, 236, 245, 255), (180, 186, 200, 255), max(0.0, shade + 0.2))
        for cx, cy, r in ((-4, -3, 3.2), (5, 2, 2.4), (-1, 6, 1.8), (3, -7, 1.5)):
            if math.hypot(dx - cx, dy - cy) <= r:
                return mix(base, (150, 156, 172, 255), 0.55)
        return base
    if d <= 24:
        glow = (1 - (d - 13) / 11) ** 2
        return (200, 210, 235, clamp8(120 * glow))
    return CLEAR


def star_points(size, count, seed):
    rng = Lcg(seed)
    points = {}
    for _ in range(count):
        x = rng.next() % size
        y = rng.next() % size
        points[(x, y)] = 120 + rng.next() % 136
    return points


STARS = star_points(128, 90, 7)


def stars(x, y):
    level = STARS.get((x, y))
    if level is not None:
        return (level, level, min(255, level + 20), 255)
    # A faint cross around the brighter ones.
    for (sx, sy), lv in ((((x + 1) % 128, y), 0), (((x - 1) % 128, y), 0), ((x, (y + 1) % 128), 0),
                         ((x, (y - 1) % 128), 0)):
        near = STARS.get((sx, sy))
        if near is not None and near > 220:
            return (near // 4, near // 4, near // 3, 255)
    return (0, 0, 0, 255)


PHASES = Lcg(99)
PHASE_TABLE = [[PHASES.next() % 256 for _ in range(64)] for _ in range(64)]


def stars_props(x, y):
    return (PHASE_TABLE[y][x], 0, 0, 255)


def falling_star(x, y):
    """8 x 64, top row first: the head at the bottom, a tail fading upward."""
    height = 64
    from_head = (height - 1 - y) / (height - 1)
    across = 1 - abs(x - 3.5) / 4
    if across <= 0:
        return CLEAR
    alpha = across ** 1.5 * (1 - from_head) ** 2
    colour = mix((255, 255, 240), (160, 200, 255), from_head)
    return colour + (clamp8(255 * alpha),)


# ---------------------------------------------------------------------------------------------
# Backgrounds

def meadow_clouds(x, y):
    """256 x 64: a soft cloud band."""
    width, height = 256, 64
    top = smooth_noise(width, 11, (1, 2, 5, 9))
    bottom = smooth_noise(width, 12, (1, 3, 7))
    t = y / (height - 1)
    upper = 0.15 + 0.35 * top[x]
    lower = 0.75 + 0.2 * bottom[x]
    if t < upper or t > lower:
        return CLEAR
    middle = (t - upper) / max(lower - upper, 1e-3)
    alpha = math.sin(math.pi * middle) ** 0.7
    shade = mix((255, 255, 255), (214, 224, 238), middle)
    return shade + (clamp8(150 * alpha),)


HILLS = smooth_noise(256, 21, (1, 2, 3, 7))
GRASS = smooth_noise(256, 31, (2, 5, 11, 23))
TREES = Lcg(41)
TREE_SPOTS = sorted({TREES.next() % 256 for _ in range(9)})


def meadow_hills(x, y):
    """256 x 128: far hills, hazy blue-green."""
    height = 128
    ridge = int(40 + 50 * HILLS[x])
    depth = (height - 1 - y) - 0
    if depth > ridge:
        return CLEAR
    t = depth / max(ridge, 1)
    return mix((94, 140, 120, 255), (132, 170, 156, 255), t)


def meadow_grass(x, y):
    """256 x 128: near grass with a few round trees."""
    height = 128
    row = height - 1 - y
    ground = int(22 + 18 * GRASS[x])
    if row <= ground:
        t = row / max(ground, 1)
        base = mix((58, 110, 40, 255), (92, 150, 58, 255), t)
        if row == ground or (row == ground - 1 and x % 3 == 0):
            return (120, 176, 70, 255)
        return base
    for spot in TREE_SPOTS:
        trunk_top = int(22 + 18 * GRASS[spot]) + 14
        if abs(x - spot) <= 1 and row <= trunk_top:
            return (96, 66, 38, 255)
        cx, cy, r = spot, trunk_top + 9, 10
        if math.hypot(x - cx, row - cy) <= r:
            light = max(0.0, (x - cx + row - cy) / (2 * r))
            return mix((46, 96, 40, 255), (78, 138, 56, 255), light)
    return CLEAR


CITY = Lcg(51)


def city_blocks(width):
    blocks = []
    x = 0
    while x < width:
        w = 8 + CITY.next() % 14
        h = 24 + CITY.next() % 56
        blocks.append((x, min(width, x + w), h))
        x += w + CITY.next() % 3
    return blocks


BLOCKS = city_blocks(128)
WINDOWS = Lcg(61)
LIT = {(x, y) for x in range(128) for y in range(128) if WINDOWS.next() % 100 < 42}


def city_block_at(x):
    for left, right, h in BLOCKS:
        if left <= x < right:
            return left, right, h
    return None


def city_cell(x, y):
    """What the skyline holds at a pixel: None (sky), "edge", "window" or "wall"; and its row."""
    row = 127 - y
    block = city_block_at(x)
    if block is None or row >= block[2]:
        return None, row
    left, right, h = block
    if x == left or x == right - 1 or row == h - 1:
        return "edge", row
    if (x - left) % 3 == 1 and row % 4 == 2 and row < h - 3:
        return "window", row
    return "wall", row


def night_city(x, y):
    """128 x 128: dark skyline (one pixel a cell), windows as darker slots."""
    cell, _ = city_cell(x, y)
    if cell is None:
        return CLEAR
    return {"edge": (56, 58, 80, 255), "window": (24, 26, 40, 255), "wall": (38, 40, 58, 255)}[cell]


def night_city_lights(x, y):
    """The same size: the windows that light up at night."""
    cell, row = city_cell(x, y)
    if cell == "window" and (x, row) in LIT:
        return (255, 214, 120, 255)
    return CLEAR


ROCK = Lcg(71)
ROCK_TABLE = [[ROCK.next() % 64 for _ in range(64)] for _ in range(64)]


def cavern_wall(x, y):
    """64 x 64, tiles both ways: layered rock with darker cracks."""
    strata = 0.5 + 0.5 * math.sin(2 * math.pi * y / 64 * 3 + math.sin(2 * math.pi * x / 64) * 1.2)
    grain = ROCK_TABLE[y][x] / 63
    base = mix((58, 48, 44, 255), (92, 78, 66, 255), 0.6 * strata + 0.4 * grain)
    crack = abs(((x + 2 * y) % 29) - 14) < 1 and grain > 0.3
    return mix(base, (30, 24, 22, 255), 0.6) if crack else base


DUNES_FAR = smooth_noise(256, 81, (1, 2, 4))
DUNES_NEAR = smooth_noise(256, 82, (1, 3, 6))


def dunes_far(x, y):
    row = 127 - y
    ridge = int(30 + 40 * DUNES_FAR[x])
    if row > ridge:
        return CLEAR
    return mix((214, 170, 112, 255), (232, 196, 140, 255), row / max(ridge, 1))


def dunes_near(x, y):
    row = 127 - y
    ridge = int(14 + 26 * DUNES_NEAR[x])
    if row > ridge:
        return CLEAR
    slope = DUNES_NEAR[(x + 1) % 256] - DUNES_NEAR[x]
    light = 0.5 + 6 * slope
    return mix((196, 146, 90, 255), (240, 204, 150, 255), max(0.0, min(1.0, light)))


def black(x, y):
    """4 x 4, opaque black: laid on every cell of the board."""
    return (0, 0, 0, 255)


def pixel_art_grid(x, y):
    """16 x 16, one pixel a cell: neighbouring cells alternate between two close tones, and blocks
    of 8 x 8 cells alternate between a cooler and a warmer pair, so a painter can count cells."""
    block = ((x // 8) + (y // 8)) % 2
    cell = (x + y) % 2
    tones = [((226, 230, 238, 255), (240, 243, 248, 255)), ((216, 220, 230, 255), (232, 235, 242, 255))]
    return tones[block][cell]


WASTE_FAR = smooth_noise(256, 61, (1, 2, 4, 9))
WASTE_NEAR = smooth_noise(256, 71, (2, 5, 13, 29))
WASTE_STUMPS = Lcg(81)
WASTE_STUMP_SPOTS = sorted({WASTE_STUMPS.next() % 256 for _ in range(7)})


def wasteland_far(x, y):
    """256 x 128: scorched hills under the fallout haze, with broken towers."""
    row = 127 - y
    ridge = int(26 + 36 * WASTE_FAR[x])
    if (x // 9) % 7 == 3 and row <= ridge + 18 + (x * 13) % 11 and x % 9 < 5:
        return (62, 58, 54, 255) if (row + x) % 6 else (40, 38, 36, 255)
    if row > ridge:
        return CLEAR
    return mix((78, 70, 58, 255), (112, 98, 76, 255), row / max(ridge, 1))


def wasteland_near(x, y):
    """256 x 128: ash-grey ground with charred tree stumps."""
    row = 127 - y
    ground = int(12 + 20 * WASTE_NEAR[x])
    if row <= ground:
        if row == ground:
            return (150, 140, 120, 255)
        return mix((54, 50, 46, 255), (98, 90, 80, 255), row / max(ground, 1))
    for spot in WASTE_STUMP_SPOTS:
        base = int(12 + 20 * WASTE_NEAR[spot])
        if abs(x - spot) <= 1 and row <= base + 10:
            return (30, 26, 24, 255)
        if row == base + 7 and spot - 4 <= x <= spot + 4 and (x - spot) % 3 == 0:
            return (30, 26, 24, 255)
    return CLEAR


def layer(path, depth, horizon_offset, scale_x, scale_y, **extra):
    entry = {"path": path, "depth": depth, "horizonOffset": horizon_offset, "scaleX": scale_x, "scaleY": scale_y}
    entry.update(extra)
    return entry


def enclosed(name, wall, colour):
    """A backdrop with no sky: one layer over a single colour, no sun, moon, clouds or stars."""
    return {
        "name": name,
        "layers": [wall],
        "ground-color": colour,
        "sky-color": colour,
        "interpolation-point": 1.0,
        "interpolation-lower-offset": 0.0,
        "sun-moon-layer": 0,
        "sky-enabled": False,
        "shooting-star-enabled": False,
        "clouds-enabled": False,
        "sun-moon-enabled": False,
    }


DESCRIPTIONS = {
    "Meadow": {
        "name": "Meadow",
        "layers": [
            layer("Meadow_clouds", 0.9, 40, 0.5, 1.0),
            layer("Meadow_hills", 0.6, 0, 0.25, 1.0),
            layer("Meadow_grass", 0.2, 0, 0.25, 0.5),
        ],
        "ground-color": [206, 228, 242, 255],
        "sky-color": [72, 132, 212, 255],
        "interpolation-point": 0.8,
        "interpolation-lower-offset": 0.1,
        "sun-moon-layer": 1,
    },
    "NightCity": {
        "name": "Night City",
        "layers": [layer("NightCity_city", 0.0, 0, 1.0, 1.0, lights="NightCity_city_lights", pixelPerfect=True)],
        "ground-color": [236, 150, 112, 255],
        "sky-color": [38, 46, 110, 255],
        "interpolation-point": 0.7,
        "interpolation-lower-offset": 0.0,
        "sun-moon-layer": 1,
    },
    "Cavern": enclosed("Cavern", layer("Cavern_wall", 0.5, 0, 0.5, 0.5, verticalRepeat=True), [40, 32, 30, 255]),
    "black": enclosed("Black", layer("black_fill", 0.0, 0, 1.0, 1.0, verticalRepeat=True, pixelPerfect=True), [0, 0, 0, 255]),
    "pixelArtGrid": enclosed(
        "Pixel Grid",
        layer("pixelArtGrid_cells", 0.0, 0, 1.0, 1.0, verticalRepeat=True, pixelPerfect=True),
        [232, 235, 242, 255],
    ),
    "Dunes": {
        "name": "Dunes",
        "layers": [
            layer("Dunes_far", 0.5, 0, 0.25, 1.0),
            layer("Dunes_near", 0.15, 0, 0.25, 0.75),
        ],
        "ground-color": [250, 214, 160, 255],
        "sky-color": [96, 160, 230, 255],
        "interpolation-point": 0.75,
        "interpolation-lower-offset": 0.05,
        "sun-moon-layer": 0,
    },
    "wasteland": {
        "name": "Wasteland",
        "layers": [
            layer("wasteland_far", 0.5, 0, 0.25, 1.0),
            layer("wasteland_near", 0.15, 0, 0.25, 0.75),
        ],
        "ground-color": [206, 150, 96, 255],
        "sky-color": [92, 74, 64, 255],
        "interpolation-point": 0.75,
        "interpolation-lower-offset": 0.05,
        "sun-moon-layer": 0,
    },
}

PICTURES = [
    ("Meadow_clouds", 256, 64, meadow_clouds),
    ("Meadow_hills", 256, 128, meadow_hills),
    ("Meadow_grass", 256, 128, meadow_grass),
    ("NightCity_city", 128, 128, night_city),
    ("NightCity_city_lights", 128, 128, night_city_lights),
    ("Cavern_wall", 64, 64, cavern_wall),
    ("Dunes_far", 256, 128, dunes_far),
    ("Dunes_near", 256, 128, dunes_near),
    ("black_fill", 4, 4, black),
    ("pixelArtGrid_cells", 16, 16, pixel_art_grid),
    ("wasteland_far", 256, 128, wasteland_far),
    ("wasteland_near", 256, 128, wasteland_near),
]


def description_text(description):
    return json.dumps(description, indent=2) + "\n"


def generate():
    write(RENDERING + "Astra.png", png_from(128, 64, astra))
    write(RENDERING + "stars.png", png_from(128, 128, stars))
    write(RENDERING + "starsProps.png", png_from(64, 64, stars_props))
    write(RENDERING + "fallingStar.png", png_from(8, 64, falling_star))
    for name, width, height, draw in PICTURES:
        write(BACKGROUNDS + name + ".png", png_from(width, height, draw))
    for name, description in DESCRIPTIONS.items():
        write(BACKGROUNDS + name + ".json", description_text(description).encode())
    generate_effects()


# ---------------------------------------------------------------------------------------------
# Colour tables: one 16^3 table per day state (0 midnight, 1 dawn, 2 noon, 3 dusk), as laid out
# by lut_table above. Each table is a function of a colour in [0, 1]^3.

def grade_midnight(r, g, b):
    lum = 0.3 * r + 0.59 * g + 0.11 * b
    return (0.35 * r + 0.1 * lum, 0.42 * g + 0.12 * lum, 0.55 * b + 0.22 * lum + 0.04)


def grade_dawn(r, g, b):
    return (0.92 * r + 0.06, 0.86 * g + 0.03, 0.84 * b + 0.05)


def grade_noon(r, g, b):
    lum = 0.3 * r + 0.59 * g + 0.11 * b
    # A touch more saturation at full daylight.
    return tuple(lum + (c - lum) * 1.1 for c in (r, g, b))


def grade_dusk(r, g, b):
    return (0.95 * r + 0.06, 0.74 * g + 0.02, 0.6 * b)


DAY_GRADES = (grade_midnight, grade_dawn, grade_noon, grade_dusk)


def unicorn(grade):
    """Dreamy pinks and violets over the day's grade."""
    def graded(r, g, b):
        r, g, b = grade(r, g, b)
        lum = 0.3 * r + 0.59 * g + 0.11 * b
        return (0.55 * r + 0.45 * lum + 0.18, 0.6 * g + 0.25 * lum, 0.6 * b + 0.4 * lum + 0.2)
    return graded


def nuke(grade):
    """A sick yellow-green glare: colour drained, contrast up."""
    def graded(r, g, b):
        r, g, b = grade(r, g, b)
        lum = 0.3 * r + 0.59 * g + 0.11 * b
        lum = min(1.0, max(0.0, (lum - 0.5) * 1.4 + 0.55))
        return (lum * 0.95 + 0.05 * r, lum * 1.05 + 0.05, lum * 0.55 + 0.05 * b)
    return graded


def lut_pictures(grades):
    def pixel(x, y):
        row = 63 - y
        table, green = divmod(row, 16)
        blue, red = divmod(x, 16)
        out = grades[table](red / 15.0, green / 15.0, blue / 15.0)
        return tuple(clamp8(255 * v) for v in out) + (255,)
    return pixel


# ---------------------------------------------------------------------------------------------
# Element atlas: one 32 x 32 patch per element at pixel ((index mod 32) x 32, (index div 32) x 32)
# counted from the picture's bottom-left corner, where index is the element's place in the
# descriptor file (its "textureIndexes" pair is that place in steps of 4 pixels). The patches
# are grey around 128: the textured grid multiplies each cell's colour by twice the patch's
# brightness, as much as the element's texture scale says.

ATLAS_CELL = 4
ATLAS_AREA = 32


def hash2(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def grey(v):
    v = clamp8(v)
    return (v, v, v, 255)


def patch_grains(x, y, seed):
    return grey(128 + (hash2(x, y, seed) - 0.5) * 70)


def patch_stones(x, y, seed):
    # Cobbles: the nearest of a few points per 16 x 16 square, darker where two are close.
    best = [1e9, 1e9]
    for cx in range(-1, 3):
        for cy in range(-1, 3):
            px = cx * 16 + hash2(cx % 2, cy % 2, seed) * 16
            py = cy * 16 + hash2(cy % 2, cx % 2, seed + 7) * 16
            d = math.hypot(x - px, y - py)
            if d < best[0]:
                best = [d, best[0]]
            elif d < best[1]:
                best[1] = d
    edge = best[1] - best[0]
    return grey(150 - 40 * (edge < 1.6) - best[0] * 1.2 + (hash2(x, y, seed) - 0.5) * 16)


def patch_bricks(x, y, seed):
    row = y // 8
    offset = 8 if row % 2 else 0
    mortar = y % 8 == 0 or (x + offset) % 16 == 0
    if mortar:
        return grey(80)
    brick = hash2((x + offset) // 16, row, seed)
    return grey(128 + (brick - 0.5) * 40 + (hash2(x, y, seed) - 0.5) * 20)


def patch_metal(x, y, seed):
    value = 132 + math.sin(y * 1.7 + hash2(0, y, seed) * 3) * 8
    if x % 16 == 0 or y % 16 == 0:
        value = 96
    elif (x % 16, y % 16) in ((3, 3), (13, 3), (3, 13), (13, 13)):
        value = 190
    return grey(value)


def patch_wood(x, y, seed):
    ring = math.sin((x + 6 * math.sin(y * 0.2 + seed)) * 0.9)
    return grey(128 + ring * 26 + (hash2(x, y, seed) - 0.5) * 12)


def patch_shine(x, y, seed):
    stripe = (x + y) % 32
    value = 128 + (60 if stripe in (4, 5, 6) else 0) + (30 if stripe == 14 else 0)
    return grey(value + (hash2(x, y, seed) - 0.5) * 6)


def patch_leaves(x, y, seed):
    d = min(math.hypot((x % 8) - 4, (y % 8) - 4), 6)
    return grey(150 - d * 10 + (hash2(x, y, seed) - 0.5) * 30)


def patch_grid(x, y, seed):
    return grey(90 if x % 8 == 0 or y % 8 == 0 else 140)


def patch_wire(x, y, seed):
    return grey(170 if y % 8 in (3, 4) else 110)


def patch_soft(x, y, seed):
    return grey(128 + (hash2(x // 2, y // 2, seed) - 0.5) * 30)


PATCH_FAMILIES = (
    (("Sand", "SandWet", "Soil", "RetroSoil", "Mud", "Snow", "Snowflake", "WoodBroken", "Antivirus", "Powder"),
     patch_grains),
    (("Stone", "DarkStone", "Ruins", "Permafrost"), patch_stones),
    (("Wall", "Solid", "Outside", "Anchor", "Repellite", "Insulator", "Void"), patch_bricks),
    (("Wood",), patch_wood),
    (("Glass", "Ice", "Invisible"), patch_shine),
    (("Folliage",), patch_leaves),
    (("Pacman", "LemmingStair"), patch_grid),
    (("Electro", "CrossWire", "Resistance", "Wire"), patch_wire),
    (("Metal", "Girder", "Pipe", "Battery", "E.", "Sensor", "Detector", "Lever", "Switch", "Pulser", "Bulb",
      "Bright", "LED", "FlipFlop", "Cooler", "Heater", "Tnt", "C4", "Multi", "Color", "PianoNote", "Virus"),
     patch_metal),
)


def patch_for(name):
    for keys, draw in PATCH_FAMILIES:
        if any(key in name for key in keys):
            return draw
    return patch_soft


def element_names():
    with open(path("GameResources/Config/element_descriptors.json")) as source:
        return [d["type"] for d in json.load(source)["descriptors"]]


def element_atlas():
    from .elementlooks import looks_patches
    names = element_names()
    extra = looks_patches()
    rows = max((len(names) + 31) // 32, max(row for _, row in extra) + 1)
    height = 1
    while height < rows * ATLAS_AREA:
        height *= 2
    width = 32 * ATLAS_AREA
    patches = {}
    for index, name in enumerate(names):
        patches[(index % 32, index // 32)] = (patch_for(name), index + 1)
    patches.update(extra)

    def pixel(x, y):
        up = height - 1 - y
        found = patches.get((x // ATLAS_AREA, up // ATLAS_AREA))
        if found is None:
            return grey(128)
        draw, seed = found
        return draw(x % ATLAS_AREA, up % ATLAS_AREA, seed)
    return width, height, pixel


# ---------------------------------------------------------------------------------------------
# Lights and lasers

def omni_light(x, y):
    """128 x 128: a round light, full at the middle, gone at the edge."""
    d = math.hypot(x - 63.5, y - 63.5) / 64
    if d >= 1:
        return CLEAR
    fall = (1 - d) ** 2
    return (255, 255, 255, clamp8(255 * fall))


def laser_beam(x, y):
    """64 x 32: across the beam a bright core fading to its sides; along it a slight ripple."""
    across = abs(y - 15.5) / 16
    core = max(0.0, 1 - across * 3.5)
    halo = max(0.0, 1 - across) ** 2
    ripple = 0.9 + 0.1 * math.sin(x / 64 * 2 * math.pi * 2)
    v = clamp8(255 * min(1.0, core + 0.6 * halo) * ripple)
    return (v, v, v, clamp8(255 * min(1.0, halo * ripple + core)))


def laser_overlay(x, y):
    """64 x 32: a thin white line along the middle."""
    across = abs(y - 15.5)
    a = clamp8(255 * max(0.0, 1 - across / 2.5))
    return (255, 255, 255, a)


def laser_animated(x, y):
    """64 x 32: bright pulses travelling along the beam."""
    across = abs(y - 15.5) / 16
    pulse = max(0.0, math.sin(x / 64 * 2 * math.pi * 4)) ** 6
    a = clamp8(255 * pulse * max(0.0, 1 - across * 2))
    return (255, 255, 255, a)


def laser_circle(x, y):
    """64 x 64: the glow where a beam hits."""
    d = math.hypot(x - 31.5, y - 31.5) / 32
    if d >= 1:
        return CLEAR
    v = (1 - d) ** 1.5
    return (255, 255, 255, clamp8(255 * v))


def laser_circle_overlay(x, y):
    """64 x 64: a ring of sparks around the hit."""
    dx, dy = x - 31.5, y - 31.5
    d = math.hypot(dx, dy) / 32
    spokes = max(0.0, math.cos(math.atan2(dy, dx) * 6)) ** 8
    ring = max(0.0, 1 - abs(d - 0.45) * 6)
    return (255, 255, 255, clamp8(255 * min(1.0, spokes * (1 - d) * 1.2 + ring * 0.6) * (d < 1)))


# ---------------------------------------------------------------------------------------------
# Point sprites: sheets of square frames, one animation per row (rows from the top), and their
# materials.

POINT_SPRITES = "GameResources/PointSprites/"
RAYS = "GameResources/Rays/"


def sheet(frame, columns, rows, draw):
    """A sheet of frame x frame pixels per frame; draw(fx, fy, column, row) -> colour."""
    def pixel(x, y):
        return draw(x % frame, y % frame, x // frame, y // frame)
    return frame * columns, frame * rows, pixel


def square_pixel(fx, fy, column, row):
    return (255, 255, 255, 255)


def round_particle(size):
    def draw(fx, fy, column, row):
        r = size / 2 * (1 - column / 10)
        d = math.hypot(fx - (size - 1) / 2, fy - (size - 1) / 2)
        if d > r:
            return CLEAR
        return (255, 255, 255, clamp8(255 * (1 - (d / max(r, 0.5)) ** 2)))
    return draw


def explosion_frame(fx, fy, column, row):
    """Eight frames of a puff: a bright ball that grows, cools and thins out."""
    t = column / 7
    d = math.hypot(fx - 15.5, fy - 15.5) / 16
    radius = 0.35 + 0.6 * t
    if d > radius:
        return CLEAR
    noise = hash2(fx, fy, row * 8 + column + 3)
    heat = (1 - t) * (1 - d / radius)
    colour = mix((90, 80, 75), (255, 230, 140), min(1.0, heat * 1.8))
    alpha = (1 - d / radius) * (1 - t * 0.7) * (0.7 + 0.3 * noise)
    return colour + (clamp8(255 * alpha),)


def ash_flake(fx, fy, column, row):
    """Four flake shapes of grey ash."""
    cx, cy = 7.5, 7.5
    dx, dy = fx - cx, fy - cy
    angle = column * 0.8
    u = dx * math.cos(angle) + dy * math.sin(angle)
    v = -dx * math.sin(angle) + dy * math.cos(angle)
    if (u / 6) ** 2 + (v / 2.5) ** 2 > 1:
        return CLEAR
    g = clamp8(150 + 60 * hash2(fx, fy, column))
    return (g, g, g, 230)


def animation(frames, rate_min, rate_max, size_min=None, size_max=None, rotate=None):
    entry = {"frame_amount": frames, "frame_rate_min": rate_min, "frame_rate_max": rate_max}
    if size_min is not None:
        entry["size_min"] = size_min
        entry["size_max"] = size_max
    if rotate is not None:
        entry["can_rotate"] = 1
        entry["vel_rot_min"] = rotate[0]
        entry["vel_rot_max"] = rotate[1]
    return entry


# name: (sheet (w, h, pixel), frame size, blend source, blend target, alpha start, alpha end, animations)
SPRITE_MATERIALS = {
    "pixel": (sheet(4, 1, 1, square_pixel), 4, "GL_SRC_ALPHA", "GL_ONE_MINUS_SRC_ALPHA", 1, 1,
              [animation(1, 0.5, 1.0, 1.0, 1.0)]),
    "particle": (sheet(16, 8, 1, round_particle(16)), 16, "GL_SRC_ALPHA", "GL_ONE", 1, 0,
                 [animation(8, 0.05, 0.1, 1.5, 3.0)]),
    "tinyParticle": (sheet(8, 4, 1, round_particle(8)), 8, "GL_SRC_ALPHA", "GL_ONE", 1, 0,
                     [animation(4, 0.05, 0.1, 0.5, 1.0)]),
    "explosions": (sheet(32, 8, 2, explosion_frame), 32, "GL_SRC_ALPHA", "GL_ONE_MINUS_SRC_ALPHA", 1, 0.2,
                   [animation(8, 0.06, 0.09, 6.0, 10.0, rotate=(0.5, 2.0)),
                    animation(8, 0.08, 0.12, 8.0, 14.0, rotate=(0.2, 1.0))]),
    "nuke_ash": (sheet(16, 4, 1, ash_flake), 16, "GL_SRC_ALPHA", "GL_ONE_MINUS_SRC_ALPHA", 1, 0,
                 [animation(4, 0.4, 0.8, 0.6, 1.4, rotate=(0.5, 3.0))]),
}


def sprite_material(name, width, height, frame, src, dst, alpha_start, alpha_end, animations):
    return {"material": {
        "image": name,
        "frame_size_x": frame,
        "frame_size_y": frame,
        "blend_mode_src": src,
        "blend_mode_target": dst,
        "alpha_start": alpha_start,
        "alpha_end": alpha_end,
        "animations": animations,
    }}


# Rays: a centre picture, an envelope picture and a tip, all 64 x 32 / 32 x 32.

def ray_centre(tint):
    def pixel(x, y):
        across = abs(y - 15.5) / 16
        wave = 0.5 + 0.5 * math.sin(x / 64 * 2 * math.pi * 3 + math.sin(x / 64 * 2 * math.pi) * 2)
        core = max(0.0, 1 - across * (2.5 + 1.5 * wave))
        return mix((255, 255, 255), tint, 1 - core) + (clamp8(255 * core),)
    return pixel


def ray_envelope(tint):
    def pixel(x, y):
        across = abs(y - 15.5) / 16
        flicker = 0.7 + 0.3 * math.sin(x / 64 * 2 * math.pi * 5)
        a = max(0.0, 1 - across) ** 1.5 * flicker
        return tint + (clamp8(255 * a),)
    return pixel


def ray_tip(tint):
    def pixel(x, y):
        d = math.hypot(x - 15.5, y - 15.5) / 16
        if d >= 1:
            return CLEAR
        return mix((255, 255, 255), tint, d) + (clamp8(255 * (1 - d) ** 1.2),)
    return pixel


RAY_MATERIALS = {
    "ghostbusters": ((255, 120, 40), {"centerScale": 1.0, "envelopeScale": 0.5, "tipScale": 1.0,
                                      "centerSpeed": 1.5, "envelopeSpeed": 0.6, "opacity": 1.0}),
    "ghostbusters_chipper": ((90, 200, 255), {"centerScale": 2.0, "envelopeScale": 1.0, "tipScale": 0.8,
                                              "centerSpeed": 2.5, "envelopeSpeed": 1.2, "opacity": 0.9}),
}


def generate_effects():
    write(RENDERING + "LUTTable.png", png_from(256, 64, lut_pictures(DAY_GRADES)))
    write(RENDERING + "LUTTableUnicorn.png", png_from(256, 64, lut_pictures([unicorn(g) for g in DAY_GRADES])))
    write(RENDERING + "LUTTableNuke.png", png_from(256, 64, lut_pictures([nuke(g) for g in DAY_GRADES])))
    width, height, pixel = element_atlas()
    write("GameResources/Graphics/Elements/ElementTextures.png", png_from(width, height, pixel))
    write(RENDERING + "OmniLight.png", png_from(128, 128, omni_light))
    write(RENDERING + "laserM.png", png_from(64, 32, laser_beam))
    write(RENDERING + "laserM_overlay.png", png_from(64, 32, laser_overlay))
    write(RENDERING + "laserM_animatedOverlay.png", png_from(64, 32, laser_animated))
    write(RENDERING + "laserCircle.png", png_from(64, 64, laser_circle))
    write(RENDERING + "laserCircleOverlay.png", png_from(64, 64, laser_circle_overlay))
    for name, (picture, frame, src, dst, a0, a1, animations) in SPRITE_MATERIALS.items():
        w, h, draw = picture
        write(POINT_SPRITES + name + ".png", png_from(w, h, draw))
        write(POINT_SPRITES + name + ".json",
              description_text(sprite_material(name, w, h, frame, src, dst, a0, a1, animations)).encode())
    for name, (tint, values) in RAY_MATERIALS.items():
        write(RAYS + name + "_center.png", png_from(64, 32, ray_centre(tint)))
        write(RAYS + name + "_envelope.png", png_from(64, 32, ray_envelope(tint)))
        write(RAYS + name + "_tip.png", png_from(32, 32, ray_tip(tint)))
        material = {"centerTexture": name + "_center.png", "envelopeTexture": name + "_envelope.png",
                    "tipTexture": name + "_tip.png", "blend_mode_src": "GL_ONE", "blend_mode_target": "GL_ONE"}
        material.update(values)
        write(RAYS + name + ".json", description_text({"material": material}).encode())
