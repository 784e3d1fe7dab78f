"""Pictures that story scripts put on screen: pointing tips beside controls and on the world, the
arrow a world tip shows at the edge of the view, the closing splash of the first campaign, and
the plain rectangle the screen masks are cut with.

GameResources/Graphics/Tips/TipPointLeft.png    40 x 32, a hand-drawn arrow pointing left
GameResources/Graphics/Tips/TipPointDown.png    32 x 40, the same arrow pointing down
GameResources/Graphics/Tips/TipDrop.png         24 x 32, a water drop marker for world tips
GameResources/Graphics/Tips/TipEdgeArrow.png    20 x 20, the edge arrow (points right at rotation 0)
GameResources/Graphics/Splashes/FirstStepsDone.png   320 x 180, a pond under a sunset
GameResources/Graphics/Rendering/RectangleMaskFull.png   8 x 8, fully opaque white
"""
import math

from artgen import write_png

OUTLINE = (40, 24, 0, 255)
YELLOW = (255, 214, 40, 255)
CLEAR = (0, 0, 0, 0)


def point_left(x, y):
    # An arrow pointing left: a head of 16 columns and a shaft; dark outline, yellow face.
    v = abs(y - 15.5)
    head = x <= 17 and v <= x - 1
    shaft = 17 < x <= 38 and v <= 6
    if not (head or shaft):
        return CLEAR
    edge = (x <= 17 and v > x - 3) or (x > 17 and v > 4) or x >= 37 or x <= 2
    return OUTLINE if edge else YELLOW


def point_down(x, y):
    # The left-pointing arrow turned so that it points down.
    return point_left(39 - y, x)


def drop(x, y):
    # A blue drop: a round belly below a point, with a light glint.
    cx, cy, r = 11.5, 20.0, 10.0
    d = math.hypot(x - cx, y - cy)
    in_belly = d <= r
    in_tip = y < cy and abs(x - cx) <= (y - 1) * r / (cy - 1)
    if not (in_belly or in_tip):
        return CLEAR
    edge = (in_belly and d > r - 1.6 and y >= cy) or (not in_belly and abs(x - cx) > (y - 1) * r / (cy - 1) - 1.6)
    if edge or y <= 1:
        return (10, 40, 90, 255)
    if math.hypot(x - 8, y - 17) <= 2.2:
        return (230, 245, 255, 255)
    return (40, 130, 230, 255)


def edge_arrow(x, y):
    # A chevron pointing right, white on a dark disc so it reads on any background.
    u, v = x - 9.5, y - 9.5
    if u * u + v * v > 9.6 * 9.6:
        return CLEAR
    if abs(v) <= 6 and -3 <= u - (6 - abs(v)) * 0.9 + 2 <= 2.5:
        return (255, 255, 255, 255)
    return (30, 30, 50, 220)


def splash(x, y):
    # A pond under a sunset: a warm sky getting lighter towards the horizon, a low sun, dark
    # hills, and water that mirrors the sky in stripes.
    w, h = 320, 180
    horizon = 112
    if y < horizon:
        t = y / horizon
        sky = (int(70 + 170 * t), int(40 + 110 * t), int(110 - 30 * t))
        if math.hypot(x - 210, y - 96) <= 22:
            return (255, 236, 150, 255)
        hill = horizon - 14 - 10 * math.sin(x / 23.0) - 6 * math.sin(x / 9.0 + 1.0)
        if y >= hill:
            return (40, 50, 44, 255)
        return sky + (255,)
    t = (y - horizon) / (h - horizon)
    stripe = 18 if (y // 3) % 2 == 0 else 0
    if abs(x - 210) <= 22 - 16 * t and (y // 2) % 2 == 0:
        return (250, 210, 120, 255)
    return (int(40 + 60 * (1 - t)) + stripe, int(70 + 50 * (1 - t)) + stripe, int(120 + 40 * (1 - t)), 255)


def generate():
    write_png("GameResources/Graphics/Tips/TipPointLeft.png", 40, 32, point_left)
    write_png("GameResources/Graphics/Tips/TipPointDown.png", 32, 40, point_down)
    write_png("GameResources/Graphics/Tips/TipDrop.png", 24, 32, drop)
    write_png("GameResources/Graphics/Tips/TipEdgeArrow.png", 20, 20, edge_arrow)
    write_png("GameResources/Graphics/Splashes/FirstStepsDone.png", 320, 180, splash)
    write_png("GameResources/Graphics/Rendering/RectangleMaskFull.png", 8, 8, lambda x, y: (255, 255, 255, 255))
