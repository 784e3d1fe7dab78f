"""Pictures of the editor's world screens: the new-world dialog's preset thumbnails (three
frames each, played by the "AniThumb..." timelines), its size arrows, the world list's tile and
empty thumbnail, the delete and lock marks, and the tutorial arrow pointing up.

GameResources/GUI/CreatePopUp/Thumb<Preset><n>.png   96 x 64, frames 0..2
GameResources/GUI/CreatePopUp/Arrow{Left,Right,Up,Down}.png
GameResources/GUI/LoadScreen/{WorldTile,NoThumbnail,IconDelete}.png
GameResources/GUI/InfoScreenLocal/SwitchOff.png
GameResources/Graphics/Tips/TutorialArrowU.png
"""
from artgen import write_png

THUMB_W, THUMB_H = 96, 64

# Preset key of the thumbnail pictures, sky, ground and the colour of what moves in it.
THUMBS = [
    ("Free", (110, 170, 230), (150, 110, 70), (230, 200, 90)),
    ("Avatar", (90, 150, 220), (90, 150, 70), (240, 120, 80)),
    ("Music", (60, 40, 110), (80, 60, 140), (250, 220, 90)),
    ("Pixelart", (230, 230, 240), (200, 200, 210), (220, 70, 130)),
    ("GhostHunt", (30, 30, 60), (60, 60, 80), (150, 240, 160)),
    ("Laser", (20, 20, 40), (70, 70, 90), (250, 60, 60)),
    ("MazeChase", (0, 0, 0), (30, 40, 200), (250, 230, 40)),
    ("Swamp", (120, 190, 120), (70, 120, 50), (140, 200, 60)),
    ("Runner", (250, 190, 120), (120, 80, 60), (60, 160, 240)),
    ("HumanJobs", (140, 200, 240), (130, 100, 70), (250, 200, 150)),
    ("Zombies", (70, 90, 70), (60, 50, 40), (130, 200, 110)),
    ("Vehicles", (150, 200, 250), (90, 90, 100), (230, 60, 50)),
    ("Braniac", (210, 190, 250), (120, 100, 160), (250, 130, 200)),
    ("Ecology", (250, 150, 90), (110, 70, 50), (250, 90, 30)),
    ("Dinos", (170, 220, 200), (100, 140, 80), (90, 170, 90)),
]


def thumbnail(sky, ground, mover, frame, seed):
    horizon = 44 + (seed % 5)

    def pixel(x, y):
        # A frame of dark blue, a sky fading down, a hilly ground and a mover that walks.
        if x < 2 or y < 2 or x >= THUMB_W - 2 or y >= THUMB_H - 2:
            return (24, 36, 70, 255)
        hill = horizon + ((x * (seed + 3)) // 11 + seed) % 5 - 2
        if y >= hill:
            shade = 0 if (x + y) % 7 else 18
            return tuple(max(0, c - shade) for c in ground) + (255,)
        fade = (y * 40) // THUMB_H
        cx = 20 + frame * 24 + seed % 7
        cy = hill - 8 - (4 if frame == 1 else 0)
        if (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 36:
            return mover + (255,)
        return tuple(min(255, c + fade) for c in sky) + (255,)

    return pixel


def arrow(direction):
    size = 24

    def pixel(x, y):
        # A white triangle on a blue rounded square.
        u, v = x - 11.5, y - 11.5
        if abs(u) > 11 or abs(v) > 11 or (abs(u) > 9 and abs(v) > 9):
            return (0, 0, 0, 0)
        along, across = {"Left": (-u, v), "Right": (u, v), "Up": (-v, u), "Down": (v, u)}[direction]
        if -5 <= along <= 6 and abs(across) <= (6 - along) * 0.9:
            return (255, 255, 255, 255)
        return (52, 110, 210, 255)

    return size, pixel


def tile(x, y):
    w, h = 140, 120
    if x < 3 or y < 3 or x >= w - 3 or y >= h - 3:
        return (230, 236, 250, 255)
    return (44, 78, 150, 255)


def no_thumbnail(x, y):
    # A dim landscape that stands for a world without picture (240 x 160, shown at half size).
    if y > 110 + (x // 20) % 3:
        return (70, 80, 90, 255)
    return (110, 124, 150, 255)


def delete_icon(x, y):
    u, v = x - 13.5, y - 13.5
    if u * u + v * v > 13 * 13:
        return (0, 0, 0, 0)
    if abs(abs(u) - abs(v)) <= 1.6 and abs(u) <= 6:
        return (255, 255, 255, 255)
    return (200, 50, 50, 255)


def switch_off(x, y):
    u, v = x - 15.5, y - 15.5
    d = u * u + v * v
    if d > 15 * 15:
        return (0, 0, 0, 0)
    if d > 12 * 12 or abs(u + v) <= 2:
        return (220, 60, 60, 230)
    return (0, 0, 0, 90)


def tutorial_arrow(x, y):
    # An arrow pointing up, yellow with a dark outline.
    u = x - 23.5
    inside_head = y <= 22 and abs(u) <= y + 1
    inside_shaft = 22 < y <= 44 and abs(u) <= 7
    if inside_head or inside_shaft:
        edge = (y <= 22 and abs(u) > y - 2) or (y > 22 and abs(u) > 5) or y >= 43 or y <= 2
        return (60, 40, 0, 255) if edge else (255, 214, 40, 255)
    return (0, 0, 0, 0)


def generate():
    for index, (name, sky, ground, mover) in enumerate(THUMBS):
        for frame in range(3):
            write_png("GameResources/GUI/CreatePopUp/Thumb%s%d.png" % (name, frame), THUMB_W, THUMB_H,
                      thumbnail(sky, ground, mover, frame, index))
    for direction in ("Left", "Right", "Up", "Down"):
        size, pixel = arrow(direction)
        write_png("GameResources/GUI/CreatePopUp/Arrow%s.png" % direction, size, size, pixel)
    write_png("GameResources/GUI/LoadScreen/WorldTile.png", 140, 120, tile)
    write_png("GameResources/GUI/LoadScreen/NoThumbnail.png", 240, 160, no_thumbnail)
    write_png("GameResources/GUI/LoadScreen/IconDelete.png", 28, 28, delete_icon)
    write_png("GameResources/GUI/InfoScreenLocal/SwitchOff.png", 32, 32, switch_off)
    write_png("GameResources/Graphics/Tips/TutorialArrowU.png", 48, 48, tutorial_arrow)
