"""Sprite sheets of the world's creatures: the meadow's food chain (rabbit, fox, wolf), the
fliers and drifters (bird, leaf, butterfly, the bomber bird and its bomb), the pursuers (the
chaser, the panther and its leap), the goldfish (swim and loop), the fireling of the lava
pools, the cave spider, the dragon and the spitting flower with their spit.

One pixel is one cell of the world; frames are anchored at their bottom centre. Walkers have four
"Walk" frames and two "Dance" frames (the animals dance while a jukebox plays).
"""
import math

from artgen.entities import CLEAR, _mix, _with_alpha
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"


def _ellipse(x, y, cx, cy, rx, ry):
    dx, dy = (x - cx) / rx, (y - cy) / ry
    return dx * dx + dy * dy


def _quadruped(w, h, fur, belly, n, ears=0, tail=0, bob=0, eye=(20, 20, 20)):
    # A four-legged animal walking right: body ellipse, head at the right, legs stepping.
    body_h = h - 3

    def pixel(x, y):
        yy = y + bob
        head_cx, head_cy = w - 3.0, body_h * 0.35
        if _ellipse(x, yy, head_cx, head_cy, 2.6, 2.2) <= 1.0:
            if abs(x - (w - 2)) < 0.6 and abs(yy - (head_cy - 0.5)) < 0.6:
                return _with_alpha(eye, 255)
            return _with_alpha(fur, 255)
        if ears and x in (w - 4, w - 3) and head_cy - 2.2 - ears <= yy < head_cy - 1.5:
            return _with_alpha(_mix(fur, (255, 255, 255), 0.2), 255)
        d = _ellipse(x, yy, (w - 3) / 2.0, body_h * 0.6, (w - 3) / 2.0, body_h * 0.45)
        if d <= 1.0:
            return _with_alpha(_mix(fur, belly, 0.7) if yy > body_h * 0.7 else fur, 255)
        if tail and x <= 1 and body_h * 0.3 - tail <= yy <= body_h * 0.6:
            return _with_alpha(_mix(fur, belly, 0.5), 255)
        if y >= body_h:
            step = n % 4
            legs = [2 + (step % 2), w - 5 - (step % 2)] if step < 2 else [3 - (step % 2), w - 4 + (step % 2)]
            if x in legs or x - 1 in legs:
                return _with_alpha(_mix(fur, (0, 0, 0), 0.3), 255)
        return CLEAR

    return pixel


def _bird(w, h, body, wing, n, beak=(240, 180, 40)):
    lift = [-1.5, 0.0, 1.5, 0.0][n % 4]

    def pixel(x, y):
        cx, cy = w / 2.0, h / 2.0
        if _ellipse(x, y, cx, cy + 0.5, w * 0.28, h * 0.25) <= 1.0:
            if x >= cx + w * 0.2 and abs(y - cy) < 0.8:
                return _with_alpha(beak, 255)
            return _with_alpha(body, 255)
        wing_y = cy + lift * abs(x - cx) / (w / 2.0)
        if abs(y - wing_y) <= 0.8 and abs(x - cx) <= w / 2.0 - 0.5 and abs(x - cx) > 0.5:
            return _with_alpha(wing, 255)
        return CLEAR

    return pixel


def _leaf(pixel_colour):
    def pixel(x, y):
        d = _ellipse(x, y, 2.5, 2.0, 2.6, 1.6)
        if d <= 1.0:
            return _with_alpha(_mix(pixel_colour, (60, 90, 20), abs(x - 2.5) / 3.0), 255)
        return CLEAR

    return pixel


def _butterfly(n):
    spread = [1.0, 0.6, 0.2, 0.6][n % 4]

    def pixel(x, y):
        if x == 3 and 1 <= y <= 5:
            return (50, 40, 40, 255)
        for side in (-1, 1):
            if _ellipse(x, y, 3 + side * 1.8 * spread + side * 0.4, 2.5, 1.6 * spread + 0.3, 2.2) <= 1.0:
                return (240, 140, 210, 255) if y < 3 else (140, 110, 240, 255)
        return CLEAR

    return pixel


def _fish(n, roll):
    wag = [0, 1, 0, -1][n % 4]
    turn = (n % 4) * math.pi / 2.0 if roll else 0.0

    def pixel(x, y):
        # Rotated about the centre while rolling.
        cx, cy = 4.0, 2.5
        rx = (x - cx) * math.cos(turn) + (y - cy) * math.sin(turn) + cx
        ry = -(x - cx) * math.sin(turn) + (y - cy) * math.cos(turn) + cy
        if _ellipse(rx, ry, 4.5, 2.5, 2.8, 1.8) <= 1.0:
            if abs(rx - 6.2) < 0.6 and abs(ry - 2.0) < 0.6:
                return (20, 20, 20, 255)
            return (250, 150, 40, 255)
        if rx <= 2.0 and abs(ry - 2.5 - wag * 0.5) <= 2.0 - rx * 0.5:
            return (255, 200, 90, 255)
        return CLEAR

    return pixel


def _fireling(n, mood):
    flicker = [0.0, 0.6][n % 2]

    def pixel(x, y):
        d = _ellipse(x, y, 3.0, 3.5, 2.8, 2.8)
        if mood == "Flapping":
            d = _ellipse(x, y, 3.0, 3.5 + flicker, 2.8, 2.2)
        if d <= 1.0:
            if y in (3, 4) and x in (2, 4):
                return (40, 10, 0, 255)
            return _with_alpha(_mix((255, 230, 80), (230, 70, 10), d), 255)
        # Flames on top.
        if y <= 1 and x in (1 + (n % 2), 3, 5 - (n % 2)) and mood != "Fall":
            return (255, 140, 30, 230)
        if mood == "Fall" and y >= 6 and x in (2, 4):
            return (255, 140, 30, 200)
        return CLEAR

    return pixel


def _spider(n):
    def pixel(x, y):
        if _ellipse(x, y, 3.0, 2.5, 1.8, 1.6) <= 1.0:
            if y == 2 and x in (2, 4):
                return (230, 40, 40, 255)
            return (35, 30, 40, 255)
        legs_up = n % 2
        for side in (-1, 1):
            lx = 3 + side * 2.5
            if abs(x - lx) < 0.6 and y in ((1, 4) if legs_up else (2, 5)):
                return (60, 50, 60, 255)
            if abs(x - (3 + side * 3)) < 0.6 and y in ((2, 5) if legs_up else (1, 4)):
                return (60, 50, 60, 255)
        return CLEAR

    return pixel


def _dragon(n, turning):
    # 16 x 10: a green dragon facing right; while turning the head swings across.
    head_x = 13.0 - (n * 3.0 if turning else 0.0)

    def pixel(x, y):
        if _ellipse(x, y, head_x, 3.0, 2.5, 2.0) <= 1.0:
            if abs(x - head_x - 1) < 0.6 and abs(y - 2.5) < 0.6:
                return (250, 230, 60, 255)
            return (70, 150, 60, 255)
        if _ellipse(x, y, 7.0, 5.5, 5.0, 3.0) <= 1.0:
            return _with_alpha(_mix((60, 140, 50), (180, 200, 90), max(0.0, (y - 5.5) / 3.0)), 255)
        if y <= 3 and 5 <= x <= 8 and y >= 8 - x * 0.8 - (n % 2):
            return (40, 100, 40, 255)  # the wing
        if y >= 8 and x in (4, 5, 9, 10):
            return (40, 90, 35, 255)
        if x <= 2 and 5 <= y <= 6:
            return (60, 140, 50, 255)
        return CLEAR

    return pixel


def _flower(n):
    def pixel(x, y):
        if x in (3, 4) and y >= 5:
            return (60, 140, 50, 255)
        d = _ellipse(x, y, 3.5, 3.0, 3.0 - 0.3 * (n % 2), 2.6)
        if d <= 0.35:
            return (40, 20, 20, 255)  # the mouth
        if d <= 1.0:
            return (220, 60, 120, 255)
        return CLEAR

    return pixel


def _ball(colour, core, r):
    def pixel(x, y):
        d = _ellipse(x, y, r - 0.5, r - 0.5, r, r)
        if d <= 1.0:
            return _with_alpha(_mix(core, colour, d), 255)
        return CLEAR

    return pixel


def _walker_sheet(name, w, h, fur, belly, ears=0, tail=0, extra=None):
    sheet = Sheet()
    anchor = (w // 2, h)
    for n in range(2):
        sheet.add("Idle%d" % n, w, h, _quadruped(w, h, fur, belly, 0, ears, tail, bob=n % 2), anchor=anchor)
    for n in range(4):
        sheet.add("Walk%d" % n, w, h, _quadruped(w, h, fur, belly, n, ears, tail), anchor=anchor)
    for n in range(2):
        sheet.add("Dance%d" % n, w, h, _quadruped(w, h, fur, belly, 2 * n, ears, tail, bob=-n), anchor=anchor)
    if extra:
        extra(sheet, anchor)
    sheet.write(FOLDER + name + ".pfg")


def generate():
    _walker_sheet("Rabbit", 7, 6, (200, 190, 180), (250, 245, 240), ears=2, tail=1)
    _walker_sheet("Fox", 11, 7, (220, 110, 40), (250, 240, 230), ears=1, tail=2)
    _walker_sheet("Wolf", 13, 8, (120, 120, 130), (200, 200, 205), ears=1, tail=2)
    _walker_sheet("Chaser", 9, 8, (140, 60, 160), (200, 150, 210), ears=0, tail=0)

    def leap(sheet, anchor):
        for n in range(4):
            sheet.add("Leap%d" % n, 13, 8, _quadruped(13, 8, (230, 190, 60), (250, 230, 160), 1, 1, 2, bob=-n),
                      anchor=anchor)

    _walker_sheet("Panther", 13, 8, (230, 190, 60), (250, 230, 160), ears=1, tail=2, extra=leap)

    for name, w, h, body, wing in (("Bird", 7, 6, (90, 130, 220), (60, 90, 180)),
                                   ("BomberBird", 11, 8, (90, 90, 90), (50, 50, 60))):
        sheet = Sheet()
        sheet.add("Idle0", w, h, _bird(w, h, body, wing, 1), anchor=(w // 2, h))
        for n in range(4):
            sheet.add("Fly%d" % n, w, h, _bird(w, h, body, wing, n), anchor=(w // 2, h))
        sheet.write(FOLDER + name + ".pfg")

    sheet = Sheet()
    sheet.add("Idle0", 5, 4, _leaf((150, 190, 40)), anchor=(2, 4))
    sheet.add("Idle1", 5, 4, _leaf((200, 150, 40)), anchor=(2, 4))
    sheet.write(FOLDER + "Leaf.pfg")

    sheet = Sheet()
    sheet.add("Idle0", 7, 6, _butterfly(0), anchor=(3, 6))
    for n in range(4):
        sheet.add("Fly%d" % n, 7, 6, _butterfly(n), anchor=(3, 6))
    sheet.write(FOLDER + "Butterfly.pfg")

    sheet = Sheet()
    for n in range(4):
        sheet.add("Swim%d" % n, 9, 5, _fish(n, False), anchor=(4, 5))
    for n in range(4):
        sheet.add("Roll%d" % n, 9, 5, _fish(n, True), anchor=(4, 5))
    sheet.write(FOLDER + "Goldfish.pfg")

    sheet = Sheet()
    for n in range(2):
        sheet.add("Idle%d" % n, 7, 8, _fireling(n, "Idle"), anchor=(3, 8))
        sheet.add("Flapping%d" % n, 7, 8, _fireling(n, "Flapping"), anchor=(3, 8))
    sheet.add("Jump", 7, 8, _fireling(0, "Jump"), anchor=(3, 8))
    sheet.add("Fall", 7, 8, _fireling(0, "Fall"), anchor=(3, 8))
    sheet.write(FOLDER + "Fireling.pfg")

    sheet = Sheet()
    for n in range(2):
        sheet.add("Idle%d" % n, 7, 6, _spider(n), anchor=(3, 6))
    sheet.write(FOLDER + "Spider.pfg")

    sheet = Sheet()
    for n in range(2):
        sheet.add("Idle%d" % n, 16, 10, _dragon(n, False), anchor=(8, 10))
    for n in range(4):
        sheet.add("Turn%d" % n, 16, 10, _dragon(n, True), anchor=(8, 10))
    sheet.write(FOLDER + "Dragon.pfg")

    sheet = Sheet()
    for n in range(2):
        sheet.add("Idle%d" % n, 8, 9, _flower(n), anchor=(4, 9))
    sheet.write(FOLDER + "SpitFlower.pfg")

    sheet = Sheet()
    sheet.add("Idle0", 3, 3, _ball((255, 120, 20), (255, 240, 120), 1.5), anchor=(1, 3))
    sheet.add("Idle1", 3, 3, _ball((255, 90, 10), (255, 220, 90), 1.5), anchor=(1, 3))
    sheet.write(FOLDER + "Spit.pfg")

    sheet = Sheet()
    sheet.add("Idle0", 4, 4, _ball((30, 30, 35), (110, 110, 120), 2.0), anchor=(2, 4))
    sheet.add("Idle1", 4, 4, _ball((50, 30, 30), (160, 110, 100), 2.0), anchor=(2, 4))
    sheet.write(FOLDER + "Bomb.pfg")
