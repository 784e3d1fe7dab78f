"""Sprite sheets of the special movers: a wall crawler (a beetle that walks on every side of
the cells; drawn walking on a floor, the game turns it to the surface), the player's wheel (a
tyre whose "Rotate" flip-book loops a quarter turn of its spokes), a weaving flyer (a moth
beating its wings, "Fly"), and the wheel's two effects: a burst of dust when it jumps
("ReapTireJump", "Jump") and a spray of sparks when it turns round ("ReapTireTurn", "Turn").

One pixel is one cell of the world. Every frame is anchored at its centre, the point the game
turns it about.
"""
import math

from artgen.entities import CLEAR, _mix, _with_alpha
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"


def _crawler(n):
    # 8 x 6: a green shell over six legs; the legs step in two groups.
    def pixel(x, y):
        if y <= 3:
            # The shell: an ellipse, darker at the rim, with a light ridge along the middle.
            dx, dy = (x - 3.5) / 3.6, (y - 3.2) / 3.0
            d = dx * dx + dy * dy
            if d > 1.0:
                return CLEAR
            shade = _mix((120, 200, 90), (40, 110, 45), min(1.0, d))
            if x == 4 and y in (1, 2):
                shade = (170, 230, 140)
            if x == 7 and y == 3:
                shade = (230, 230, 80)  # the head's eye: drawn walking right
            return _with_alpha(shade, 255)
        # The legs: rows 4 and 5, columns 1, 3, 5 (and 2, 4, 6 on the other step).
        step = n % 2
        feet = (1, 4, 6) if step == 0 else (2, 3, 6)
        if y == 4 and x in (1, 2, 3, 4, 5, 6):
            return (30, 60, 30, 255) if x in feet or x + 1 in feet else CLEAR
        if y == 5 and x in feet:
            return (30, 60, 30, 255)
        return CLEAR

    return pixel


def _wheel(n):
    # 10 x 10: a dark tyre with a tread, a grey hub and four spokes; eight frames turn it
    # a quarter turn, after which the spokes look the same again.
    turn = n * math.pi / 16.0

    def pixel(x, y):
        dx, dy = x - 4.5, y - 4.5
        r = math.hypot(dx, dy)
        if r > 5.0:
            return CLEAR
        a = math.atan2(dy, dx) - turn
        if r > 3.6:
            # The tread: lighter knobs every eighth of a turn.
            knob = (math.cos(a * 8.0) > 0.3)
            return (70, 70, 78, 255) if knob else (35, 35, 40, 255)
        if r < 1.3:
            return (200, 200, 210, 255)
        spoke = abs(math.sin(2.0 * a)) < 0.35
        if spoke:
            return (170, 170, 182, 255)
        return (95, 95, 110, 255) if r > 3.0 else (55, 58, 66, 255)

    return pixel


def _flyer(n):
    # 9 x 7: a pale moth; the wings go up, level, down and level again.
    lift = [-2, 0, 2, 0][n]

    def pixel(x, y):
        if 3 <= x <= 5 and 2 <= y <= 5:
            return (150, 120, 90, 255) if y != 2 else (90, 70, 60, 255)
        wing_y = 3 + lift * (abs(x - 4) / 4.0)
        if x != 4 and abs(y - wing_y) <= 1.0 and 0 <= x <= 8:
            edge = abs(x - 4) == 4
            return (235, 225, 200, 255) if not edge else (200, 180, 150, 255)
        return CLEAR

    return pixel


def _dust(n):
    # 12 x 5: puffs thrown out to both sides of the wheel's foot, spreading and fading.
    spread = 1.5 + 1.6 * n
    alpha = [230, 190, 140, 80][n]

    def pixel(x, y):
        for side in (-1, 1):
            cx = 5.5 + side * spread
            cy = 3.2 - 0.5 * n
            if (x - cx) ** 2 + ((y - cy) * 1.4) ** 2 <= 2.2 + 0.3 * n:
                return _with_alpha(_mix((200, 180, 150), (150, 135, 110), y / 4.0), alpha)
        return CLEAR

    return pixel


def _sparks(n):
    # 8 x 6: yellow sparks flying up and back from where the wheel turned round.
    alpha = [255, 220, 160, 90][n]

    def pixel(x, y):
        for k in range(5):
            sx = 6.5 - k * 1.2 - 0.6 * n
            sy = 5.0 - (k % 3) * 1.3 - 0.7 * n
            if abs(x - sx) < 0.6 and abs(y - sy) < 0.6:
                colour = (255, 240, 120) if k % 2 == 0 else (255, 170, 60)
                return _with_alpha(colour, alpha)
        return CLEAR

    return pixel


def generate():
    sheet = Sheet()
    sheet.add("Idle", 8, 6, _crawler(0), anchor=(4, 3))
    for n in range(4):
        sheet.add("Walk%d" % n, 8, 6, _crawler(n), anchor=(4, 3))
    sheet.write(FOLDER + "WallCrawler.pfg")

    sheet = Sheet()
    sheet.add("Idle", 10, 10, _wheel(0), anchor=(5, 5))
    for n in range(8):
        sheet.add("Rotate%d" % n, 10, 10, _wheel(n), anchor=(5, 5))
    sheet.write(FOLDER + "PlayerWheel.pfg")

    sheet = Sheet()
    sheet.add("Idle", 9, 7, _flyer(1), anchor=(4, 3))
    for n in range(4):
        sheet.add("Fly%d" % n, 9, 7, _flyer(n), anchor=(4, 3))
    sheet.write(FOLDER + "WeavingFlyer.pfg")

    sheet = Sheet()
    for n in range(4):
        sheet.add("Jump%d" % n, 12, 5, _dust(n), anchor=(6, 2))
    sheet.write(FOLDER + "ReapTireJump.pfg")

    sheet = Sheet()
    for n in range(4):
        sheet.add("Turn%d" % n, 8, 6, _sparks(n), anchor=(4, 3))
    sheet.write(FOLDER + "ReapTireTurn.pfg")
