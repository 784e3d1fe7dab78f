"""Pictures of the cell carrier, its controls, the dark mage boss and the healer.

GameResources/Graphics/Controls/IconArcadeAttach.png, IconArcadeDetach.png, IconArcadePulsar.png,
    IconArcadeSwitchOn.png, IconArcadeSwitchOff.png (+ "Pressed.png")
                                                the carrier's button icons
GameResources/Graphics/Controls/BackgroundCircle.png, BackgroundCirclePressed.png
                                                the round face of the carrier's buttons (white,
                                                tinted in each button's colour)
GameResources/Graphics/Entities/Brainiac.pfg    the carrier's 4 x 4 core ("Idle", "Core")
GameResources/Graphics/Entities/DarkMage.pfg    the boss's flip-books (Ninja, Transform, Idle,
                                                Telegraph, Sequence, AttackOut, Dead)
GameResources/Graphics/Entities/DarkProjectile.pfg, Effect_DarkMage_Hurt.pfg, Healer.pfg
GameResources/Graphics/Entities/MaleHuman.pfg, FemaleHuman.pfg
                                                the townspeople of the zombie outbreak ("Idle",
                                                "Walk", "Dance"), the zombie's size

One pixel of an entity sheet is one cell of the world. Flip-books are numbered from 0.
"""
import math

from artgen import write_png
from artgen.entities import CLEAR
from artgen.pfg import Sheet

CONTROLS = "GameResources/Graphics/Controls/"
ENTITIES = "GameResources/Graphics/Entities/"
OUTLINE = (24, 20, 34, 255)

ICONS = {
    "IconArcadeAttach": [
        "............", "..##....##..", "..##....##..", "............", "....####....", "...#....#...",
        "...#....#...", "....####....", "............", "..##....##..", "..##....##..", "............"],
    "IconArcadeDetach": [
        "............", "#.##....##.#", "..##....##..", "#..........#", "....####....", "...#....#...",
        "...#....#...", "....####....", "#..........#", "..##....##..", "#.##....##.#", "............"],
    "IconArcadePulsar": [
        "............", ".....##.....", "....####....", "...##..##...", "..##....##..", ".##..##..##.",
        ".##..##..##.", "..##....##..", "...##..##...", "....####....", ".....##.....", "............"],
    "IconArcadeSwitchOn": [
        "............", "............", "..########..", ".#........#.", ".#..####..#.", ".#..####..#.",
        ".#..####..#.", ".#..####..#.", ".#........#.", "..########..", "............", "............"],
    "IconArcadeSwitchOff": [
        "............", "............", "..########..", ".#........#.", ".#........#.", ".#...##...#.",
        ".#...##...#.", ".#........#.", ".#........#.", "..########..", "............", "............"],
}


def _icon(mask, face):
    def pixel(x, y):
        mx, my = x // 4, y // 4
        if my >= len(mask) or mx >= len(mask[0]):
            return CLEAR
        return face if mask[my][mx] == "#" else CLEAR
    return pixel


def _circle(size, face, rim):
    centre = (size - 1) / 2.0
    radius = size / 2.0 - 1

    def pixel(x, y):
        d = math.hypot(x - centre, y - centre)
        if d > radius:
            return CLEAR
        if d > radius - 3:
            return rim
        return face
    return pixel


def _core(n):
    """4 x 4 carrier core: a brain-pink block with a blinking eye."""
    def pixel(x, y):
        if (x, y) in ((1, 1), (2, 1)) and n % 4 != 3:
            return (30, 30, 40, 255)
        if y == 3:
            return (170, 80, 120, 255)
        return (230, 130, 170, 255)
    return pixel


def _mage(stage, n):
    """8 x 12 dark mage; stage 0 the disguise, 1 the robed mage, 2 casting (glowing hands)."""
    robe = (70, 30, 110, 255) if stage else (40, 40, 48, 255)
    glow = (190, 90, 255, 255)

    def pixel(x, y):
        if y < 4:
            if 2 <= x <= 5:
                if y == 2 and x in (3, 5):
                    return glow if stage else (220, 220, 220, 255)
                return (30, 20, 40, 255) if stage else (60, 60, 66, 255)
            if stage and y == 0 and x in (1, 6):
                return robe
            return CLEAR
        if y < 12:
            half = 1 + (y - 4) // 3
            if 4 - half <= x <= 3 + half:
                return robe
            if stage == 2 and y == 6 and x in (0, 7) and n % 2 == 0:
                return glow
        return CLEAR
    return pixel


def _ball(size, inner, outer):
    centre = (size - 1) / 2.0

    def pixel(x, y):
        d = math.hypot(x - centre, y - centre)
        if d <= size / 4.0:
            return inner
        if d <= size / 2.0:
            return outer
        return CLEAR
    return pixel


def _burst(n, variant):
    def pixel(x, y):
        d = math.hypot(x - 3.5, y - 3.5)
        ring = 1 + n + variant * 0.3
        if abs(d - ring) < 0.8:
            return (200, 110, 255, 230 - 60 * n)
        return CLEAR
    return pixel


def _healer(n):
    def pixel(x, y):
        if (x in (2, 3) and 0 <= y <= 5) or (y in (2, 3) and 0 <= x <= 5):
            return (90, 220, 110, 255) if n % 2 == 0 else (150, 250, 160, 255)
        return CLEAR
    return pixel


def _person(hair, shirt, legs, long_hair, pose, n):
    """10 x 18 townsperson; pose "Walk" swings the legs, "Idle" breathes, "Dance" waves."""
    skin = (238, 196, 160, 255)
    eye = (40, 30, 30, 255)

    def pixel(x, y):
        bob = n % 2 if pose in ("Idle", "Dance") else 0
        y = y - bob
        if y < 0:
            return CLEAR
        if 1 <= y <= 2 and 3 <= x <= 7:
            return hair
        if 3 <= y <= 6 and 3 <= x <= 7:
            if long_hair and x in (3, 7):
                return hair
            return eye if y == 4 and x == 6 else skin
        if long_hair and 7 <= y <= 8 and x in (3, 7):
            return hair
        if 7 <= y <= 12 and 3 <= x <= 7:
            return shirt
        arm_up = pose == "Dance" and n % 2 == 0
        if x in (2, 8) and (5 <= y <= 7 if arm_up else 8 <= y <= 11):
            return skin
        if 13 <= y <= 17:
            step = [1, 0, -1, 0][n % 4] if pose == "Walk" else 0
            if long_hair and y == 13 and 3 <= x <= 7:
                return shirt
            if 3 + step <= x <= 4 + step or 6 - step <= x <= 7 - step:
                return legs
        return CLEAR
    return pixel


def _people():
    for name, hair, shirt, legs, long_hair in (
            ("MaleHuman", (90, 60, 30, 255), (60, 120, 200, 255), (60, 60, 90, 255), False),
            ("FemaleHuman", (200, 120, 40, 255), (210, 70, 110, 255), (70, 70, 110, 255), True)):
        sheet = Sheet()
        for pose, count in (("Idle", 2), ("Walk", 4), ("Dance", 2)):
            for n in range(count):
                sheet.add("%s%d" % (pose, n), 10, 18, _person(hair, shirt, legs, long_hair, pose, n), anchor=(5, 18))
        sheet.write(ENTITIES + name + ".pfg")


def generate():
    white = (250, 250, 250, 255)
    grey = (190, 196, 214, 255)
    for name, mask in ICONS.items():
        write_png(CONTROLS + name + ".png", 48, 48, _icon(mask, white))
        write_png(CONTROLS + name + "Pressed.png", 48, 48, _icon(mask, grey))
    write_png(CONTROLS + "BackgroundCircle.png", 72, 72, _circle(72, (255, 255, 255, 230), (200, 200, 200, 255)))
    write_png(CONTROLS + "BackgroundCirclePressed.png", 72, 72,
              _circle(72, (190, 190, 190, 240), (150, 150, 150, 255)))

    sheet = Sheet()
    for n in range(4):
        sheet.add("Idle%d" % n, 4, 4, _core(n), anchor=(0, 4))
    sheet.add("Core", 4, 4, _core(0), anchor=(0, 4))
    sheet.write(ENTITIES + "Brainiac.pfg")

    sheet = Sheet()
    books = (("Ninja", 0, 2), ("Transform", 1, 4), ("Idle", 1, 2), ("Telegraph", 2, 4), ("Sequence", 2, 2),
             ("AttackOut", 1, 2), ("Dead", 1, 3))
    for name, stage, count in books:
        for n in range(count):
            look = stage if name != "Transform" else (0 if n < 2 else 1)
            sheet.add("%s%d" % (name, n), 8, 12, _mage(look, n), anchor=(4, 12))
    sheet.write(ENTITIES + "DarkMage.pfg")

    sheet = Sheet()
    for n in range(2):
        sheet.add("Fly%d" % n, 3, 3, _ball(3, (240, 200, 255, 255), (150, 60, 220, 255 - 60 * n)), anchor=(1, 3))
    sheet.write(ENTITIES + "DarkProjectile.pfg")

    sheet = Sheet()
    for variant in range(3):
        for n in range(3):
            sheet.add("Effect%d_%d" % (variant, n), 8, 8, _burst(n, variant), anchor=(4, 8))
    sheet.write(ENTITIES + "Effect_DarkMage_Hurt.pfg")

    sheet = Sheet()
    for n in range(2):
        sheet.add("Idle%d" % n, 6, 6, _healer(n), anchor=(3, 6))
    sheet.write(ENTITIES + "Healer.pfg")

    _people()
