"""Pictures of the gameplay scene's head-up display: the top bar's pieces and buttons, their
icons, the countdown stopwatch, the tool chooser's size dots and the small hourglass.

GameResources/GUI/Gameplay/Bar.png, BarCorner.png          the bar's middle strip and its ends
GameResources/GUI/Gameplay/Button.png, ButtonPressed.png,
    ButtonDisabled.png, Selected.png                        a square button and its marks
GameResources/GUI/Gameplay/Icon<Name>.png                   the icons, 11 x 11 masks drawn 3x
GameResources/GUI/Gameplay/Stopwatch.png                    the countdown's face
GameResources/GUI/Gameplay/SizeDot<n>.png                   brush sizes 1 to 9
GameResources/GUI/Gameplay/Hourglass.png                    the author box's waiting mark
GameResources/Graphics/Controls/stick_bg.png, stick.png     the arcade thumb stick's base and knob
"""
from artgen import write_png

FOLDER = "GameResources/GUI/Gameplay/"
CLEAR = (0, 0, 0, 0)
OUTLINE = (22, 26, 44, 255)

BAR_TOP = (58, 84, 150)
BAR_BOTTOM = (34, 50, 98)

# 11 x 11 masks: '#' the icon's colour, 'o' the outline, '.' clear, other letters named colours.
ICONS = {
    "Eraser": ("pink", [
        "...........",
        "......ooo..",
        ".....o###o.",
        "....o#####o",
        "...o#####o.",
        "..o#####o..",
        ".owww##o...",
        "owwwwwo....",
        ".owwwo.....",
        "..ooo......",
        "...........",
    ]),
    "Undo": ("white", [
        "...........",
        "...#.......",
        "..##.......",
        ".#######...",
        "..##....#..",
        "...#.....#.",
        ".........#.",
        ".........#.",
        "........#..",
        "....####...",
        "...........",
    ]),
    "Pause": ("white", [
        "...........",
        "...........",
        "..##...##..",
        "..##...##..",
        "..##...##..",
        "..##...##..",
        "..##...##..",
        "..##...##..",
        "..##...##..",
        "...........",
        "...........",
    ]),
    "Play": ("green", [
        "...........",
        "...#.......",
        "...##......",
        "...###.....",
        "...####....",
        "...#####...",
        "...####....",
        "...###.....",
        "...##......",
        "...#.......",
        "...........",
    ]),
    "World": ("blue", [
        "...ooooo...",
        "..o##gg#o..",
        ".o#ggg###o.",
        "o##ggg##g#o",
        "o###g##ggjo",
        "o#####gggjo",
        "o##g###gg#o",
        "o#ggg#####o",
        ".o#gg####o.",
        "..o#####o..",
        "...ooooo...",
    ]),
    "Capture": ("white", [
        "...........",
        "...###.....",
        ".#########.",
        ".###ooo###.",
        ".##o...o##.",
        ".##o...o##.",
        ".##o...o##.",
        ".###ooo###.",
        ".#########.",
        "...........",
        "...........",
    ]),
    "Options": ("white", [
        "...........",
        ".....#.....",
        "..#.###.#..",
        "...#####...",
        "..###.###..",
        ".###...###.",
        "..###.###..",
        "...#####...",
        "..#.###.#..",
        ".....#.....",
        "...........",
    ]),
    "Exit": ("white", [
        "...........",
        ".#####.....",
        ".#...#.....",
        ".#...#..#..",
        ".#...#...#.",
        ".#..#######",
        ".#...#...#.",
        ".#...#..#..",
        ".#...#.....",
        ".#####.....",
        "...........",
    ]),
    "Close": ("red", [
        "...........",
        ".##.....##.",
        ".###...###.",
        "..###.###..",
        "...#####...",
        "....###....",
        "...#####...",
        "..###.###..",
        ".###...###.",
        ".##.....##.",
        "...........",
    ]),
    "Missions": ("white", [
        "...........",
        "..#######..",
        "..#.....#..",
        "..#.g.###..",
        "..#.....#..",
        "..#.g.###..",
        "..#.....#..",
        "..#.g.###..",
        "..#.....#..",
        "..#######..",
        "...........",
    ]),
    "Reload": ("white", [
        "...........",
        "....####...",
        "...#....#.#",
        "..#......##",
        "..#.....###",
        "..#........",
        "..#......#.",
        "...#....#..",
        "....####...",
        "...........",
        "...........",
    ]),
    "Mana": ("blue", [
        "...........",
        ".....o.....",
        "....o#o....",
        "...o###o...",
        "..o##j##o..",
        "..o#jj##o..",
        "..o#j###o..",
        "...o###o...",
        "....ooo....",
        "...........",
        "...........",
    ]),
    "Karma": ("gold", [
        "...........",
        ".....o.....",
        "....o#o....",
        "oooo###oooo",
        ".o#######o.",
        "..o#####o..",
        "..o##o##o..",
        ".o##o.o##o.",
        ".ooo...ooo.",
        "...........",
        "...........",
    ]),
    "Disabled": ("grey", [
        "...........",
        "...#####...",
        "..#.....#..",
        ".#.....#.#.",
        ".#....#..#.",
        ".#...#...#.",
        ".#..#....#.",
        ".#.#.....#.",
        "..#.....#..",
        "...#####...",
        "...........",
    ]),
    "Skin": ("gold", [
        "...........",
        "...#...#...",
        "..##...##..",
        ".####.####.",
        ".#########.",
        "..#######..",
        "..#######..",
        "..#######..",
        "..#######..",
        "..#######..",
        "...........",
    ]),
    "Settings": ("white", [
        "...........",
        "........#..",
        ".......###.",
        "......###..",
        ".....###...",
        "..#.###....",
        "..####.....",
        "..###......",
        ".####......",
        ".##........",
        "...........",
    ]),
    "Human": ("white", [
        "...........",
        "....###....",
        "....###....",
        ".....#.....",
        "...#####...",
        "..#.###.#..",
        "....###....",
        "....#.#....",
        "...#...#...",
        "...#...#...",
        "...........",
    ]),
    "Lock": ("gold", [
        "...........",
        "...ooooo...",
        "..o.....o..",
        "..o.....o..",
        ".ooooooooo.",
        ".o#######o.",
        ".o###o###o.",
        ".o###o###o.",
        ".o#######o.",
        ".ooooooooo.",
        "...........",
    ]),
    "Record": ("red", [
        "...........",
        "...........",
        "....###....",
        "...#####...",
        "..#######..",
        "..#######..",
        "..#######..",
        "...#####...",
        "....###....",
        "...........",
        "...........",
    ]),
}

COLOURS = {
    "white": (244, 246, 250, 255),
    "pink": (236, 120, 150, 255),
    "green": (92, 210, 96, 255),
    "blue": (70, 140, 230, 255),
    "red": (232, 70, 60, 255),
    "gold": (246, 196, 60, 255),
    "grey": (150, 150, 160, 255),
}
NAMED = {"o": OUTLINE, "w": (246, 240, 236, 255), "g": (84, 184, 84, 255), "j": (150, 200, 250, 255)}


def icon_pixel(mask, colour, scale):
    def pixel(x, y):
        c = mask[y // scale][x // scale]
        if c == ".":
            return CLEAR
        if c == "#":
            return colour
        return NAMED.get(c, colour)
    return pixel


def button_pixel(face, edge, light):
    size = 44

    def pixel(x, y):
        if x in (0, size - 1) or y in (0, size - 1):
            return OUTLINE
        if x in (1, size - 2) or y in (1, size - 2):
            return edge
        if y < 6:
            return light
        return face
    return pixel


def selected_pixel(x, y):
    size = 48
    ring = min(x, y, size - 1 - x, size - 1 - y)
    if ring < 3:
        return (255, 214, 64, 255 - ring * 50)
    return CLEAR


def bar_pixel(x, y):
    t = y / 63.0
    r, g, b = (round(BAR_TOP[i] + (BAR_BOTTOM[i] - BAR_TOP[i]) * t) for i in range(3))
    if y >= 61:
        return OUTLINE
    if y == 60:
        return (90, 124, 200, 255)
    return (r, g, b, 255)


def corner_pixel(x, y):
    # The bar's rounded end: clear outside a quarter circle of radius 63 from the inner edge.
    if (x - 63) ** 2 + y ** 2 > 63 ** 2 and y > 0:
        return CLEAR
    return bar_pixel(x, y)


def stopwatch_pixel(x, y):
    cx, cy, r = 36, 40, 30
    d2 = (x - cx) ** 2 + (y - cy) ** 2
    if 30 <= x <= 42 and 2 <= y <= 9:
        return OUTLINE if x in (30, 42) or y in (2, 9) else (200, 204, 214, 255)
    if d2 <= r * r:
        if d2 >= (r - 3) ** 2:
            return OUTLINE
        if d2 >= (r - 6) ** 2:
            return (210, 60, 56, 255)
        return (28, 32, 52, 255)
    return CLEAR


def size_dot(n):
    radius = 2 + n

    def pixel(x, y):
        if (x - 15.5) ** 2 + (y - 15.5) ** 2 <= radius * radius:
            return (244, 246, 250, 255)
        return CLEAR
    return pixel


def hourglass_pixel(x, y):
    if y in (0, 1, 22, 23):
        return (168, 112, 62, 255)
    half = abs(y - 11.5)
    width = 1 + half * 0.75
    if abs(x - 11.5) <= width:
        sand = (y > 16 and abs(x - 11.5) <= width - 1.5) or (4 < y < 9 and abs(x - 11.5) <= width - 1.5)
        return (236, 200, 120, 255) if sand else (200, 230, 250, 200)
    return CLEAR


def stick_base_pixel(x, y):
    d = ((x - 47.5) ** 2 + (y - 47.5) ** 2) ** 0.5
    if d > 48:
        return CLEAR
    if d > 45:
        return OUTLINE
    if d > 40:
        return (120, 140, 190, 220)
    return (40, 50, 80, 150)


def stick_knob_pixel(x, y):
    d = ((x - 19.5) ** 2 + (y - 19.5) ** 2) ** 0.5
    if d > 20:
        return CLEAR
    if d > 17.5:
        return OUTLINE
    shade = 230 if (x - 14) ** 2 + (y - 13) ** 2 < 30 else 196
    return (shade, shade, min(255, shade + 20), 255)


def generate():
    write_png(FOLDER + "Bar.png", 64, 64, bar_pixel)
    write_png(FOLDER + "BarCorner.png", 64, 64, corner_pixel)
    write_png(FOLDER + "Button.png", 44, 44, button_pixel((70, 104, 178, 255), (112, 150, 224, 255),
                                                           (120, 160, 232, 255)))
    write_png(FOLDER + "ButtonPressed.png", 44, 44, button_pixel((46, 70, 128, 255), (78, 108, 176, 255),
                                                                  (52, 78, 140, 255)))
    write_png(FOLDER + "ButtonDisabled.png", 44, 44, button_pixel((84, 88, 100, 255), (112, 116, 128, 255),
                                                                   (96, 100, 112, 255)))
    write_png(FOLDER + "Selected.png", 48, 48, selected_pixel)
    for name, (colour, mask) in sorted(ICONS.items()):
        write_png(FOLDER + "Icon" + name + ".png", 33, 33, icon_pixel(mask, COLOURS[colour], 3))
    write_png(FOLDER + "Stopwatch.png", 72, 72, stopwatch_pixel)
    for n in range(1, 10):
        write_png(FOLDER + "SizeDot%d.png" % n, 32, 32, size_dot(n))
    write_png(FOLDER + "Hourglass.png", 24, 24, hourglass_pixel)
    write_png("GameResources/Graphics/Controls/stick_bg.png", 96, 96, stick_base_pixel)
    write_png("GameResources/Graphics/Controls/stick.png", 40, 40, stick_knob_pixel)
