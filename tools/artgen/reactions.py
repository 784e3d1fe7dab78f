"""Sprite sheets of the things the world's cells act on: the metal robot that acid melts and
sparks shock, the stone idol that disasters wear down and mud fossilises, the lightning bolt
placed from the picker, the frost spirit that freezes water, the sponge, the charging ram
("Charger") and the storm rod the "Disasters" village puts up ("StormRod"); the puff of a head
smashing through a ceiling is drawn with the weapons.

Everything faces right (the render mirrors it) and is anchored at the bottom centre. Walking
creatures have "Idle", "Walk0".."Walk3", "Jump0" and "Fall0"; the frost spirit also has the
swing frames the melee attack plays ("Stand0", "Attack0".., "AirAttack0".., "StompAttack0").
"""
from artgen.entities import CLEAR, _sheet
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"
OUTLINE = (28, 24, 32, 255)


def _add_walker(sheet, width, height, draw, extra=()):
    """The motion frames of a walker drawn by draw(step, lift) -> pixel(x, y)."""
    anchor = (width // 2, height)
    sheet.add("Idle", width, height, draw(0, 0), anchor=anchor)
    for n, step in enumerate((1, 0, -1, 0)):
        sheet.add("Walk%d" % n, width, height, draw(step, 0), anchor=anchor)
    sheet.add("Jump0", width, height, draw(1, 1), anchor=anchor)
    sheet.add("Fall0", width, height, draw(-1, 1), anchor=anchor)
    for name in extra:
        sheet.add(name, width, height, draw(0, 1), anchor=anchor)


# ---------------------------------------------------------------- the metal robot

RB = 16
STEEL = (170, 180, 195, 255)
STEEL_DARK = (100, 110, 130, 255)
VISOR = (90, 220, 255, 255)


def _robot(step, lift):
    def pixel(x, y):
        yy = y + lift
        if 1 <= yy <= 6 and 4 <= x <= 11:  # head with a visor and an antenna stub
            if yy == 1 or x in (4, 11):
                return OUTLINE
            return VISOR if yy == 3 and 6 <= x <= 10 else STEEL
        if yy == 0 and x == 7:
            return (250, 80, 60, 255)
        if 7 <= yy <= 12 and 3 <= x <= 12:  # body with rivets
            if x in (3, 12) or yy == 12:
                return OUTLINE
            return STEEL_DARK if (x + yy) % 5 == 0 else STEEL
        if 13 <= y <= 15:  # legs
            left, right = 5 - step, 10 + step
            if x in (left, left + 1, right - 1, right):
                return STEEL_DARK if y < 15 else OUTLINE
        return CLEAR
    return pixel


def _robot_sheet():
    sheet = Sheet()
    _add_walker(sheet, RB, RB, _robot)
    sheet.write(FOLDER + "MetalRobot.pfg")


# ---------------------------------------------------------------- the stone idol

IDOL_W, IDOL_H = 12, 16
STONE = (150, 140, 120, 255)
STONE_DARK = (105, 95, 80, 255)
MOSS = (90, 130, 60, 255)


def _idol(x, y):
    if not (1 <= x <= 10 and 0 <= y <= 15):
        return CLEAR
    if x in (1, 10) or y in (0, 15):
        return OUTLINE
    if y in (4, 5) and x in (3, 4, 7, 8):  # eyes
        return (40, 30, 30, 255)
    if y == 9 and 3 <= x <= 8:  # mouth
        return STONE_DARK
    if (x * 7 + y * 3) % 11 == 0:
        return MOSS
    return STONE_DARK if (x + y) % 6 == 0 else STONE


def _idol_sheet():
    sheet = Sheet()
    sheet.add("Idle", IDOL_W, IDOL_H, _idol, anchor=(IDOL_W // 2, IDOL_H))
    sheet.add("Spare", IDOL_W, IDOL_H, _idol, anchor=(IDOL_W // 2, IDOL_H))
    sheet.write(FOLDER + "StoneIdol.pfg")


# ---------------------------------------------------------------- the lightning bolt

def _bolt(x, y):
    # A jagged yellow zigzag with a white core, as the picker shows it.
    path = {0: 5, 1: 4, 2: 3, 3: 4, 4: 5, 5: 6, 6: 5, 7: 4, 8: 3, 9: 2, 10: 3, 11: 4}
    centre = path.get(y)
    if centre is None:
        return CLEAR
    if x == centre:
        return (255, 255, 240, 255)
    if abs(x - centre) == 1:
        return (255, 220, 60, 255)
    return CLEAR


def _bolt_sheet():
    sheet = Sheet()
    sheet.add("Idle", 8, 12, _bolt, anchor=(4, 12))
    sheet.add("Spare", 8, 12, _bolt, anchor=(4, 12))
    sheet.write(FOLDER + "LightningBolt.pfg")


# ---------------------------------------------------------------- the frost spirit

FS = 14
FROST = (200, 235, 255, 230)
FROST_DARK = (120, 180, 230, 255)


def _frost(step, lift):
    def pixel(x, y):
        yy = y + lift
        dx, dy = x - 7, yy - 6
        if dx * dx + dy * dy <= 20:  # a round icy body
            if dx * dx + dy * dy >= 17:
                return FROST_DARK
            if dy == -1 and dx in (-2, 2):
                return (20, 40, 90, 255)
            return FROST
        if 11 <= y <= 13 and (x + step + y) % 3 == 0 and 3 <= x <= 11:  # a trail of flakes
            return (230, 250, 255, 200)
        return CLEAR
    return pixel


def _frost_sheet():
    sheet = Sheet()
    _add_walker(sheet, FS, FS, _frost,
                extra=("Stand0", "Attack0", "Attack1", "Attack2", "AirAttack0", "AirAttack1", "StompAttack0"))
    sheet.write(FOLDER + "FrostSpirit.pfg")


# ---------------------------------------------------------------- the sponge

def _sponge(x, y):
    if not (0 <= x <= 11 and 2 <= y <= 9):
        return CLEAR
    if x in (0, 11) or y in (2, 9):
        return (170, 140, 30, 255)
    if (x * 5 + y * 3) % 7 == 0:  # holes
        return (200, 160, 40, 255)
    return (250, 220, 80, 255)


def _sponge_sheet():
    sheet = Sheet()
    sheet.add("Idle", 12, 10, _sponge, anchor=(6, 10))
    sheet.add("Spare", 12, 10, _sponge, anchor=(6, 10))
    sheet.write(FOLDER + "Sponge.pfg")


# ---------------------------------------------------------------- the charger

CH_W, CH_H = 18, 12
HORN = (240, 230, 200, 255)
HIDE = (150, 90, 60, 255)
HIDE_DARK = (100, 60, 40, 255)


def _charger(step, lift):
    def pixel(x, y):
        yy = y + lift
        if 2 <= yy <= 4 and 14 <= x <= 17 and yy + (17 - x) >= 4:  # the horn, pointing ahead
            return HORN
        if 3 <= yy <= 8 and 3 <= x <= 15:  # the body
            if yy == 3 or x == 3:
                return OUTLINE
            if x == 13 and yy == 5:
                return OUTLINE  # the eye
            return HIDE_DARK if (x + yy) % 4 == 0 else HIDE
        if 9 <= y <= 11:  # stubby legs
            for leg in (5 - step, 8, 11 + step, 13):
                if x == leg:
                    return HIDE_DARK if y < 11 else OUTLINE
        return CLEAR
    return pixel


def _charger_sheet():
    sheet = Sheet()
    _add_walker(sheet, CH_W, CH_H, _charger)
    sheet.write(FOLDER + "Charger.pfg")


# ---------------------------------------------------------------- the lightning rod

def _rod(x, y):
    # A thin iron mast with a bright tip, on a small foot.
    if y <= 1 and x == 2:
        return (255, 240, 150, 255)
    if 2 <= y <= 21 and x == 2:
        return (120, 120, 135, 255) if y % 4 else (80, 80, 95, 255)
    if y >= 22 and 0 <= x <= 4:
        return OUTLINE if y == 23 else (90, 90, 100, 255)
    return CLEAR


def _rod_sheet():
    sheet = Sheet()
    sheet.add("Idle", 5, 24, _rod, anchor=(2, 24))
    sheet.add("Spare", 5, 24, _rod, anchor=(2, 24))
    sheet.write(FOLDER + "StormRod.pfg")


# ---------------------------------------------------------------- the head smash


def generate():
    _robot_sheet()
    _idol_sheet()
    _bolt_sheet()
    _frost_sheet()
    _sponge_sheet()
    _charger_sheet()
    _rod_sheet()
