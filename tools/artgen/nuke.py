"""Sprite sheets of the nuclear strike: the falling missile ("NukeMissile", with the tiny
"Wave" frame it shows once it has landed), the blast's mushroom cloud ("NukeExplosion": an
empty "Idle" and the frames "Explosion0".."Explosion7"), the ground wave ring ("NukeWave", 61
pixels wide: the blast scales it to the wave's size) and the ground smoke rolling sideways
("NukeSmoke": "Smoke0".."Smoke5", rolling to the right; the second cloud is mirrored).

Everything is anchored at the bottom centre.
"""
import math

from artgen.entities import CLEAR
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"
OUTLINE = (28, 24, 32, 255)
HULL = (120, 130, 110, 255)
HULL_LIGHT = (160, 172, 150, 255)
STRIPE = (240, 200, 40, 255)
FIN = (80, 86, 74, 255)


def _missile(x, y):
    """8 x 20, nose down: fins at the top, a hazard band, the warhead at the bottom."""
    if y <= 4 and (x <= 1 or x >= 6):  # fins
        return FIN if y < 4 else OUTLINE
    if 1 <= y <= 15 and 2 <= x <= 5:
        if x in (2, 5):
            return OUTLINE
        if 8 <= y <= 9:
            return STRIPE if (x + y) % 2 == 0 else OUTLINE
        return HULL_LIGHT if x == 3 else HULL
    if 16 <= y <= 19:  # the warhead tapering to its point
        half = 19 - y
        if 3.5 - half <= x + 0.0 <= 4.0 + half - 0.5:
            return OUTLINE if y == 19 or x in (int(3.5 - half), int(4.0 + half - 0.5)) else HULL
    return CLEAR


def _ring(width, height, thickness, colour):
    cx, cy = (width - 1) / 2.0, height - 1.0
    rx, ry = width / 2.0, float(height)

    def pixel(x, y):
        d = math.hypot((x - cx) / rx, (y - cy) / ry)
        if 1.0 - thickness <= d <= 1.0:
            return colour
        return CLEAR
    return pixel


def _mushroom(n):
    """64 x 96: stem and cap growing with the frame, glowing orange turning to grey."""
    t = n / 7.0
    cap_r = 10 + 18 * t
    cap_y = 96 - (30 + 50 * t)
    stem_half = 3 + 4 * t
    hot = (255, int(200 - 120 * t), int(80 - 60 * t), 255)
    cool = (int(150 + 60 * (1 - t)), int(120 + 40 * (1 - t)), 110, 255)

    def pixel(x, y):
        dx = x - 31.5
        if abs(dx) <= stem_half and cap_y <= y <= 95:
            return hot if abs(dx) < stem_half * 0.5 else cool
        d = math.hypot(dx / cap_r, (y - cap_y) / (cap_r * 0.6))
        if d <= 1.0:
            if d < 0.45:
                return hot
            return cool if (x * 7 + y * 3 + n) % 5 else OUTLINE[:3] + (255,)
        if y >= 88 and abs(dx) <= 10 + 20 * t and (x + y + n) % 3 == 0:
            return cool
        return CLEAR
    return pixel


def _smoke(n):
    """48 x 24: a dust cloud rolling to the right and thinning out."""
    reach = 14 + 5 * n
    fade = 1.0 - n / 6.0

    def pixel(x, y):
        row = 23 - y
        height = 8 + 10 * math.sin(math.pi * min(1.0, x / max(reach, 1)))
        if x > reach or row > height:
            return CLEAR
        if (x * 5 + row * 3 + n) % 7 == 0:
            return CLEAR
        grey = int(120 + 60 * (row / 24.0))
        return (grey, grey - 10, grey - 20, int(255 * max(0.25, fade)))
    return pixel


def generate():
    missile = Sheet()
    missile.add("Idle", 8, 20, _missile, anchor=(4, 20))
    missile.add("Idle0", 8, 20, _missile, anchor=(4, 20))
    missile.add("Wave", 61, 8, _ring(61, 8, 0.3, (255, 250, 230, 255)), anchor=(30, 8))
    missile.write(FOLDER + "NukeMissile.pfg")

    blast = Sheet()
    blast.add("Idle", 64, 96, lambda x, y: CLEAR, anchor=(32, 96))
    for n in range(8):
        blast.add("Explosion%d" % n, 64, 96, _mushroom(n), anchor=(32, 96))
    blast.write(FOLDER + "NukeExplosion.pfg")

    wave = Sheet()
    wave.add("Idle", 61, 16, _ring(61, 16, 0.25, (255, 246, 220, 220)), anchor=(30, 16))
    wave.add("Idle0", 61, 16, _ring(61, 16, 0.25, (255, 246, 220, 220)), anchor=(30, 16))
    wave.write(FOLDER + "NukeWave.pfg")

    smoke = Sheet()
    for n in range(6):
        smoke.add("Smoke%d" % n, 48, 24, _smoke(n), anchor=(0, 24))
    smoke.write(FOLDER + "NukeSmoke.pfg")
