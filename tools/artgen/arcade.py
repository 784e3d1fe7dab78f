"""Pictures of the arcade head-up display and the play screens.

GameResources/Graphics/Splashes/Sunrise.png     a splash picture the scripts can show
GameResources/GUI/Controllers/Arrow.png,
    ArrowPressed.png                            the controls help's page arrow (pointing right)
GameResources/GUI/Controllers/Key.png           a key cap behind a key's name
GameResources/Graphics/Controls/IconArcadeJump.png, IconArcadeAttackB.png (+ "Pressed.png")
                                                the default pictures of the action buttons
GameResources/Graphics/Elements/<item>.png      the consumable items the screen counts
GameResources/GUI/ArcadeScreen/*.png            the round button, gauge and boss bars, air
                                                bubble, hearts and maze-chase lives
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
    arcade_generate()


# ---- arcade screen ----------------------------------------------------------------------------

HUD = "GameResources/GUI/ArcadeScreen/"
CONTROLS = "GameResources/Graphics/Controls/"
ELEMENTS = "GameResources/Graphics/Elements/"
OUTLINE = (22, 26, 44, 255)
CLEAR = (0, 0, 0, 0)


def mask_pixel(mask, palette, scale, pad=0):
    """A picture from a mask of characters ('.' clear), each cell scale x scale pixels, with pad
    clear pixels around it."""
    def pixel(x, y):
        mx, my = (x - pad) // scale, (y - pad) // scale
        if x < pad or y < pad or my >= len(mask) or mx >= len(mask[0]):
            return CLEAR
        return palette.get(mask[my][mx], CLEAR)
    return pixel


def disc_pixel(size, face, rim, light):
    """A round arcade button seen from above: rim, face, a light crescent top left."""
    centre = (size - 1) / 2.0
    radius = size / 2.0 - 1

    def pixel(x, y):
        d = math.hypot(x - centre, y - centre)
        if d > radius:
            return CLEAR
        if d > radius - 2:
            return OUTLINE
        if d > radius - 6:
            return rim
        if math.hypot(x - centre + radius * 0.3, y - centre + radius * 0.3) < radius * 0.35:
            return light
        return face
    return pixel


def bar_pixel(width, height, inner, edge):
    def pixel(x, y):
        if x in (0, width - 1) or y in (0, height - 1):
            return OUTLINE
        if y <= 2:
            return edge
        return inner
    return pixel


JUMP = [
    "............",
    ".....oo.....",
    "....o##o....",
    "...o####o...",
    "..o######o..",
    ".oooo##oooo.",
    "....o##o....",
    "....o##o....",
    "....o##o....",
    "..oo.oo.oo..",
    "..o##oo##o..",
    "...oo..oo...",
]
ATTACK = [
    "............",
    ".........oo.",
    "........o#o.",
    ".......o#o..",
    "......o#o...",
    "..o..o#o....",
    "..oo##o.....",
    "...o#o......",
    "..o#oo......",
    ".o#o.oo.....",
    ".oo.........",
    "............",
]

# The key's 16 x 16 mask, shared by the gold key and the maze's blue key.
KEY_MASK = [
    "................", "....oooo........", "...oyyyyo.......", "..oyyddyyo......", "..oyd..dyo......",
    "..oyd..dyo......", "..oyyddyyo......", "...oyyyyoooooo..", "....oyyyyyyyyyo.", ".....oooooyoyoyo",
    ".........oyoyo.o", "..........o.o...", "................", "................", "................",
    "................"]

# 16 x 16 masks of the consumable items: letters are the colours below.
ITEMS = {
    "Key": ({"y": (250, 200, 60, 255), "d": (180, 120, 30, 255)}, KEY_MASK),
    "PacKey": ({"y": (90, 200, 250, 255), "d": (40, 110, 190, 255)}, KEY_MASK),
    "MingJar": ({"w": (240, 240, 250, 255), "b": (50, 80, 180, 255)}, [
        "................", "......oooo......", ".....owwwwo.....", "......owwo......", ".....owwwwo.....",
        "....owbbbbwo....", "...owbwwwwbwo...", "...owbwbbwbwo...", "...owbwbbwbwo...", "...owbwwwwbwo...",
        "....owbbbbwo....", "....owwwwwwo....", ".....owbbwo.....", "......oooo......", "................",
        "................"]),
    "Seed": ({"g": (90, 190, 80, 255), "b": (150, 100, 50, 255), "l": (190, 140, 80, 255)}, [
        "................", "........oo......", ".......ogo..oo..", "......ogo..ogo..", "......ogooogo...",
        "......oggggo....", ".......ogo......", ".....oooooo.....", "....obbllbbo....", "...obbbllbbbo...",
        "...obbbbbbbbo...", "...obbbbbbbbo...", "....obbbbbbo....", ".....oooooo.....", "................",
        "................"]),
    "Ghost": ({"w": (245, 245, 255, 255), "k": (30, 30, 60, 255)}, [
        "................", ".....oooooo.....", "....owwwwwwo....", "...owwwwwwwwo...", "...owkkwwkkwo...",
        "...owkkwwkkwo...", "...owwwwwwwwo...", "...owwwkkwwwo...", "...owwwwwwwwo...", "...owwwwwwwwo...",
        "...owwwwwwwwo...", "...owowwowwowo..", "...oo.oo.oo.o...", "................", "................",
        "................"]),
    "KnucklesBullet": ({"y": (220, 170, 60, 255), "c": (200, 110, 60, 255)}, [
        "................", ".......oo.......", "......occo......", ".....occcco.....", ".....occcco.....",
        ".....oyyyyo.....", ".....oyyyyo.....", ".....oyyyyo.....", ".....oyyyyo.....", ".....oyyyyo.....",
        ".....oyyyyo.....", ".....oooooo.....", ".....oyyyyo.....", ".....oooooo.....", "................",
        "................"]),
    "Gingy": ({"b": (190, 120, 60, 255), "w": (250, 250, 250, 255), "r": (220, 60, 60, 255)}, [
        "................", "......oooo......", ".....obbbbo.....", ".....owbbwo.....", ".....obbbbo.....",
        "...oooobbooooo..", "..obbbbwwbbbbo..", "...ooobrrbooo...", ".....obwwbo.....", ".....obrrbo.....",
        "....obbbbbbo....", "....obboobbo....", "...obbo..obbo...", "...ooo....ooo...", "................",
        "................"]),
    "AmmoHeavy": ({"g": (110, 120, 90, 255), "l": (150, 160, 120, 255), "y": (230, 190, 70, 255)}, [
        "................", "................", "..oooooooooooo..", "..ollllllllllo..", "..oggggggggggo..",
        "..ogoyyogoyyogo.", "..ogoyyogoyyogo.", "..ogoyyogoyyogo.", "..oggggggggggo..", "..oggggggggggo..",
        "..oooooooooooo..", "................", "................", "................", "................",
        "................"]),
    "AmmoAntidote": ({"g": (90, 220, 110, 255), "w": (220, 240, 240, 255)}, [
        "................", "......oooo......", "......owwo......", "......owwo......", ".....oowwoo.....",
        "....owwwwwwo....", "...owwwwwwwwo...", "...oggggggggo...", "...oggwggggggo..", "...ogggggggggo..",
        "...oggggggggo...", "....oggggggo....", ".....oooooo.....", "................", "................",
        "................"]),
    "AmmoRocket": ({"r": (220, 60, 50, 255), "w": (230, 230, 240, 255), "f": (250, 170, 50, 255)}, [
        "................", ".......oo.......", "......orro......", ".....orrrro.....", ".....owwwwo.....",
        ".....owrrwo.....", ".....owwwwo.....", ".....owwwwo.....", "....oowwwwoo....", "...orowwwwoero..",
        "...orroooorro...", "....oo.ff.oo....", ".......ff.......", "................", "................",
        "................"]),
    "AmmoShotgun": ({"r": (200, 50, 50, 255), "y": (220, 180, 70, 255)}, [
        "................", "................", "...oo..oo..oo...", "..orro.orro.orro", "..orro.orro.orro",
        "..orro.orro.orro", "..orro.orro.orro", "..orro.orro.orro", "..oyyo.oyyo.oyyo", "..oyyo.oyyo.oyyo",
        "...oo..oo..oo...", "................", "................", "................", "................",
        "................"]),
}


def arcade_generate():
    white = (250, 250, 250, 255)
    grey = (190, 196, 214, 255)
    for name, mask in (("IconArcadeJump", JUMP), ("IconArcadeAttackB", ATTACK)):
        write_png(CONTROLS + name + ".png", 48, 48, mask_pixel(mask, {"o": OUTLINE, "#": white}, 4))
        write_png(CONTROLS + name + "Pressed.png", 48, 48, mask_pixel(mask, {"o": OUTLINE, "#": grey}, 4))
    for name, (colours, mask) in ITEMS.items():
        palette = dict(colours)
        palette["o"] = OUTLINE
        write_png(ELEMENTS + name + ".png", 32, 32, mask_pixel(mask, palette, 2))
    write_png(HUD + "Button.png", 72, 72, disc_pixel(72, (60, 140, 220, 200), (40, 90, 160, 220), (140, 200, 250, 200)))
    write_png(HUD + "ButtonPressed.png", 72, 72,
              disc_pixel(72, (40, 100, 170, 220), (30, 70, 130, 230), (80, 140, 200, 220)))
    write_png(HUD + "GaugeTrack.png", 204, 22, bar_pixel(204, 22, (30, 36, 60, 220), (50, 58, 90, 220)))
    write_png(HUD + "GaugeFill.png", 200, 18, bar_pixel(200, 18, (250, 200, 60, 255), (255, 236, 150, 255)))
    write_png(HUD + "BossTrack.png", 304, 22, bar_pixel(304, 22, (40, 20, 30, 220), (70, 40, 50, 220)))
    write_png(HUD + "BossFill.png", 300, 18, bar_pixel(300, 18, (210, 50, 60, 255), (250, 120, 120, 255)))
    bubble = ["..oooo..", ".owwwbo.", "owwbbbbo", "owbbbbbo", "obbbbbbo", "obbbbbbo", ".obbbbo.", "..oooo.."]
    write_png(HUD + "Bubble.png", 16, 16,
              mask_pixel(bubble, {"o": (40, 80, 150, 255), "w": (240, 250, 255, 255), "b": (150, 200, 250, 160)}, 2))
    heart = [".oo.oo.", "ohhohho", "ohhhhho", "ohhhhho", ".ohhho.", "..oho..", "...o..."]
    write_png(HUD + "LifeEmpty.png", 21, 21, mask_pixel(heart, {"o": OUTLINE, "h": (70, 60, 80, 200)}, 3))
    write_png(HUD + "LifeFull.png", 21, 21, mask_pixel(heart, {"o": OUTLINE, "h": (230, 60, 70, 255)}, 3))
    chomper = [".oooo.", "oyyyyo", "oyyoo.", "oyyoo.", "oyyyyo", ".oooo."]
    write_png(HUD + "MazeLife.png", 18, 18, mask_pixel(chomper, {"o": OUTLINE, "y": (250, 220, 60, 255)}, 3))
