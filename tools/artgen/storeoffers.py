"""Pictures of the store's element and bundle offers.

GameResources/Graphics/Elements/Brute.png, Snapper.png   the pictures of the two creatures sold
                                                         in the heroes pack (their heads)
GameResources/Shop/<pack>/thumbnail.png                  the bundle offer's picture of each
                                                         promotional pack (64 x 64)
GameResources/Shop/<pack>/icon.png                       its small picture on buttons and the
                                                         thank-you popup (32 x 32)
GameResources/GUI/ShopThumbnails.png                     the pack cards' currency pictures: a
                                                         heap of mana crystals and of karma coins
                                                         (atlas ShopThumbnails.json, "zThumbnails/...")
"""
import json
import math

from artgen import path, write_png
from artgen.menu import write_sheet

CLEAR = (0, 0, 0, 0)

# The colours of each pack's box and the symbol drawn on it.
PACKS = {
    "all_elements_pack": ((70, 160, 230), "grid"),
    "all_mana_elements_pack": ((60, 110, 220), "drop"),
    "all_campaigns_pack": ((200, 140, 60), "flag"),
    "all_skins_pack": ((190, 80, 170), "shirt"),
    "heroes_pack": ((200, 70, 60), "sword"),
    "clones_pack": ((80, 180, 110), "twins"),
}


def creature_head(skin, eye, teeth):
    def pixel(x, y):
        inside = math.hypot(x - 15.5, y - 17) <= 12
        if not inside:
            return CLEAR
        if math.hypot(x - 15.5, y - 17) > 10.8:
            return (30, 20, 20, 255)
        if y in (12, 13) and (9 <= x <= 12 or 19 <= x <= 22):
            return eye
        if 21 <= y <= 23 and 9 <= x <= 22:
            return teeth if (x % 3 != 0 or y == 21) else (60, 20, 20, 255)
        return skin
    return pixel


def symbol(kind, u, v):
    """Whether the point (u, v), both 0..1 inside the box, is on the pack's symbol."""
    if kind == "grid":
        return (int(u * 3) + int(v * 3)) % 2 == 0
    if kind == "drop":
        return math.hypot(u - 0.5, v - 0.6) < 0.28 or (v < 0.6 and abs(u - 0.5) < (v - 0.15) * 0.6)
    if kind == "flag":
        return (0.25 < u < 0.32 and 0.15 < v < 0.9) or (0.32 <= u < 0.78 and 0.15 < v < 0.5)
    if kind == "shirt":
        return (0.3 < u < 0.7 and 0.25 < v < 0.85) or (0.12 < u < 0.88 and 0.25 < v < 0.45)
    if kind == "sword":
        return abs(u - v) < 0.07 and 0.15 < u < 0.85 or (abs(u + v - 1.2) < 0.06 and 0.55 < u < 0.85)
    if kind == "twins":
        return math.hypot(u - 0.33, v - 0.5) < 0.17 or math.hypot(u - 0.67, v - 0.5) < 0.17
    return False


def pack_picture(size, colour, kind):
    edge = (max(0, colour[0] - 70), max(0, colour[1] - 70), max(0, colour[2] - 70), 255)
    light = (min(255, colour[0] + 90), min(255, colour[1] + 90), min(255, colour[2] + 90), 255)
    margin = size // 10

    def pixel(x, y):
        if x < margin or y < margin or x >= size - margin or y >= size - margin:
            return CLEAR
        if x < margin + 2 or y < margin + 2 or x >= size - margin - 2 or y >= size - margin - 2:
            return edge
        u = (x - margin) / float(size - 2 * margin)
        v = (y - margin) / float(size - 2 * margin)
        if symbol(kind, u, v):
            return light
        shade = int(40 * v)
        return (max(0, colour[0] - shade), max(0, colour[1] - shade), max(0, colour[2] - shade), 255)
    return pixel


def currency_heap(kind):
    """A heap of mana crystals (diamonds) or karma coins (discs), 48 x 48, as pixel rows."""
    fill, dark, light = {
        "mana": ((90, 200, 255, 255), (30, 110, 190, 255), (210, 245, 255, 255)),
        "karma": ((250, 200, 60, 255), (170, 120, 20, 255), (255, 245, 190, 255)),
    }[kind]
    pieces = [(24, 14), (14, 26), (34, 26), (8, 38), (24, 36), (40, 38)]
    rows = [[CLEAR] * 48 for _ in range(48)]
    for cx, cy in pieces:
        for y in range(48):
            for x in range(48):
                dx, dy = x - cx + 0.5, y - cy + 0.5
                if kind == "mana":
                    d = abs(dx) + abs(dy) * 0.75
                else:
                    d = math.hypot(dx, dy * 1.15)
                if d <= 7.5:
                    rows[y][x] = dark if d > 6.2 else (light if dx + dy < -3 else fill)
    return rows


def generate():
    write_png("GameResources/Graphics/Elements/Brute.png", 32, 32,
              creature_head((150, 90, 60, 255), (250, 230, 60, 255), (240, 240, 230, 255)))
    write_png("GameResources/Graphics/Elements/Snapper.png", 32, 32,
              creature_head((70, 150, 70, 255), (240, 60, 40, 255), (250, 250, 250, 255)))
    with open(path("GameResources/Config/store_assets_pc.json")) as source:
        packs = [pack["id"] for pack in json.load(source)["promo_packs"]]
    for pack in packs:
        colour, kind = PACKS.get(pack, ((120, 120, 140), "grid"))
        write_png("GameResources/Shop/%s/thumbnail.png" % pack, 64, 64, pack_picture(64, colour, kind))
        write_png("GameResources/Shop/%s/icon.png" % pack, 32, 32, pack_picture(32, colour, kind))
    write_sheet("ShopThumbnails.png", "ShopThumbnails.json",
                [("zThumbnails/Mana - 01.png", 48, 48, currency_heap("mana")),
                 ("zThumbnails/Karma - 01.png", 48, 48, currency_heap("karma"))])
