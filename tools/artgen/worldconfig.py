"""Pictures of the world's settings popups: the on/off switch, the preset selector and lock mark
of the configuration screen, the background picker's tile and the thumbnail of every background
(its sky gradient with its layers laid over it, as the world draws them, small), the picture of
a world without background, the battery popup's interval boxes and the online world popup's
author button, avatar, rating bar and "top" tag.

GameResources/GUI/ConfigScreen/{SwitchOn,SwitchOff,Selector,Lock,Tile,TilePressed}.png
GameResources/GUI/ConfigScreen/{SpeedOff,SpeedOffPressed,SpeedOn}.png
GameResources/GUI/InfoScreenOnline/{UserButton,Avatar,RateTrack,RateFill,TagHot}.png
GameResources/Graphics/Backgrounds/<Name>.png           thumbnails, 160 x 100
GameResources/Graphics/Backgrounds/no_background.png    160 x 100
"""
import math

from artgen import write_png
from artgen.render import BACKGROUNDS, DESCRIPTIONS, PICTURES

CONFIG = "GameResources/GUI/ConfigScreen/"
ONLINE = "GameResources/GUI/InfoScreenOnline/"
THUMB_W, THUMB_H = 160, 100
CLEAR = (0, 0, 0, 0)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def rounded(width, height, radius, fill, edge, inside=None):
    """A rounded box with a one-pixel darker edge; inside(x, y) may paint the interior."""
    def pixel(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        d = math.hypot(x - cx, y - cy)
        if d > radius:
            return CLEAR
        if d > radius - 1.5 or x in (0, width - 1) or y in (0, height - 1):
            return edge
        if inside is not None:
            painted = inside(x, y)
            if painted is not None:
                return painted
        shade = 1.0 - 0.25 * y / max(height - 1, 1)
        return tuple(int(c * shade) for c in fill[:3]) + (fill[3],)
    return pixel


def switch(on):
    knob_x = 34 if on else 14
    track = (70, 190, 90, 255) if on else (110, 110, 120, 255)

    def inside(x, y):
        if math.hypot(x - knob_x, y - 12) <= 8:
            return (245, 245, 245, 255)
        return None
    return rounded(48, 24, 11, track, (30, 40, 50, 255), inside)


def selector(x, y):
    """A glowing frame around a preset button (112 x 48)."""
    w, h = 112, 48
    border = min(x, y, w - 1 - x, h - 1 - y)
    if border > 4:
        return CLEAR
    return (255, 220, 90, 255 - 40 * border)


def lock(x, y):
    """A small padlock, 20 x 20."""
    if 3 <= x <= 16 and 9 <= y <= 18:
        return (230, 190, 60, 255) if not (9 <= x <= 10 and 12 <= y <= 15) else (60, 40, 20, 255)
    d = math.hypot(x - 9.5, y - 9)
    if y < 10 and 4.0 <= d <= 6.5:
        return (200, 200, 210, 255)
    return CLEAR


def speed_box(selected, pressed):
    fill = (240, 180, 60, 255) if selected else ((60, 80, 140, 255) if pressed else (44, 62, 120, 255))

    def inside(x, y):
        if selected and 20 <= x <= 35 and 20 <= y <= 35:
            # A lightning bolt's spark in the middle of a chosen box.
            return (255, 250, 220, 255) if abs((x - 20) - (y - 20)) <= 3 else None
        return None
    return rounded(56, 56, 10, fill, (20, 24, 40, 255), inside)


# ---- background thumbnails ---------------------------------------------------------------------

def picture_pixels(name):
    for entry_name, width, height, draw in PICTURES:
        if entry_name == name:
            return width, height, draw
    return None


def over(below, above):
    a = above[3] / 255.0
    return tuple(int(round(below[i] * (1 - a) + above[i] * a)) for i in range(3)) + (255,)


def background_thumbnail(description):
    """The sky gradient (sky colour at the top, ground colour at the interpolation point), then
    every layer from the farthest, its picture repeated across and standing on the bottom."""
    sky = tuple(description.get("sky-color", (0, 0, 0, 255)))
    ground = tuple(description.get("ground-color", sky))
    point = description.get("interpolation-point", 1.0)
    sky_on = description.get("sky-enabled", True)
    layers = []
    for layer in sorted(description.get("layers", []), key=lambda entry: -entry.get("depth", 0.0)):
        found = picture_pixels(layer["path"])
        if found is not None:
            layers.append((layer, found))

    def pixel(x, y):
        if x < 2 or y < 2 or x >= THUMB_W - 2 or y >= THUMB_H - 2:
            return (20, 30, 60, 255)
        t = min(1.0, (y / (THUMB_H - 1)) / max(point, 0.05))
        colour = mix(sky, ground, t)[:3] + (255,) if sky_on else ground[:3] + (255,)
        for layer, (width, height, draw) in layers:
            # Each layer's picture spans the thumbnail's height at half size, repeated across.
            scale = 2.0
            px = int(x * scale) % width
            row_from_bottom = (THUMB_H - 1 - y) * scale
            if layer.get("verticalRepeat"):
                py = int(y * scale) % height
            else:
                if row_from_bottom >= height:
                    continue
                py = height - 1 - int(row_from_bottom)
            colour = over(colour, draw(px, py))
        return colour
    return pixel


def no_background(x, y):
    """A dark checker with a red diagonal cross: nothing is drawn behind the world."""
    if x < 2 or y < 2 or x >= THUMB_W - 2 or y >= THUMB_H - 2:
        return (20, 30, 60, 255)
    u, v = x / (THUMB_W - 1), y / (THUMB_H - 1)
    if abs(u - v) < 0.02 or abs(u - (1 - v)) < 0.02:
        return (200, 60, 60, 255)
    return (58, 58, 66, 255) if (x // 10 + y // 10) % 2 == 0 else (74, 74, 84, 255)


# ---- the online world popup ------------------------------------------------------------------------

def avatar(x, y):
    """A round head and shoulders, 40 x 40."""
    d = math.hypot(x - 19.5, y - 19.5)
    if d > 19.5:
        return CLEAR
    if math.hypot(x - 19.5, y - 15) <= 7 or (y > 26 and math.hypot(x - 19.5, y - 40) <= 15):
        return (230, 230, 240, 255)
    return (90, 110, 160, 255)


def rate_fill(x, y):
    """Five stars' worth of gold, 200 x 32."""
    return (250, 200, 60, 255) if 3 <= y <= 28 else CLEAR


def tag_hot(x, y):
    return rounded(56, 24, 8, (230, 80, 40, 255), (120, 30, 20, 255))(x, y)


def generate():
    write_png(CONFIG + "SwitchOn.png", 48, 24, switch(True))
    write_png(CONFIG + "SwitchOff.png", 48, 24, switch(False))
    write_png(CONFIG + "Selector.png", 112, 48, selector)
    write_png(CONFIG + "Lock.png", 20, 20, lock)
    write_png(CONFIG + "Tile.png", 200, 150, rounded(200, 150, 12, (44, 70, 130, 255), (20, 30, 60, 255)))
    write_png(CONFIG + "TilePressed.png", 200, 150, rounded(200, 150, 12, (70, 100, 170, 255), (20, 30, 60, 255)))
    write_png(CONFIG + "SpeedOff.png", 56, 56, speed_box(False, False))
    write_png(CONFIG + "SpeedOffPressed.png", 56, 56, speed_box(False, True))
    write_png(CONFIG + "SpeedOn.png", 56, 56, speed_box(True, False))
    write_png(ONLINE + "UserButton.png", 260, 44, rounded(260, 44, 12, (40, 60, 110, 255), (20, 30, 60, 255)))
    write_png(ONLINE + "Avatar.png", 40, 40, avatar)
    write_png(ONLINE + "RateTrack.png", 200, 32, rounded(200, 32, 8, (30, 30, 40, 255), (10, 10, 20, 255)))
    write_png(ONLINE + "RateFill.png", 200, 32, rate_fill)
    write_png(ONLINE + "TagHot.png", 56, 24, tag_hot)
    for name, description in DESCRIPTIONS.items():
        write_png(BACKGROUNDS + name + ".png", THUMB_W, THUMB_H, background_thumbnail(description))
    write_png(BACKGROUNDS + "no_background.png", THUMB_W, THUMB_H, no_background)
