"""Sprite sheet of the patrolling beetle: a small round shelled creature that walks left and
right along the ground. "Idle0".."Idle1" breathe, "Walk0".."Walk3" step its three pairs of legs,
"Fall0" spreads them. It faces right (the render mirrors it for the other way).

One pixel is one cell of the world (the entity shows at scale 1).
"""
from artgen.entities import CLEAR, _mix, _with_alpha
from artgen.pfg import Sheet

FOLDER = "GameResources/Graphics/Entities/"

WIDTH = 10
HEIGHT = 7
SHELL_DARK = (40, 70, 120)
SHELL_LIGHT = (90, 150, 215)
SPOT = (230, 200, 60)
HEAD = (35, 35, 45)
EYE = (250, 250, 250)
LEG = (30, 30, 36)


def _beetle(legs, lift=0, spread=False):
    """pixel(x, y) of one frame: legs gives, per leg pair, the offset of its foot (-1, 0, +1);
    lift raises the shell by that many rows (breathing)."""

    def pixel(x, y):
        # The shell: a half ellipse over rows 0..4 (row 0 the top), its centre at x 4.
        top = 0 + (1 - lift)
        cy = top + 4.0
        dx = (x - 4.0) / 4.6
        dy = (y - cy) / 4.0
        if y <= cy and dx * dx + dy * dy <= 1.0 and x <= 8:
            shade = _mix(SHELL_LIGHT, SHELL_DARK, min(1.0, (y - top) / 4.0))
            if (x, y - top) in ((3, 1), (5, 2), (2, 3)):
                return _with_alpha(SPOT, 255)
            if x == 4 and y > top:
                return _with_alpha(_mix(shade, SHELL_DARK, 0.6), 255)
            return _with_alpha(shade, 255)
        # The head in front (right), with one bright eye.
        if x == 9 and cy - 2 <= y <= cy:
            return _with_alpha(EYE if y == cy - 1 else HEAD, 255)
        if x == 8 and cy - 1 <= y <= cy:
            return _with_alpha(HEAD, 255)
        # Three pairs of legs below the shell.
        if y > cy:
            for n, base in enumerate((2, 4, 7)):
                foot = base + (legs[n] if not spread else (n - 1) * 2)
                if y == HEIGHT - 1 and x == foot:
                    return _with_alpha(LEG, 255)
                if y < HEIGHT - 1 and x == base:
                    return _with_alpha(LEG, 255)
        return CLEAR

    return pixel


def generate():
    sheet = Sheet()
    anchor = (WIDTH // 2, HEIGHT)
    sheet.add("Idle0", WIDTH, HEIGHT, _beetle((0, 0, 0)), anchor=anchor)
    sheet.add("Idle1", WIDTH, HEIGHT, _beetle((0, 0, 0), lift=1), anchor=anchor)
    steps = ((-1, 1, -1), (0, 0, 0), (1, -1, 1), (0, 0, 0))
    for n, legs in enumerate(steps):
        sheet.add("Walk%d" % n, WIDTH, HEIGHT, _beetle(legs), anchor=anchor)
    sheet.add("Fall0", WIDTH, HEIGHT, _beetle((0, 0, 0), spread=True), anchor=anchor)
    sheet.write(FOLDER + "PatrolBeetle.pfg")
