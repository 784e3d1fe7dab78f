"""The settings, language and credits screens' pictures (GameResources/GUI/Settings).

SliderBar.png, SliderProgress.png      the volume sliders' track, empty and filled (240 x 16)
SliderBall.png, SliderBallPressed.png  the sliders' thumb (28 x 28; the drawn tests look for its colour)
SwitchOn.png, SwitchOff.png,           the two-state switches of the settings (72 x 32)
SwitchDisabled.png
Language.png                           the language buttons' globe badge (32 x 32)
CreditsBanner.png                      the strip under the credits' skip button (220 x 56)

The pencil of the "copied" confirmation is "zGuiAtlas/IconBigPencil.png" in the shared GuiAtlas
(tools/artgen/menu.py).
"""
import math

from artgen import write_png

FOLDER = "GameResources/GUI/Settings/"

# The thumb's colour: the drawn settings test finds the thumb by it.
THUMB_YELLOW = (255, 214, 40)
TRACK_DARK = (22, 34, 70)
TRACK_FILL = (80, 200, 120)
SWITCH_ON = (70, 190, 90)
SWITCH_OFF = (130, 130, 140)
SWITCH_DISABLED = (70, 70, 78)


def rounded(width, height, radius, fill, border, edge=2):
    """A rounded bar: border colour around, fill inside, clear outside the corners."""
    def pixel(x, y):
        cx = min(max(x + 0.5, radius), width - radius)
        cy = min(max(y + 0.5, radius), height - radius)
        d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
        if d > radius:
            return (0, 0, 0, 0)
        return (*(fill if d <= radius - edge else border), 255)
    return pixel


def thumb(size, fill, pressed):
    centre = size / 2.0

    def pixel(x, y):
        d = math.hypot(x + 0.5 - centre, y + 0.5 - centre)
        if d > centre:
            return (0, 0, 0, 0)
        if d > centre - 3:
            return (120, 80, 10, 255)
        # A light spot up left, so it reads as a knob.
        light = max(0.0, 1.0 - math.hypot(x - centre * 0.7, y - centre * 0.7) / centre)
        factor = (0.85 if pressed else 1.0) + 0.2 * light
        return (*(min(255, int(c * factor)) for c in fill), 255)
    return pixel


def switch(colour, knob_right, dim=False):
    width, height = 72, 32
    track = rounded(width, height, 16, colour, tuple(int(c * 0.6) for c in colour))
    knob_x = width - 16 if knob_right else 16
    knob_colour = (150, 150, 150) if dim else (250, 250, 250)

    def pixel(x, y):
        if math.hypot(x + 0.5 - knob_x, y + 0.5 - 16) <= 12:
            return (*knob_colour, 255)
        return track(x, y)
    return pixel


def globe(size=32):
    centre = size / 2.0

    def pixel(x, y):
        dx, dy = x + 0.5 - centre, y + 0.5 - centre
        d = math.hypot(dx, dy)
        if d > centre - 1:
            return (0, 0, 0, 0)
        if d > centre - 3:
            return (20, 50, 90, 255)
        # Meridians and parallels over the sea, a green land patch.
        if abs(dx) < 1 or abs(dy) < 1 or abs(math.hypot(dx * 1.8, dy) - (centre - 3)) < 1.2:
            return (230, 240, 255, 255)
        if (dx + 3) ** 2 / 40 + (dy - 4) ** 2 / 18 < 1 or (dx - 6) ** 2 / 16 + (dy + 6) ** 2 / 10 < 1:
            return (90, 180, 90, 255)
        return (60, 130, 220, 255)
    return pixel


def banner(width=220, height=56):
    def pixel(x, y):
        t = y / (height - 1)
        return (int(30 + 20 * t), int(30 + 30 * t), int(60 + 60 * t), 220)
    return pixel


def generate():
    write_png(FOLDER + "SliderBar.png", 240, 16, rounded(240, 16, 8, TRACK_DARK, (10, 14, 30)))
    write_png(FOLDER + "SliderProgress.png", 240, 16, rounded(240, 16, 8, TRACK_FILL, (30, 110, 60)))
    write_png(FOLDER + "SliderBall.png", 28, 28, thumb(28, THUMB_YELLOW, False))
    write_png(FOLDER + "SliderBallPressed.png", 28, 28, thumb(28, THUMB_YELLOW, True))
    write_png(FOLDER + "SwitchOn.png", 72, 32, switch(SWITCH_ON, True))
    write_png(FOLDER + "SwitchOff.png", 72, 32, switch(SWITCH_OFF, False))
    write_png(FOLDER + "SwitchDisabled.png", 72, 32, switch(SWITCH_DISABLED, False, dim=True))
    write_png(FOLDER + "Language.png", 32, 32, globe())
    write_png(FOLDER + "CreditsBanner.png", 220, 56, banner())
