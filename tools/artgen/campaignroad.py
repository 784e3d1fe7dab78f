"""Pictures of the campaign road: the play menu's card parts (GameResources/GUI/CampaignGallery1),
the first map and its walking marker (GameResources/GUI/zMaps), the level detail's parts
(GameResources/GUI/LevelDetail), the loading screen's avatars (GameResources/GUI/LoadingScreen),
the tutorial finger, and the first campaign's thumbnail, cover
and level previews (GameResources/Story/1 - First Steps)."""
import math

from artgen import write_png

CLEAR = (0, 0, 0, 0)
CAMPAIGN = "GameResources/Story/1 - First Steps/"

# The stages of the first map in the space of the screen's centre (the layout places the stage
# buttons there) and the path points walked between them, at half size (path.json).
GENESIS_STAGES = [(-360, -140), (-180, -40), (0, -120), (180, -20), (340, 110)]
GENESIS_PATHS = {0: [(-150, -50), (-110, -30)], 1: [(-60, -40), (-30, -55)], 2: [(40, -50), (70, -25)],
                 3: [(120, 10), (150, 40)]}


def rect_card(width, height, fill, edge):
    def pixel(x, y):
        if x in (0, width - 1) or y in (0, height - 1):
            return edge
        if x in (1, width - 2) or y in (1, height - 2):
            return tuple(min(255, c + 30) for c in fill[:3]) + (255,)
        return fill
    return pixel


def badge(colour, mark):
    """A round badge with one, two or three pips (the difficulty) or a star."""
    def pixel(x, y):
        d = math.hypot(x - 11.5, y - 11.5)
        if d > 11:
            return CLEAR
        if d > 9.5:
            return (30, 30, 40, 255)
        for i in range(mark):
            cx = 11.5 + (i - (mark - 1) / 2) * 6
            if math.hypot(x - cx, y - 11.5) < 2.3:
                return (255, 255, 255, 255)
        return colour
    return pixel


def bar(width, height, colour):
    def pixel(x, y):
        if x in (0, width - 1) or y in (0, height - 1):
            return (20, 20, 30, 255)
        shade = 20 if y < height // 2 else 0
        return (min(255, colour[0] + shade), min(255, colour[1] + shade), min(255, colour[2] + shade), 255)
    return pixel


def tick(size=24):
    def pixel(x, y):
        d = math.hypot(x - 11.5, y - 11.5)
        if d > 11:
            return CLEAR
        on_tick = abs((y - 14) - (x - 6)) < 2 and 6 <= x <= 10 or abs((y - 14) + (x - 10)) < 2 and 10 <= x <= 18
        return (255, 255, 255, 255) if on_tick else (60, 170, 80, 255)
    return pixel


def lock(size=24):
    def pixel(x, y):
        if 5 <= x <= 18 and 11 <= y <= 21:
            return (200, 170, 60, 255) if not (10 <= x <= 13 and 14 <= y <= 18) else (60, 40, 10, 255)
        d = math.hypot(x - 11.5, y - 11)
        if y < 11 and 4 < d < 7:
            return (170, 170, 180, 255)
        return CLEAR
    return pixel


def to_picture(point):
    """A point of the centre's space on the 480 x 270 map picture drawn at twice its size."""
    return 240 + point[0] / 2.0, 135 - point[1] / 2.0


def genesis_route():
    points = []
    for stage, position in enumerate(GENESIS_STAGES):
        points.append(to_picture(position))
        points += [to_picture((2 * x, 2 * y)) for x, y in GENESIS_PATHS.get(stage, [])]
    return points


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    length = dx * dx + dy * dy
    t = 0.0 if length == 0 else max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / length))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def genesis_map():
    route = genesis_route()
    segments = list(zip(route, route[1:]))

    def pixel(x, y):
        # A river across the top right, a pond, trees in a grid of cells, the dirt road.
        near = min(segment_distance(x, y, a, b) for a, b in segments)
        if near < 2.5:
            return (170, 120, 60, 255)
        if near < 3.5:
            return (120, 85, 40, 255)
        river = abs(y - (40 + 18 * math.sin(x / 40.0)))
        if river < 7 and x > 180:
            return (60, 120, 210, 255) if river < 5 else (200, 190, 120, 255)
        if math.hypot(x - 90, y - 60) < 28:
            return (70, 140, 220, 255)
        cell_x, cell_y = x // 16, y // 16
        if (cell_x * 7 + cell_y * 13) % 11 == 0 and math.hypot(x % 16 - 8, y % 16 - 8) < 6 and near > 10:
            return (30, 100, 40, 255)
        tone = ((x // 4 + y // 4) % 3) * 6
        return (90 + tone, 160 + tone, 70, 255)
    return pixel


def god_marker(frame):
    """The small walking figure: a glowing sprite whose legs step in four frames."""
    lift = (0, 1, 0, 1)[frame]
    step = (0, 1, 0, -1)[frame]

    def pixel(x, y):
        y += lift
        if math.hypot(x - 8, y - 5) < 4:
            return (250, 230, 190, 255)
        if 4 <= x <= 11 and 9 <= y <= 16:
            return (240, 240, 255, 255) if 5 <= x <= 10 else (180, 180, 230, 255)
        if 17 <= y <= 21 and (x in (5 + step, 6 + step) or x in (9 - step, 10 - step)):
            return (90, 60, 40, 255)
        return CLEAR
    return pixel


def stage_button(pressed):
    def pixel(x, y):
        d = math.hypot(x - 11.5, y - 11.5)
        if d > 11.5:
            return CLEAR
        if d > 9.5:
            return (60, 30, 10, 255)
        return (250, 200, 60, 255) if not pressed else (200, 150, 30, 255)
    return pixel


def finger():
    """A finger pointing left."""
    def pixel(x, y):
        if 2 <= x <= 20 and 12 <= y <= 17:
            return (250, 220, 180, 255) if x > 3 else (150, 110, 80, 255)
        if 16 <= x <= 29 and 10 <= y <= 26:
            return (250, 220, 180, 255) if 17 <= x <= 28 and 11 <= y <= 25 else (150, 110, 80, 255)
        return CLEAR
    return pixel


def landscape(seed, width, height, sky, ground):
    def pixel(x, y):
        hill = height * 0.55 + math.sin(x / (9.0 + seed) + seed) * height * 0.08
        if y < hill:
            return sky if (x * 3 + y * 7 + seed) % 53 else (255, 255, 255, 255)
        band = int((y - hill) // 6) % 2
        return tuple(max(0, c - 20 * band) for c in ground[:3]) + (255,)
    return pixel


def thumbnail():
    base = landscape(1, 96, 64, (120, 180, 240, 255), (200, 170, 90, 255))

    def pixel(x, y):
        if math.hypot(x - 70, y - 18) < 8:
            return (255, 230, 120, 255)
        return base(x, y)
    return pixel


# The loading screen's avatars: skin, body, legs and a hat or hair colour each.
AVATARS = {
    "AniCavemanLoad": ((230, 180, 130), (150, 90, 40), (110, 70, 30), (70, 40, 20)),
    "AniAvatar": ((250, 210, 170), (60, 120, 220), (40, 50, 90), (90, 60, 30)),
    "AniNinja": ((250, 210, 170), (40, 40, 50), (30, 30, 40), (40, 40, 50)),
    "AniZombie": ((140, 190, 120), (110, 100, 80), (70, 70, 90), (60, 80, 50)),
    "AniRocky": ((120, 200, 90), (90, 160, 60), (60, 120, 40), (200, 230, 120)),
    "AniKnight": ((250, 210, 170), (170, 170, 190), (110, 110, 130), (210, 210, 230)),
    "AniMazeChase": ((250, 220, 60), (250, 220, 60), (200, 170, 30), (250, 220, 60)),
    "AniSwamp": ((150, 190, 70), (120, 90, 50), (90, 60, 40), (150, 190, 70)),
    "AniSupaHantaro": ((240, 200, 150), (230, 60, 50), (60, 60, 160), (250, 230, 120)),
    "AniGhostHunt": ((250, 210, 170), (200, 190, 140), (120, 110, 80), (60, 60, 70)),
    "AniGaia": ((250, 220, 190), (90, 190, 120), (60, 140, 90), (250, 240, 180)),
}


def avatar(colours):
    """A standing figure of 16 x 24 cells."""
    skin, body, legs, hat = [c + (255,) for c in colours]
    outline = (30, 25, 35, 255)

    def pixel(x, y):
        if math.hypot(x - 7.5, y - 5.5) < 4.6:
            if y < 3:
                return hat
            if (x, y) in ((6, 5), (9, 5)):
                return outline
            return skin
        if 4 <= x <= 11 and 10 <= y <= 17:
            if x in (4, 11) and y > 11:
                return skin
            return body
        if 18 <= y <= 22 and (5 <= x <= 6 or 9 <= x <= 10):
            return legs
        if y == 23 and (4 <= x <= 6 or 9 <= x <= 11):
            return outline
        return CLEAR
    return pixel


def generate():
    gallery = "GameResources/GUI/CampaignGallery1/"
    write_png(gallery + "CardBack.png", 40, 40, rect_card(40, 40, (40, 60, 110, 255), (15, 20, 40, 255)))
    write_png(gallery + "ProgressTrack.png", 96, 10, bar(96, 10, (30, 30, 50)))
    write_png(gallery + "ProgressFill.png", 96, 10, bar(96, 10, (80, 200, 90)))
    write_png(gallery + "IconFinished.png", 24, 24, tick())
    write_png(gallery + "IconLock.png", 24, 24, lock())
    for name, colour, mark in (("NotYet", (120, 120, 130, 255), 0), ("Easy", (60, 170, 80, 255), 1),
                               ("Medium", (230, 160, 40, 255), 2), ("Hard", (210, 60, 50, 255), 3),
                               ("Special", (150, 70, 200, 255), 1), ("Gift", (230, 80, 150, 255), 2)):
        write_png(gallery + "Badge" + name + ".png", 24, 24, badge(colour, mark))
    maps = "GameResources/GUI/zMaps/"
    write_png(maps + "MapGenesis01.png", 480, 270, genesis_map())
    for frame in range(4):
        write_png(maps + "GodMap0%d.png" % (frame + 1), 16, 22, god_marker(frame))
    write_png(maps + "StageButton.png", 24, 24, stage_button(False))
    write_png(maps + "StageButtonPressed.png", 24, 24, stage_button(True))
    write_png("GameResources/GUI/LevelDetail/PreviewFrame.png", 40, 40,
              rect_card(40, 40, (20, 30, 60, 255), (200, 200, 220, 255)))
    write_png("GameResources/Graphics/Tips/TutorialFingerL.png", 32, 32, finger())
    write_png(CAMPAIGN + "thumbnail.png", 96, 64, thumbnail())
    for name, colours in AVATARS.items():
        write_png("GameResources/GUI/LoadingScreen/" + name + ".png", 16, 24, avatar(colours))
    write_png(CAMPAIGN + "cover.png", 192, 108, landscape(2, 192, 108, (110, 170, 235, 255), (190, 160, 80, 255)))
    grounds = [(200, 170, 90, 255), (190, 150, 80, 255), (120, 160, 70, 255), (150, 120, 90, 255),
               (170, 90, 60, 255)]
    for index, ground in enumerate(grounds):
        write_png(CAMPAIGN + "level%d.png" % (index + 1), 160, 90,
                  landscape(index + 3, 160, 90, (120, 180, 240, 255), ground))
