"""The element pictures of the interface (top bar, quick bar, pickers, store offers).

GameResources/Graphics/Elements/<name>.png   one for every element of
                                             GameResources/Config/element_descriptors.json, drawn
                                             from its palette in the shape of its kind: a bevelled
                                             block (solids), a heap of grains (powders), a drop
                                             (liquids), a cloud (gases)
                                             the workers' job powders each a heap of its own colour
                                             under the sign of its job (stairs, a pick, ...), so
                                             that no two of their buttons look alike
                                             the devices with a sign of their own (the spawner) a
                                             metal block with its seams under that sign
GameResources/Graphics/Elements/ColorIcon.png      a white drop the interface tints with the
                                                   palette's current colour
GameResources/Graphics/Elements/ColorOverlay.png   its outline and shine, drawn over it
GameResources/Graphics/Elements/icon_liquid.png    a white drop tinted by the special-icon entries
GameResources/Graphics/Elements/icon_fire.png      a flame
GameResources/Graphics/Elements/icon_flame_overlay.png  the flame's bright core, drawn over it
"""
import json
import zlib

from artgen import path, png_bytes, write

SIZE = 32
CLEAR = (0, 0, 0, 0)
OUTLINE = (30, 26, 36, 255)
WHITE = (255, 255, 255, 255)


def blank():
    return [[CLEAR] * SIZE for _ in range(SIZE)]


def shade(colour, factor):
    r, g, b, a = colour
    return (min(255, int(r * factor)), min(255, int(g * factor)), min(255, int(b * factor)), a)


def outline(rows):
    """A dark edge around every drawn pixel (4-neighbours)."""
    edge = []
    for y in range(SIZE):
        for x in range(SIZE):
            if rows[y][x][3] != 0:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < SIZE and 0 <= ny < SIZE and rows[ny][nx][3] != 0 and rows[ny][nx] != OUTLINE:
                    edge.append((x, y))
                    break
    for x, y in edge:
        rows[y][x] = OUTLINE
    return rows


def noise(name, x, y):
    """A fixed pseudo-random number 0..255 per element and pixel."""
    return zlib.crc32(("%s:%d:%d" % (name, x, y)).encode()) & 0xFF


def in_drop(x, y):
    """A drop: a disc at the bottom narrowing to a point at the top."""
    cx, cy, r = 15.5, 19.5, 8.5
    if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
        return True
    if 4 <= y < 19:
        half = (y - 4) / 15.0 * r
        return abs(x - cx) <= half
    return False


def in_heap(x, y):
    """A heap of grains: a low mound on the ground."""
    cx, base = 15.5, 27
    height = 14 - ((x - cx) / 12.5) ** 2 * 14
    return 3 <= x <= 28 and base - height <= y <= base


def in_cloud(x, y):
    for cx, cy, r in ((11, 18, 6.5), (20, 15, 7.5), (22, 21, 5.5), (14, 22, 5.0)):
        if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
            return True
    return False


def in_block(x, y):
    if not (4 <= x <= 27 and 4 <= y <= 27):
        return False
    corner = (x in (4, 27)) and (y in (4, 27))
    return not corner


# The workers' job powders: the heap's colour and the job's sign above it (11 x 11, "#" drawn).
JOB_POWDERS = {
    "BuildPowder": ((236, 172, 60, 255), [
        "...........", "........###", "........#..", "......###..", "......#....", "....###....",
        "....#......", "..###......", "..#........", "###........", "..........."]),
    "WalkPowder": ((120, 200, 90, 255), [
        "...........", ".....#.....", ".....##....", ".....###...", "#########..", "##########.",
        "#########..", ".....###...", ".....##....", ".....#.....", "..........."]),
    "StopPowder": ((220, 70, 60, 255), [
        "...........", "...#####...", "..#######..", ".#########.", ".#########.", ".#########.",
        ".#########.", ".#########.", "..#######..", "...#####...", "..........."]),
    "DigSidePowder": ((150, 110, 70, 255), [
        "...........", "..######...", ".#......#..", "#....#...#.", ".....#.....", ".....#.....",
        ".....#.....", ".....#.....", ".....#.....", ".....#.....", "..........."]),
    "DigBelowPowder": ((120, 120, 200, 255), [
        ".....#.....", ".....#.....", ".....#.....", ".....#.....", ".....#.....", ".#...#...#.",
        "..#..#..#..", "...#.#.#...", "....###....", ".....#.....", "..........."]),
    "FloatPowder": ((120, 200, 230, 255), [
        "...#####...", ".#########.", "###########", "#....#....#", ".....#.....", ".....#.....",
        ".....#.....", ".....#.....", ".....#..#..", "......##...", "..........."]),
    "ClimbPowder": ((200, 120, 200, 255), [
        ".#.....#...", ".#######...", ".#.....#...", ".#.....#...", ".#######...", ".#.....#...",
        ".#.....#...", ".#######...", ".#.....#...", ".#.....#...", "..........."]),
    "ExplodePowder": ((90, 90, 90, 255), [
        "........#..", ".......#...", "....###....", "...#####...", "..#######..", "..#######..",
        "..#######..", "..#######..", "...#####...", "....###....", "..........."]),
}


def job_powder_picture(name):
    """The job powder's heap in its own colour, the job's sign in white above it."""
    colour, sign = JOB_POWDERS[name]
    rows = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            if in_heap(x, y):
                n = noise(name, x, y)
                rows[y][x] = shade(colour, 0.75) if n < 40 else (shade(colour, 1.15) if n > 215 else colour)
    for dy, line in enumerate(sign):
        for dx, mark in enumerate(line):
            if mark == "#":
                rows[1 + dy][10 + dx] = WHITE
    return outline(rows)


# Devices whose grey block would say nothing of what they do: the sign drawn on their metal
# block, centred ("W" white, "C" a pale blue, "Y" yellow; each mark gets a dark edge).
DEVICE_SIGNS = {
    # The spawner makes copies of what it learned: a figure, the spark of the current, and its
    # copy.
    "E.Spawner": [
        ".WWW.......CCC.",
        ".WWW...Y...CCC.",
        "WWWWW..YY.CCCCC",
        ".WWW.YYYYY.CCC.",
        ".WWW...YY..CCC.",
        ".W.W...Y...C.C.",
        ".W.W.......C.C.",
    ],
    # The goal of a world: a flag on its pole, the spark that wins under it.
    "E.Victory": [
        "W.........",
        "WGGGGGG...",
        "WGGGGGGG..",
        "WGGGGGG...",
        "W.........",
        "W....Y....",
        "W...YYY...",
        "W....Y....",
    ],
}
SIGN_COLOURS = {"W": WHITE, "C": (150, 215, 255, 255), "Y": (250, 215, 70, 255), "G": (90, 220, 110, 255)}


def device_picture(name, palette):
    """A metal block of four plates, its seams darker and a rivet in each plate, with the
    device's sign in the middle."""
    sign = DEVICE_SIGNS[name]
    base = palette[0]
    rows = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            if not in_block(x, y):
                continue
            c = base
            if x in (15, 16) or y in (15, 16):
                c = shade(base, 0.72)  # the seams between the plates
            elif (x % 16 - 8) ** 2 + (y % 16 - 8) ** 2 <= 1 and (x // 16 + y // 16) % 2 == 0:
                c = shade(base, 1.3)
            if not in_block(x - 1, y) or not in_block(x, y - 1):
                c = shade(base, 1.25)
            elif not in_block(x + 1, y) or not in_block(x, y + 1):
                c = shade(base, 0.7)
            rows[y][x] = c
    left, top = (SIZE - len(sign[0])) // 2, (SIZE - len(sign)) // 2
    marks = {(left + dx, top + dy): SIGN_COLOURS[m] for dy, line in enumerate(sign)
             for dx, m in enumerate(line) if m != "."}
    for (x, y) in marks:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                if (x + dx, y + dy) not in marks:
                    rows[y + dy][x + dx] = OUTLINE
    for (x, y), colour in marks.items():
        rows[y][x] = colour
    return outline(rows)


def element_picture(descriptor):
    name = descriptor["type"]
    if name in JOB_POWDERS:
        return job_powder_picture(name)
    if name in DEVICE_SIGNS:
        return device_picture(name, [tuple(c) for c in descriptor["palette"]])
    palette = [tuple(c) for c in descriptor["palette"]]
    palette = [(r, g, b, max(a, 215)) for r, g, b, a in palette]
    props = descriptor.get("props", [])
    if descriptor.get("gas"):
        inside, light = in_cloud, 1.15
    elif descriptor.get("fluid"):
        inside, light = in_drop, 1.2
    elif "Powder" in props:
        inside, light = in_heap, 1.1
    else:
        inside, light = in_block, 1.25
    rows = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            if not inside(x, y):
                continue
            n = noise(name, x, y)
            colour = palette[n % len(palette)]
            if inside is in_heap and n < 40:
                colour = shade(colour, 0.75)  # grains in shadow
            elif inside is in_block:
                if not inside(x - 1, y) or not inside(x, y - 1):
                    colour = shade(colour, light)  # the bevel's lit edge
                elif not inside(x + 1, y) or not inside(x, y + 1):
                    colour = shade(colour, 0.7)
            elif not inside(x - 2, y - 2):
                colour = shade(colour, light)  # shine on the upper left
            rows[y][x] = colour
    return outline(rows)


def white_drop():
    rows = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            if in_drop(x, y):
                rows[y][x] = WHITE
    return outline(rows)


def drop_overlay():
    """The outline and a shine of the colour drop; clear inside so the tint shows."""
    drop = white_drop()
    rows = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            if drop[y][x] == OUTLINE:
                rows[y][x] = OUTLINE
    for x, y in ((11, 15), (11, 16), (12, 14), (11, 17), (12, 13)):
        rows[y][x] = (255, 255, 255, 200)
    return rows


def in_flame(x, y, scale):
    cx, cy = 15.5, 22.0
    r = 8.0 * scale
    if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
        return True
    top = 22 - 18 * scale
    if top <= y < cy:
        half = (y - top) / (cy - top) * r
        sway = 2.0 * scale * ((y - top) / (cy - top) - 0.5)
        return abs(x - cx - sway) <= half
    return False


def flame(scale, inner, outer):
    rows = blank()
    for y in range(SIZE):
        for x in range(SIZE):
            if in_flame(x, y, scale):
                rows[y][x] = inner if y > 22 - 8 * scale else outer
    return rows


def generate():
    with open(path("GameResources/Config/element_descriptors.json")) as source:
        descriptors = json.load(source)["descriptors"]
    for descriptor in descriptors:
        write("GameResources/Graphics/Elements/%s.png" % descriptor["type"],
              png_bytes(SIZE, SIZE, element_picture(descriptor)))
    write("GameResources/Graphics/Elements/ColorIcon.png", png_bytes(SIZE, SIZE, white_drop()))
    write("GameResources/Graphics/Elements/ColorOverlay.png", png_bytes(SIZE, SIZE, drop_overlay()))
    write("GameResources/Graphics/Elements/icon_liquid.png", png_bytes(SIZE, SIZE, white_drop()))
    write("GameResources/Graphics/Elements/icon_fire.png",
          png_bytes(SIZE, SIZE, outline(flame(1.0, (236, 84, 30, 255), (250, 140, 40, 255)))))
    write("GameResources/Graphics/Elements/icon_flame_overlay.png",
          png_bytes(SIZE, SIZE, flame(0.55, (255, 236, 120, 255), (255, 210, 80, 255))))
