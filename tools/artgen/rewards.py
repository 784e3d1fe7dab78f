"""Pictures of the reward popup and the level-up celebration (GameResources/GUI/Rewards): the
gift box of rewards without an icon of their own, the element cube, the glow behind a reward,
the level star and its rays."""
import math

from artgen import write_png

CLEAR = (0, 0, 0, 0)


def gift(size=32):
    def pixel(x, y):
        if not (4 <= x < size - 4 and 10 <= y < size - 3):
            # The bow above the lid.
            if 4 <= y < 10 and (abs(x - size / 2 + 4) + abs(y - 7) < 4 or abs(x - size / 2 - 3) + abs(y - 7) < 4):
                return (250, 210, 70, 255)
            return CLEAR
        if abs(x - (size - 1) / 2) < 2.5 or 14 <= y < 17:
            return (250, 210, 70, 255)
        edge = x in (4, size - 5) or y in (10, size - 4)
        return (150, 40, 70, 255) if edge else (215, 70, 110, 255)
    return pixel


def element_cube(size=32):
    """A block of sand-coloured cells, the look of the world's pixels."""
    def pixel(x, y):
        if not (4 <= x < size - 4 and 4 <= y < size - 4):
            return CLEAR
        cell_x, cell_y = (x - 4) // 4, (y - 4) // 4
        tone = 22 * ((cell_x * 7 + cell_y * 5) % 3)
        if x in (4, size - 5) or y in (4, size - 5):
            return (120, 90, 40, 255)
        return (210 - tone, 170 - tone, 90 - tone // 2, 255)
    return pixel


def glow(size=64):
    centre = (size - 1) / 2.0

    def pixel(x, y):
        distance = math.hypot(x - centre, y - centre) / centre
        if distance >= 1.0:
            return CLEAR
        alpha = int(200 * (1.0 - distance) ** 2)
        return (255, 240, 170, alpha)
    return pixel


def star(size=64):
    centre = (size - 1) / 2.0
    outer, inner = size * 0.48, size * 0.21

    def inside(px, py):
        angle = math.atan2(px - centre, centre - py)
        distance = math.hypot(px - centre, py - centre)
        # The star's radius at this angle: five points, straight edges approximated.
        sector = (angle % (2 * math.pi / 5)) / (2 * math.pi / 5)
        limit = inner + (outer - inner) * abs(1.0 - 2.0 * sector) ** 1.6
        return distance <= limit, distance / limit if limit else 1.0

    def pixel(x, y):
        hit, depth = inside(x, y)
        if not hit:
            return CLEAR
        if depth > 0.86:
            return (170, 110, 20, 255)
        light = 1.0 if x + y < size else 0.85
        return (int(255 * light), int(205 * light), int(60 * light), 255)
    return pixel


def rays(size=128):
    centre = (size - 1) / 2.0

    def pixel(x, y):
        distance = math.hypot(x - centre, y - centre)
        if distance > centre or distance < size * 0.12:
            return CLEAR
        angle = math.atan2(y - centre, x - centre)
        # Twelve soft rays fading outwards.
        beam = max(0.0, math.cos(angle * 6)) ** 4
        alpha = int(210 * beam * (1.0 - distance / centre))
        return (255, 230, 140, alpha) if alpha > 0 else CLEAR
    return pixel


def generate():
    folder = "GameResources/GUI/Rewards/"
    write_png(folder + "RewardGift.png", 32, 32, gift())
    write_png(folder + "RewardElement.png", 32, 32, element_cube())
    write_png(folder + "RewardGlow.png", 64, 64, glow())
    write_png(folder + "LevelStar.png", 64, 64, star())
    write_png(folder + "LevelRays.png", 128, 128, rays())
