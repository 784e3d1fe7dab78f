"""Sprite sheets of entities' lives: hit sparks, the dying puff, the zombie (walk, bite, death,
rising from the ground, standing) and its cure.

Same conventions as the effects of entities.py: flip-book frames named after the animation
("Hit0", "Hit1", ...), anchored at the bottom centre unless said otherwise.
"""
import math

from artgen.entities import CLEAR, _disc, _mix, _sheet, _with_alpha


def _hit(variant):
    # A burst of white-hot rays around a flash; each variant turns its rays differently.
    rays = 5 + variant

    def pixel(n, x, y):
        d = _disc(6, 6, x, y)
        angle = math.atan2(y + 0.5 - 6, x + 0.5 - 6) + variant * 0.4
        reach = [2.5, 5.5, 6.0, 4.0][n]
        fade = [1.0, 1.0, 0.7, 0.35][n]
        if d < [2.2, 1.6, 0.9, 0.0][n]:
            return _with_alpha((255, 255, 240), 255 * fade)
        ray = abs(math.sin(angle * rays / 2.0))
        if ray < 0.22 and d <= reach and d > reach - 3.0:
            return _with_alpha(_mix((255, 250, 200), (255, 120, 40), d / 6.0), 240 * fade)
        return CLEAR

    return pixel


def _no_damage(variant):
    # A grey ring that pops and thins: the hit was blocked.
    def pixel(n, x, y):
        d = _disc(5, 5, x, y)
        radius = 1.5 + n * 1.3 + variant * 0.3
        if abs(d - radius) > 0.7:
            return CLEAR
        return _with_alpha(_mix((235, 240, 250), (140, 150, 170), n / 2.0), 230 - 60 * n)

    return pixel


def _puff(n, x, y):
    # A round cloud of smoke that swells and thins out; 64 pixels across at full size.
    fade = 1.0 - n / 5.0
    for cx, cy, r in ((32, 22, 14), (20, 30, 11), (44, 30, 11), (32, 38, 12)):
        radius = r * (0.55 + 0.12 * n)
        d = _disc(cx, cy + n * 2, x, y)
        if d <= radius:
            shade = _mix((240, 240, 240), (170, 170, 180), d / radius)
            return _with_alpha(shade, 230 * fade)
    return CLEAR


def _cure(n, x, y):
    # Golden sparkles falling in a column over the cured zombie.
    for k in range(5):
        cx = 2 + (k * 7) % 12
        cy = (k * 5 + n * 4) % 24
        if abs(x - cx) + abs(y - cy) <= (1 if (n + k) % 2 else 2):
            return _with_alpha(_mix((255, 255, 210), (255, 200, 60), k / 4.0), 240)
    if abs(x - 7.5) < 6 and (y * 3 + n) % 7 == 0:
        return (255, 240, 170, 60)
    return CLEAR


def _zombie(animation):
    # A shambling green figure: head, ragged shirt, dragging legs; "Dead" sinks to the ground.
    skin = (150, 185, 110, 255)
    shirt = (95, 80, 120, 255)
    trousers = (70, 70, 60, 255)
    eye = (230, 60, 40, 255)

    def pixel(n, x, y):
        if animation == "Dead":
            y = y - n * 3
            if y < 0:
                return CLEAR
        if animation == "Spawn":
            # Rising out of the ground: the lower rows stay hidden until the last frame.
            y = y + (3 - n) * 4
            if y > 17:
                return CLEAR
        sway = [0, 1, 0, -1][n] if animation == "Walk" else 0
        if animation == "Attack":
            # The bite: the head lunges forward and both arms reach out.
            sway = [0, 1, 2][n]
            if 8 <= y <= 9 and 7 <= x <= 7 + n:
                return skin
        if 2 <= y <= 6 and 3 + sway <= x <= 7 + sway:
            return eye if y == 4 and x == 6 + sway else skin
        if 7 <= y <= 12 and 2 <= x <= 8:
            return shirt if (x + y) % 5 else _mix(shirt, (40, 30, 50, 255), 0.5)
        if 12 <= y <= 13 and (x == 1 or x == 9) and animation == "Walk":
            return skin
        if 13 <= y <= 17:
            step = [1, 0, -1, 0][n] if animation == "Walk" else 0
            if 3 + step <= x <= 4 + step or 6 - step <= x <= 7 - step:
                return trousers
        return CLEAR

    return pixel


def generate():
    for variant in (1, 2, 3):
        _sheet("Effect_Hit%d" % variant, "Hit", 4, 12, 12, _hit(variant))
    for variant in (1, 2):
        _sheet("Effect_NoDamageHit%d" % variant, "NoDamageHit", 3, 10, 10, _no_damage(variant))
    _sheet("Effect_DyingPuff", "Puff", 5, 64, 56, _puff)
    _sheet("Effect_CureZombie", "Cure", 6, 16, 24, _cure)
    from artgen.pfg import Sheet
    sheet = Sheet()
    for animation, count in (("Walk", 4), ("Dead", 4), ("Attack", 3), ("Spawn", 4), ("Idle", 2)):
        draw = _zombie(animation)
        for n in range(count):
            sheet.add("%s%d" % (animation, n), 10, 18, lambda x, y, n=n, draw=draw: draw(n, x, y), anchor=(5, 18))
    sheet.write("GameResources/Graphics/Entities/Zombie.pfg")
