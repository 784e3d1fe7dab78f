"""Sprite sheets of the world events the player sets loose from the picker's "disasters" tab:
the earthquake seed (a cracked boulder that starts a quake where it lands), the tsunami
(a breaking wave), the geyser's vent (frames "Absorb0".. filling, "Burst0".. spouting) and the three
climate markers (a rain cloud, a blazing sun, a snowflake) that change the world's weather the
moment they are placed and then vanish, and the two tornadoes (a grey funnel of dust and a
burning one): frames "Idle0".., "Attract0".. (the dust tornado only) and "Out0".. (fading away).

The others have the frame "Idle" (and its copy "Spare": a sheet needs two frames), anchored at the bottom centre, y running downward.
"""
from artgen.entities import CLEAR
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"
OUTLINE = (30, 26, 30, 255)


def _write(name, size, pixel):
    sheet = Sheet()
    sheet.add("Idle", size, size, pixel, anchor=(size // 2, size))
    sheet.add("Spare", size, size, pixel, anchor=(size // 2, size))
    sheet.write(FOLDER + name + ".pfg")


# ---------------------------------------------------------------- the earthquake seed

QS = 12


def _seed(x, y):
    # A round grey boulder with an orange glowing crack running down it.
    cx, cy = 5.5, 6.5
    d2 = (x - cx) ** 2 + (y - cy) ** 2
    if d2 > 30:
        return CLEAR
    if d2 > 22:
        return OUTLINE
    crack = {2: 6, 3: 5, 4: 5, 5: 6, 6: 7, 7: 6, 8: 5, 9: 6, 10: 6}
    if crack.get(y) == x:
        return (255, 150, 40, 255)
    shade = 150 - int((x + y) * 4)
    return (shade, shade - 8, shade - 16, 255)


# ---------------------------------------------------------------- the tsunami

TS = 16


def _wave(x, y):
    # A blue breaking wave curling to the right, white foam on its crest.
    import math
    crest = 3 + int(4 * math.sin((x / 15.0) * math.pi * 0.9))
    if y < crest or x > 14 - max(0, 6 - y):
        return CLEAR
    if y <= crest + 1:
        return (245, 250, 255, 255)
    depth = min(1.0, (y - crest) / 10.0)
    return (int(60 - 30 * depth), int(150 - 60 * depth), int(235 - 60 * depth), 255)


# ---------------------------------------------------------------- the geyser vent

GW, GH = 24, 12
GEYSER_FRAMES = 4


def _vent(fill, burst):
    """A stone cone with a crater whose pool rises with fill (0..1); burst adds a spout."""
    def pixel(x, y):
        half = 4 + (y * 8) // GH  # the cone widens downward
        if abs(x - GW // 2 + 0.5) > half:
            return CLEAR
        inner = abs(x - GW // 2 + 0.5) < 3 and y < 5
        if inner:
            level = 5 - int(fill * 4)
            if burst and y < 4:
                return (235, 245, 255, 255)
            if y >= level:
                return (80, 160, 240, 255)
            return CLEAR
        edge = abs(x - GW // 2 + 0.5) > half - 1
        return OUTLINE if edge else (120 + (x * 7 + y * 3) % 20, 105, 95, 255)
    return pixel


def _geyser_sheet():
    sheet = Sheet()
    for n in range(GEYSER_FRAMES):
        sheet.add("Absorb%d" % n, GW, GH, _vent(n / (GEYSER_FRAMES - 1), False), anchor=(GW // 2, GH))
    for n in range(GEYSER_FRAMES):
        sheet.add("Burst%d" % n, GW, GH, _vent(1.0, n % 2 == 0), anchor=(GW // 2, GH))
    sheet.add("Idle", GW, GH, _vent(0.0, False), anchor=(GW // 2, GH))
    sheet.write(FOLDER + "Geyser.pfg")


# ---------------------------------------------------------------- the climate markers

WS = 16


def _rain_cloud(x, y):
    # A grey cloud with three falling drops.
    blobs = ((5, 6, 4), (10, 5, 5), (8, 8, 4), (3, 8, 3), (13, 8, 3))
    inside = any((x - bx) ** 2 + (y - by) ** 2 <= r * r for bx, by, r in blobs)
    if inside and y <= 10:
        near_edge = not all(
            any((x + dx - bx) ** 2 + (y + dy - by) ** 2 <= r * r for bx, by, r in blobs)
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        return OUTLINE if near_edge else (190, 198, 210, 255)
    if (x, y) in ((4, 12), (4, 13), (8, 13), (8, 14), (12, 12), (12, 13)):
        return (70, 140, 255, 255)
    return CLEAR


def _sun(x, y):
    # A yellow disc with orange rays.
    cx = cy = 7.5
    d2 = (x - cx) ** 2 + (y - cy) ** 2
    if d2 <= 16:
        return (255, 225, 70, 255)
    if d2 <= 22:
        return (240, 140, 30, 255)
    if d2 <= 56 and (abs(x - cx) < 1 or abs(y - cy) < 1 or abs(abs(x - cx) - abs(y - cy)) < 1):
        return (255, 170, 40, 255)
    return CLEAR


def _snowflake(x, y):
    # Six white arms on a pale blue star.
    cx = cy = 7.5
    dx, dy = abs(x - cx), abs(y - cy)
    if dx * dx + dy * dy > 56:
        return CLEAR
    if dx < 1 or abs(dy - dx * 0.6) < 0.6:
        return (250, 252, 255, 255)
    if dx * dx + dy * dy <= 6:
        return (170, 210, 255, 255)
    return CLEAR


# ---------------------------------------------------------------- the tornadoes

FW, FH = 48, 64
FUNNEL_FRAMES = 4


def _funnel(colours, phase, fade, busy):
    """A funnel narrowing to its foot at the bottom, banded by swirling stripes that move up with
    the phase (0..1); fade (0..1) thins it away; busy adds dust flying around its top."""
    import math
    dark, mid, light = colours

    def pixel(x, y):
        t = 1.0 - y / (FH - 1.0)  # 0 at the foot, 1 at the top
        half = 2.0 + t * (FW / 2.0 - 3.0) * (1.0 - 0.35 * fade)
        sway = math.sin(t * 5.0 + phase * 2.0 * math.pi) * 2.0 * t
        dx = x + 0.5 - FW / 2.0 - sway
        if abs(dx) > half:
            if busy and t > 0.55 and (x * 7 + y * 13 + int(phase * 4) * 5) % 37 == 0:
                return mid[:3] + (200,)
            return CLEAR
        if fade > 0 and (x * 3 + y * 5 + int(fade * 8)) % 10 < int(fade * 10):
            return CLEAR
        band = (y * 0.35 + dx * 0.9 / max(1.0, half) * 3.0 - phase * 6.0) % 3.0
        colour = light if band < 0.8 else (mid if band < 2.0 else dark)
        edge = abs(dx) > half - 1.2
        alpha = 150 if edge else 225
        return colour[:3] + (alpha,)
    return pixel


def _tornado_sheet(name, colours, with_attract):
    sheet = Sheet()
    for n in range(FUNNEL_FRAMES):
        sheet.add("Idle%d" % n, FW, FH, _funnel(colours, n / FUNNEL_FRAMES, 0.0, False), anchor=(FW // 2, FH))
    if with_attract:
        for n in range(FUNNEL_FRAMES):
            sheet.add("Attract%d" % n, FW, FH, _funnel(colours, n / FUNNEL_FRAMES, 0.0, True), anchor=(FW // 2, FH))
    for n in range(FUNNEL_FRAMES):
        sheet.add("Out%d" % n, FW, FH, _funnel(colours, n / FUNNEL_FRAMES, (n + 1) / (FUNNEL_FRAMES + 1), False),
                  anchor=(FW // 2, FH))
    sheet.write(FOLDER + name + ".pfg")


DUST = ((95, 100, 112, 255), (140, 146, 158, 255), (196, 200, 208, 255))
FLAME = ((190, 40, 20, 255), (245, 120, 30, 255), (255, 215, 90, 255))


def generate():
    _write("EarthquakeSeed", QS, _seed)
    _write("Tsunami", TS, _wave)
    _geyser_sheet()
    _write("RainyWeather", WS, _rain_cloud)
    _write("HeatWave", WS, _sun)
    _write("ColdSnap", WS, _snowflake)
    _tornado_sheet("Tornado", DUST, True)
    _tornado_sheet("FireTornado", FLAME, False)
