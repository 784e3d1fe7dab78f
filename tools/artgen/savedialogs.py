"""The pictures of the save, share and delete dialogs (GameResources/GUI/Dialogs): the progress
bar's track and fill, the name field's box, and the icons of a game to win (a flag) and of a
laser game (an emitter and its beam)."""
from artgen import write_png


def bar(fill, border, width=64, height=16, edge=2):
    def pixel(x, y):
        inside = edge <= x < width - edge and edge <= y < height - edge
        if not inside:
            return (*border, 255)
        # A lighter upper half, so the bar reads as rounded.
        shade = 28 if y < height // 2 else 0
        return (min(255, fill[0] + shade), min(255, fill[1] + shade), min(255, fill[2] + shade), 255)
    return pixel


def field_box(width=64, height=16, edge=2):
    def pixel(x, y):
        if x < edge or y < edge or x >= width - edge or y >= height - edge:
            return (24, 44, 96, 255)
        return (18, 30, 62, 255)
    return pixel


def flag(size=48):
    def pixel(x, y):
        # The pole on the left, the cloth waving right of it near the top (y down).
        if 10 <= x <= 12 and 6 <= y <= 44:
            return (220, 220, 220, 255)
        if 40 <= y <= 44 and 4 <= x <= 18:
            return (150, 150, 150, 255)
        wave = 2 if (x // 6) % 2 == 0 else 0
        if 13 <= x <= 40 and 7 + wave <= y <= 24 + wave:
            checker = ((x - 13) // 5 + (y - 7 - wave) // 5) % 2
            return (250, 250, 250, 255) if checker else (30, 30, 30, 255)
        return (0, 0, 0, 0)
    return pixel


def laser(size=48):
    def pixel(x, y):
        # The emitter box on the left, its red beam across to a golden target on the right.
        if 4 <= x <= 16 and 16 <= y <= 32:
            return (90, 100, 120, 255) if 6 <= x <= 14 and 18 <= y <= 30 else (40, 44, 56, 255)
        if 17 <= x <= 36 and 22 <= y <= 26:
            core = y in (23, 24, 25)
            return (255, 200, 200, 255) if core and y == 24 else (235, 40, 40, 255)
        dx, dy = x - 40, y - 24
        if dx * dx + dy * dy <= 36:
            return (250, 200, 40, 255)
        return (0, 0, 0, 0)
    return pixel


def generate():
    folder = "GameResources/GUI/Dialogs/"
    write_png(folder + "ProgressTrack.png", 64, 16, bar((30, 40, 70), (12, 18, 36)))
    write_png(folder + "ProgressFill.png", 64, 16, bar((70, 190, 90), (30, 110, 50)))
    write_png(folder + "FieldBox.png", 64, 16, field_box())
    write_png(folder + "IconGame.png", 48, 48, flag())
    write_png(folder + "IconLaser.png", 48, 48, laser())
