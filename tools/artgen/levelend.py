"""Pictures of the screens that end a level (GameResources/GUI/NewVictoryScreen and
GameResources/GUI/DefeatScreen): the cup and the shoe of the rank rewards, the replay sign of a
level won before, the frame of a reward row, the anonymous avatar, the skip arrow and the
broken heart of a lost level."""
import math

from artgen import write_png

CLEAR = (0, 0, 0, 0)
VICTORY = "GameResources/GUI/NewVictoryScreen/"
DEFEAT = "GameResources/GUI/DefeatScreen/"


def cup(size=32):
    gold, dark = (250, 205, 60, 255), (170, 120, 20, 255)

    def pixel(x, y):
        cx = (size - 1) / 2
        # The bowl, narrowing downwards, with handles at its sides.
        if 4 <= y < 17:
            half = 11 - (y - 4) * 0.45
            if abs(x - cx) <= half:
                return dark if abs(x - cx) > half - 1.5 or y == 4 else gold
            if 6 <= y < 13 and half < abs(x - cx) <= half + 4 and abs(abs(x - cx) - half - 2.5) < 1.2:
                return dark
        if 17 <= y < 23 and abs(x - cx) < 2:
            return dark
        if 23 <= y < 28 and abs(x - cx) < 8:
            return dark if y in (23, 27) else gold
        return CLEAR
    return pixel


def shoe(size=32):
    body, sole, lace = (80, 170, 240, 255), (240, 240, 240, 255), (255, 255, 255, 255)

    def pixel(x, y):
        if 22 <= y < 26 and 3 <= x < 29:
            return sole
        if 8 <= y < 22 and 5 <= x < 16:
            return lace if (y % 4 == 0 and 8 <= x < 14) else body
        if 14 <= y < 22 and 16 <= x < 29 - max(0, 18 - y):
            return body
        return CLEAR
    return pixel


def replay(size=32):
    colour = (120, 220, 120, 255)
    centre = (size - 1) / 2

    def pixel(x, y):
        distance = math.hypot(x - centre, y - centre)
        angle = math.degrees(math.atan2(y - centre, x - centre)) % 360
        if 8 <= distance <= 12 and not (300 <= angle <= 350):
            return colour
        # The arrow head at the gap.
        if 4 <= y <= 12 and 20 <= x <= 28 and (x - 20) + (12 - y) <= 8 and x - 20 >= 12 - y - 4:
            return colour
        return CLEAR
    return pixel


def frame(width=240, height=280):
    def pixel(x, y):
        edge = min(x, y, width - 1 - x, height - 1 - y)
        if edge < 3:
            return (250, 220, 120, 255)
        if y < 56:
            return (40, 70, 150, 255)
        return (24, 44, 98, 235)
    return pixel


def avatar(size=48):
    centre = (size - 1) / 2

    def pixel(x, y):
        if math.hypot(x - centre, y - centre) > centre:
            return CLEAR
        head = math.hypot(x - centre, y - 17) < 8
        shoulders = y > 28 and math.hypot(x - centre, y - 44) < 16
        return (220, 225, 235, 255) if head or shoulders else (90, 100, 120, 255)
    return pixel


def skip_arrow(size=32):
    def pixel(x, y):
        for offset in (4, 15):
            if 6 <= y < 26 and offset <= x < offset + 12 and x - offset <= 12 - abs(y - 15.5) * 1.1:
                return (255, 255, 255, 255)
        return CLEAR
    return pixel


def broken_heart(size=64):
    def pixel(x, y):
        u, v = (x - 31.5) / 26.0, (30 - y) / 26.0
        inside = (u * u + v * v - 0.5) ** 3 - u * u * v ** 3 * 1.2 < 0
        if not inside:
            return CLEAR
        # The crack down the middle.
        crack = 31.5 + (4 if (y // 6) % 2 == 0 else -4) * ((y % 6) / 6.0 - 0.5)
        if abs(x - crack) < 1.5:
            return CLEAR
        return (200, 50, 70, 255) if x < 31 else (170, 35, 55, 255)
    return pixel


def generate():
    write_png(VICTORY + "Cup.png", 32, 32, cup())
    write_png(VICTORY + "Shoe.png", 32, 32, shoe())
    write_png(VICTORY + "Replay.png", 32, 32, replay())
    write_png(VICTORY + "RewardFrame.png", 240, 280, frame())
    write_png(VICTORY + "AvatarAnon.png", 48, 48, avatar())
    write_png(DEFEAT + "IconSkip.png", 32, 32, skip_arrow())
    write_png(DEFEAT + "BrokenHeart.png", 64, 64, broken_heart())
