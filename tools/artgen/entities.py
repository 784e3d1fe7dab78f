"""Sprite sheets of the visual effects (the "Effect_" entities) and the melting mask.

Every effect is a short flip-book: frames named after its animation with an index from 0
("Spark0", "Spark1", ...), drawn small and crisp, anchored at the bottom centre so that
mirroring an effect keeps it in place. The templates in GameResources/Entities/ name these
frames; the melting mask is white where the sprite shows and black where it has melted.
"""
import math

from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"
CLEAR = (0, 0, 0, 0)


def _mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def _with_alpha(colour, alpha):
    return (colour[0], colour[1], colour[2], max(0, min(255, int(round(alpha)))))


def _sheet(name, animation, count, width, height, pixel, anchor=None):
    """One sheet of `count` frames animation0.. drawn by pixel(n, x, y)."""
    sheet = Sheet()
    ax, ay = anchor if anchor is not None else (width // 2, height)
    for n in range(count):
        sheet.add("%s%d" % (animation, n), width, height, lambda x, y, n=n: pixel(n, x, y), anchor=(ax, ay))
    sheet.write(FOLDER + name + ".pfg")


def _fast(n, x, y):
    # A speed streak: a bright core line with a faint fringe, shortening and fading.
    length = 10 - 2 * n
    if x >= length:
        return CLEAR
    head = (255, 250, 210)
    tail = (255, 190, 60)
    colour = _mix(head, tail, x / 9.0)
    fade = 1.0 - n * 0.22
    if y == 1:
        return _with_alpha(colour, 255 * fade)
    return _with_alpha(colour, 90 * fade) if x < length - 2 else CLEAR


def _disc(cx, cy, x, y):
    return math.hypot(x + 0.5 - cx, y + 0.5 - cy)


def _shield_trail(n, x, y):
    # A small cyan ring left behind the shield, shrinking as it fades.
    d = _disc(3.5, 3.5, x, y)
    radius = 3.2 - 0.6 * n
    if abs(d - radius) > 0.7:
        return CLEAR
    return _with_alpha((120, 205, 255), 220 * (1.0 - n * 0.2))


def _sparkle(n, x, y):
    # A four-pointed star that grows, flashes and shrinks.
    reach = [1, 3, 2, 1][n]
    dx, dy = abs(x - 3), abs(y - 3)
    core = (255, 255, 235)
    gold = (255, 215, 90)
    if dx == 0 and dy <= reach or dy == 0 and dx <= reach:
        t = max(dx, dy) / max(reach, 1)
        return _with_alpha(_mix(core, gold, t), 255 - 40 * max(dx, dy))
    if n == 1 and dx == 1 and dy == 1:
        return _with_alpha(gold, 140)
    return CLEAR


def _healing(n, x, y):
    # A green cross rising and fading.
    top = 5 - n
    cy = top + 3
    dx, dy = abs(x - 3), abs(y - cy)
    fade = 1.0 - n / 6.0
    if (dx <= 1 and dy <= 3) or (dy <= 1 and dx <= 3):
        edge = dx == 3 or dy == 3 or (dx == 1 and dy > 1) or (dy == 1 and dx > 1)
        colour = (60, 190, 90) if edge else (150, 255, 160)
        return _with_alpha(colour, 255 * fade)
    return CLEAR


def _jump(n, x, y):
    # Two dust puffs spreading to the sides of the feet.
    spread = 2 + n * 1.2
    radius = 2.2 - n * 0.3
    fade = 1.0 - n * 0.2
    for cx in (7 - spread, 7 + spread):
        d = _disc(cx, 3.2, x, y)
        if d <= radius:
            shade = _mix((225, 210, 180), (170, 150, 120), d / max(radius, 0.1))
            return _with_alpha(shade, 210 * fade)
    return CLEAR


def _run(n, x, y):
    # Dust kicked up behind running feet: three puffs cycling.
    for k in range(3):
        phase = (n + k) % 4
        cx = 2 + k * 3 + phase * 0.5
        d = _disc(cx, 3.0 - phase * 0.4, x, y)
        radius = 1.6 - phase * 0.3
        if d <= radius:
            return _with_alpha((205, 190, 160), 190 - phase * 40)
    return CLEAR


def _shield(n, x, y):
    # A bubble: a bright rim, a thin fill and a highlight that travels round.
    d = _disc(12, 12, x, y)
    if d > 11.5:
        return CLEAR
    angle = math.atan2(y + 0.5 - 12, x + 0.5 - 12)
    glint = math.cos(angle - (n * math.pi / 2 + math.pi * 1.25))
    if d > 10.2:
        return _with_alpha(_mix((90, 170, 255), (235, 250, 255), max(glint, 0.0)), 210)
    if 7.5 < d < 9.0 and glint > 0.8:
        return (240, 250, 255, 170)
    return (110, 190, 255, 50)


def _pickup(n, x, y):
    # A golden ring that widens and fades.
    d = _disc(8, 8, x, y)
    radius = 2 + n * 1.4
    if abs(d - radius) > 0.8:
        return CLEAR
    return _with_alpha(_mix((255, 250, 200), (255, 190, 40), n / 4.0), 255 - 45 * n)


RAINBOW = [(235, 60, 60), (245, 150, 50), (250, 230, 70), (90, 210, 90), (70, 160, 240), (100, 90, 220),
           (170, 90, 210)]


def _rainbow(n, x, y):
    # A short rainbow band, thinning from the ends as it fades.
    if n >= 2 and (x == 0 or x == 3):
        return CLEAR
    return _with_alpha(RAINBOW[y], 235 - 50 * n)


MELT_FRAMES = 12


def _melt(n, x, y):
    # White where the sprite still shows; drips of black eat it from the top, a little more
    # with every frame, until the last frame leaves only the two lowest rows.
    drips = [3, 7, 2, 9, 5, 1, 8, 4]
    t = n / float(MELT_FRAMES - 1)
    depth = int(round(t * 26)) + drips[(x // 4) % len(drips)] * n // 6
    wave = int(round(2 * math.sin(x * 0.9 + n))) if n > 0 else 0
    return (0, 0, 0, 255) if y < min(depth + wave, 30) else (255, 255, 255, 255)


def generate():
    _sheet("Effect_Fast", "Fast", 4, 10, 3, _fast)
    _sheet("Effect_ShieldTrail", "Trail", 4, 7, 7, _shield_trail)
    _sheet("Effect_Generic", "Spark", 4, 7, 7, _sparkle)
    _sheet("Effect_Healing", "Heal", 6, 7, 12, _healing)
    _sheet("Effect_Jump", "Jump", 5, 14, 5, _jump)
    _sheet("Effect_Run", "Run", 4, 10, 4, _run)
    _sheet("Effect_Shield", "Shield", 4, 24, 24, _shield)
    _sheet("Effect_WeaponPickup", "Pickup", 5, 16, 16, _pickup)
    _sheet("Effect_Rainbow", "Rainbow", 4, 4, 7, _rainbow)
    _sheet("MaskMelt", "Melt", MELT_FRAMES, 32, 32, _melt, anchor=(0, 32))
