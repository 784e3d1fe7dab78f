"""Sprite sheets of the walkers that find their way over the platform graph.

"Effect_NoticeTarget": the mark that pops up over a walker's head when it notices a target;
frames "Notice0".."Notice5", anchored at the bottom centre like the other effects.
"""
from artgen.entities import CLEAR, _mix, _sheet, _with_alpha

WIDTH = 10
HEIGHT = 14


def _notice(n, x, y):
    # A yellow exclamation mark with a dark outline: it pops up large, settles, then fades.
    size = [0.55, 1.15, 1.0, 1.0, 1.0, 0.85][n]
    fade = [1.0, 1.0, 1.0, 1.0, 0.7, 0.35][n]
    # Coordinates relative to the bottom centre, scaled by the frame's size.
    u = (x + 0.5 - WIDTH / 2.0) / size
    v = (HEIGHT - (y + 0.5)) / size
    core = (255, 226, 70)
    rim = (90, 40, 20)
    # The bar: a wedge from v = 4.5 up to v = 12.5; the dot: v = 0.5 to 3.
    half = 1.0 + (v - 4.5) * 0.09
    in_bar = 4.5 <= v <= 12.5 and abs(u) <= half
    in_dot = 0.5 <= v <= 3.0 and abs(u) <= 1.3
    near_bar = 3.8 <= v <= 13.3 and abs(u) <= half + 0.9
    near_dot = 0.0 <= v <= 3.7 and abs(u) <= 2.1
    if in_bar or in_dot:
        shade = _mix(core, (255, 250, 200), max(0.0, min(1.0, (v - 4.5) / 8.0))) if in_bar else core
        return _with_alpha(shade, 255 * fade)
    if near_bar or near_dot:
        return _with_alpha(rim, 230 * fade)
    return CLEAR


def generate():
    _sheet("Effect_NoticeTarget", "Notice", 6, WIDTH, HEIGHT, _notice)
