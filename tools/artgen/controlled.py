"""Sprite sheets of the entities the player takes over: the hero who walks, jumps, waves and
dances, and the cart seen from above.

One pixel is one cell of the world (scale 1). Frames are anchored at the bottom centre. The
hero's flip-books are named after their animations with an index from 0 ("Walk0" ...); the
cart has a "Collision" frame, the cells its top-down body collides with.
"""
from artgen.entities import CLEAR, _mix, _with_alpha
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"

SKIN = (236, 188, 150)
HAIR = (92, 58, 34)
SHIRT = (52, 120, 212)
SHIRT_DARK = (36, 86, 160)
TROUSERS = (60, 60, 78)
SHOES = (40, 30, 26)
OUTLINE = (28, 24, 30)


def _hero(pose, n):
    """8 x 12 hero: pose picks the legs and arms, n the frame of that pose."""

    def pixel(x, y):
        # y = 0 is the top row.
        if y <= 3:  # head with hair on top and an eye on the right
            if not 2 <= x <= 5:
                return CLEAR
            if y == 0 or (y == 1 and x in (2, 5)):
                return _with_alpha(HAIR, 255)
            if y == 2 and x == 4:
                return _with_alpha(OUTLINE, 255)
            return _with_alpha(SKIN, 255)
        arm_up = pose == "Wave" and n > 0 or pose == "Dance" and n == 1 or pose == "Jump"
        if 4 <= y <= 7:  # body and arms
            if 2 <= x <= 5:
                return _with_alpha(SHIRT if x < 5 else SHIRT_DARK, 255)
            if x == 6 and (y >= 5 or not arm_up):
                return _with_alpha(SKIN, 255) if y == 7 else _with_alpha(SHIRT_DARK, 255)
            if x == 1 and y >= 5:
                return _with_alpha(SKIN, 255) if y == 7 else _with_alpha(SHIRT, 255)
            return CLEAR
        if arm_up and x == 6 and y < 4:
            return CLEAR
        # legs, y 8..11
        left, right = 2, 5
        if pose == "Walk":
            step = [0, 1, 0, -1][n % 4]
            left, right = 2 - step, 5 + step
        elif pose == "Jump":
            left, right = 3, 4
        elif pose == "Dance":
            left, right = (1, 5) if n == 0 else (2, 6)
        if x in (left, right) or (pose != "Walk" and 3 <= x <= 4 and y == 8):
            return _with_alpha(SHOES if y == 11 else TROUSERS, 255)
        return CLEAR

    return pixel


def _hero_raised_arm(pose, n):
    base = _hero(pose, n)

    def pixel(x, y):
        if x == 6 and 1 <= y <= 4 and (pose == "Wave" and n > 0 or pose == "Dance" and n == 1 or pose == "Jump"):
            return _with_alpha(SKIN, 255) if y == 1 else _with_alpha(SHIRT_DARK, 255)
        return base(x, y)

    return pixel


def _cart(x, y):
    # 10 x 8 from above: four dark wheels at the corners, a wooden bed with planks, a red seat.
    if (x in (0, 9)) and (y in (0, 1, 6, 7)):
        return (34, 34, 38, 255)
    if x in (0, 9):
        return CLEAR
    if y in (0, 7) or x in (1, 8):
        return (120, 80, 44, 255)
    if 3 <= x <= 6 and 2 <= y <= 3:
        return (196, 52, 48, 255)
    plank = (176, 126, 72) if (x // 2) % 2 == 0 else (160, 112, 62)
    return _with_alpha(_mix(plank, (120, 80, 44), 0.15 * (y % 2)), 255)


def _cart_collision(x, y):
    return (255, 255, 255, 255) if _cart(x, y)[3] > 0 else CLEAR


def generate():
    sheet = Sheet()
    anchor = (4, 12)
    sheet.add("Idle", 8, 12, _hero_raised_arm("Idle", 0), anchor=anchor)
    frames = [("Idle", 2), ("Walk", 4), ("Jump", 1), ("Fall", 1), ("Wave", 3), ("Dance", 2)]
    for pose, count in frames:
        for n in range(count):
            sheet.add("%s%d" % (pose, n), 8, 12, _hero_raised_arm(pose, n), anchor=anchor)
    sheet.write(FOLDER + "Hero.pfg")

    sheet = Sheet()
    sheet.add("Idle", 10, 8, _cart, anchor=(5, 8))
    sheet.add("Collision", 10, 8, _cart_collision, anchor=(5, 8))
    sheet.write(FOLDER + "TopDownCart.pfg")
