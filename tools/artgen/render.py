"""Pictures of the world view: the sky's sun, moon and stars, the colour look-up table and the
backgrounds with their descriptions.

GameResources/Graphics/Rendering/Astra.png         sun (left half) and moon (right half)
GameResources/Graphics/Rendering/stars.png         a tile of stars
GameResources/Graphics/Rendering/starsProps.png    twinkle phases of the star tile (red)
GameResources/Graphics/Rendering/fallingStar.png   a shooting star: head at the bottom, tail up
GameResources/Graphics/Rendering/LUTTable.png      the identity colour table, once per day state
GameResources/Graphics/Backgrounds/<Name>.json     background descriptions and their layers:
    Meadow      hills and grass with parallax, a cloud band behind the sun
    NightCity   a pixel-perfect skyline whose windows light up at night
    Cavern      a rock wall repeated up the whole board, no sky
    Dunes       desert dunes under a hot sky
"""
import json
import math

from artgen import png_from, write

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


def lut_table(x, y):
    """256 x 64, top row first; as drawn (bottom-up) table t fills rows 16t .. 16t + 15, blue
    levels side by side, red across and green up inside each 16 x 16 square."""
    row = 63 - y
    green = row % 16
    blue = x // 16
    red = x % 16
    return (red * 17, green * 17, blue * 17, 255)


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


def layer(path, depth, horizon_offset, scale_x, scale_y, **extra):
    entry = {"path": path, "depth": depth, "horizonOffset": horizon_offset, "scaleX": scale_x, "scaleY": scale_y}
    entry.update(extra)
    return entry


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
    "Cavern": {
        "name": "Cavern",
        "layers": [layer("Cavern_wall", 0.5, 0, 0.5, 0.5, verticalRepeat=True)],
        "ground-color": [40, 32, 30, 255],
        "sky-color": [40, 32, 30, 255],
        "interpolation-point": 1.0,
        "interpolation-lower-offset": 0.0,
        "sun-moon-layer": 0,
        "sky-enabled": False,
        "shooting-star-enabled": False,
        "clouds-enabled": False,
        "sun-moon-enabled": False,
    },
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
]


def description_text(description):
    return json.dumps(description, indent=2) + "\n"


def generate():
    write(RENDERING + "Astra.png", png_from(128, 64, astra))
    write(RENDERING + "stars.png", png_from(128, 128, stars))
    write(RENDERING + "starsProps.png", png_from(64, 64, stars_props))
    write(RENDERING + "fallingStar.png", png_from(8, 64, falling_star))
    write(RENDERING + "LUTTable.png", png_from(256, 64, lut_table))
    for name, width, height, draw in PICTURES:
        write(BACKGROUNDS + name + ".png", png_from(width, height, draw))
    for name, description in DESCRIPTIONS.items():
        write(BACKGROUNDS + name + ".json", description_text(description).encode())
