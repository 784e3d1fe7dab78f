"""Pictures of the arcade head-up display and the play screens.

GameResources/Graphics/Splashes/Sunrise.png     a splash picture the scripts can show
GameResources/GUI/Controllers/Arrow.png,
    ArrowPressed.png                            the controls help's page arrow (pointing right)
GameResources/GUI/Controllers/Key.png           a key cap behind a key's name
"""
import math

from artgen import write_png

SPLASHES = "GameResources/Graphics/Splashes/"
HELP = "GameResources/GUI/Controllers/"


# ---- splash pictures --------------------------------------------------------------------------

def sunrise_pixel(width, height):
    """Hills under a rising sun, in flat bands with a dark frame, drawn at 2x."""
    sun_x, sun_y, sun_r = width * 0.62, height * 0.56, height * 0.2

    def hill(x, base, amplitude, period, phase):
        return base + amplitude * math.sin(x / period + phase)

    def pixel(px, py):
        x, y = px // 2 * 2, py // 2 * 2
        if px < 4 or py < 4 or px >= width - 4 or py >= height - 4:
            return (30, 24, 40, 255)
        # Sky in four bands from deep blue at the top to gold at the horizon.
        band = min(3, int(4 * y / (height * 0.7)))
        colour = [(58, 70, 140), (110, 90, 160), (220, 120, 110), (250, 190, 110)][band]
        distance = math.hypot(x - sun_x, y - sun_y)
        if distance < sun_r:
            colour = (255, 236, 150) if distance < sun_r - 4 else (255, 210, 120)
        elif distance < sun_r + 6 and (int(math.atan2(y - sun_y, x - sun_x) * 8 / math.pi) % 2 == 0):
            colour = (255, 220, 140)
        far = hill(x, height * 0.66, height * 0.05, 23.0, 0.4)
        near = hill(x, height * 0.78, height * 0.06, 31.0, 2.1)
        if y > far:
            colour = (70, 120, 90)
        if y > near:
            colour = (46, 92, 60) if (x // 8 + y // 8) % 5 else (58, 108, 70)
        return colour + (255,)

    return pixel


# ---- controls help ----------------------------------------------------------------------------

def arrow_pixel(face, edge):
    """A chunky right-pointing arrow, 28 x 36 drawn at 2x."""
    def pixel(px, py):
        x, y = px // 2, py // 2
        # Triangle from the left edge to the tip at (26, 18); one pixel of outline.
        half = 17 - abs(y - 17.5) if 0 <= y < 36 else -1
        reach = 2 + int(half * 1.4)
        if x < 2 or half < 1 or x > reach:
            return (0, 0, 0, 0)
        if x == 2 or x >= reach - 1 or half < 2:
            return (22, 26, 44, 255)
        return edge if y < 12 else face
    return pixel


def key_pixel(x, y):
    w, h = 64, 36
    if (x in (0, w - 1) and y in (0, 1, h - 2, h - 1)) or (y in (0, h - 1) and x in (0, 1, w - 2, w - 1)):
        return (0, 0, 0, 0)
    if x == 0 or y == 0 or x == w - 1 or y == h - 1:
        return (22, 26, 44, 255)
    if y >= h - 6:
        return (150, 156, 176, 255)
    return (236, 238, 246, 255) if y > 3 else (255, 255, 255, 255)


def generate():
    write_png(SPLASHES + "Sunrise.png", 320, 180, sunrise_pixel(320, 180))
    write_png(HELP + "Arrow.png", 56, 72, arrow_pixel((250, 196, 70, 255), (255, 226, 130, 255)))
    write_png(HELP + "ArrowPressed.png", 56, 72, arrow_pixel((206, 150, 40, 255), (230, 184, 90, 255)))
    write_png(HELP + "Key.png", 64, 36, key_pixel)
