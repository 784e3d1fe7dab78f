"""Sprite sheets of the simple bodies: a wooden crate that falls, a stone block that stands in
the cells as a wall, a plank that floats on the cells it is tied to, a springboard (its
"PushUp" flip-book plays when it throws something) and a platform that bobs up and down.

One pixel is one cell of the world (the entities show at scale 1). Each sheet has a
"Collision" frame: the cells the body takes in the grid (the stone block's leaves out its
rounded corners).
"""
from artgen.entities import CLEAR, _mix, _with_alpha
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"


def _crate(x, y):
    # 8 x 8 boards in a frame: dark edges, a diagonal brace, lighter boards in pairs of rows.
    if x in (0, 7) or y in (0, 7):
        return (110, 70, 35, 255)
    if x == y:
        return (135, 88, 44, 255)
    board = (186, 132, 72) if (y // 2) % 2 == 0 else (170, 118, 62)
    return _with_alpha(board, 255)


def _stone(x, y):
    # 12 x 10 cut stone with rounded corners and a few cracks.
    if (x in (0, 11)) and (y in (0, 9)):
        return CLEAR
    shade = _mix((150, 150, 160), (105, 105, 118), y / 9.0)
    if (x + 2 * y) % 11 == 0 and 0 < x < 11 and 0 < y < 9:
        shade = _mix(shade, (70, 70, 80), 0.6)
    if x in (0, 11) or y in (0, 9):
        shade = _mix(shade, (80, 80, 92), 0.5)
    return _with_alpha(shade, 255)


def _full(x, y):
    return (255, 255, 255, 255)


def _stone_collision(x, y):
    # Every cell of the block but its rounded corners.
    return CLEAR if (x in (0, 11)) and (y in (0, 9)) else (255, 255, 255, 255)


def _plank(x, y):
    # 16 x 3: a board with darker ends and grain lines.
    if x in (0, 15):
        return (120, 84, 48, 255)
    grain = (x * 5 + y * 3) % 7 == 0
    base = (196, 150, 96) if y != 1 else (184, 138, 86)
    return _with_alpha(_mix(base, (150, 108, 64), 0.5) if grain else base, 255)


def generate():
    sheet = Sheet()
    sheet.add("Idle", 8, 8, _crate, anchor=(4, 8))
    sheet.add("Collision", 8, 8, _full, anchor=(4, 8))
    sheet.write(FOLDER + "Crate.pfg")

    sheet = Sheet()
    sheet.add("Idle", 12, 10, _stone, anchor=(6, 10))
    sheet.add("Collision", 12, 10, _stone_collision, anchor=(6, 10))
    sheet.write(FOLDER + "StoneBlock.pfg")

    sheet = Sheet()
    sheet.add("Idle", 16, 3, _plank, anchor=(8, 3))
    sheet.add("Collision", 16, 3, _full, anchor=(8, 3))
    sheet.write(FOLDER + "FloatingPlank.pfg")
    generate_movers()


def _spring(n):
    # 12 wide: a red board on a coiled spring; PushUp0..2 squash and stretch it, Idle0 rests.
    lift = [0, -2, 3, 1][n]

    def pixel(x, y):
        board_top = 2 - lift if lift > 0 else 2
        board_top = max(0, min(4, board_top + (2 if lift < 0 else 0)))
        if board_top <= y < board_top + 2:
            return (200, 50, 45, 255) if y == board_top else (150, 35, 30, 255)
        if y >= board_top + 2 and y <= 7:
            coil = (x + y) % 3 == 0 and 3 <= x <= 8
            return (170, 175, 185, 255) if coil else CLEAR
        if y in (8, 9) and 1 <= x <= 10:
            return (90, 90, 100, 255)
        return CLEAR

    return pixel


def _float_platform(x, y):
    # 14 x 3: a mossy stone slab.
    if y == 0:
        return _with_alpha(_mix((90, 160, 70), (60, 120, 50), (x % 4) / 3.0), 255)
    return _with_alpha(_mix((140, 135, 125), (100, 96, 90), y / 2.0), 255)


def generate_movers():
    sheet = Sheet()
    for n, name in enumerate(("Idle0", "PushUp0", "PushUp1", "PushUp2")):
        sheet.add(name, 12, 10, _spring(n), anchor=(6, 10))
    sheet.add("Collision", 12, 10, lambda x, y: (255, 255, 255, 255) if y >= 2 else CLEAR, anchor=(6, 10))
    sheet.write(FOLDER + "Springboard.pfg")

    sheet = Sheet()
    sheet.add("Idle", 14, 3, _float_platform, anchor=(7, 3))
    sheet.add("Collision", 14, 3, _full, anchor=(7, 3))
    sheet.write(FOLDER + "BobbingPlatform.pfg")
