"""The icons of the world tags, shown by the world gallery and the world information screens.

GameResources/GUI/WorldTags/WorldTags.png   one sheet of 24 x 24 badges
GameResources/GUI/WorldTags/WorldTags.json  its frames, named as the game looks them up

Each badge is a coloured disc with a light rim and a white pictogram drawn from a 10 x 10
mask at twice its size.
"""
import json

from artgen import png_bytes, write

SIZE = 24
COLUMNS = 8

# frame name, badge colour, pictogram ('#' white, '.' clear)
ICONS = [
    ("zGuiAtlas/IconTagPixelart.png", (214, 84, 150), [
        "..........",
        ".##..##...",
        ".##..##...",
        "...##..##.",
        "...##..##.",
        ".##..##...",
        ".##..##...",
        "...##..##.",
        "...##..##.",
        "..........",
    ]),
    ("zGuiAtlas/IconTagTech.png", (70, 120, 200), [
        "....##....",
        ".#.####.#.",
        "..######..",
        ".###..###.",
        "###....###",
        "###....###",
        ".###..###.",
        "..######..",
        ".#.####.#.",
        "....##....",
    ]),
    ("zGuiAtlas/IconTagLandscape.png", (70, 160, 90), [
        "..........",
        "........#.",
        "...#......",
        "..###.....",
        ".#####.#..",
        ".######.#.",
        "#########.",
        "##########",
        "##########",
        "..........",
    ]),
    ("zGuiAtlas/IconTagGameMaker.png", (120, 90, 190), [
        "..........",
        "..........",
        ".########.",
        "##.####..#",
        "#...##.#.#",
        "##.####..#",
        "##########",
        "###....###",
        ".#......#.",
        "..........",
    ]),
    ("zGuiAtlas/IconTagMusic.png", (230, 150, 40), [
        "....######",
        "....######",
        "....#....#",
        "....#....#",
        "....#....#",
        "....#..###",
        "..###.####",
        ".####.###.",
        ".####.....",
        "..##......",
    ]),
    ("LaserEmiterSmall.png", (200, 40, 40), [
        "..........",
        "####......",
        "#####.....",
        "##########",
        "######..##",
        "##########",
        "#####.....",
        "####......",
        "..........",
        "..........",
    ]),
    ("IconFilterGhostBusters.png", (60, 170, 170), [
        "...####...",
        "..######..",
        ".##.##.##.",
        ".##.##.##.",
        ".########.",
        ".########.",
        ".########.",
        ".########.",
        ".##.##.##.",
        ".#..#..#..",
    ]),
    ("zGuiAtlas/IconTagRunner.png", (240, 190, 40), [
        "......##..",
        "......##..",
        "...####...",
        "..#.###.#.",
        "....##..#.",
        "....###...",
        "...#..#...",
        "..#....#..",
        ".#.....#..",
        "..........",
    ]),
    ("zGuiAtlas/IconTagTrellow.png", (200, 170, 30), [
        "##########",
        "##########",
        "....##....",
        "....##....",
        "....##....",
        "....##....",
        "....##....",
        "....##....",
        "....##....",
        "....##....",
    ]),
    ("zGuiAtlas/IconCategoryClons.png", (150, 110, 60), [
        "..........",
        "...####...",
        "..######..",
        ".########.",
        "##########",
        "..........",
        "..#.##.#..",
        "..######..",
        "...####...",
        "..........",
    ]),
    ("zGuiAtlas/IconCategoryPacman.png", (30, 40, 120), [
        "...####...",
        ".#######..",
        ".######...",
        "######....",
        "#####.....",
        "#####.....",
        "######....",
        ".######...",
        ".#######..",
        "...####...",
    ]),
    ("zGuiAtlas/IconCategoryShrek.png", (90, 150, 40), [
        "#........#",
        "##......##",
        ".########.",
        ".########.",
        ".#.####.#.",
        ".########.",
        ".########.",
        "..#....#..",
        "...####...",
        "..........",
    ]),
    ("zGuiAtlas/IconCategoryBrainiac.png", (200, 110, 170), [
        "..........",
        "..##.###..",
        ".#..#...#.",
        "#..#..#..#",
        "#.#..#.#.#",
        "#..#.#..##",
        ".#..#..#.#",
        "..####.##.",
        ".....##...",
        ".....##...",
    ]),
    ("zGuiAtlas/IconCategoryDisasters.png", (220, 90, 30), [
        "....###...",
        "...###....",
        "..###.....",
        ".#######..",
        "....###...",
        "...###....",
        "..###.....",
        ".##.......",
        "#.........",
        "..........",
    ]),
    ("zGuiAtlas/IconTagMissingNo.png", (120, 120, 130), [
        "...####...",
        "..##..##..",
        "......##..",
        ".....##...",
        "....##....",
        "....##....",
        "..........",
        "....##....",
        "....##....",
        "..........",
    ]),
]


def badge(colour, mask):
    """24 x 24 RGBA rows: the disc, its rim and the pictogram."""
    centre = (SIZE - 1) / 2.0
    dark = tuple(max(0, c - 60) for c in colour)
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            distance = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
            mx, my = (x - 2) // 2, (y - 2) // 2
            inside_mask = 0 <= mx < 10 and 0 <= my < 10 and 2 <= x < 22 and 2 <= y < 22
            if distance > 11.6:
                row.append((0, 0, 0, 0))
            elif distance > 10.4:
                row.append((*dark, 255))
            elif inside_mask and mask[my][mx] == "#":
                row.append((255, 255, 255, 255))
            else:
                # A little light from the top left.
                shade = int(18 * (centre - (x + y) / 2.0) / centre)
                row.append(tuple(max(0, min(255, c + shade)) for c in colour) + (255,))
        rows.append(row)
    return rows


def generate():
    count = len(ICONS)
    rows_of_icons = (count + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * SIZE, rows_of_icons * SIZE
    sheet = [[(0, 0, 0, 0)] * width for _ in range(height)]
    frames = {}
    for i, (name, colour, mask) in enumerate(ICONS):
        assert len(mask) == 10 and all(len(line) == 10 for line in mask), name
        left, top = (i % COLUMNS) * SIZE, (i // COLUMNS) * SIZE
        for y, row in enumerate(badge(colour, mask)):
            sheet[top + y][left:left + SIZE] = row
        frames[name] = {"rect": [left, top, SIZE, SIZE]}
    folder = "GameResources/GUI/WorldTags/"
    write(folder + "WorldTags.png", png_bytes(width, height, sheet))
    atlas = {"format": "qzatlas", "version": 1, "texture": "WorldTags.png", "frames": frames}
    write(folder + "WorldTags.json", (json.dumps(atlas, indent=2, sort_keys=True) + "\n").encode())
