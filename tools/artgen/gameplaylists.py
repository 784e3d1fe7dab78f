"""Pictures of the in-game lists: the objective list and the skin chooser.

GameResources/GUI/MissionListScreen/CheckboxOn.png, CheckboxOff.png   a finished (ticked) and a running
                                                                       (empty) objective's box
GameResources/GUI/SelectYourSkinScreen/Tile.png, TilePressed.png   a skin tile
GameResources/GUI/SelectYourSkinScreen/Medal.png                       the medal corner of a skin tile
GameResources/GUI/SelectYourSkinScreen/Selected.png                    the frame of the skin in use
"""
from artgen import write_png
from artgen.picker import inside_rounded

CLEAR = (0, 0, 0, 0)
OUTLINE = (22, 26, 44, 255)
MISSIONS = "GameResources/GUI/MissionListScreen/"
SKINS = "GameResources/GUI/SelectYourSkinScreen/"


def box(ticked):
    size = 36
    tick = [(9, 18), (15, 25), (27, 10)]

    def near_tick(x, y):
        for (ax, ay), (bx, by) in zip(tick, tick[1:]):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / float(dx * dx + dy * dy)))
            px, py = ax + t * dx, ay + t * dy
            if (x - px) ** 2 + (y - py) ** 2 <= 6.5:
                return True
        return False

    def pixel(x, y):
        if not inside_rounded(x, y, size, size, 7):
            return CLEAR
        if not inside_rounded(x - 3, y - 3, size - 6, size - 6, 5) or x < 3 or y < 3:
            return OUTLINE
        if ticked and near_tick(x, y):
            return (255, 214, 60, 255)
        shade = 70 - y
        return (40 + shade // 3, 54 + shade // 3, 96 + shade // 2, 255) if not ticked else (48, 92, 60, 255)

    return size, pixel


def medal():
    size = 28

    def pixel(x, y):
        dx, dy = x - 13.5, y - 15.5
        d = dx * dx + dy * dy
        if y < 9 and abs(x - 13.5) < 5 - y * 0.3:
            return (200, 40, 50, 255)
        if d <= 81:
            return (255, 204, 70, 255) if d <= 49 else (180, 120, 30, 255)
        return CLEAR

    return size, pixel


def selected_frame():
    size = 64

    def pixel(x, y):
        if not inside_rounded(x, y, size, size, 10):
            return CLEAR
        if not inside_rounded(x - 4, y - 4, size - 8, size - 8, 7) or x < 4 or y < 4:
            return (255, 214, 60, 255)
        return CLEAR

    return size, pixel


def skin_tile(pressed):
    size = 120
    top, bottom = ((92, 128, 200), (40, 66, 130)) if not pressed else ((64, 96, 168), (30, 50, 104))

    def pixel(x, y):
        if not inside_rounded(x, y, size, size, 12):
            return CLEAR
        if not inside_rounded(x - 3, y - 3, size - 6, size - 6, 10) or x < 3 or y < 3:
            return OUTLINE
        t = y / float(size - 1)
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom)) + (255,)

    return size, pixel


def generate():
    for name, ticked in (("CheckboxOn.png", True), ("CheckboxOff.png", False)):
        size, pixel = box(ticked)
        write_png(MISSIONS + name, size, size, pixel)
    for name, pressed in (("Tile.png", False), ("TilePressed.png", True)):
        size, pixel = skin_tile(pressed)
        write_png(SKINS + name, size, size, pixel)
    size, pixel = medal()
    write_png(SKINS + "Medal.png", size, size, pixel)
    size, pixel = selected_frame()
    write_png(SKINS + "Selected.png", size, size, pixel)
