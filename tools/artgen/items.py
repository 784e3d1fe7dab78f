"""Pick-ups, doors, checkpoints and chests, and the pictures a pick-up flies to the HUD.

GameResources/Graphics/Entities/<Name>.pfg   the sheets of the item and device templates:
                                             "Idle" (and "Idle0".. for the spinning coins),
                                             "Open0".., "OpenedIdle0", "Close0".., "ClosedIdle0"
                                             for doors, checkpoints and chests, "Flash0".. for
                                             power-ups; anchored at the middle of the bottom
GameResources/CollectEffects/<Name>.png      the feedback pictures of coins and gems

Four pixels make one cell (the templates draw them at scale 0.25), so a coin of 8 x 8 pixels
covers 2 x 2 cells and a door of 8 x 16 pixels 2 x 4 cells.
"""
import math

from artgen import write_png
from artgen.entities import CLEAR, _mix, _with_alpha
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"
EFFECTS = "GameResources/CollectEffects/"

GOLD = (250, 205, 60, 255)
GOLD_DARK = (190, 130, 30, 255)
GOLD_LIGHT = (255, 245, 170, 255)
GEMS = {
    "BlueGem": (70, 130, 245),
    "GreenGem": (60, 200, 100),
    "PurpleGem": (170, 90, 220),
    "RedGem": (230, 60, 70),
    "YellowGem": (245, 215, 60),
}


def _disc(cx, cy, x, y):
    return math.hypot(x + 0.5 - cx, y + 0.5 - cy)


def _coin(squeeze, rim, face, shine):
    # A round coin seen turning: squeeze narrows it to an edge.
    def pixel(x, y):
        dx = (x + 0.5 - 4) / max(squeeze, 0.2)
        d = math.hypot(dx, y + 0.5 - 4)
        if d > 3.6:
            return CLEAR
        if d > 2.7:
            return rim
        if abs(dx) < 0.8 and 2 <= y <= 5:
            return shine
        return face
    return pixel


def _gem(colour):
    dark = _mix(colour, (0, 0, 0), 0.35) + (255,)
    light = _mix(colour, (255, 255, 255), 0.55) + (255,)
    base = tuple(colour) + (255,)

    def pixel(x, y):
        # A cut stone: a flat top and a point at the bottom.
        half = 3.5 - max(0, y - 2) * 0.9 if y >= 2 else 2.5 + y * 0.5
        if abs(x + 0.5 - 4) > half or y > 6:
            return CLEAR
        if y <= 1:
            return light
        return dark if x + 0.5 > 4 else base
    return pixel


def _key(x, y):
    # A golden key: a ring on the left, a shaft with two teeth.
    if _disc(2.5, 3.5, x, y) <= 2.4 and _disc(2.5, 3.5, x, y) > 1.0:
        return GOLD
    if 4 <= x <= 10 and 3 <= y <= 4:
        return GOLD_DARK if y == 4 else GOLD
    if x in (8, 10) and 5 <= y <= 6:
        return GOLD_DARK
    return CLEAR


def _door(opening, electric):
    # A frame with a panel that slides up as it opens (opening 0 closed .. 1 open).
    frame = (90, 90, 105, 255) if electric else (110, 75, 45, 255)
    panel = (120, 190, 230, 255) if electric else (170, 120, 70, 255)
    line = (230, 250, 255, 255) if electric else (130, 90, 50, 255)
    lift = int(round(opening * 14))

    def pixel(x, y):
        if x in (0, 7) or y == 0:
            return frame
        if y <= lift:
            return CLEAR
        if electric and (y - lift) % 4 == 1:
            return line
        if not electric and x == 5 and y == 9:
            return GOLD
        if not electric and x in (3, 4) and y % 5 == 2:
            return line
        return panel
    return pixel


def _checkpoint(raised):
    # A pole with a flag that rises as the checkpoint opens.
    def pixel(x, y):
        if x == 1 and y >= 1:
            return (200, 200, 210, 255)
        if y == 15 and x <= 2:
            return (120, 120, 130, 255)
        top = int(round(12 - raised * 10))
        if 2 <= x <= 7 and top <= y <= top + 3:
            return (90, 200, 90, 255) if raised >= 0.99 else (210, 70, 60, 255)
        return CLEAR
    return pixel


def _chest(opening):
    wood = (150, 95, 50, 255)
    dark = (95, 60, 30, 255)
    lid_top = 5 - int(round(opening * 4))

    def pixel(x, y):
        if y >= 6:
            if x in (0, 11) or y == 11:
                return dark
            return GOLD if (x in (5, 6) and y == 7) else wood
        if lid_top <= y < lid_top + 2 and 0 <= x <= 11:
            return dark if y == lid_top else wood
        if opening > 0.3 and y >= lid_top + 2 and 2 <= x <= 9 and y < 6:
            return GOLD_LIGHT
        return CLEAR
    return pixel


def _apple(x, y):
    if x == 4 and y <= 1:
        return (100, 70, 40, 255)
    if x == 5 and y == 1:
        return (80, 170, 70, 255)
    d = _disc(4, 5, x, y)
    if d > 3.2:
        return CLEAR
    return (255, 150, 150, 255) if _disc(3, 4, x, y) < 1.0 else (215, 40, 45, 255)


def _shield(x, y):
    if y > 7 or abs(x + 0.5 - 4) > 3.6 - max(0, y - 4) * 0.9:
        return CLEAR
    if x in (3, 4) or y == 3:
        return (240, 240, 250, 255)
    return (70, 120, 220, 255)


def _bubble(x, y):
    d = _disc(4, 4, x, y)
    if d > 3.6:
        return CLEAR
    if d > 2.8:
        return (170, 220, 255, 230)
    if _disc(3, 3, x, y) < 0.9:
        return (255, 255, 255, 240)
    return (120, 190, 250, 90)


def _boots(x, y):
    if 1 <= x <= 4 and 1 <= y <= 6:
        return (170, 60, 50, 255)
    if 1 <= x <= 7 and 5 <= y <= 7:
        return (130, 40, 35, 255) if y == 7 else (170, 60, 50, 255)
    if x == 0 and 2 <= y <= 4:
        return (250, 250, 250, 255)
    return CLEAR


def _ammo(colour):
    def pixel(x, y):
        if y < 2 or y > 7:
            return CLEAR
        if y == 2 or x in (0, 9):
            return (70, 80, 60, 255)
        if 3 <= x <= 6 and 4 <= y <= 5:
            return colour + (255,)
        return (110, 125, 90, 255)
    return pixel


def _pack(x, y):
    # A small sack tied at the top.
    if y <= 1 and 3 <= x <= 4:
        return (200, 170, 90, 255)
    d = math.hypot((x + 0.5 - 4) / 3.5, (y + 0.5 - 5) / 3.0)
    return (170, 125, 70, 255) if d <= 1.0 else CLEAR


def _sparkle(n):
    def pixel(x, y):
        reach = [1, 3, 2, 1][n]
        dx, dy = abs(x - 3), abs(y - 3)
        if (dx == 0 and dy <= reach) or (dy == 0 and dx <= reach):
            return _with_alpha(_mix(GOLD_LIGHT, GOLD, max(dx, dy) / max(reach, 1)), 255 - 45 * max(dx, dy))
        return CLEAR
    return pixel


def _key_used(n):
    # The key turning into sparks: a fading key, then a ring of sparks.
    def pixel(x, y):
        if n < 2:
            colour = _key(x, y)
            return colour if colour == CLEAR else _with_alpha(colour, 255 - 100 * n)
        d = _disc(5.5, 4, x, y)
        return _with_alpha(GOLD_LIGHT, 220 - 70 * (n - 2)) if abs(d - (n + 0.5)) < 0.6 else CLEAR
    return pixel


def _sheet(name, frames, anchor_bottom=True):
    # A sheet of one picture gets its "Idle0" too (a one-frame sheet would lose its name).
    if len(frames) == 1:
        frames = frames + [(frames[0][0] + "0",) + tuple(frames[0][1:])]
    sheet = Sheet()
    for frame_name, width, height, pixel in frames:
        anchor = (width // 2, height) if anchor_bottom else (0, 0)
        sheet.add(frame_name, width, height, pixel, anchor=anchor)
    sheet.write(FOLDER + name + ".pfg")


def _flashing(name, pixel, width=8, height=8):
    # An idle frame and a three-frame blink that brightens the picture.
    def bright(t):
        def p(x, y):
            c = pixel(x, y)
            return c if c[3] == 0 else _mix(c[:3], (255, 255, 255), t) + (c[3],)
        return p
    frames = [("Idle", width, height, pixel), ("Idle0", width, height, pixel)]
    frames += [("Flash%d" % i, width, height, bright(t)) for i, t in enumerate((0.3, 0.6, 0.3))]
    _sheet(name, frames)


def generate():
    coin_frames = []
    for i, squeeze in enumerate((1.0, 0.6, 0.25, 0.6)):
        coin_frames.append(("Idle%d" % i, 8, 8, _coin(squeeze, GOLD_DARK, GOLD, GOLD_LIGHT)))
    _sheet("Coin", [("Idle", 8, 8, _coin(1.0, GOLD_DARK, GOLD, GOLD_LIGHT))] + coin_frames)
    premium = [("Idle%d" % i, 8, 8, _coin(s, (80, 40, 140, 255), (170, 110, 240, 255), (235, 215, 255, 255)))
               for i, s in enumerate((1.0, 0.6, 0.25, 0.6))]
    _sheet("CoinPremium", [("Idle", 8, 8, premium[0][3])] + premium)
    write_png(EFFECTS + "Coin.png", 8, 8, _coin(1.0, GOLD_DARK, GOLD, GOLD_LIGHT))
    for name, colour in sorted(GEMS.items()):
        _sheet(name, [("Idle", 8, 8, _gem(colour))])
        write_png(EFFECTS + name + ".png", 8, 8, _gem(colour))
    _sheet("Key", [("Idle", 12, 8, _key)])
    door = [("Idle", 8, 16, _door(0.0, False)), ("ClosedIdle0", 8, 16, _door(0.0, False))]
    door += [("Open%d" % i, 8, 16, _door(t, False)) for i, t in enumerate((0.25, 0.5, 0.75, 1.0))]
    door += [("OpenedIdle0", 8, 16, _door(1.0, False))]
    _sheet("Door", door)
    edoor = [("Idle", 8, 16, _door(0.0, True)), ("ClosedIdle0", 8, 16, _door(0.0, True))]
    edoor += [("Open%d" % i, 8, 16, _door(t, True)) for i, t in enumerate((0.33, 0.66, 1.0))]
    edoor += [("OpenedIdle0", 8, 16, _door(1.0, True))]
    edoor += [("Close%d" % i, 8, 16, _door(t, True)) for i, t in enumerate((0.66, 0.33, 0.0))]
    _sheet("EDoor", edoor)
    checkpoint = [("Idle", 8, 16, _checkpoint(0.0)), ("ClosedIdle0", 8, 16, _checkpoint(0.0))]
    checkpoint += [("Open%d" % i, 8, 16, _checkpoint(t)) for i, t in enumerate((0.33, 0.66, 1.0))]
    checkpoint += [("OpenedIdle0", 8, 16, _checkpoint(1.0))]
    _sheet("Checkpoint", checkpoint)
    chest = [("Idle", 12, 12, _chest(0.0))]
    chest += [("Open%d" % i, 12, 12, _chest(t)) for i, t in enumerate((0.33, 0.66, 1.0))]
    _sheet("Chest", chest)
    _sheet("Pack", [("Idle", 8, 8, _pack)])
    _flashing("Apple", _apple)
    _flashing("Shield", _shield)
    _flashing("AirBubble", _bubble)
    _flashing("SpeedBoots", _boots)
    for name, colour in (("AmmoHeavy", (200, 80, 60)), ("AmmoRocket", (220, 140, 40)),
                         ("AmmoShotgun", (90, 90, 200)), ("AmmoAntidote", (90, 200, 120))):
        _flashing("Box" + name, _ammo(colour), width=10, height=8)
    _sheet("Effect_Collect", [("Spark%d" % n, 7, 7, _sparkle(n)) for n in range(4)])
    _sheet("Effect_KeyUsed", [("Key%d" % n, 12, 8, _key_used(n)) for n in range(4)])
