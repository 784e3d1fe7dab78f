"""Sprite sheets of the level devices and the living objects, and the pictures of the sign.

GameResources/Graphics/Entities/<Name>.pfg for CreatureSpawner, EJoint, MovingPlatform,
GoalKeeper, PortalGreen, PortalViolet, Sign, Sunflower, Sapling, TreeSeed, Mine, AntidoteMine,
CrumblingFloor, FruitTree, Pear and Hut (the apple is drawn with the items);
GameResources/Graphics/Tips/DialogBox.png and MessageBox.png (the sign's message boxes).

The frame names are the ones the components play: the spawner's "PreSpawn", "PostSpawn" and
"Idle0"; the joint's "Conected_" + U, D, R, L; the portal's "Active" and "Inactive"; the sign's
"Activate", "ActivatedIdle", "Deactivate", "DeactivatedIdle"; a plant's "Grow" and "Idle"; the
mine's "Explode"; the crumbling floor's "Break0" and "Break1" animations (frames "Break00"..,
"Break10"..); the hut's "Build" and "Idle". Everything is anchored at the bottom centre.
"""
import math

from artgen import write_png
from artgen.entities import CLEAR, _mix
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"
TIPS = "GameResources/Graphics/Tips/"

OUTLINE = (28, 24, 32, 255)
WOOD = (150, 100, 55, 255)
WOOD_DARK = (100, 64, 34, 255)
STONE = (130, 130, 140, 255)
STONE_DARK = (84, 84, 96, 255)
LEAF = (60, 160, 70, 255)
LEAF_DARK = (36, 110, 48, 255)
METAL = (150, 160, 175, 255)
METAL_DARK = (80, 88, 104, 255)


def _rgba(colour, alpha=255):
    return tuple(colour[:3]) + (int(max(0, min(255, alpha))),)


def _box(x, y, w, h, fill, edge=OUTLINE):
    """A filled rectangle with a one-pixel outline."""
    if x in (0, w - 1) or y in (0, h - 1):
        return edge
    return fill


def _sheet(name, width, height, frames):
    """frames: a list of (frame name, pixel(x, y)); all of one size, anchored bottom centre."""
    sheet = Sheet()
    for frame, pixel in frames:
        sheet.add(frame, width, height, pixel, anchor=(width // 2, height))
    sheet.write(FOLDER + name + ".pfg")


# ---------------------------------------------------------------- the creature spawner

def _spawner(glow):
    def pixel(x, y):
        # A stone burrow with a dark opening that glows while a creature is on its way.
        d = math.hypot(x + 0.5 - 6, y + 0.5 - 9)
        if y >= 12:
            return STONE_DARK if (x + y) % 3 == 0 else STONE
        if d < 4.2:
            return _rgba(_mix((20, 16, 30), (250, 200, 90), glow * (1 - d / 4.2)))
        if d < 6:
            return STONE if (x * 7 + y) % 5 else STONE_DARK
        return CLEAR
    return pixel


def _creature_spawner():
    frames = [("Idle0", _spawner(0.0))]
    frames += [("PreSpawn%d" % n, _spawner(g)) for n, g in enumerate((0.3, 0.6, 1.0))]
    frames += [("PostSpawn%d" % n, _spawner(g)) for n, g in enumerate((0.6, 0.2))]
    _sheet("CreatureSpawner", 12, 14, frames)


# ---------------------------------------------------------------- the electric joint

def _joint(sides):
    def pixel(x, y):
        arms = {"U": 0 <= y <= 2 and 2 <= x <= 3, "D": 3 <= y <= 5 and 2 <= x <= 3,
                "L": 0 <= x <= 2 and 2 <= y <= 3, "R": 3 <= x <= 5 and 2 <= y <= 3}
        if 1 <= x <= 4 and 1 <= y <= 4:
            return (250, 220, 80, 255) if 2 <= x <= 3 and 2 <= y <= 3 else METAL_DARK
        if any(arms[s] for s in sides):
            return (250, 220, 80, 255)
        return CLEAR
    return pixel


def _ejoint():
    frames = []
    for mask in range(16):
        sides = "".join(s for bit, s in zip((1, 2, 4, 8), "UDRL") if mask & bit)
        frames.append(("Conected_" + sides, _joint(sides)))
    _sheet("EJoint", 6, 6, frames)


# ---------------------------------------------------------------- platforms and floors

def _platform(x, y):
    if y == 0:
        return (190, 200, 215, 255)
    return METAL if (x // 3 + y) % 2 else METAL_DARK


def _floor(crack, fall=0):
    def pixel(x, y):
        yy = y - fall
        if not 0 <= yy < 3:
            return CLEAR
        if crack and (x * 5 + yy * 3) % 11 < crack:
            return CLEAR if crack > 3 else OUTLINE
        return _box(x, yy, 12, 3, (170, 120, 80, 255), WOOD_DARK)
    return pixel


def _crumbling_floor():
    frames = [("Idle", _floor(0))]
    frames += [("Break0%d" % n, _floor(c)) for n, c in enumerate((1, 2, 3))]
    frames += [("Break1%d" % n, _floor(c, f)) for n, (c, f) in enumerate(((4, 0), (5, 1), (7, 2)))]
    _sheet("CrumblingFloor", 12, 5, frames)


# ---------------------------------------------------------------- the goal keeper

def _goal_keeper(x, y):
    # A flag on a pole, the victory marker of a playable world.
    if x == 1 and y >= 1:
        return WOOD_DARK
    if 2 <= x <= 7 and 1 <= y <= 5 - abs(x - 5) // 3:
        return (230, 60, 60, 255) if (x + y) % 4 else (255, 120, 110, 255)
    if y == 11 and x <= 3:
        return STONE
    return CLEAR


# ---------------------------------------------------------------- portals

def _portal(colour, phase, active):
    def pixel(x, y):
        d = math.hypot((x + 0.5 - 4) / 4.0, (y + 0.5 - 6) / 6.0)
        if d > 1.0:
            return CLEAR
        if d > 0.78:
            return _rgba(_mix(colour, (40, 40, 50), 0.4))
        if not active:
            return (50, 50, 64, 200)
        swirl = (math.atan2(y - 6, x - 4) * 3 + d * 9 + phase) % (2 * math.pi)
        return _rgba(_mix(colour, (255, 255, 255), 0.5 if swirl < 1.2 else 0.0), 230)
    return pixel


def _portals():
    for name, colour in (("PortalGreen", (60, 210, 110)), ("PortalViolet", (170, 90, 230))):
        frames = [("Inactive0", _portal(colour, 0, False))]
        frames += [("Active%d" % n, _portal(colour, n * 1.6, True)) for n in range(4)]
        _sheet(name, 8, 12, frames)


# ---------------------------------------------------------------- the sign

def _sign(lit):
    def pixel(x, y):
        if 3 <= x <= 4 and y >= 5:
            return WOOD_DARK
        if y <= 5:
            if x in (0, 7) or y in (0, 5):
                return WOOD_DARK
            if lit and y in (2, 3) and 2 <= x <= 5:
                return (255, 240, 150, 255)
            return WOOD if y != 2 or x % 2 else (70, 45, 25, 255)
        return CLEAR
    return pixel


def _sign_sheet():
    frames = [("Idle", _sign(False)), ("DeactivatedIdle0", _sign(False)), ("ActivatedIdle0", _sign(True))]
    frames += [("Activate%d" % n, _sign(n == 1)) for n in range(2)]
    frames += [("Deactivate%d" % n, _sign(n == 0)) for n in range(2)]
    _sheet("Sign", 8, 10, frames)


def _message_box(dialog):
    def pixel(x, y):
        w, h = 64, 24
        if x in (0, w - 1) or y in (0, h - 1):
            return OUTLINE
        if dialog:
            return (245, 238, 220, 255)
        return (40, 52, 96, 230)
    return pixel


# ---------------------------------------------------------------- plants and trees

def _sunflower(height, bloom):
    def pixel(x, y):
        top = 14 - height
        if y < top:
            return CLEAR
        if bloom and y <= top + 4 and abs(x - 3) + abs(y - top - 2) <= 3:
            return (110, 70, 30, 255) if abs(x - 3) + abs(y - top - 2) <= 1 else (250, 210, 40, 255)
        if x == 3:
            return LEAF_DARK
        if (x == 2 or x == 4) and (y - top) % 4 == 3:
            return LEAF
        return CLEAR
    return pixel


def _sunflower_sheet():
    frames = [("Idle0", _sunflower(3, False))]
    frames += [("Grow%d" % n, _sunflower(h, n == 4)) for n, h in enumerate((4, 6, 8, 11, 14))]
    frames.append(("Idle", _sunflower(14, True)))
    _sheet("Sunflower", 7, 14, frames)


def _tree(height, crown, fruit=False):
    def pixel(x, y):
        base = 20
        top = base - height
        if y < top:
            return CLEAR
        cy = top + crown
        if crown and math.hypot(x + 0.5 - 6, y + 0.5 - cy) < crown:
            if fruit and (x * 3 + y * 5) % 13 == 0:
                return (220, 40, 40, 255)
            return LEAF if (x + y) % 3 else LEAF_DARK
        if 5 <= x <= 6 and y >= cy:
            return WOOD_DARK if x == 5 else WOOD
        return CLEAR
    return pixel


def _sapling_sheet():
    frames = [("Idle0", _tree(4, 1))]
    frames += [("Grow%d" % n, _tree(h, c)) for n, (h, c) in enumerate(((6, 2), (9, 3), (13, 4), (17, 5)))]
    frames.append(("Idle", _tree(20, 6)))
    _sheet("Sapling", 12, 20, frames)
    # The fruit tree is drawn large (64 x 64, shown at a quarter): its leaves are fine-grained.
    big = _tree(20, 6, True)
    crown = lambda x, y: big(x * 12 // 64, y * 20 // 64)  # noqa: E731
    _sheet("FruitTree", 64, 64, [("Idle0", crown), ("Idle", crown)])


def _seed(x, y):
    if (x, y) in ((0, 0), (2, 0), (0, 2), (2, 2)):
        return CLEAR
    return (120, 80, 40, 255) if (x + y) % 2 else (170, 120, 60, 255)


def _fruit(colour, stalk):
    def pixel(x, y):
        if y == 0:
            return WOOD_DARK if x == 1 else (LEAF if x == 2 and stalk else CLEAR)
        if math.hypot(x + 0.5 - 1.5, y + 0.5 - 2.3) < 1.6:
            return _rgba(colour)
        return CLEAR
    return pixel


# ---------------------------------------------------------------- mines

def _mine(colour, blast):
    def pixel(x, y):
        if blast:
            d = math.hypot(x + 0.5 - 4, y + 0.5 - 4)
            r = 1.5 + blast * 1.2
            if d < r:
                return _rgba(_mix((255, 250, 200), colour, d / r), 255 - blast * 40)
            return CLEAR
        if y >= 5 and 1 <= x <= 6:
            return METAL_DARK if y == 7 else _rgba(colour)
        if y == 4 and 3 <= x <= 4:
            return (255, 80, 60, 255)
        return CLEAR
    return pixel


def _mines():
    for name, colour in (("Mine", (110, 110, 120)), ("AntidoteMine", (70, 170, 220))):
        frames = [("Idle0", _mine(colour, 0))]
        frames += [("Explode%d" % n, _mine(colour, n + 1)) for n in range(4)]
        _sheet(name, 8, 8, frames)


# ---------------------------------------------------------------- the hut

def _hut(stage):
    def pixel(x, y):
        if stage == 0:
            # The packed kit: a crate.
            if y >= 6 and 2 <= x <= 11:
                return _box(x - 2, y - 6, 10, 6, WOOD)
            return CLEAR
        walls = min(stage, 3)
        top = 12 - walls * 2
        if y >= top and 2 <= x <= 11:
            return (200, 170, 120, 255) if not (5 <= x <= 7 and y >= 9) else WOOD_DARK
        roof = stage >= 4
        if roof and y < top and abs(x - 6.5) <= (y - top + 6) * 1.2:
            return (180, 60, 50, 255) if (x + y) % 3 else (140, 40, 36, 255)
        return CLEAR
    return pixel


def _hut_sheet():
    frames = [("Pack0", _hut(0))]
    frames += [("Build%d" % n, _hut(n + 1)) for n in range(5)]
    frames.append(("Idle", _hut(5)))
    _sheet("Hut", 14, 12, frames)


def generate():
    _creature_spawner()
    _ejoint()
    _sheet("MovingPlatform", 12, 2, [("Idle", _platform), ("Idle0", _platform)])
    _crumbling_floor()
    _sheet("GoalKeeper", 8, 12, [("Idle", _goal_keeper), ("Idle0", _goal_keeper)])
    _portals()
    _sign_sheet()
    _sunflower_sheet()
    _sapling_sheet()
    _sheet("TreeSeed", 3, 3, [("Idle", _seed), ("Idle0", _seed)])
    _sheet("Pear", 3, 4, [("Idle", _fruit((180, 200, 60), False)), ("Idle0", _fruit((180, 200, 60), False))])
    _mines()
    _hut_sheet()
    write_png(TIPS + "DialogBox.png", 64, 24, _message_box(True))
    write_png(TIPS + "MessageBox.png", 64, 24, _message_box(False))
