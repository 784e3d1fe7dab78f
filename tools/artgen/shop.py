"""Pictures of the shop (GameResources/GUI/ShopScreen: the offer card, the price tag, the tabs and
the icons of the free offers and of the coming bundles) and the currency trails
(GameResources/ParticleEffects: the mana and karma particles and the four emitter files of
their travel and burst)."""
import math

from artgen import write, write_png

CLEAR = (0, 0, 0, 0)
SHOP = "GameResources/GUI/ShopScreen/"
PARTICLES = "GameResources/ParticleEffects/"


def rounded(width, height, fill, edge, radius=10, shade=0):
    def pixel(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        distance = math.hypot(x - cx, y - cy)
        if distance > radius:
            return CLEAR
        if distance > radius - 2.5 or x < 2 or y < 2 or x > width - 3 or y > height - 3:
            return edge
        darker = int(shade * y / height)
        return (max(0, fill[0] - darker), max(0, fill[1] - darker), max(0, fill[2] - darker), fill[3])
    return pixel


def play_icon(size=32):
    def pixel(x, y):
        inside = 8 <= x < 26 and abs(y - size / 2) <= (x - 8) * 0.0 + (26 - x) * 0.55
        screen = 2 <= x < size - 2 and 5 <= y < size - 5
        if inside:
            return (250, 250, 255, 255)
        if screen:
            edge = x in (2, size - 3) or y in (5, size - 6)
            return (40, 40, 60, 255) if edge else (220, 70, 70, 255)
        return CLEAR
    return pixel


def offers_icon(size=32):
    def pixel(x, y):
        # A karma coin with a ribbon.
        distance = math.hypot(x - 15.5, y - 15.5)
        if distance < 12:
            return (170, 90, 220, 255) if distance > 9.5 else (210, 150, 250, 255)
        if y > 24 and (abs(x - 10) < 3 or abs(x - 21) < 3):
            return (240, 200, 70, 255)
        return CLEAR
    return pixel


def bundle_icon(size=32):
    def pixel(x, y):
        if not (5 <= x < size - 5 and 9 <= y < size - 3):
            if 4 <= y < 9 and abs(x - 15.5) < 10 - (8 - y):
                return (250, 210, 70, 255)
            return CLEAR
        if abs(x - 15.5) < 2.5:
            return (250, 210, 70, 255)
        edge = x in (5, size - 6) or y in (9, size - 4)
        return (40, 90, 170, 255) if edge else (80, 150, 240, 255)
    return pixel


def price_tag(width=120, height=34):
    return rounded(width, height, (250, 190, 60, 255), (150, 90, 20, 255), radius=12, shade=50)


def spark(colour, size=16):
    """A soft round particle: bright middle, fading edge."""
    centre = (size - 1) / 2.0

    def pixel(x, y):
        distance = math.hypot(x - centre, y - centre) / centre
        if distance >= 1.0:
            return CLEAR
        alpha = int(255 * (1.0 - distance) ** 1.5)
        core = max(0.0, 1.0 - distance * 2.0)
        return (int(colour[0] + (255 - colour[0]) * core), int(colour[1] + (255 - colour[1]) * core),
                int(colour[2] + (255 - colour[2]) * core), alpha)
    return pixel


def plist(values):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', '<dict>']
    for key, value in values:
        lines.append("    <key>%s</key>" % key)
        if isinstance(value, str):
            lines.append("    <string>%s</string>" % value)
        elif isinstance(value, int):
            lines.append("    <integer>%d</integer>" % value)
        else:
            lines.append("    <real>%g</real>" % value)
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines).encode("utf-8")


def colours(prefix, rgba):
    return [(prefix + "Red", rgba[0]), (prefix + "Green", rgba[1]), (prefix + "Blue", rgba[2]),
            (prefix + "Alpha", rgba[3])]


def travel(texture, start, finish):
    """A dense trail: short-lived particles left behind the moving emitter."""
    return plist([("maxParticles", 120), ("duration", -1.0), ("particleLifespan", 0.45),
                  ("particleLifespanVariance", 0.1), ("emissionRate", 160.0), ("angle", 90.0),
                  ("angleVariance", 180.0), ("speed", 18.0), ("speedVariance", 8.0),
                  ("sourcePositionVariancex", 4.0), ("sourcePositionVariancey", 4.0),
                  ("startParticleSize", 22.0), ("startParticleSizeVariance", 6.0), ("finishParticleSize", 4.0)]
                 + colours("startColor", start) + colours("finishColor", finish)
                 + [("blendFuncSource", 770), ("blendFuncDestination", 1), ("textureFileName", texture)])


def burst(texture, start, finish):
    """One short puff of particles flying out in every direction."""
    return plist([("maxParticles", 40), ("duration", 0.1), ("particleLifespan", 0.5),
                  ("particleLifespanVariance", 0.15), ("emissionRate", 400.0), ("angle", 90.0),
                  ("angleVariance", 180.0), ("speed", 110.0), ("speedVariance", 40.0),
                  ("startParticleSize", 18.0), ("startParticleSizeVariance", 4.0), ("finishParticleSize", 2.0)]
                 + colours("startColor", start) + colours("finishColor", finish)
                 + [("blendFuncSource", 770), ("blendFuncDestination", 1), ("textureFileName", texture)])


def generate():
    write_png(SHOP + "Card.png", 200, 250, rounded(200, 250, (60, 100, 180, 255), (20, 40, 90, 255), shade=40))
    write_png(SHOP + "CardPressed.png", 200, 250, rounded(200, 250, (45, 80, 150, 255), (20, 40, 90, 255), shade=40))
    write_png(SHOP + "Tab.png", 124, 50, rounded(124, 50, (70, 90, 150, 255), (25, 35, 80, 255), shade=30))
    write_png(SHOP + "TabPressed.png", 124, 50, rounded(124, 50, (50, 70, 130, 255), (25, 35, 80, 255), shade=30))
    write_png(SHOP + "PriceTag.png", 120, 34, price_tag())
    write_png(SHOP + "IconVideo.png", 32, 32, play_icon())
    write_png(SHOP + "IconOffers.png", 32, 32, offers_icon())
    write_png(SHOP + "IconBundle.png", 32, 32, bundle_icon())

    write_png(PARTICLES + "mana_particle.png", 16, 16, spark((60, 170, 255)))
    write_png(PARTICLES + "karma_particle.png", 16, 16, spark((190, 90, 250)))
    write(PARTICLES + "mana_travel.plist", travel("mana_particle.png", (0.45, 0.8, 1.0, 1.0), (0.2, 0.5, 1.0, 0.0)))
    write(PARTICLES + "karma_travel.plist", travel("karma_particle.png", (0.85, 0.6, 1.0, 1.0), (0.6, 0.3, 0.9, 0.0)))
    write(PARTICLES + "mana_explosion.plist", burst("mana_particle.png", (0.6, 0.9, 1.0, 1.0), (0.2, 0.5, 1.0, 0.0)))
    write(PARTICLES + "karma_explosion.plist", burst("karma_particle.png", (0.9, 0.7, 1.0, 1.0),
                                                     (0.6, 0.3, 0.9, 0.0)))
