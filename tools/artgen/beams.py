"""Sprite sheets of the beams and explosives: the ghost hunter with his ray gun ("GhostHunter")
and his catching-beam twin ("GhostHunterVac"), the pad a held ghost dies over ("KillZonePad"),
the falling rock the "Disasters" sky drops ("FallingRock"), the barrel that blows up when it
goes ("TntBarrel"), the pinata that scatters coins ("Pinata") and the firework rocket
("FireworkRocket"), the flying saucer ("UFO") and the unicorn ("Unicorn").

Everything faces right (the render mirrors it) and is anchored at the bottom centre. The hunters
have the walker frames ("Idle", "Walk0".."Walk3", "Jump0", "Fall0"); the objects "Idle" and "Idle0".
"""
from artgen.entities import CLEAR
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"
OUTLINE = (28, 24, 32, 255)
SKIN = (235, 190, 150, 255)
SUIT = (200, 170, 110, 255)
SUIT_DARK = (150, 125, 80, 255)
PACK = (90, 95, 105, 255)
GUN = (60, 60, 70, 255)
RAY_TIP = (255, 120, 60, 255)
VAC_TIP = (120, 220, 255, 255)


def _hunter(tip):
    def draw(step, lift):
        def pixel(x, y):
            yy = y + lift
            if 1 <= yy <= 5 and 6 <= x <= 10:  # head
                if yy == 1 or x in (6, 10):
                    return OUTLINE
                return (40, 30, 30, 255) if yy == 3 and x == 9 else SKIN
            if 6 <= yy <= 13 and 2 <= x <= 4:  # the pack on the back
                return PACK if yy not in (6, 13) else OUTLINE
            if 6 <= yy <= 13 and 5 <= x <= 10:  # the suit
                if x in (5, 10) or yy == 13:
                    return OUTLINE
                return SUIT_DARK if yy == 9 else SUIT
            if 9 <= yy <= 10 and 11 <= x <= 14:  # the gun
                return tip if x == 14 else GUN
            if 14 <= y <= 15:  # legs
                left, right = 6 - step, 9 + step
                if x in (left, right):
                    return SUIT_DARK if y == 14 else OUTLINE
            return CLEAR
        return pixel
    return draw


def _walker(name, draw, width=16, height=16):
    sheet = Sheet()
    anchor = (width // 2, height)
    sheet.add("Idle", width, height, draw(0, 0), anchor=anchor)
    for n, step in enumerate((1, 0, -1, 0)):
        sheet.add("Walk%d" % n, width, height, draw(step, 0), anchor=anchor)
    sheet.add("Jump0", width, height, draw(1, 1), anchor=anchor)
    sheet.add("Fall0", width, height, draw(-1, 1), anchor=anchor)
    sheet.write(FOLDER + name + ".pfg")


def _still(name, width, height, pixel):
    sheet = Sheet()
    sheet.add("Idle", width, height, pixel, anchor=(width // 2, height))
    sheet.add("Idle0", width, height, pixel, anchor=(width // 2, height))
    sheet.write(FOLDER + name + ".pfg")


def _pad(x, y):
    if y < 5:
        return CLEAR
    if y == 5 or x in (0, 15) or y == 7:
        return OUTLINE
    return (90, 230, 120, 255) if (x // 2) % 2 == 0 else (40, 60, 50, 255)


def _rock(x, y):
    dx, dy = x - 3.5, y - 3.5
    if dx * dx + dy * dy > 13:
        return CLEAR
    if dx * dx + dy * dy > 9:
        return OUTLINE
    return (120, 110, 100, 255) if (x + 2 * y) % 5 else (90, 82, 75, 255)


def _barrel(x, y):
    if not (1 <= x <= 8 and 0 <= y <= 11):
        return CLEAR
    if x in (1, 8) or y in (0, 11):
        return OUTLINE
    if y in (3, 8):
        return (70, 60, 50, 255)
    if 4 <= y <= 7 and 3 <= x <= 6:  # the warning label
        return (250, 220, 60, 255) if (x + y) % 2 else (30, 30, 30, 255)
    return (200, 40, 40, 255)


def _pinata(x, y):
    body = 2 <= x <= 11 and 5 <= y <= 10
    head = 9 <= x <= 13 and 1 <= y <= 5
    legs = y in (11, 12) and x in (3, 5, 8, 10)
    if not (body or head or legs):
        return CLEAR
    if head and x == 12 and y == 2:
        return OUTLINE
    stripes = ((255, 90, 160, 255), (255, 210, 60, 255), (80, 200, 255, 255))
    return stripes[(y // 2) % 3]


def _rocket(x, y):
    if y <= 2:  # the cone
        half = y
        if abs(x - 3.5) <= half + 0.5:
            return (250, 220, 60, 255)
        return CLEAR
    if 3 <= y <= 9 and 2 <= x <= 5:  # the tube with a stripe
        if x in (2, 5):
            return OUTLINE
        return (255, 255, 255, 255) if y % 3 == 0 else (220, 40, 60, 255)
    if y in (8, 9) and x in (1, 6):  # fins
        return (60, 120, 220, 255)
    if y >= 10 and x in (3, 4):  # the fuse
        return (120, 90, 60, 255)
    return CLEAR


def _saucer(x, y):
    if 1 <= y <= 3 and 5 <= x <= 10:  # the dome
        return (150, 230, 255, 255) if y > 1 else OUTLINE
    if 4 <= y <= 6 and 1 <= x <= 14:  # the rim with lights
        if y == 5 and x % 3 == 0:
            return (255, 240, 90, 255)
        return (170, 175, 190, 255) if y != 6 else OUTLINE
    if y == 7 and 5 <= x <= 10:
        return (110, 115, 130, 255)
    return CLEAR


def _unicorn(step, lift):
    def pixel(x, y):
        yy = y + lift
        if 1 <= yy <= 3 and x == 14:  # the horn
            return (255, 215, 80, 255)
        if 3 <= yy <= 7 and 11 <= x <= 15:  # the head
            return (40, 30, 50, 255) if (x, yy) == (14, 5) else (250, 250, 255, 255)
        if 3 <= yy <= 8 and x == 10:  # the rainbow mane
            return ((255, 90, 160, 255), (255, 210, 60, 255), (80, 200, 255, 255))[yy % 3]
        if 7 <= yy <= 11 and 2 <= x <= 12:  # the body
            return OUTLINE if yy == 11 and x in (2, 12) else (245, 240, 255, 255)
        if 12 <= y <= 15:  # legs
            if x in (3 + step, 5, 10 - step, 12):
                return (220, 210, 235, 255) if y < 15 else OUTLINE
        return CLEAR
    return pixel


def generate():
    _walker("GhostHunter", _hunter(RAY_TIP))
    _walker("GhostHunterVac", _hunter(VAC_TIP))
    _still("KillZonePad", 16, 8, _pad)
    _still("FallingRock", 8, 8, _rock)
    _still("TntBarrel", 10, 12, _barrel)
    _still("Pinata", 14, 13, _pinata)
    _still("FireworkRocket", 8, 12, _rocket)
    _still("UFO", 16, 8, _saucer)
    _walker("Unicorn", _unicorn)
