"""Sprite sheets of the ranged weapons and of the guard: the gunner with its four guns, the
knight with sword and shield, the bullets the guns fire and the head-smash puff.

The gunner's attack frames come in two alternating pairs per gun, "<gun>00", "<gun>01" and
"<gun>10", "<gun>11" (consecutive shots play "<gun>0" and "<gun>1"); the frames with the gun's
prefix ("Heavy_Idle0", ...) show the gun in hand. The knight has three swings ("Slash",
"Thrust", "Chop"), a "Guard" frame and the "Deflect" flash behind its shield. Everything
faces right and is anchored at the bottom centre, the bullets at their centre.
"""
from artgen.entities import CLEAR, _disc, _mix, _sheet, _with_alpha
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"

OUTLINE = (28, 24, 32, 255)
SKIN = (235, 190, 150, 255)
HAIR = (60, 40, 30, 255)
BOOT = (60, 45, 35, 255)

# ---------------------------------------------------------------- the gunner

GN_W, GN_H = 18, 12
VEST = (90, 110, 60, 255)
VEST_DARK = (60, 75, 40, 255)
# Each gun: barrel colour, barrel length, barrel thickness and a mark colour.
GUNS = {
    "Heavy": ((80, 80, 90, 255), 6, 2, (200, 170, 60, 255)),
    "Shotgun": ((120, 80, 40, 255), 7, 1, (170, 170, 170, 255)),
    "Rocket": ((70, 110, 70, 255), 6, 3, (220, 70, 50, 255)),
    "Antidote": ((220, 220, 235, 255), 5, 2, (80, 200, 120, 255)),
}


def _gunner(gun="Heavy", step=0, crouch=0, recoil=0, flash=False, hurt=False):
    colour, length, thick, mark = GUNS[gun]

    def pixel(x, y):
        yy = y - crouch
        # The gun, held at chest height, pushed back by the recoil.
        gx0 = 9 - recoil
        if 5 <= yy < 5 + thick and gx0 <= x < gx0 + length:
            return mark if x == gx0 + 1 else colour
        if flash and 4 <= yy <= 5 + thick and gx0 + length <= x <= gx0 + length + 1:
            return (255, 230, 120, 255)
        # Head with a cap and an eye looking right.
        if 0 <= yy <= 3 and 5 <= x <= 8:
            if yy == 0:
                return VEST_DARK
            if x == 8 and yy == 1:
                return OUTLINE
            return (255, 150, 150, 255) if hurt else SKIN
        # Vest.
        if 4 <= yy <= 8 and 4 <= x <= 8:
            return VEST_DARK if x == 4 or yy == 8 else VEST
        # Arms to the gun.
        if yy == 6 and 8 <= x < gx0 + 1:
            return SKIN
        # Legs.
        if 9 <= y <= 11:
            left, right = 5 - step, 7 + step
            if x in (left, right):
                return BOOT if y == 11 else VEST_DARK
        return CLEAR

    return pixel


def _gunner_sheet():
    sheet = Sheet()
    add = lambda name, pixel: sheet.add(name, GN_W, GN_H, pixel, anchor=(GN_W // 2, GN_H))  # noqa: E731
    for gun in GUNS:
        # The gun in hand, tried first through the frame prefix.
        prefix = gun + "_"
        add(prefix + "Idle", _gunner(gun))
        add(prefix + "Idle0", _gunner(gun))
        add(prefix + "Idle1", _gunner(gun, crouch=1))
        for n, step in enumerate((1, 0, -1, 0)):
            add(prefix + "Walk%d" % n, _gunner(gun, step=step))
        add(prefix + "Jump0", _gunner(gun, step=1))
        add(prefix + "Fall0", _gunner(gun, step=1))
        # Two shot animations in turn: a flash, then the recoil.
        add(gun + "00", _gunner(gun, flash=True))
        add(gun + "01", _gunner(gun, recoil=1))
        add(gun + "10", _gunner(gun, crouch=1, flash=True))
        add(gun + "11", _gunner(gun, crouch=1, recoil=1))
    # Without a weapon prefix (a gunner saved before it held a gun).
    add("Idle", _gunner())
    add("Idle0", _gunner())
    add("Idle1", _gunner(crouch=1))
    for n, step in enumerate((1, 0, -1, 0)):
        add("Walk%d" % n, _gunner(step=step))
    add("Jump0", _gunner(step=1))
    add("Fall0", _gunner(step=1))
    add("Hurt0", _gunner(hurt=True))
    add("Hurt1", _gunner(crouch=1, hurt=True))
    sheet.write(FOLDER + "Gunner.pfg")


# ---------------------------------------------------------------- the knight

KN_W, KN_H = 18, 12
ARMOUR = (170, 175, 190, 255)
ARMOUR_DARK = (110, 115, 130, 255)
SHIELD = (160, 40, 40, 255)
SHIELD_RIM = (220, 190, 80, 255)
STEEL = (215, 225, 240, 255)


def _blade(pose):
    if pose == "raised":
        return [(4, 4), (3, 3), (2, 2), (1, 1)]
    if pose == "slash":
        return [(9, 6), (10, 5), (11, 4), (12, 3), (13, 2)]
    if pose == "thrust":
        return [(9, 6), (10, 6), (11, 6), (12, 6), (13, 6), (14, 6), (15, 6), (16, 6)]
    if pose == "chop":
        return [(9, 7), (10, 8), (11, 9), (12, 10)]
    return [(9, 7), (10, 8), (11, 9)]


def _knight(pose="rest", step=0, crouch=0, guard=False, hurt=False):
    blade = _blade(pose)

    def pixel(x, y):
        yy = y - crouch
        # The shield, in front while guarding, on the back otherwise.
        sx = 10 if guard else 2
        if 3 <= yy <= 9 and sx <= x <= sx + 2:
            return SHIELD_RIM if x in (sx, sx + 2) or yy in (3, 9) else SHIELD
        if not guard and (x, y) in blade:
            return HAIR if (x, y) == blade[0] else STEEL
        # Helmet with a visor.
        if 0 <= yy <= 3 and 5 <= x <= 8:
            if yy == 2 and x >= 7:
                return OUTLINE
            return (255, 140, 140, 255) if hurt else ARMOUR
        if 4 <= yy <= 8 and 4 <= x <= 8:
            return ARMOUR_DARK if x == 4 or yy == 8 else ARMOUR
        if 9 <= y <= 11:
            left, right = 5 - step, 7 + step
            if x in (left, right):
                return BOOT if y == 11 else ARMOUR_DARK
        return CLEAR

    return pixel


def _deflect(n, x, y):
    # A white-gold flash on the shield's face, spreading and fading.
    d = _disc(13.5, 6.5, x, y)
    radius = 1.5 + n * 1.5
    if abs(d - radius) <= 0.8 and x >= 12:
        return _with_alpha(_mix((255, 255, 255), (255, 200, 80), n / 2.0), 240 - 60 * n)
    return None


def _knight_sheet():
    sheet = Sheet()
    add = lambda name, pixel: sheet.add(name, KN_W, KN_H, pixel, anchor=(KN_W // 2, KN_H))  # noqa: E731
    add("Idle", _knight())
    add("Idle0", _knight())
    add("Idle1", _knight(crouch=1))
    for n, step in enumerate((1, 0, -1, 0)):
        add("Walk%d" % n, _knight(step=step))
    add("Jump0", _knight(step=1))
    add("Fall0", _knight(step=1))
    add("Stand0", _knight("raised", crouch=1))
    add("Slash0", _knight("raised"))
    add("Slash1", _knight("slash"))
    add("Thrust0", _knight("rest", crouch=1))
    add("Thrust1", _knight("thrust"))
    add("Chop0", _knight("raised", step=1))
    add("Chop1", _knight("chop"))
    add("Guard", _knight(guard=True, crouch=1))
    for n in range(3):
        base = _knight(guard=True, crouch=1)
        add("Deflect%d" % n, lambda x, y, n=n, base=base: _deflect(n, x, y) or base(x, y))
    add("Hurt0", _knight(hurt=True))
    add("Hurt1", _knight(crouch=1, hurt=True))
    sheet.write(FOLDER + "Knight.pfg")


# ---------------------------------------------------------------- bullets and puffs


def _bullet(n, x, y):
    # A brass slug with a hot tip.
    if y in (1, 2) and 0 <= x <= 4:
        return (255, 240, 170, 255) if x >= 3 else (200, 160, 60, 255)
    return CLEAR


def _pellet(n, x, y):
    return (230, 230, 230, 255) if _disc(1.5, 1.5, x, y) < 1.4 else CLEAR


def _rocket(n, x, y):
    # Body, red nose and a flickering flame behind.
    if y in (2, 3) and 3 <= x <= 8:
        return (220, 60, 40, 255) if x >= 7 else (90, 120, 80, 255)
    if y in (1, 4) and 3 <= x <= 4:
        return (70, 90, 60, 255)
    flame = 2 + (n % 2)
    if y in (2, 3) and 3 - flame <= x < 3:
        return (255, 200 - 40 * (3 - x), 60, 230)
    return CLEAR


def _antidote(n, x, y):
    # A green capsule with a white cross.
    d = _disc(2.5, 2.5, x, y)
    if d > 2.4:
        return CLEAR
    if (x == 2 and 1 <= y <= 3) or (y == 2 and 1 <= x <= 3):
        return (250, 255, 250, 255)
    return _mix((80, 220, 130, 255), (40, 150, 80, 255), (n % 2) * 0.5)


def _headsmash(n, x, y):
    # Chips and dust thrown up from a bumped block.
    d = _disc(5, 6, x, y)
    radius = 1.5 + n * 1.4
    if abs(d - radius) <= 0.7 and y <= 6 and (x + y + n) % 2 == 0:
        return _with_alpha(_mix((240, 230, 210), (150, 130, 110), n / 3.0), 250 - 50 * n)
    return CLEAR


def _centred(name, animation, count, width, height, pixel):
    sheet = Sheet()
    for n in range(count):
        sheet.add("%s%d" % (animation, n), width, height, lambda x, y, n=n: pixel(n, x, y),
                  anchor=(width // 2, height))
    sheet.write(FOLDER + name + ".pfg")


def generate():
    _gunner_sheet()
    _knight_sheet()
    _centred("Bullet", "Fly", 2, 5, 4, _bullet)
    _centred("ShotgunPellet", "Fly", 2, 3, 3, _pellet)
    _centred("Rocket", "Fly", 2, 9, 6, _rocket)
    _centred("AntidoteBullet", "Fly", 2, 5, 5, _antidote)
    _sheet("Effect_Headsmash", "Smash", 4, 10, 8, _headsmash)
    # The flash at the muzzle of a fired gun.
    _sheet("Effect_MuzzleFlash", "Flash", 3, 6, 6,
           lambda n, x, y: _with_alpha((255, 230, 140), 255 - 70 * n)
           if _disc(3, 3, x, y) < 2.6 - 0.6 * n else CLEAR)
