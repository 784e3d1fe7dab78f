"""Sprite sheets of the ghost hunt and the pictures of its campaign "10 - Ghost Hunt".

One pixel of a sheet is one cell of the world (the templates' scale 1); frames are anchored at
their bottom centre and numbered from 0.

- "GhostTrap" 8 x 3: a low metal box with a glowing slot, "Idle0..1" (the slot pulses),
  "Killing0..1" (the slot flares white), "Disabled0..1" (dark, a red lamp blinks) and
  "DisabledToIdle0..2" (the slot lights up again).
- "VioletWraith", "BlueWraith", "GreenWraith" 5 x 6: a hooded spirit with a wavy tail and two
  lamp eyes, "Idle0..1", "Captured0..1" (squeezed, eyes shut), "OverKillZone0..1" (pale,
  flickering) and "Dead0..1" (fading).
- "Slimer" 6 x 6: a wobbling jelly cube with one big eye and a drip, "Idle0..1",
  "Captured0..1", "OverKillZone0..1", "DeactivatedIdle0..1" (half asleep) and "Dead0..1".
- "MiniMayhem" 4 x 4: a small spiky imp, "Idle0..1", "StartPursue0..2" (puffs up),
  "Attack0..1" (teeth), "Captured0..1", "OverKillZone0..1" and "Dead0..1".
- "GhostBossHand" 6 x 6: a bony claw, "HandIdle0..1", "SwipeAttack0..3" (fingers spread,
  sweeping), "SlamAttack0..3" (a fist), "Captured0..1" and "HandDeath0..1".
- "GhostBoss" 12 x 12: a big horned lantern head with a glowing grin, "HeadIdle0..1",
  "HeadTelegraph0..3" (the eyes flare), "HeadAttack0..3" (the mouth opens) and "Dead0..3".
- GameResources/GUI/zMaps/MapGhostHunt.png  480 x 270: the haunted hill of the campaign map.
- GameResources/Story/10 - Ghost Hunt/: thumbnail.png, cover.png, level1..3.png.
"""
import math

from artgen import write_png
from artgen.entities import CLEAR
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"
CAMPAIGN = "GameResources/Story/10 - Ghost Hunt/"
OUTLINE = (22, 18, 34, 255)
EYE = (255, 240, 140, 255)
WHITE = (245, 245, 255, 255)
WRAITHS = {
    "VioletWraith": (170, 120, 230, 220),
    "BlueWraith": (110, 170, 240, 220),
    "GreenWraith": (120, 220, 160, 220),
}
SLIME = (200, 90, 200, 230)
IMP = (240, 120, 60, 255)
BONE = (225, 225, 235, 255)
HEAD = (120, 200, 210, 235)


def _fade(colour, amount):
    return colour[:3] + (max(0, min(255, int(colour[3] * amount))),)


def _pale(colour):
    return tuple(min(255, c + 90) for c in colour[:3]) + (colour[3],)


# ---------------------------------------------------------------- the trap


def _trap(slot, lamp=None):
    def pixel(x, y):
        if y == 0 and 2 <= x <= 5:
            return slot
        if y == 0:
            return (90, 95, 110, 255)
        if y == 1 and x in (0, 7):
            return lamp if lamp is not None else (70, 75, 90, 255)
        return (120, 125, 140, 255) if y == 1 else (60, 62, 75, 255)
    return pixel


# ---------------------------------------------------------------- the wraiths


def _wraith(body, phase, eyes=True, squeeze=0):
    def pixel(x, y):
        # Rows from the top: a hood (0..1), the face (2..3), the tail (4..5) waving with the phase.
        if y == 0:
            inside = 1 <= x <= 3
        elif y < 4:
            inside = squeeze <= x <= 4 - squeeze
        elif y == 4:
            inside = 1 <= x <= 3
        else:
            inside = x == (1 + phase * 2)
        if not inside:
            return CLEAR
        if y == 2 and x in (1, 3):
            return EYE if eyes else OUTLINE
        return body
    return pixel


def _slime(body, phase, eye="open"):
    def pixel(x, y):
        top = 1 if phase else 0
        if y < top or (y == top and x in (0, 5)):
            return CLEAR
        if y == 5 and x == 4 - phase:
            return _fade(body, 0.7)
        if y == 5 and x not in (1, 2, 3):
            return CLEAR
        if 2 <= x <= 3 and y == 2:
            if eye == "open":
                return WHITE if x == 2 else OUTLINE
            return OUTLINE if eye == "shut" else _pale(body)
        return body
    return pixel


def _imp(phase, mouth=False, colour=IMP, size=0):
    def pixel(x, y):
        if y == 0 and x in (0, 3) and phase == 0:
            return colour
        if y == 0:
            return CLEAR if size == 0 else colour
        if y == 1 and x in (1, 2):
            return EYE
        if y == 2 and mouth and x in (1, 2):
            return WHITE
        if y == 3 and x in (0, 3) and size == 0:
            return CLEAR
        return colour
    return pixel


# ---------------------------------------------------------------- the boss and its hands


def _claw(phase, fist=False, colour=BONE):
    def pixel(x, y):
        if fist:
            if 1 <= x <= 4 and 1 + phase % 2 <= y <= 4 + phase % 2:
                return OUTLINE if (y == 2 + phase % 2 and x in (2, 3)) else colour
            return CLEAR
        # A palm with three fingers spread up, wider as the phase grows.
        if 3 <= y <= 5 and 1 <= x <= 4:
            return colour
        spread = phase % 2
        for finger in (0 - spread, 2, 4 + spread):
            if 0 <= finger <= 5 and x == finger and 0 <= y <= 2:
                return colour
        return CLEAR
    return pixel


def _head(eye, mouth, fade=1.0):
    def pixel(x, y):
        cx, cy = 5.5, 6.5
        # Two horns, a round lantern head, eyes and a grin.
        if y <= 1 and x in (1, 10):
            return _fade(OUTLINE, fade)
        if math.hypot((x - cx) / 1.1, y - cy) > 5.6:
            return CLEAR
        if y == 5 and x in (3, 4, 7, 8):
            return _fade(eye, fade)
        if 8 <= y <= 8 + mouth and 3 <= x <= 8:
            return _fade((40, 20, 60, 255) if y > 8 else WHITE, fade)
        return _fade(HEAD, fade)
    return pixel


def _sheets():
    trap = Sheet()
    for n in range(2):
        trap.add("Idle%d" % n, 8, 3, _trap((80, 200 + 40 * n, 255, 255)), anchor=(4, 3))
        trap.add("Killing%d" % n, 8, 3, _trap((255, 255, 200 + 40 * n, 255)), anchor=(4, 3))
        trap.add("Disabled%d" % n, 8, 3, _trap((30, 30, 40, 255), (220, 40, 40, 255) if n == 0 else None),
                 anchor=(4, 3))
    for n in range(3):
        trap.add("DisabledToIdle%d" % n, 8, 3, _trap((40 + 20 * n, 80 + 60 * n, 120 + 60 * n, 255)), anchor=(4, 3))
    trap.write(FOLDER + "GhostTrap.pfg")

    for name, body in WRAITHS.items():
        sheet = Sheet()
        for n in range(2):
            sheet.add("Idle%d" % n, 5, 6, _wraith(body, n), anchor=(2, 6))
            sheet.add("Captured%d" % n, 5, 6, _wraith(body, n, eyes=False, squeeze=1), anchor=(2, 6))
            sheet.add("OverKillZone%d" % n, 5, 6, _wraith(_pale(body) if n else body, n, eyes=False), anchor=(2, 6))
            sheet.add("Dead%d" % n, 5, 6, _wraith(_fade(body, 0.6 - 0.3 * n), n, eyes=False), anchor=(2, 6))
        sheet.write(FOLDER + name + ".pfg")

    slime = Sheet()
    for n in range(2):
        slime.add("Idle%d" % n, 6, 6, _slime(SLIME, n), anchor=(3, 6))
        slime.add("Captured%d" % n, 6, 6, _slime(SLIME, n, "shut"), anchor=(3, 6))
        slime.add("OverKillZone%d" % n, 6, 6, _slime(_pale(SLIME) if n else SLIME, n, "shut"), anchor=(3, 6))
        slime.add("DeactivatedIdle%d" % n, 6, 6, _slime(_fade(SLIME, 0.8), n, "sleepy"), anchor=(3, 6))
        slime.add("Dead%d" % n, 6, 6, _slime(_fade(SLIME, 0.5 - 0.25 * n), n, "shut"), anchor=(3, 6))
    slime.write(FOLDER + "Slimer.pfg")

    imp = Sheet()
    for n in range(2):
        imp.add("Idle%d" % n, 4, 4, _imp(n), anchor=(2, 4))
        imp.add("Attack%d" % n, 4, 4, _imp(n, mouth=True), anchor=(2, 4))
        imp.add("Captured%d" % n, 4, 4, _imp(n, colour=(200, 150, 130, 255)), anchor=(2, 4))
        imp.add("OverKillZone%d" % n, 4, 4, _imp(n, colour=(255, 230, 200, 255)), anchor=(2, 4))
        imp.add("Dead%d" % n, 4, 4, _imp(n, colour=_fade(IMP, 0.5 - 0.25 * n)), anchor=(2, 4))
    for n in range(3):
        imp.add("StartPursue%d" % n, 4, 4, _imp(n % 2, mouth=n == 2, size=1 if n else 0), anchor=(2, 4))
    imp.write(FOLDER + "MiniMayhem.pfg")

    hand = Sheet()
    for n in range(2):
        hand.add("HandIdle%d" % n, 6, 6, _claw(n * 2), anchor=(3, 6))
        hand.add("Captured%d" % n, 6, 6, _claw(n, fist=True, colour=(180, 200, 230, 255)), anchor=(3, 6))
        hand.add("HandDeath%d" % n, 6, 6, _claw(n, colour=_fade(BONE, 0.6 - 0.3 * n)), anchor=(3, 6))
    for n in range(4):
        hand.add("SwipeAttack%d" % n, 6, 6, _claw(n), anchor=(3, 6))
        hand.add("SlamAttack%d" % n, 6, 6, _claw(n, fist=True), anchor=(3, 6))
    hand.write(FOLDER + "GhostBossHand.pfg")

    head = Sheet()
    for n in range(2):
        head.add("HeadIdle%d" % n, 12, 12, _head(EYE if n == 0 else (255, 210, 110, 255), 0), anchor=(6, 12))
    for n in range(4):
        head.add("HeadTelegraph%d" % n, 12, 12, _head((255, 120 - 30 * n, 60, 255), 0), anchor=(6, 12))
        head.add("HeadAttack%d" % n, 12, 12, _head((255, 60, 40, 255), 1 + n % 2), anchor=(6, 12))
        head.add("Dead%d" % n, 12, 12, _head(OUTLINE, 0, 1.0 - 0.22 * n), anchor=(6, 12))
    head.write(FOLDER + "GhostBoss.pfg")


# ---------------------------------------------------------------- the campaign's pictures


def _hill(width, height, moon=(0.8, 0.2)):
    """A night sky over a dark hill with a ruined house and gravestones."""
    def pixel(x, y):
        u, v = x / width, y / height
        if math.hypot(u - moon[0], (v - moon[1]) * height / width) < 0.06:
            return (240, 240, 210, 255)
        ground = 0.7 - 0.12 * math.sin(u * 3.1)
        if v > ground:
            if abs(u - 0.5) < 0.1 and ground - 0.25 < v:
                return (40, 36, 52, 255)
            if int(u * 30) % 5 == 2 and v < ground + 0.05:
                return (110, 110, 120, 255)
            return (30, 48, 40, 255)
        if 0.42 < u < 0.58 and ground - 0.25 < v < ground:
            window = int(u * 100) % 4 == 1 and int(v * 60) % 4 == 1
            return (255, 200, 90, 255) if window else (46, 40, 60, 255)
        return (18, 22, 48, 255) if (x * 7 + y * 13) % 97 else (220, 220, 255, 255)
    return pixel


def _over(top, bottom):
    """A pixel laid over another: the bottom shows through as much as the top lets it."""
    a = top[3] / 255.0
    rgb = tuple(int(round(t * a + b * (1.0 - a))) for t, b in zip(top[:3], bottom[:3]))
    return rgb + (max(top[3], bottom[3]),)


def _with_spirits(base, spirits, width, height):
    """The base picture with wraiths drawn over it: (colour, left, top, scale). A wraith is
    blended into the picture, so a picture that covers its screen stays opaque where a
    see-through wraith hovers."""
    def pixel(x, y):
        for colour, left, top, scale in spirits:
            fx, fy = (x - left) // scale, (y - top) // scale
            if 0 <= fx < 5 and 0 <= fy < 6:
                p = _wraith(colour, 0)(fx, fy)
                if p[3]:
                    return _over(p, base(x, y))
        return base(x, y)
    return pixel


def _campaign():
    write_png("GameResources/GUI/zMaps/MapGhostHunt.png", 480, 270, _with_spirits(_hill(480, 270), [
        (WRAITHS["VioletWraith"], 60, 60, 6), (WRAITHS["GreenWraith"], 380, 90, 5)], 480, 270))
    write_png(CAMPAIGN + "thumbnail.png", 96, 64, _with_spirits(_hill(96, 64), [
        (WRAITHS["BlueWraith"], 14, 10, 3)], 96, 64))
    write_png(CAMPAIGN + "cover.png", 192, 108, _with_spirits(_hill(192, 108), [
        (WRAITHS["VioletWraith"], 20, 20, 4), (WRAITHS["GreenWraith"], 150, 30, 4)], 192, 108))
    for level, colour in ((1, "VioletWraith"), (2, "BlueWraith"), (3, "GreenWraith")):
        write_png(CAMPAIGN + "level%d.png" % level, 160, 90, _with_spirits(_hill(160, 90, (0.2 + 0.2 * level, 0.2)), [
            (WRAITHS[colour], 30 + 20 * level, 16, 4)], 160, 90))


def generate():
    _sheets()
    _campaign()
