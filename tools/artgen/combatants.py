"""Sprite sheets of the creatures that fight: the swordsman the player steers, the brute that
hunts it, the spike trap, the snapper, the shellbug, the bounce block, and the flash a blocked
hit leaves ("Effect_FalseHit").

Each sheet has the frames the attack components play: "Stand0" (the wind-up before a swing),
"Attack0".. (the swing), "AirAttack0".. (a swing in the air), "StompAttack0" (a dive), and for
the rhythmic trap "Attack0".., "Recover0".. and "Idle0". Walking creatures add "Idle", "Walk",
"Jump", "Fall" and "Hurt" for the motion and the defence. Everything faces right (the render
mirrors it) and is anchored at the bottom centre.
"""
from artgen.entities import CLEAR, _disc, _mix, _sheet, _with_alpha
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"

OUTLINE = (28, 24, 32, 255)
STEEL = (210, 220, 235, 255)
STEEL_DARK = (120, 130, 150, 255)
HILT = (190, 140, 50, 255)


def _rgba(colour):
    return colour if len(colour) == 4 else _with_alpha(colour, 255)


# ---------------------------------------------------------------- the swordsman

SW_W, SW_H = 16, 12
SKIN = (240, 200, 160, 255)
TUNIC = (40, 120, 200, 255)
TUNIC_DARK = (25, 80, 140, 255)
HAIR = (120, 70, 30, 255)
BOOT = (70, 45, 30, 255)


def _sword_pixels(pose):
    """The blade's pixels for a pose: a list of (x, y) with the hilt first."""
    if pose == "rest":  # held low in front, pointing forward and down
        return [(9, 7), (10, 8), (11, 9), (12, 10)]
    if pose == "raised":  # wound up behind the head
        return [(4, 4), (3, 3), (2, 2), (1, 1), (0, 0)]
    if pose == "high":  # over the head, the swing starting
        return [(8, 3), (9, 2), (10, 1), (11, 0)]
    if pose == "level":  # the cut: straight out in front
        return [(9, 6), (10, 6), (11, 6), (12, 6), (13, 6), (14, 6), (15, 6)]
    if pose == "low":  # follow-through
        return [(9, 7), (10, 8), (11, 9), (12, 10), (13, 11)]
    if pose == "down":  # a dive: straight down under the feet
        return [(8, 8), (8, 9), (8, 10), (8, 11)]
    return []


def _swordsman(pose, step=0, crouch=0, hurt=False, arc=False):
    blade = _sword_pixels(pose)

    def pixel(x, y):
        if (x, y) in blade:
            return HILT if (x, y) == blade[0] else (STEEL if (x + y) % 3 else STEEL_DARK)
        if arc and pose == "level" and 10 <= x <= 15 and y in (4, 8) and (x + y) % 2 == 0:
            return (255, 255, 255, 150)
        yy = y - crouch
        # Head with hair and an eye looking right.
        if 0 <= yy <= 3 and 5 <= x <= 8:
            if yy == 0 or (x == 5 and yy <= 2):
                return HAIR
            if x == 8 and yy == 1:
                return OUTLINE
            return (255, 150, 150, 255) if hurt else SKIN
        # Tunic with a belt.
        if 4 <= yy <= 8 and 4 <= x <= 8:
            if yy == 7:
                return BOOT
            return TUNIC_DARK if x == 4 else TUNIC
        # The arm holding the sword.
        if pose != "raised" and 5 <= yy <= 6 and x == 9:
            return SKIN
        # Legs.
        if 9 <= y <= 11:
            left, right = 5 - step, 7 + step
            if x in (left, right):
                return BOOT if y == 11 else TUNIC_DARK
        return CLEAR

    return pixel


def _swordsman_sheet():
    sheet = Sheet()
    anchor = (SW_W // 2, SW_H)
    add = lambda name, pixel: sheet.add(name, SW_W, SW_H, pixel, anchor=anchor)  # noqa: E731
    add("Idle", _swordsman("rest"))
    add("Idle0", _swordsman("rest"))
    add("Idle1", _swordsman("rest", crouch=1))
    for n, step in enumerate((1, 0, -1, 0)):
        add("Walk%d" % n, _swordsman("rest", step=step))
    add("Jump0", _swordsman("high", step=1))
    add("Fall0", _swordsman("rest", step=1))
    add("Stand0", _swordsman("raised", crouch=1))
    add("Attack0", _swordsman("high"))
    add("Attack1", _swordsman("level", arc=True))
    add("Attack2", _swordsman("low"))
    add("AirAttack0", _swordsman("level", step=1, arc=True))
    add("AirAttack1", _swordsman("low", step=1))
    add("StompAttack0", _swordsman("down", step=-1))
    add("Hurt0", _swordsman("rest", hurt=True))
    add("Hurt1", _swordsman("rest", crouch=1, hurt=True))
    sheet.write(FOLDER + "Swordsman.pfg")


# ---------------------------------------------------------------- the brute

BR_W, BR_H = 20, 18
HIDE = (120, 150, 70, 255)
HIDE_DARK = (80, 105, 45, 255)
LOINCLOTH = (110, 70, 40, 255)
CLUB = (130, 90, 50, 255)
CLUB_DARK = (90, 60, 30, 255)


def _club_pixels(pose):
    if pose == "rest":
        return [(13, 10 + k) for k in range(6)]
    if pose == "raised":
        return [(6 - k, 2 + k // 2) for k in range(7)]
    if pose == "overhead":
        return [(12 + k // 2, 1 + k) for k in range(6)]
    if pose == "smash":
        return [(13 + k, 10 + k // 3) for k in range(7)]
    return []


def _brute(pose, step=0, hurt=False, lift=0):
    club = _club_pixels(pose)

    def pixel(x, y):
        if (x, y) in club:
            i = club.index((x, y))
            return CLUB_DARK if i < 2 else CLUB
        # Club head: a knob at the club's end.
        if club:
            ex, ey = club[-1]
            if abs(x - ex) + abs(y - ey) == 1:
                return CLUB_DARK
        yy = y + lift
        # Small head with a jutting jaw and an angry eye.
        if 1 <= yy <= 5 and 8 <= x <= 12:
            if x == 11 and yy == 2:
                return (230, 40, 40, 255)
            if yy == 5 and x >= 10:
                return (240, 240, 220, 255)  # tusks
            return (220, 120, 120, 255) if hurt else HIDE
        # Hunched torso.
        if 5 <= yy <= 12 and 4 <= x <= 13:
            d = _disc(9, 9, x, yy)
            if d <= 5.2:
                return HIDE_DARK if x <= 5 or d > 4.5 else ((220, 120, 120, 255) if hurt else HIDE)
        if 11 <= yy <= 13 and 5 <= x <= 12:
            return LOINCLOTH
        # Legs.
        if 14 <= y <= 17:
            left, right = 6 - step, 11 + step
            if left <= x <= left + 1 or right <= x <= right + 1:
                return HIDE_DARK if y == 17 else HIDE
        return CLEAR

    return pixel


def _brute_sheet():
    sheet = Sheet()
    anchor = (BR_W // 2, BR_H)
    add = lambda name, pixel: sheet.add(name, BR_W, BR_H, pixel, anchor=anchor)  # noqa: E731
    add("Idle0", _brute("rest"))
    add("Idle1", _brute("rest", lift=1))
    for n, step in enumerate((1, 0, -1, 0)):
        add("Walk%d" % n, _brute("rest", step=step))
    add("Fall0", _brute("rest", step=1))
    add("Stand0", _brute("raised"))
    add("Attack0", _brute("overhead"))
    add("Attack1", _brute("smash"))
    add("Attack2", _brute("smash", lift=-1))
    add("Hurt0", _brute("rest", hurt=True))
    sheet.write(FOLDER + "Brute.pfg")


# ---------------------------------------------------------------- the spike trap

TRAP_W, TRAP_H = 8, 5
PLATE = (90, 90, 100, 255)
PLATE_DARK = (55, 55, 65, 255)


def _trap(height):
    # A metal plate on the ground with four spikes that rise out of it by `height` rows.
    def pixel(x, y):
        if y == TRAP_H - 1:
            return PLATE_DARK if x in (0, TRAP_W - 1) else PLATE
        tip = TRAP_H - 1 - height
        if height > 0 and x % 2 == 1 and tip <= y < TRAP_H - 1:
            return (235, 235, 245, 255) if y == tip else STEEL_DARK
        if height == 0 and x % 2 == 1 and y == TRAP_H - 2:
            return PLATE_DARK  # the holes the spikes hide in
        return CLEAR

    return pixel


def _trap_sheet():
    sheet = Sheet()
    anchor = (TRAP_W // 2, TRAP_H)
    add = lambda name, pixel: sheet.add(name, TRAP_W, TRAP_H, pixel, anchor=anchor)  # noqa: E731
    add("Idle0", _trap(0))
    for n, height in enumerate((1, 3, 4)):
        add("Attack%d" % n, _trap(height))
    for n, height in enumerate((3, 1)):
        add("Recover%d" % n, _trap(height))
    sheet.write(FOLDER + "SpikeTrap.pfg")


# ---------------------------------------------------------------- the snapper

SN_W, SN_H = 9, 6
SNAP = (200, 70, 50, 255)
SNAP_DARK = (140, 40, 30, 255)


def _snapper(open_jaw, step=0):
    # A low red critter that is all jaw: it bites what it runs into.
    def pixel(x, y):
        if y <= 3 and x <= 6:
            d = _disc(3.5, 3.5, x, y)
            if d <= 3.2:
                if x == 5 and y == 1:
                    return (250, 250, 250, 255)
                return SNAP_DARK if y == 3 else SNAP
        # The jaw: upper and lower halves, open or shut.
        if x >= 6:
            if y == (1 if open_jaw else 2) and x <= 8:
                return (240, 240, 230, 255) if x % 2 == 0 else SNAP
            if y == (4 if open_jaw else 3) and x <= 8:
                return (240, 240, 230, 255) if x % 2 == 1 else SNAP_DARK
        if y >= 4 and x in (1 + step, 4 - step):
            return SNAP_DARK
        return CLEAR

    return pixel


def _snapper_sheet():
    sheet = Sheet()
    anchor = (SN_W // 2, SN_H)
    add = lambda name, pixel: sheet.add(name, SN_W, SN_H, pixel, anchor=anchor)  # noqa: E731
    add("Idle0", _snapper(False))
    add("Idle1", _snapper(True))
    for n, step in enumerate((1, 0, -1, 0)):
        add("Walk%d" % n, _snapper(n % 2 == 0, step=step))
    add("Fall0", _snapper(True))
    sheet.write(FOLDER + "Snapper.pfg")


# ---------------------------------------------------------------- the shellbug

SB_W, SB_H = 9, 6
SHELL = (220, 160, 40, 255)
SHELL_DARK = (160, 100, 20, 255)


def _shellbug(step=0, squashed=False, hurt=False):
    # A small snail-like bug with a striped shell: one jump on its head or a swing ends it.
    def pixel(x, y):
        top = 2 if squashed else 0
        if y >= top and x <= 6:
            d = _disc(3.5, 3.5 + top / 2.0, x, y)
            if d <= 3.3 - top / 2.0:
                stripe = (x + y) % 3 == 0
                colour = SHELL_DARK if stripe else SHELL
                return (240, 110, 110, 255) if hurt else colour
        if 3 + top // 2 <= y <= 4 and 6 <= x <= 8:
            if x == 8 and y == 3 + top // 2:
                return OUTLINE
            return (150, 200, 120, 255)
        if y == 5 and x in (1 + step, 5 - step):
            return (100, 140, 80, 255)
        return CLEAR

    return pixel


def _shellbug_sheet():
    sheet = Sheet()
    anchor = (SB_W // 2, SB_H)
    add = lambda name, pixel: sheet.add(name, SB_W, SB_H, pixel, anchor=anchor)  # noqa: E731
    add("Idle0", _shellbug())
    add("Idle1", _shellbug(step=1))
    for n, step in enumerate((1, 0, -1, 0)):
        add("Walk%d" % n, _shellbug(step=step))
    add("Fall0", _shellbug())
    add("Hurt0", _shellbug(squashed=True, hurt=True))
    sheet.write(FOLDER + "Shellbug.pfg")


# ---------------------------------------------------------------- the bounce block

BB = 8
BLOCK = (80, 170, 220, 255)
BLOCK_DARK = (40, 110, 160, 255)
BLOCK_LIGHT = (170, 230, 255, 255)


def _bounce_block(squash=0, lit=False):
    # A springy block with an arrow pointing up; it squashes and lights when activated.
    def pixel(x, y):
        if y < squash:
            return CLEAR
        if x in (0, BB - 1) or y in (squash, BB - 1):
            return BLOCK_DARK
        arrow = (x in (3, 4) and y >= squash + 3) or (y == squash + 2 and 2 <= x <= 5) or (
            y == squash + 1 and x in (3, 4))
        if arrow:
            return (255, 250, 160, 255) if lit else BLOCK_LIGHT
        return _mix(BLOCK, (255, 255, 255, 255), 0.3) if lit else BLOCK

    return pixel


def _bounce_block_sheet():
    sheet = Sheet()
    anchor = (BB // 2, BB)
    add = lambda name, pixel: sheet.add(name, BB, BB, pixel, anchor=anchor)  # noqa: E731
    add("Idle0", _bounce_block())
    for n, squash in enumerate((2, 1, 0)):
        add("Bounce%d" % n, _bounce_block(squash=squash, lit=True))
    sheet.write(FOLDER + "BounceBlock.pfg")


# ---------------------------------------------------------------- the blocked hit


def _false_hit(n, x, y):
    # A blue-white shield flash: a half ring in front of the blocker that fades.
    d = _disc(6, 6, x, y)
    radius = 3.5 + n * 1.2
    if abs(d - radius) <= 0.8 and x >= 5:
        return _with_alpha(_mix((235, 245, 255), (110, 170, 255), n / 3.0), 240 - 55 * n)
    if n == 0 and d < 1.5:
        return (255, 255, 255, 220)
    return CLEAR


def generate():
    _swordsman_sheet()
    _brute_sheet()
    _trap_sheet()
    _snapper_sheet()
    _shellbug_sheet()
    _bounce_block_sheet()
    _sheet("Effect_FalseHit", "FalseHit", 4, 12, 12, _false_hit)
