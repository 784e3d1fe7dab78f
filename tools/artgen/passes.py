"""Pictures of the screen-space passes: light in water, heat shimmer, the sky light's rays and
the lens flare.

GameResources/Graphics/Rendering/FluidRays.png      shafts of light falling through water (tiles both ways)
GameResources/Graphics/Rendering/HeatNoise.png      smooth two-channel noise for the waves (tiles both ways)
GameResources/Graphics/Rendering/HeatDistort.png    rising streaks of heat for the shimmer (tiles both ways)
GameResources/Graphics/Rendering/raySrc.png         the sun as the rays see it: a white-hot disc and its glow
GameResources/Graphics/Rendering/raySrcNight.png    the moon: a cold disc with a faint halo
GameResources/Graphics/Rendering/lensFlare.png      13 flare elements side by side (day)
GameResources/Graphics/Rendering/lensFlareNight.png 13 flare elements side by side (night, bluer and fainter)

Noise that must tile is built from sines of whole-number frequencies over the picture.
"""
import math

from artgen import write_png

RENDERING = "GameResources/Graphics/Rendering/"


class Lcg:
    """A small seeded generator so every run draws the same pictures."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def unit(self):
        self.state = (self.state * 1103515245 + 12345) & 0xFFFFFFFF
        return ((self.state >> 16) & 0x7FFF) / 32767.0


def clamp8(v):
    return max(0, min(255, int(round(v))))


def tiling_noise(seed, waves, amplitude_falloff=0.6):
    """A function (u, v) in [0, 1) -> [0, 1] that tiles: a sum of plane waves whose whole-number
    frequencies go from 1 up to `waves`."""
    rng = Lcg(seed)
    terms = []
    for k in range(1, waves + 1):
        for _ in range(3):
            fx = int(rng.unit() * (k + 1)) * (1 if rng.unit() < 0.5 else -1)
            fy = int(rng.unit() * (k + 1))
            if fx == 0 and fy == 0:
                fy = k
            terms.append((fx, fy, rng.unit() * 2 * math.pi, amplitude_falloff ** (k - 1)))
    total = sum(t[3] for t in terms)

    def noise(u, v):
        s = sum(a * math.sin(2 * math.pi * (fx * u + fy * v) + p) for fx, fy, p, a in terms)
        return 0.5 + 0.5 * s / total

    return noise


def fluid_rays():
    """Slanted shafts of light, brighter near the top, as white with alpha."""
    size = 128
    rng = Lcg(11)
    shafts = [(rng.unit(), 0.02 + 0.05 * rng.unit(), 0.4 + 0.6 * rng.unit()) for _ in range(9)]
    ripple = tiling_noise(12, 3)

    def pixel(x, y):
        u, v = x / size, y / size
        # The shafts lean: their position moves one whole picture width over the height.
        light = 0.0
        for centre, width, strength in shafts:
            d = (u + v * 1.0 - centre) % 1.0
            d = min(d, 1.0 - d)
            light += strength * math.exp(-(d / width) ** 2)
        light = min(1.0, light) * (0.65 + 0.35 * ripple(u, v))
        return (235, 250, 255, clamp8(light * 200))

    write_png(RENDERING + "FluidRays.png", size, size, pixel)


def heat_noise():
    """Red and green: two independent smooth fields, centred on 128 (no displacement)."""
    size = 128
    red = tiling_noise(21, 4)
    green = tiling_noise(22, 4)

    def pixel(x, y):
        u, v = x / size, y / size
        return (clamp8(red(u, v) * 255), clamp8(green(u, v) * 255), 128, 255)

    write_png(RENDERING + "HeatNoise.png", size, size, pixel)


def heat_distort():
    """Rising streaks: the horizontal displacement (red) changes fast across and slowly up."""
    size = 128
    across = tiling_noise(31, 6, 0.75)
    up = tiling_noise(32, 2)

    def pixel(x, y):
        u, v = x / size, y / size
        r = across(u, (v + 0.25 * up(u, v)) % 1.0)
        g = up(u, v)
        return (clamp8(r * 255), clamp8(g * 255), 128, 255)

    write_png(RENDERING + "HeatDistort.png", size, size, pixel)


def disc(size, core, glow, core_radius, glow_power, halo=None):
    """A centred disc with a soft rim and a glow falling off to the picture's edge."""
    c = (size - 1) / 2.0

    def pixel(x, y):
        r = math.hypot(x - c, y - c) / c
        if r <= core_radius:
            edge = min(1.0, (core_radius - r) / 0.04)
            inner = core
            a = 255 * (0.85 + 0.15 * edge)
            return tuple(clamp8(ch) for ch in inner) + (clamp8(a),)
        t = max(0.0, 1.0 - (r - core_radius) / (1.0 - core_radius))
        a = 255 * t ** glow_power
        if halo is not None:
            hr, hw, ha = halo
            a += 255 * ha * math.exp(-((r - hr) / hw) ** 2) * (1.0 if r < 1.0 else 0.0)
        return tuple(clamp8(ch) for ch in glow) + (clamp8(min(255, a)),)

    return pixel


def ray_sources():
    size = 64
    write_png(RENDERING + "raySrc.png", size, size,
              disc(size, (255, 252, 236), (255, 214, 140), 0.38, 2.2))
    write_png(RENDERING + "raySrcNight.png", size, size,
              disc(size, (214, 226, 255), (150, 176, 235), 0.30, 3.5, halo=(0.62, 0.06, 0.18)))


# The 13 elements of the flare chain: (kind, radius 0..1, (r, g, b), strength).
FLARE_ELEMENTS = [
    ("star", 0.95, (255, 240, 210), 1.00),
    ("ring", 0.70, (255, 200, 120), 0.55),
    ("disc", 0.30, (255, 230, 160), 0.70),
    ("hexagon", 0.55, (140, 255, 170), 0.45),
    ("disc", 0.18, (255, 255, 255), 0.90),
    ("ring", 0.45, (120, 180, 255), 0.50),
    ("hexagon", 0.80, (200, 140, 255), 0.35),
    ("disc", 0.50, (255, 150, 110), 0.40),
    ("ring", 0.90, (160, 255, 230), 0.30),
    ("hexagon", 0.35, (255, 220, 120), 0.55),
    ("disc", 0.65, (150, 190, 255), 0.30),
    ("ring", 0.30, (255, 170, 210), 0.60),
    ("hexagon", 0.95, (220, 255, 160), 0.25),
]


def flare_value(kind, radius, x, y):
    """Brightness 0..1 of an element at (x, y) in [-1, 1]²."""
    r = math.hypot(x, y)
    if kind == "star":
        core = max(0.0, 1.0 - r / radius) ** 3
        angle = math.atan2(y, x)
        spikes = max(0.0, math.cos(angle * 3)) ** 24 * max(0.0, 1.0 - r / radius)
        return min(1.0, core + 0.6 * spikes)
    if kind == "ring":
        return math.exp(-((r - radius * 0.8) / (radius * 0.12)) ** 2) * (1.0 if r < 1.0 else 0.0)
    if kind == "hexagon":
        angle = math.atan2(y, x) % (math.pi / 3) - math.pi / 6
        hex_r = r * math.cos(angle) / math.cos(math.pi / 6)
        inside = 1.0 - min(1.0, max(0.0, (hex_r - radius * 0.85) / (radius * 0.15)))
        return inside * (0.55 + 0.45 * min(1.0, hex_r / radius))
    # disc: flat with a soft edge
    return 1.0 - min(1.0, max(0.0, (r - radius * 0.8) / (radius * 0.2)))


def flare_strip(name, tint, dim):
    frame = 32
    count = len(FLARE_ELEMENTS)

    def pixel(x, y):
        kind, radius, colour, strength = FLARE_ELEMENTS[x // frame]
        fx = ((x % frame) + 0.5) / frame * 2 - 1
        fy = (y + 0.5) / frame * 2 - 1
        value = flare_value(kind, radius, fx, fy) * strength * dim
        rgb = tuple(clamp8(c * t) for c, t in zip(colour, tint))
        return rgb + (clamp8(255 * value),)

    write_png(RENDERING + name, frame * count, frame, pixel)


def generate():
    fluid_rays()
    heat_noise()
    heat_distort()
    ray_sources()
    flare_strip("lensFlare.png", (1.0, 1.0, 1.0), 1.0)
    flare_strip("lensFlareNight.png", (0.55, 0.7, 1.0), 0.6)
