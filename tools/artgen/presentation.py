"""Sprite sheets of the presentation entities: the rainbow's arc and its fading mask, the
firefly, the cricket, the jukebox, the lotto box, the flag and the ghost block.

Frames are named as their templates in GameResources/Entities/ set them: the mask's frames are
"Fade0" (everything shown) to "Fade9" (everything hidden), which the rainbow's "Mask" names with
"frame": "Fade".
"""
from artgen.entities import CLEAR, FOLDER, RAINBOW, _disc, _mix, _with_alpha
from artgen.pfg import Sheet

ARC_WIDTH = 150
ARC_HEIGHT = 51

# A 4 x 4 ordered dither: the mask fades cell by cell instead of all at once.
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def _arc(x, y):
    # The band between the two arcs the sparkles fall on: the outer one peaks 50 cells above the
    # foot, the inner one 40.5; red outside, violet inside.
    height = ARC_HEIGHT - 1 - y + 0.5
    cx = x + 0.5
    t = cx / ARC_WIDTH
    outer = 200.0 * t * (1.0 - t)
    inner = 0.0
    if 17.5 <= cx <= 132.0:
        ti = (cx - 17.5) / 114.5
        inner = 162.0 * ti * (1.0 - ti)
    if height > outer or height < inner or outer - inner < 0.5:
        return CLEAR
    f = (outer - height) / max(outer - inner, 0.5)
    band = min(len(RAINBOW) - 1, int(f * len(RAINBOW)))
    return _with_alpha(RAINBOW[band], 200)


def _fade(n):
    def pixel(x, y):
        shown = (BAYER[y % 4][x % 4] + 0.5) / 16.0 > n / 9.0
        return (255, 255, 255, 255) if shown else (0, 0, 0, 255)

    return pixel


def _firefly(n, x, y):
    # A dark bug with a glowing tail that pulses.
    if (x, y) in ((1, 0), (2, 0)):
        return (60, 50, 40, 255)
    if y == 1 and 0 <= x <= 3:
        return (90, 80, 50, 255)
    if y == 2 and 1 <= x <= 2:
        return _mix((200, 255, 120, 255), (255, 255, 200, 255), n / 1.0)
    return CLEAR


def _cricket(x, y):
    # A green cricket with long back legs.
    body = (70, 150, 60, 255)
    if y == 0 and x in (0, 6):
        return (40, 90, 40, 255)
    if y == 1 and 1 <= x <= 5:
        return body
    if y == 2 and x in (1, 5, 6):
        return (40, 90, 40, 255)
    return CLEAR


def _jukebox(n):
    # A rounded cabinet with a glowing window whose lights cycle.
    wood = (130, 60, 40, 255)
    lights = [(255, 90, 90, 255), (255, 220, 80, 255), (90, 200, 255, 255)]

    def pixel(x, y):
        if y < 3 and _disc(5, 3.5, x, y) > 5.2:
            return CLEAR
        if 2 <= x <= 7 and 2 <= y <= 6:
            return _mix(lights[(x + y + n) % 3], (255, 255, 255, 255), 0.25)
        if 3 <= x <= 6 and 8 <= y <= 10:
            return (40, 30, 30, 255) if (y % 2 == 0) else (200, 180, 120, 255)
        return wood if (x + y) % 5 else _mix(wood, (0, 0, 0, 255), 0.2)

    return pixel


def _lotto(opening):
    # A gift box whose lid lifts and tips back; opening 0 is shut, 3 is open.
    def pixel(x, y):
        lift = opening
        lid_top = 3 - lift
        if 4 <= y <= 11 and 1 <= x <= 10:
            if x in (5, 6):
                return (250, 220, 60, 255)
            if y == 4:
                return (150, 30, 60, 255)
            return (210, 50, 80, 255)
        if lid_top <= y <= lid_top + 1 and 0 + lift // 2 <= x <= 11 - lift // 2:
            return (250, 220, 60, 255) if x in (5, 6) else (230, 70, 100, 255)
        if opening == 3 and y == 3 and 3 <= x <= 8:
            return (255, 250, 200, 255)
        return CLEAR

    return pixel


def _flag(x, y):
    if x == 0:
        return (120, 100, 80, 255)
    if 1 <= x <= 6 and 0 <= y <= 4:
        return (240, 60, 60, 255) if (x + y) % 3 else (255, 255, 255, 255)
    return CLEAR


def _ghost_block(x, y):
    edge = x in (0, 7) or y in (0, 7)
    return (150, 170, 210, 255) if edge else (200, 215, 240, 255)


def generate():
    arc = Sheet()
    # A one-frame sheet needs a second frame to keep its names: the arc's is a small swatch.
    arc.add("Arc0", ARC_WIDTH, ARC_HEIGHT, _arc, anchor=(ARC_WIDTH // 2, ARC_HEIGHT))
    arc.add("Swatch0", 7, 1, lambda x, y: _with_alpha(RAINBOW[x], 255))
    arc.write(FOLDER + "Rainbow.pfg")

    mask = Sheet()
    for n in range(10):
        mask.add("Fade%d" % n, 32, 12, _fade(n))
    mask.write(FOLDER + "MaskRainbow.pfg")

    firefly = Sheet()
    for n in range(2):
        firefly.add("Fly%d" % n, 4, 3, lambda x, y, n=n: _firefly(n, x, y), anchor=(2, 3))
    firefly.write(FOLDER + "Firefly.pfg")

    cricket = Sheet()
    cricket.add("Idle0", 7, 3, _cricket, anchor=(3, 3))
    cricket.add("Idle1", 7, 3, lambda x, y: _cricket(x, y) if y < 2 else _cricket(6 - x, y), anchor=(3, 3))
    cricket.write(FOLDER + "Cricket.pfg")

    jukebox = Sheet()
    for n in range(3):
        jukebox.add("Idle%d" % n, 10, 12, _jukebox(n), anchor=(5, 12))
    jukebox.write(FOLDER + "Jukebox.pfg")

    lotto = Sheet()
    lotto.add("ClosedIdle0", 12, 12, _lotto(0), anchor=(6, 12))
    for n in range(3):
        lotto.add("Open%d" % n, 12, 12, _lotto(n + 1), anchor=(6, 12))
        lotto.add("Close%d" % n, 12, 12, _lotto(2 - n), anchor=(6, 12))
    lotto.add("OpenedIdle0", 12, 12, _lotto(3), anchor=(6, 12))
    lotto.write(FOLDER + "LottoBox.pfg")

    flag = Sheet()
    flag.add("Idle0", 7, 10, _flag, anchor=(0, 10))
    flag.add("Idle1", 7, 10, lambda x, y: _flag(x, y - (1 if x >= 4 else 0)) if y >= 1 else _flag(x, y), anchor=(0, 10))
    flag.write(FOLDER + "Flag.pfg")

    ghost = Sheet()
    ghost.add("Idle0", 8, 8, _ghost_block, anchor=(4, 8))
    ghost.add("Idle1", 8, 8, lambda x, y: _mix(_ghost_block(x, y), (255, 255, 255, 255), 0.3), anchor=(4, 8))
    ghost.write(FOLDER + "GhostBlock.pfg")
