"""Pictures of the piano cell's note editor and of the worker level's settings.

GameResources/GUI/NotePianoScreen/KeyWhite.png, KeyWhitePressed.png   an ivory key, up and held
GameResources/GUI/NotePianoScreen/KeyWhiteOn.png                      the gold mark of a chosen key
GameResources/GUI/NotePianoScreen/KeyBlack.png, KeyBlackPressed.png   an ebony key, up and held
GameResources/GUI/NotePianoScreen/KeyBlackOn.png                      the gold mark of a chosen key
GameResources/GUI/LevelSettings/IconVideo.png                         a film frame with a play mark
GameResources/GUI/LevelSettings/ValueBox.png                          the dark well behind a value

Keys are drawn at the size the layout shows them, so they are not stretched.
"""
from artgen import write_png

PIANO = "GameResources/GUI/NotePianoScreen/"
SETTINGS = "GameResources/GUI/LevelSettings/"
CLEAR = (0, 0, 0, 0)
OUTLINE = (30, 26, 34, 255)
GOLD = (255, 188, 40)

WHITE_SIZE = (64, 168)
BLACK_SIZE = (38, 104)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def key(size, top, bottom, radius):
    """A key seen from above: a vertical gradient, an outline, rounded lower corners."""
    width, height = size

    def pixel(x, y):
        # Rounded lower corners.
        if y >= height - radius:
            cy = height - radius - 0.5
            for cx in (radius - 0.5, width - radius - 0.5):
                if (x < radius and cx < width / 2) or (x >= width - radius and cx > width / 2):
                    if (x - cx) ** 2 + (y - cy) ** 2 > radius * radius:
                        return CLEAR
        if x in (0, width - 1) or y == height - 1 or y == 0:
            return OUTLINE
        # A bright lip near the front edge, the body shaded towards the back.
        t = y / float(height - 1)
        colour = mix(top, bottom, t)
        if height - 14 <= y < height - 9:
            colour = mix(colour, (255, 255, 255), 0.35)
        if x in (1, 2):
            colour = mix(colour, (255, 255, 255), 0.25)
        if x in (width - 2, width - 3):
            colour = mix(colour, (0, 0, 0), 0.18)
        return colour + (255,)

    return pixel


def chosen_mark(size, radius):
    """The mark over a chosen key: a gold glow along the front and a round gold note dot."""
    width, height = size
    dot_x, dot_y, dot_r = width / 2.0, height - 30.0, min(width, 40) / 4.0

    def pixel(x, y):
        if y >= height - radius:
            cy = height - radius - 0.5
            for cx in (radius - 0.5, width - radius - 0.5):
                if (x < radius and cx < width / 2) or (x >= width - radius and cx > width / 2):
                    if (x - cx) ** 2 + (y - cy) ** 2 > radius * radius:
                        return CLEAR
        d = ((x + 0.5 - dot_x) ** 2 + (y + 0.5 - dot_y) ** 2) ** 0.5
        if d <= dot_r:
            return GOLD + (255,)
        if d <= dot_r + 1.5:
            return (120, 74, 10, 255)
        if 0 < x < width - 1 and y >= height * 0.45 and y < height - 1:
            alpha = int(40 + 120 * (y - height * 0.45) / (height * 0.55))
            return GOLD + (alpha,)
        return CLEAR

    return pixel


def video_icon(x, y):
    size = 24
    if not (1 <= x < size - 1 and 4 <= y < size - 4):
        return CLEAR
    if x in (1, size - 2) or y in (4, size - 5):
        return OUTLINE
    # Sprocket holes along both long edges.
    if y in (6, size - 7) and x % 4 == 2:
        return (40, 40, 48, 255)
    if y in (5, 6, size - 7, size - 6):
        return (220, 220, 230, 255)
    # A green play triangle in the frame.
    cx, cy = 10, size // 2
    if x >= cx and abs(y + 0.5 - cy) <= (x - cx) * 0.7 and x <= cx + 6:
        return (96, 210, 96, 255)
    return (70, 110, 190, 255)


def value_box(x, y):
    width, height = 72, 40
    if x in (0, width - 1) or y in (0, height - 1):
        return (16, 24, 52, 255)
    return mix((22, 36, 78), (14, 22, 50), y / float(height)) + (255,)


def generate():
    write_png(PIANO + "KeyWhite.png", *WHITE_SIZE, key(WHITE_SIZE, (214, 208, 196), (252, 250, 242), 6))
    write_png(PIANO + "KeyWhitePressed.png", *WHITE_SIZE, key(WHITE_SIZE, (190, 184, 172), (226, 222, 212), 6))
    write_png(PIANO + "KeyWhiteOn.png", *WHITE_SIZE, chosen_mark(WHITE_SIZE, 6))
    write_png(PIANO + "KeyBlack.png", *BLACK_SIZE, key(BLACK_SIZE, (20, 18, 24), (64, 60, 70), 4))
    write_png(PIANO + "KeyBlackPressed.png", *BLACK_SIZE, key(BLACK_SIZE, (44, 40, 50), (92, 88, 98), 4))
    write_png(PIANO + "KeyBlackOn.png", *BLACK_SIZE, chosen_mark(BLACK_SIZE, 4))
    write_png(SETTINGS + "IconVideo.png", 24, 24, video_icon)
    write_png(SETTINGS + "ValueBox.png", 72, 40, value_box)
