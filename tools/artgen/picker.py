"""Pictures of the element picker and its palette panel.

GameResources/Graphics/Elements/0categories/IconCategory<id>.png   the tab icon of every category id
                                                                   of GameResources/Config/elements.json
GameResources/Graphics/Elements/<name>_BG.png, <name>_BIG.png      the backdrop and the large picture
                                                                   of every element a "big" category
                                                                   lists
GameResources/Graphics/Elements/<name>.png                         the icon of every character of the
                                                                   skin families (Config/skins.json), of
                                                                   every entity card and of the entities
                                                                   the level scripts hand to the player
GameResources/GUI/ElementScreen/Tab.png, TabSelected.png           a category tab and its mark
GameResources/GUI/ElementScreen/Slot.png, SlotPressed.png          an element button
GameResources/GUI/ElementScreen/Card.png, CardPressed.png          a large asset card
GameResources/GUI/ElementScreen/Swatch.png                         a white colour square (tinted)
GameResources/GUI/ElementScreen/Selector.png                       the frame on the chosen colour
GameResources/GUI/ElementScreen/Arrow.png                          palette stepping (flipped for left)
GameResources/GUI/ElementScreen/Plus.png, Minus.png, Info.png,
    Video.png, Panel.png                                           the panel's small marks
"""
import json
import zlib

from artgen import path, write_png

CLEAR = (0, 0, 0, 0)
OUTLINE = (22, 26, 44, 255)
WHITE = (255, 255, 255, 255)
UI = "GameResources/GUI/ElementScreen/"
ELEMENTS = "GameResources/Graphics/Elements/"
# Entity cards whose small icon is drawn by another module (storeoffers, arcade).
ICONS_DRAWN_ELSEWHERE = {"Brute", "Snapper", "Key", "PacKey"}
# The script commands that hand an element or an entity to the player (on the brush, in the
# quick bar): the top bar and the quick bar show its small icon.
HANDING_COMMANDS = ("script/elementSet", "script/elementUnlock", "script/elementUnlockGroup",
                    "script/allowUseElements")


def lesson_cards():
    """The entities the scripts of content/scripts/ hand to the player (a level's plank on the
    brush), listed by no category."""
    import glob
    import os
    import re
    names = set()
    for script in glob.glob(path("content/scripts/**/*.script.txt"), recursive=True):
        with open(script, encoding="utf-8") as source:
            for line in source:
                words = line.split(None, 1)
                if len(words) == 2 and words[0] in HANDING_COMMANDS:
                    names.update(re.findall(r'"([^"]+)"', words[1]))
    return {name for name in names if os.path.exists(path("GameResources/Entities/%s.json" % name))}


def inside_rounded(x, y, w, h, r):
    """True inside a w x h rectangle with corners rounded by r."""
    cx = min(max(x, r), w - 1 - r)
    cy = min(max(y, r), h - 1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def tile(w, h, top, bottom, radius=6, edge=OUTLINE):
    """A rounded tile with a vertical gradient and a dark edge."""
    def pixel(x, y):
        if not inside_rounded(x, y, w, h, radius):
            return CLEAR
        if not inside_rounded(x, y, w, h, radius) or not (
                inside_rounded(x - 2, y, w, h, radius) and inside_rounded(x + 2, y, w, h, radius)
                and inside_rounded(x, y - 2, w, h, radius) and inside_rounded(x, y + 2, w, h, radius)):
            return edge
        t = y / float(h - 1)
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)
    return pixel


# ---- category symbols (32 x 32, y = 0 the top row) ----------------------------------------------

def s_heap(x, y):
    return 4 <= x <= 27 and 27 - (12 - ((x - 15.5) / 12.0) ** 2 * 12) <= y <= 27


def s_drop(x, y):
    if (x - 15.5) ** 2 + (y - 19.5) ** 2 <= 72:
        return True
    return 4 <= y < 19 and abs(x - 15.5) <= (y - 4) / 15.0 * 8.5


def s_cloud(x, y):
    return any((x - cx) ** 2 + (y - cy) ** 2 <= r * r
               for cx, cy, r in ((11, 18, 6.5), (20, 15, 7.5), (22, 21, 5.5), (14, 22, 5.0)))


def s_block(x, y):
    return 6 <= x <= 25 and 6 <= y <= 25 and ((x // 5 + y // 5) % 2 == 0 or x in (6, 25) or y in (6, 25))


def s_leaf(x, y):
    return abs((x - 16) + (y - 16)) <= 10 and abs((x - 16) - (y - 16)) <= 5 + abs((x - 16) + (y - 16)) * 0


def s_bomb(x, y):
    return (x - 14) ** 2 + (y - 19) ** 2 <= 64 or (18 <= x <= 24 and 6 <= y <= 10 and x - 18 >= 10 - y)


def s_pipe(x, y):
    return (4 <= x <= 27 and 12 <= y <= 19) or (20 <= x <= 27 and 4 <= y <= 19)


def s_bolt(x, y):
    return (y <= 16 and 12 - y * 0.25 <= x - y * 0.25 <= 20 - y * 0.25 and 3 <= y) or \
           (y >= 14 and 11 + (y - 14) * -0.2 <= x <= 19 + (y - 14) * -0.2 and y <= 29 and x >= 10 + (y - 14) * 0.1)


def s_eye(x, y):
    d = ((x - 16) / 12.0) ** 2 + ((y - 16) / 7.0) ** 2
    return d <= 1.0 and not (3 <= (x - 16) ** 2 + (y - 16) ** 2 <= 9 and d > 0.4)


def s_thermo(x, y):
    return (13 <= x <= 18 and 4 <= y <= 22) or (x - 15.5) ** 2 + (y - 24) ** 2 <= 25


def s_star(x, y):
    dx, dy = abs(x - 15.5), abs(y - 15.5)
    return dx + dy <= 12 and (dx <= 3 or dy <= 3 or dx + dy <= 7)


def s_palette(x, y):
    return (x - 16) ** 2 + (y - 16) ** 2 <= 144 and not (x - 21) ** 2 + (y - 21) ** 2 <= 12


def s_frame(x, y):
    return (4 <= x <= 27 and 7 <= y <= 24) and (x <= 6 or x >= 25 or y <= 9 or y >= 22 or
                                                   (y >= 12 + abs(x - 16) // 2 and y <= 21))


def s_brush(x, y):
    return (abs((x - y)) <= 2 and 4 <= x <= 20) or (x - 23) ** 2 + (y - 23) ** 2 <= 20


def s_sword(x, y):
    blade = abs((x - 16) - (16 - y)) <= 2 and 5 <= x <= 24 and 7 <= y <= 26
    guard = abs((x - 16) + (y - 16) - 0) <= 1 and 9 <= x <= 17 and 15 <= y <= 23 and abs(x - y) <= 10
    return blade or guard or (x - 7) ** 2 + (y - 25) ** 2 <= 6


def s_flask(x, y):
    neck = 13 <= x <= 18 and 4 <= y <= 13
    body = 13 <= y <= 27 and abs(x - 15.5) <= 3 + (y - 13) * 0.7
    return neck or body


def s_gear(x, y):
    dx, dy = x - 15.5, y - 15.5
    r = (dx * dx + dy * dy) ** 0.5
    tooth = (abs(dx) <= 2.5 or abs(dy) <= 2.5 or abs(abs(dx) - abs(dy)) <= 2.5) and r <= 13
    return (r <= 10 or tooth) and r >= 4


def s_flower(x, y):
    petals = any((x - cx) ** 2 + (y - cy) ** 2 <= 16 for cx, cy in ((16, 7), (10, 12), (22, 12), (12, 18), (20, 18)))
    return petals or (14 <= x <= 17 and 18 <= y <= 28)


def s_sparkle(x, y):
    dx, dy = abs(x - 15.5), abs(y - 15.5)
    return (dx <= 1.5 and dy <= 13) or (dy <= 1.5 and dx <= 13) or (dx + dy <= 6)


def s_chest(x, y):
    return 4 <= x <= 27 and 10 <= y <= 26 and (y != 16 or 14 <= x <= 17) and not (6 <= x <= 25 and 11 <= y <= 15
                                                                                  and y > 14)


def s_paw(x, y):
    toes = any((x - cx) ** 2 + (y - cy) ** 2 <= 9 for cx, cy in ((8, 12), (13, 7), (19, 7), (24, 12)))
    return toes or ((x - 16) / 8.0) ** 2 + ((y - 21) / 6.0) ** 2 <= 1.0


def s_volcano(x, y):
    cone = 12 <= y <= 28 and abs(x - 15.5) <= 4 + (y - 12) * 0.75
    return (cone and not (y <= 14 and abs(x - 15.5) <= 2)) or any(
        (x - cx) ** 2 + (y - cy) ** 2 <= 4 for cx, cy in ((12, 6), (18, 4), (21, 8)))


def s_wheel(x, y):
    d = (x - 15.5) ** 2 + (y - 15.5) ** 2
    return 64 <= d <= 196 or d <= 16 or (d <= 196 and (abs(x - 15.5) < 1.6 or abs(y - 15.5) < 1.6))


def s_beam(x, y):
    return abs((x - y)) < 2.5 and 4 <= x <= 27 or (x - 6) ** 2 + (y - 6) ** 2 <= 12


def s_tower(x, y):
    return 6 <= x <= 25 and 10 <= y <= 29 or (4 <= y <= 9 and 6 <= x <= 25 and (x - 6) % 7 < 4)


def s_footprint(x, y):
    toe = any((x - tx) ** 2 + (y - 7) ** 2 <= 9 for tx in (8, 16, 24))
    return toe or ((x - 16) / 9.0) ** 2 + ((y - 20) / 8.0) ** 2 <= 1


def s_maze(x, y):
    if not (3 <= x <= 28 and 3 <= y <= 28):
        return False
    return x in (3, 4, 27, 28) or y in (3, 4, 27, 28) or (x in (11, 12) and y <= 20) or (x in (19, 20) and y >= 11)


SYMBOLS = {
    "powders": (s_heap, (230, 196, 120)), "liquids": (s_drop, (80, 150, 240)),
    "gases": (s_cloud, (214, 220, 230)), "solids": (s_block, (150, 150, 160)),
    "life": (s_leaf, (110, 210, 90)), "explosives": (s_bomb, (230, 90, 60)),
    "pipes": (s_pipe, (140, 170, 180)), "electricity": (s_bolt, (250, 220, 60)),
    "sensors": (s_eye, (120, 230, 220)), "temperature": (s_thermo, (240, 110, 90)),
    "powers": (s_star, (200, 120, 240)), "colors": (s_palette, (240, 170, 90)),
    "special": (s_star, (250, 200, 80)), "backgrounds": (s_frame, (120, 190, 250)),
    "Art": (s_brush, (240, 140, 170)), "vehicles": (s_wheel, (120, 130, 150)),
    "lasers": (s_beam, (240, 80, 80)), "siege": (s_tower, (190, 160, 120)),
    "dinosaurs": (s_footprint, (120, 180, 100)), "maze": (s_maze, (90, 110, 240)),
    "combat": (s_sword, (200, 200, 215)), "reactions": (s_flask, (150, 230, 140)),
    "devices": (s_gear, (180, 180, 190)), "garden": (s_flower, (250, 150, 190)),
    "wonders": (s_sparkle, (170, 220, 255)), "items": (s_chest, (200, 140, 70)),
    "creatures": (s_paw, (210, 170, 120)), "disasters": (s_volcano, (230, 100, 50)),
}


def category_icon(category):
    shape, colour = SYMBOLS.get(category, (s_star, None))
    if colour is None:
        seed = zlib.crc32(category.encode())
        colour = (90 + seed % 150, 90 + (seed >> 8) % 150, 90 + (seed >> 16) % 150)

    def inner(x, y):
        return 0 <= x < 32 and 0 <= y < 32 and shape(x, y)

    def pixel(x, y):
        if inner(x, y):
            light = 1.2 if not inner(x - 2, y - 2) else 1.0
            return tuple(min(255, int(c * light)) for c in colour) + (255,)
        if any(inner(x + dx, y + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1))):
            return OUTLINE
        return CLEAR
    return pixel


# ---- big cards -----------------------------------------------------------------------------------

def card_backdrop(name):
    seed = zlib.crc32(name.encode())
    top = (40 + seed % 40, 50 + (seed >> 8) % 50, 90 + (seed >> 16) % 60)
    bottom = (top[0] // 2, top[1] // 2, top[2] // 2)

    def pixel(x, y):
        t = y / 95.0
        base = [int(a + (b - a) * t) for a, b in zip(top, bottom)]
        if (x + y) % 16 < 2:
            base = [min(255, c + 18) for c in base]
        return tuple(base) + (255,)
    return pixel


def entity_card_picture(name, w=128, h=96, trim=False):
    """A creature or object of the entity tool: the first frame of its sprite sheet, drawn as
    large as a w x h card holds, standing on the card's lower edge; None without a template.
    With trim, the frame's empty columns and rows are left out first, so a character holding a
    sword out to the side is drawn as large as one without (the look chooser shows them side
    by side)."""
    import os
    from artgen.pfg import read_pfg
    template = path("GameResources/Entities/%s.json" % name)
    if not os.path.exists(template):
        return None
    with open(template) as source:
        entity = json.load(source)
    render = next((c for c in entity.get("components", []) if c.get("type") == "Render"), None)
    if render is None or "pfg" not in render:
        return None
    with open(path(render["pfg"]), "rb") as source:
        _, _, width, _, rows, frames = read_pfg(source.read())
    wanted = render.get("frame", "")
    # A plant starts as a sprout and grows to its "Idle" frame: its card shows it grown.
    grows = any(c.get("type") == "Animation" and c.get("animID") == "Grow" for c in entity.get("components", []))
    if grows and any(f[0] == "Idle" for f in frames):
        wanted = "Idle"
    _, fx, fy, fw, fh, _, _ = next((f for f in frames if f[0] == wanted), frames[0])
    if trim:
        seen = [(u, v) for v in range(fh) for u in range(fw) if rows[fy + v][fx + u][3] > 0]
        if seen:
            u0, v0 = min(u for u, _ in seen), min(v for _, v in seen)
            fx, fy = fx + u0, fy + v0
            fw, fh = max(u for u, _ in seen) - u0 + 1, max(v for _, v in seen) - v0 + 1
    zoom = max(1, min(w * 3 // 4 // fw, h * 3 // 4 // fh))
    left = (w - fw * zoom) // 2
    top = h * 7 // 8 - fh * zoom

    def pixel(x, y):
        u, v = (x - left) // zoom, (y - top) // zoom
        if x < left or y < top or not (0 <= u < fw and 0 <= v < fh):
            return CLEAR
        colour = tuple(rows[fy + v][fx + u])
        return colour if colour[3] > 0 else CLEAR
    return pixel


def card_picture(name, descriptors):
    """The element drawn large: its palette in a crate with its initial stencilled on it; an
    entity of the entity tool shows its own sprite instead."""
    sprite = entity_card_picture(name)
    if sprite is not None:
        return sprite
    palette = [tuple(c[:3]) for c in descriptors.get(name, {}).get("palette", [[200, 80, 60, 255]])]

    def pixel(x, y):
        if not (16 <= x < 112 and 12 <= y < 84):
            return CLEAR
        if x in (16, 17, 110, 111) or y in (12, 13, 82, 83):
            return OUTLINE
        n = zlib.crc32(("%s:%d:%d" % (name, x // 4, y // 4)).encode()) & 0xFF
        colour = palette[n % len(palette)]
        if (x - 20) % 24 < 3 or (y - 16) % 24 < 3:
            colour = tuple(int(c * 0.7) for c in colour)
        return tuple(colour) + (255,)
    return pixel


# ---- interface pieces ----------------------------------------------------------------------------

def frame(w, h, thickness, colour):
    def pixel(x, y):
        if x < thickness or y < thickness or x >= w - thickness or y >= h - thickness:
            return colour if inside_rounded(x, y, w, h, 4) else CLEAR
        return CLEAR
    return pixel


def mask(rows, colour):
    def pixel(x, y):
        c = rows[y // 3][x // 3]
        return {"#": colour, "o": OUTLINE}.get(c, CLEAR)
    return pixel


PLUS = ["...........", "....ooo....", "....o#o....", "....o#o....", ".ooooo#oooo", ".o#######o.",
        ".oooo#oooo.", "....o#o....", "....o#o....", "....ooo....", "..........."]
MINUS = ["...........", "...........", "...........", "...........", ".ooooooooo.", ".o#######o.",
         ".ooooooooo.", "...........", "...........", "...........", "..........."]
ARROW = ["...........", "...oo......", "...o#o.....", "...o##o....", "...o###o...", "...o####o..",
         "...o###o...", "...o##o....", "...o#o.....", "...oo......", "..........."]
INFO = ["...........", "....ooo....", "....o#o....", "....ooo....", "...oooo....", "...o##o....",
        "....o#o....", "....o#o....", "...oo#oo...", "...o###o...", "...ooooo..."]
VIDEO = ["...........", "...........", ".oooooooo..", ".o######ooo", ".o######o#o", ".o#######o.",
         ".o######o#o", ".o######ooo", ".oooooooo..", "...........", "..........."]


def generate():
    with open(path("GameResources/Config/elements.json")) as source:
        categories = json.load(source)["modes"]
    with open(path("GameResources/Config/element_descriptors.json")) as source:
        descriptors = {d["type"]: d for d in json.load(source)["descriptors"]}
    ids, big = set(), set()
    for mode in categories.values():
        for category in mode:
            ids.add(category["id"])
            if category["layout"] == "big":
                big.update(category.get("elements", []))
    for category in sorted(ids):
        write_png(ELEMENTS + "0categories/IconCategory%s.png" % category, 32, 32, category_icon(category))
    for name in sorted(big):
        write_png(ELEMENTS + "%s_BG.png" % name, 128, 96, card_backdrop(name))
        write_png(ELEMENTS + "%s_BIG.png" % name, 128, 96, card_picture(name, descriptors))
    with open(path("GameResources/Config/skins.json")) as source:
        families = json.load(source)["skins"]
    characters = {f["base"] for f in families} | {a for f in families for a in f["alternatives"]}
    # The small icon of the top bar and the quick bar: the characters of the skin families and
    # every entity card, except the few whose icon another module draws.
    for name in sorted(characters | ((big | lesson_cards()) - ICONS_DRAWN_ELSEWHERE)):
        picture = entity_card_picture(name, 32, 32, trim=name in characters)
        if picture is not None:
            write_png(ELEMENTS + "%s.png" % name, 32, 32, picture)

    write_png(UI + "Tab.png", 52, 48, tile(52, 48, (70, 100, 170), (40, 60, 120)))
    write_png(UI + "TabSelected.png", 52, 48, frame(52, 48, 3, (255, 214, 90, 255)))
    write_png(UI + "Slot.png", 150, 56, tile(150, 56, (64, 92, 160), (38, 56, 110)))
    write_png(UI + "SlotPressed.png", 150, 56, tile(150, 56, (90, 124, 200), (56, 80, 140)))
    write_png(UI + "Card.png", 300, 192, tile(300, 192, (60, 86, 150), (30, 44, 90), radius=10))
    write_png(UI + "CardPressed.png", 300, 192, tile(300, 192, (84, 116, 190), (46, 66, 120), radius=10))
    write_png(UI + "Panel.png", 64, 64, tile(64, 64, (44, 64, 120), (28, 40, 84), radius=8))
    write_png(UI + "Swatch.png", 40, 40, lambda x, y: WHITE if inside_rounded(x, y, 40, 40, 5) else CLEAR)
    write_png(UI + "Selector.png", 48, 48, frame(48, 48, 4, (255, 255, 255, 255)))
    write_png(UI + "Arrow.png", 33, 33, mask(ARROW, WHITE))
    write_png(UI + "Plus.png", 33, 33, mask(PLUS, (120, 230, 120, 255)))
    write_png(UI + "Minus.png", 33, 33, mask(MINUS, (240, 120, 110, 255)))
    write_png(UI + "Info.png", 33, 33, mask(INFO, (120, 200, 255, 255)))
    write_png(UI + "Video.png", 33, 33, mask(VIDEO, (250, 220, 90, 255)))
