"""The account pictures: the twelve avatars a player may pick and the icons of the account popups.

GameResources/Graphics/ProfileAvatars/IconAvatar01.png ... IconAvatar12.png
    64 x 64 avatars: a pixel creature's face on a coloured ground, each with its own colours,
    eyes and headgear
GameResources/GUI/Accounts/AccountIcons.png / .json
    the sheet of the login error cross ("zGuiAtlas/IconBigWrong.png", 64 x 64)
GameResources/GUI/Accounts/IconPlatform.png, IconMail.png (and their "Disabled" greys)
    the pictograms of the login buttons; Disabled.png the veil over a button that cannot be used
GameResources/GUI/Accounts/AvatarSelector.png, AvatarDeselected.png
    the frames of the chosen and of the other avatars
"""
import json

from artgen import png_bytes, write

SIZE = 64

# ground, face, eye style, headgear
AVATARS = [
    ((70, 120, 200), (240, 200, 160), "dots", "none"),
    ((200, 80, 80), (120, 200, 110), "wide", "horns"),
    ((90, 170, 90), (250, 230, 120), "dots", "crown"),
    ((140, 90, 190), (200, 200, 210), "visor", "antenna"),
    ((230, 150, 40), (150, 100, 70), "wide", "cap"),
    ((40, 150, 160), (250, 250, 250), "sleepy", "none"),
    ((220, 110, 170), (255, 210, 120), "dots", "bow"),
    ((60, 60, 90), (110, 220, 240), "visor", "antenna"),
    ((170, 200, 60), (230, 120, 60), "wide", "horns"),
    ((110, 70, 40), (250, 220, 190), "sleepy", "cap"),
    ((30, 110, 70), (180, 120, 210), "dots", "crown"),
    ((190, 190, 200), (90, 90, 110), "wide", "bow"),
]


def shade(colour, amount):
    return tuple(max(0, min(255, c + amount)) for c in colour)


def avatar(ground, face, eyes, hat):
    """64 x 64 rows: a rounded ground square, a face drawn in 4 x 4 pixel cells."""
    cells = [[None] * 16 for _ in range(16)]
    # The face: a rounded block of 10 x 9 cells.
    for cy in range(5, 14):
        for cx in range(3, 13):
            corner = (cy in (5, 13)) and (cx in (3, 12))
            if not corner:
                cells[cy][cx] = face if cy < 12 else shade(face, -30)
    dark = (30, 30, 40)
    if eyes == "dots":
        for cx in (5, 10):
            cells[8][cx] = dark
    elif eyes == "wide":
        for cx in (5, 6, 9, 10):
            cells[8][cx] = (255, 255, 255)
        cells[8][6] = dark
        cells[8][10] = dark
    elif eyes == "visor":
        for cx in range(4, 12):
            cells[8][cx] = (40, 40, 60)
        cells[8][6] = (120, 240, 255)
    elif eyes == "sleepy":
        for cx in (5, 6, 9, 10):
            cells[9][cx] = dark
    # The mouth.
    for cx in (7, 8):
        cells[11][cx] = shade(face, -90)
    accent = shade(ground, 70)
    if hat == "horns":
        for cy, cx in ((3, 4), (4, 4), (3, 11), (4, 11), (2, 3), (2, 12)):
            cells[cy][cx] = (245, 240, 220)
    elif hat == "crown":
        for cx in range(4, 12):
            cells[4][cx] = (250, 210, 40)
        for cx in (4, 7, 8, 11):
            cells[3][cx] = (250, 210, 40)
    elif hat == "antenna":
        cells[4][8] = (200, 200, 210)
        cells[3][8] = (200, 200, 210)
        cells[2][8] = (255, 80, 80)
    elif hat == "cap":
        for cx in range(3, 13):
            cells[4][cx] = accent
        for cx in range(4, 12):
            cells[3][cx] = accent
        for cx in range(11, 15):
            cells[5][cx] = shade(accent, -40)
    elif hat == "bow":
        for cy, cx in ((3, 10), (3, 11), (3, 13), (3, 14), (4, 12), (5, 11), (5, 13)):
            cells[cy][cx] = accent
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            edge = min(x, y, SIZE - 1 - x, SIZE - 1 - y)
            corner = min(x, SIZE - 1 - x) + min(y, SIZE - 1 - y) < 6
            if corner:
                row.append((0, 0, 0, 0))
                continue
            cell = cells[y // 4][x // 4]
            if cell is not None:
                row.append(cell + (255,))
            elif edge < 2:
                row.append(shade(ground, -50) + (255,))
            else:
                # Light from the top.
                row.append(shade(ground, 20 - (y * 30) // SIZE) + (255,))
        rows.append(row)
    return rows


def wrong_cross():
    """A red disc with a white cross, 64 x 64."""
    rows = []
    centre = (SIZE - 1) / 2.0
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            distance = ((x - centre) ** 2 + (y - centre) ** 2) ** 0.5
            on_cross = abs((x - centre) - (y - centre)) < 5 or abs((x - centre) + (y - centre)) < 5
            if distance > 30:
                row.append((0, 0, 0, 0))
            elif distance > 27:
                row.append((140, 20, 20, 255))
            elif on_cross and distance < 20:
                row.append((255, 255, 255, 255))
            else:
                row.append((210, 50, 45, 255))
        rows.append(row)
    return rows


def generate_avatars():
    for index, (ground, face, eyes, hat) in enumerate(AVATARS):
        write("GameResources/Graphics/ProfileAvatars/IconAvatar%02d.png" % (index + 1),
              png_bytes(SIZE, SIZE, avatar(ground, face, eyes, hat)))
    folder = "GameResources/GUI/Accounts/"
    write(folder + "AccountIcons.png", png_bytes(SIZE, SIZE, wrong_cross()))
    atlas = {"format": "qzatlas", "version": 1, "texture": "AccountIcons.png",
             "frames": {"zGuiAtlas/IconBigWrong.png": {"rect": [0, 0, SIZE, SIZE]}}}
    write(folder + "AccountIcons.json", (json.dumps(atlas, indent=2, sort_keys=True) + "\n").encode())


# ---- the login buttons' pictures and the avatar marks -----------------------------------------

GAMEPAD = [
    "............",
    "............",
    "..########..",
    ".##########.",
    "##.####.####",
    "#...##.#.###",
    "##.####.####",
    "############",
    "###.....####",
    "##.......###",
    "............",
    "............",
]

MAIL = [
    "............",
    "............",
    "############",
    "##........##",
    "#.#......#.#",
    "#..#....#..#",
    "#...####...#",
    "#..........#",
    "#..........#",
    "############",
    "............",
    "............",
]


def pictogram(mask, colour, scale=2):
    size = len(mask) * scale
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            on = mask[y // scale][x // scale] == "#"
            row.append(colour + (255,) if on else (0, 0, 0, 0))
        rows.append(row)
    return size, rows


def frame(size, colour, width, fill=(0, 0, 0, 0)):
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            edge = min(x, y, size - 1 - x, size - 1 - y)
            row.append(colour if edge < width else fill)
        rows.append(row)
    return rows


def generate_login_pictures():
    folder = "GameResources/GUI/Accounts/"
    for name, mask in (("IconPlatform", GAMEPAD), ("IconMail", MAIL)):
        size, rows = pictogram(mask, (255, 255, 255))
        write(folder + name + ".png", png_bytes(size, size, rows))
        size, rows = pictogram(mask, (150, 150, 160))
        write(folder + name + "Disabled.png", png_bytes(size, size, rows))
    # The grey veil over a login button that cannot be used.
    write(folder + "Disabled.png", png_bytes(240, 44, [[(60, 60, 70, 170)] * 240 for _ in range(44)]))
    write(folder + "AvatarSelector.png", png_bytes(76, 76, frame(76, (255, 214, 60, 255), 4)))
    write(folder + "AvatarDeselected.png", png_bytes(76, 76, frame(76, (20, 30, 60, 200), 2)))


def generate():
    generate_avatars()
    generate_login_pictures()
