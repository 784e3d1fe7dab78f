"""The main menu's pictures, its atlases, and the story characters' portraits.

GameResources/GUI/Parallax.png              the menu's landscape (240 x 135, shown 4x with nearest filtering)
GameResources/GUI/Animations.png            waterfall frames and water sparkles   (atlas MenuAnimations.json)
GameResources/GUI/Animations2.png           bird frames and smoke puffs          (atlas MenuAnimations2.json)
GameResources/GUI/MainMenuPC/*.png          the menu's buttons and icons
GameResources/GUI/GuiAtlas.png              shared interface icons               (atlas GuiAtlas.json, "zGuiAtlas/...":
                                            the user icons, the big pencil of confirmations)
GameResources/GUI/DialogChars.png           story characters                     (atlas DialogChars.json, "zChars/...")
GameResources/GUI/Dialogs/SpeechBox.png     the speech box of the story dialogue
"""
import json
import math

from artgen import png_bytes, write

CLEAR = (0, 0, 0, 0)

# The three big buttons: their main colours (the drawn tests look for them).
CREATE_GREEN = (70, 180, 80)
PLAY_ORANGE = (236, 140, 40)
WORLDS_BLUE = (60, 120, 220)


def canvas(w, h, fill=CLEAR):
    return [[fill] * w for _ in range(h)]


def rect(rows, x, y, w, h, colour):
    for j in range(max(0, y), min(len(rows), y + h)):
        for i in range(max(0, x), min(len(rows[0]), x + w)):
            rows[j][i] = colour


def shade(colour, factor, alpha=255):
    return tuple(max(0, min(255, int(c * factor))) for c in colour[:3]) + (alpha,)


# ---- the landscape ----------------------------------------------------------------------------

def parallax():
    w, h = 240, 135
    rows = canvas(w, h)
    for y in range(h):
        t = y / h
        sky = (int(90 + 90 * t), int(150 + 70 * t), int(230 - 20 * t), 255)
        for x in range(w):
            rows[y][x] = sky
    # Far mountains, then near hills (heights from a few sines: deterministic).
    for x in range(w):
        far = int(70 - 18 * math.sin(x / 23.0) - 9 * math.sin(x / 7.0 + 1.0))
        near = int(92 - 10 * math.sin(x / 31.0 + 2.0) - 4 * math.sin(x / 11.0))
        for y in range(far, h):
            rows[y][x] = (120, 130, 170, 255) if y < far + 3 else (100, 110, 150, 255)
        for y in range(near, h):
            rows[y][x] = (84, 150, 76, 255) if (x + y) % 7 else (74, 136, 68, 255)
    # The cliff on the left with the waterfall's gap, and the lake at the bottom.
    rect(rows, 20, 40, 44, 70, (120, 96, 80, 255))
    rect(rows, 24, 44, 36, 3, (140, 116, 96, 255))
    rect(rows, 38, 40, 10, 70, (70, 130, 210, 255))
    rect(rows, 0, 110, w, 25, (50, 100, 190, 255))
    for x in range(0, w, 9):
        rect(rows, x, 114 + (x // 9) % 3 * 5, 4, 1, (150, 200, 250, 255))
    # The hut whose chimney smokes, on the right.
    rect(rows, 186, 80, 24, 16, (170, 120, 70, 255))
    for i in range(14):
        rect(rows, 184 + i, 80 - i // 2, 28 - 2 * i, 1, (150, 60, 50, 255))
    rect(rows, 203, 66, 4, 9, (90, 80, 80, 255))
    rect(rows, 195, 88, 6, 8, (80, 50, 30, 255))
    # A sand heap at the foot of the cliff: the game's own material.
    for x in range(64, 100):
        top = 104 - max(0, 9 - abs(x - 82) // 2)
        for y in range(top, 110):
            rows[y][x] = (226, 196, 120, 255) if (x * 3 + y) % 5 else (206, 172, 100, 255)
    return png_bytes(w, h, rows)


# ---- animations -------------------------------------------------------------------------------

def sheet(pictures):
    """Packs pictures (name, w, h, rows) in one row; returns (png bytes, frames)."""
    width = sum(p[1] for p in pictures)
    height = max(p[2] for p in pictures)
    rows = canvas(width, height)
    frames = {}
    x = 0
    for name, w, h, pic in pictures:
        for j in range(h):
            rows[j][x:x + w] = pic[j]
        frames[name] = {"rect": [x, 0, w, h]}
        x += w
    return png_bytes(width, height, rows), frames


def write_sheet(texture, atlas, pictures):
    data, frames = sheet(pictures)
    write("GameResources/GUI/" + texture, data)
    document = {"format": "qzatlas", "version": 1, "texture": texture, "frames": frames}
    write("GameResources/GUI/" + atlas, (json.dumps(document, indent=1) + "\n").encode())


def waterfall(frame):
    w, h = 10, 70
    rows = canvas(w, h)
    for y in range(h):
        for x in range(w):
            light = (y + frame * 6 + x * 3) % 12 < 3
            rows[y][x] = (180, 220, 255, 255) if light else (70, 130, 210, 255)
    return ("MainMenu/Waterfall%d.png" % (frame + 1), w, h, rows)


def sparkle(size):
    rows = canvas(5, 5)
    rect(rows, 2, 0, 1, 5, (255, 255, 255, 230))
    rect(rows, 0, 2, 5, 1, (255, 255, 255, 230))
    if size > 1:
        rect(rows, 1, 1, 3, 3, (220, 240, 255, 255))
    return ("MainMenu/Sparkle%d.png" % size, 5, 5, rows)


def bird(frame):
    rows = canvas(7, 4)
    dark = (40, 40, 50, 255)
    rect(rows, 3, 2, 1, 1, dark)
    if frame == 0:
        rect(rows, 0, 0, 1, 1, dark), rect(rows, 1, 1, 2, 1, dark), rect(rows, 4, 1, 2, 1, dark), rect(rows, 6, 0, 1, 1, dark)
    else:
        rect(rows, 0, 3, 1, 1, dark), rect(rows, 1, 2, 2, 1, dark), rect(rows, 4, 2, 2, 1, dark), rect(rows, 6, 3, 1, 1, dark)
    return ("MainMenu/Bird%d.png" % (frame + 1), 7, 4, rows)


def puff():
    rows = canvas(8, 8)
    for y in range(8):
        for x in range(8):
            if (x - 3.5) ** 2 + (y - 3.5) ** 2 <= 12:
                rows[y][x] = (230, 230, 235, 200)
    return ("MainMenu/Smoke.png", 8, 8, rows)


# ---- buttons and icons ------------------------------------------------------------------------

def big_button(colour, glyph, pressed=False):
    w, h = 180, 120
    rows = canvas(w, h)
    base = shade(colour, 0.8 if pressed else 1.0)
    edge = shade(colour, 0.55)
    rect(rows, 0, 0, w, h, edge)
    rect(rows, 4, 4, w - 8, h - 12, base)
    rect(rows, 4, 4, w - 8, 6, shade(colour, 1.25))
    glyph(rows, w // 2, 48, shade(colour, 1.6))
    return png_bytes(w, h, rows)


def glyph_create(rows, cx, cy, colour):
    # A pencil: a slanted bar with a tip.
    for i in range(-22, 22):
        rect(rows, cx + i - 3, cy - i // 2 - 3, 7, 7, colour)
    rect(rows, cx - 30, cy + 10, 8, 8, (60, 60, 60, 255))


def glyph_play(rows, cx, cy, colour):
    for i in range(36):
        rect(rows, cx - 14 + i // 2, cy - 18 + i // 2, 1, 36 - i, colour)
        rect(rows, cx - 14 + i, cy - 18 + i // 2, 1, max(1, 36 - i), colour)


def glyph_worlds(rows, cx, cy, colour):
    for y in range(-24, 25):
        for x in range(-24, 25):
            d = x * x + y * y
            if d <= 576 and (d >= 440 or x == 0 or y == 0 or abs(x) == 12):
                rows[cy + y][cx + x] = colour


def small_button(colour, pressed=False):
    w = h = 64
    rows = canvas(w, h)
    rect(rows, 0, 0, w, h, shade(colour, 0.55))
    rect(rows, 3, 3, w - 6, h - 8, shade(colour, 0.8 if pressed else 1.0))
    rect(rows, 3, 3, w - 6, 4, shade(colour, 1.25))
    return png_bytes(w, h, rows)


def icon(draw, size=32):
    rows = canvas(size, size)
    draw(rows)
    return png_bytes(size, size, rows)


WHITE = (250, 250, 250, 255)


def icon_windowed(rows):
    rect(rows, 6, 8, 20, 16, WHITE), rect(rows, 8, 12, 16, 10, (60, 80, 120, 255))


def icon_full(rows):
    for (x, y) in ((2, 2), (22, 2), (2, 22), (22, 22)):
        rect(rows, x, y, 8, 3, WHITE), rect(rows, x + (5 if x > 10 else 0), y - (0 if y < 10 else 5), 3, 8, WHITE)


def icon_help(rows):
    rect(rows, 10, 4, 12, 3, WHITE), rect(rows, 20, 6, 3, 8, WHITE), rect(rows, 14, 13, 8, 3, WHITE)
    rect(rows, 14, 15, 3, 6, WHITE), rect(rows, 14, 24, 3, 3, WHITE)


def icon_gear(rows):
    for y in range(32):
        for x in range(32):
            d = math.hypot(x - 15.5, y - 15.5)
            a = math.atan2(y - 15.5, x - 15.5)
            if 5 <= d <= 10 or (10 < d <= 14 and math.cos(a * 8) > 0.3):
                rows[y][x] = WHITE


def icon_mana(rows):
    for y in range(32):
        for x in range(32):
            if abs(x - 15.5) + abs(y - 15.5) * 0.7 <= 12:
                rows[y][x] = (90, 200, 255, 255)


def icon_karma(rows):
    for y in range(32):
        for x in range(32):
            if (x - 15.5) ** 2 + (y - 15.5) ** 2 <= 130:
                rows[y][x] = (250, 200, 60, 255)


def disc(rows, cx, cy, r, colour):
    for y in range(len(rows)):
        for x in range(len(rows[0])):
            if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                rows[y][x] = colour


def icon_social(rows):
    """Two friends side by side, the one in front a little larger."""
    back = (170, 200, 240, 255)
    disc(rows, 21, 9, 4.5, back), rect(rows, 15, 15, 13, 9, back)
    disc(rows, 12, 11, 5.5, WHITE), rect(rows, 4, 18, 16, 11, WHITE)


def icon_quests(rows):
    """A sheet with three ticked lines."""
    rect(rows, 6, 3, 20, 26, WHITE)
    for row in range(3):
        y = 8 + row * 7
        rect(rows, 9, y, 3, 3, (70, 170, 80, 255)), rect(rows, 14, y + 1, 9, 2, (90, 100, 130, 255))


def icon_controls(rows):
    """A game pad: a wide body, a cross on the left, two buttons on the right."""
    rect(rows, 3, 10, 26, 13, WHITE), rect(rows, 5, 22, 7, 4, WHITE), rect(rows, 20, 22, 7, 4, WHITE)
    dark = (60, 70, 110, 255)
    rect(rows, 7, 15, 8, 3, dark), rect(rows, 9, 13, 3, 7, dark)
    disc(rows, 21, 14, 1.6, (230, 80, 80, 255)), disc(rows, 24, 18, 1.6, (80, 160, 230, 255))


def icon_video(rows):
    """A film frame with a play triangle."""
    rect(rows, 3, 7, 26, 18, WHITE), rect(rows, 5, 9, 22, 14, (60, 70, 110, 255))
    for y in range(11, 21):
        reach = 5 - abs(y - 15.5)
        rect(rows, 13, y, int(2 + reach * 1.6), 1, WHITE)


def icon_quit(rows):
    """An open door with an arrow leaving through it."""
    rect(rows, 4, 4, 14, 24, WHITE), rect(rows, 7, 7, 8, 18, (60, 70, 110, 255))
    rect(rows, 14, 15, 14, 3, (250, 200, 60, 255))
    for k in range(5):
        rect(rows, 23 + k // 2, 11 + k, 2, 11 - 2 * k, (250, 200, 60, 255))


def icon_user(hair, skin=(240, 200, 160, 255)):
    def draw(rows):
        rect(rows, 10, 6, 12, 12, skin)
        rect(rows, 9, 4, 14, 4, hair)
        rect(rows, 13, 11, 2, 2, (30, 30, 30, 255)), rect(rows, 18, 11, 2, 2, (30, 30, 30, 255))
        rect(rows, 6, 20, 20, 10, (80, 110, 180, 255))
    return draw


def icon_down_arrow(rows):
    """A yellow arrow pointing down with a dark edge: the marker over a thing to find."""
    shape = set()
    for y in range(16):
        for x in range(16):
            if (y < 8 and 5 <= x <= 10) or (y >= 8 and abs(x - 7.5) <= 15 - y - 0.5):
                shape.add((x, y))
    for x, y in shape:
        edge = any((x + dx, y + dy) not in shape for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
        rows[y][x] = (60, 40, 10, 255) if edge else (255, 214, 60, 255)


def icon_pencil(rows):
    """A big pencil lying diagonally: rubber, metal band, yellow body, wooden tip, lead."""
    for y in range(64):
        for x in range(64):
            along = (x + (63 - y)) / 2.0      # 0 at the bottom left, 63 at the top right
            across = (x - (63 - y)) / 2.0
            if abs(across) > 7 or along < 4 or along > 60:
                continue
            if along > 52:
                colour = (235, 120, 140, 255)
            elif along > 47:
                colour = (190, 190, 200, 255)
            elif along > 16:
                colour = (250, 200, 40, 255) if abs(across) < 5 else (200, 150, 20, 255)
            elif abs(across) <= (along - 4) * 7 / 12.0:
                colour = (60, 60, 70, 255) if along < 9 else (230, 190, 140, 255)
            else:
                continue
            rows[y][x] = colour


def icon_warning(rows):
    """A big warning sign: a yellow triangle with a dark rim and an exclamation mark."""
    for y in range(64):
        for x in range(64):
            half = (y - 6) * 0.55          # the triangle widens downwards from its tip at row 6
            off = abs(x - 31.5)
            if y < 6 or y > 58 or off > half:
                continue
            rim = off > half - 4 or y > 54
            rows[y][x] = (60, 40, 20, 255) if rim else (250, 200, 40, 255)
    rect(rows, 29, 20, 6, 22, (60, 40, 20, 255))
    rect(rows, 29, 46, 6, 6, (60, 40, 20, 255))


def icon_reload(rows):
    """A big reload sign: a green ring, open at the top right, with an arrow head at its end."""
    for y in range(64):
        for x in range(64):
            dx, dy = x - 31.5, y - 31.5
            r = math.hypot(dx, dy)
            angle = math.degrees(math.atan2(-dy, dx)) % 360
            if 16 <= r <= 26 and not (20 <= angle <= 80):
                rows[y][x] = (70, 180, 90, 255) if 18 <= r <= 24 else (30, 80, 40, 255)
    # The arrow head at the ring's end (angle 80, pointing clockwise).
    for y in range(64):
        for x in range(64):
            if 2 <= y <= 18 and abs(x - 40) <= (y - 2) * 0.7:
                rows[y][x] = (70, 180, 90, 255)


def icon_wrong(rows):
    """A big refusal: a red disc with a white cross."""
    disc(rows, 31.5, 31.5, 28, (120, 20, 20, 255))
    disc(rows, 31.5, 31.5, 25, (220, 60, 60, 255))
    for y in range(64):
        for x in range(64):
            if abs(x - y) <= 4 and 16 <= x <= 47 or abs(x - (63 - y)) <= 4 and 16 <= x <= 47:
                rows[y][x] = WHITE


# The badges of the world tags a reward unlocks: a disc of the tag's colour with a white mark
# (a dot, a ring, a bar, a square, a diamond) so that neighbours differ in colour and in shape.
TAG_BADGES = [
    ("IconTagPixelart", (220, 90, 160, 255), "square"),
    ("IconTagTech", (90, 130, 200, 255), "ring"),
    ("IconTagLandscape", (80, 170, 90, 255), "bar"),
    ("IconTagGameMaker", (230, 140, 50, 255), "diamond"),
    ("IconTagMusic", (150, 90, 210, 255), "dot"),
    ("IconTagRunner", (60, 180, 200, 255), "diamond"),
    ("IconTagTrellow", (200, 190, 60, 255), "square"),
    ("IconCategoryClons", (110, 160, 230, 255), "bar"),
    ("IconCategoryPacman", (240, 210, 50, 255), "dot"),
    ("IconCategoryShrek", (120, 180, 60, 255), "ring"),
    ("IconCategoryBrainiac", (200, 120, 190, 255), "diamond"),
    ("IconCategoryDisasters", (210, 80, 50, 255), "square"),
    ("IconTagMissingNo", (130, 130, 140, 255), "ring"),
]


def tag_badge(rows, colour, mark):
    disc(rows, 15.5, 15.5, 15, (30, 30, 40, 255))
    disc(rows, 15.5, 15.5, 13, colour)
    for y in range(32):
        for x in range(32):
            dx, dy = abs(x - 15.5), abs(y - 15.5)
            inside = {"square": dx <= 5 and dy <= 5, "ring": 4 <= math.hypot(dx, dy) <= 7,
                      "bar": dx <= 8 and dy <= 2.5, "diamond": dx + dy <= 7, "dot": math.hypot(dx, dy) <= 5}[mark]
            if inside:
                rows[y][x] = WHITE


def star_badge(rows):
    """A gold five-pointed star with a dark rim."""
    def star(outer, inner):
        return [((outer if k % 2 == 0 else inner) * math.sin(k * math.pi / 5),
                 -(outer if k % 2 == 0 else inner) * math.cos(k * math.pi / 5)) for k in range(10)]

    def inside(points, x, y):
        hit = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit

    rim, face = star(15, 6.5), star(12.5, 5)
    for y in range(32):
        for x in range(32):
            dx, dy = x - 15.5, y - 17
            if inside(rim, dx, dy):
                rows[y][x] = (60, 40, 10, 255)
            if inside(face, dx, dy):
                rows[y][x] = (250, 200, 40, 255)


def portrait(robe, skin, hair):
    w, h = 48, 64
    rows = canvas(w, h)
    rect(rows, 8, 30, 32, 34, robe)
    rect(rows, 14, 8, 20, 22, skin)
    rect(rows, 12, 4, 24, 7, hair)
    rect(rows, 12, 8, 4, 18, hair), rect(rows, 32, 8, 4, 18, hair)
    rect(rows, 19, 16, 3, 3, (30, 30, 40, 255)), rect(rows, 27, 16, 3, 3, (30, 30, 40, 255))
    rect(rows, 21, 24, 7, 2, (150, 80, 70, 255))
    return rows


def speech_box():
    w, h = 400, 110
    rows = canvas(w, h)
    rect(rows, 0, 0, w, h, (40, 40, 60, 255))
    rect(rows, 4, 4, w - 8, h - 8, (250, 246, 230, 255))
    return png_bytes(w, h, rows)


def generate():
    write("GameResources/GUI/Parallax.png", parallax())
    write_sheet("Animations.png", "MenuAnimations.json",
                [waterfall(f) for f in range(4)] + [sparkle(1), sparkle(2)])
    write_sheet("Animations2.png", "MenuAnimations2.json", [bird(0), bird(1), puff()])

    menu = "GameResources/GUI/MainMenuPC/"
    for name, colour, glyph in (("ButtonCreate", CREATE_GREEN, glyph_create), ("ButtonPlay", PLAY_ORANGE, glyph_play),
                                ("ButtonWorlds", WORLDS_BLUE, glyph_worlds)):
        write(menu + name + ".png", big_button(colour, glyph))
        write(menu + name + "Pressed.png", big_button(colour, glyph, pressed=True))
    write(menu + "ButtonSmall.png", small_button((70, 90, 150)))
    write(menu + "ButtonSmallPressed.png", small_button((70, 90, 150), pressed=True))
    write(menu + "ButtonSmallDisabled.png", small_button((110, 110, 120)))
    for name, draw in (("IconScreen01", icon_windowed), ("IconScreen02", icon_full), ("IconHelp", icon_help),
                       ("IconSettings", icon_gear), ("IconMana", icon_mana), ("IconKarma", icon_karma),
                       ("IconSocial", icon_social), ("IconQuests", icon_quests), ("IconControls", icon_controls),
                       ("IconVideo", icon_video), ("IconQuit", icon_quit)):
        write(menu + name + ".png", icon(draw))

    icons = [("zGuiAtlas/IconUserAnonimo.png", 32, 32, canvas(32, 32)), ("zGuiAtlas/IconUserOmbrix.png", 32, 32, canvas(32, 32))]
    icon_user((120, 120, 120, 255))(icons[0][3])
    icon_user((60, 40, 30, 255))(icons[1][3])
    icons.append(("zGuiAtlas/IconBigPencil.png", 64, 64, canvas(64, 64)))
    icon_pencil(icons[2][3])
    icons.append(("zGuiAtlas/spawnindicator.png", 16, 16, canvas(16, 16)))
    icon_down_arrow(icons[3][3])
    # The pictures of the notices: something is not available, and a reload question.
    icons.append(("zGuiAtlas/IconBigWarning.png", 64, 64, canvas(64, 64)))
    icon_warning(icons[4][3])
    icons.append(("zGuiAtlas/IconBigReload.png", 64, 64, canvas(64, 64)))
    icon_reload(icons[5][3])
    icons.append(("zGuiAtlas/IconBigWrong.png", 64, 64, canvas(64, 64)))
    icon_wrong(icons[-1][3])
    for name, colour, mark in TAG_BADGES:
        icons.append(("zGuiAtlas/%s.png" % name, 32, 32, canvas(32, 32)))
        tag_badge(icons[-1][3], colour, mark)
    # The star on the picture of a player with a role (the avatars' badge).
    icons.append(("IconStarNews.png", 32, 32, canvas(32, 32)))
    star_badge(icons[-1][3])
    write_sheet("GuiAtlas.png", "GuiAtlas.json", icons)

    write_sheet("DialogChars.png", "DialogChars.json", [
        ("zChars/GodPeaceful.png", 48, 64, portrait((240, 240, 250, 255), (250, 220, 190, 255), (230, 230, 230, 255))),
        ("zChars/GaiaExplaining.png", 48, 64, portrait((70, 160, 90, 255), (220, 180, 140, 255), (120, 70, 40, 255))),
    ])
    write("GameResources/GUI/Dialogs/SpeechBox.png", speech_box())
