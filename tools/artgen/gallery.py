"""The pictures of the online gallery (GameResources/GUI/OnlineGalleryScreen): the rating
stars, the six difficulty badges, the finished tick, the marks "Hot" and "Finished" of the
world detail popup, the big hourglass, the grid cell's frame and the default world picture
(GameResources/Graphics/MenuWorlds/DefaultThumbnail.png)."""
import math

from artgen import write_png

FOLDER = "GameResources/GUI/OnlineGalleryScreen/"


def star(fill, edge, size=32):
    # A five-pointed star: a point is inside when its radius is below the star's outline there.
    centre = (size - 1) / 2.0

    def pixel(x, y):
        dx, dy = x - centre, centre - y
        r = math.hypot(dx, dy)
        angle = math.atan2(dx, dy) % (2 * math.pi / 5)
        # Between a tip (radius 15) and the notch (radius 6.5), linearly by angle.
        t = abs(angle - math.pi / 5) / (math.pi / 5)
        outline = 6.5 + (15 - 6.5) * t
        if r <= outline - 1.6:
            return (*fill, 255)
        if r <= outline:
            return (*edge, 255)
        return (0, 0, 0, 0)
    return pixel


def badge(colour, size=28):
    centre = (size - 1) / 2.0

    def pixel(x, y):
        r = math.hypot(x - centre, y - centre)
        if r <= size / 2.0 - 3:
            shade = 30 if y < centre else 0
            return (min(255, colour[0] + shade), min(255, colour[1] + shade), min(255, colour[2] + shade), 255)
        if r <= size / 2.0 - 1:
            return (20, 20, 30, 255)
        return (0, 0, 0, 0)
    return pixel


def tick(size=28):
    def pixel(x, y):
        # Two strokes of a tick on a green disc.
        centre = (size - 1) / 2.0
        if math.hypot(x - centre, y - centre) > size / 2.0 - 1:
            return (0, 0, 0, 0)
        on_short = abs((y - 15) - (x - 7)) <= 1.5 and 7 <= x <= 12
        on_long = abs((y - 20) + (x - 12)) <= 1.5 and 12 <= x <= 21
        return (255, 255, 255, 255) if on_short or on_long else (50, 170, 70, 255)
    return pixel


def ribbon(colour, width=72, height=24):
    def pixel(x, y):
        notch = abs(y - height / 2.0) / 2.0
        if x < width - 8 + notch and 1 <= y < height - 1:
            return (*colour, 255)
        return (0, 0, 0, 0)
    return pixel


def hourglass(size=64):
    def pixel(x, y):
        centre = (size - 1) / 2.0
        if y < 6 or y > size - 7:
            return (200, 160, 90, 255) if 12 <= x <= size - 13 else (0, 0, 0, 0)
        half = abs(y - centre) / centre
        width = 4 + 18 * half
        if abs(x - centre) <= width:
            sand = (y > centre and abs(x - centre) <= width - 2) or (y < centre and y > centre - 10)
            return (230, 200, 90, 255) if sand else (210, 230, 250, 200)
        return (0, 0, 0, 0)
    return pixel


def cell_frame(width=140, height=130):
    def pixel(x, y):
        if x < 2 or y < 2 or x >= width - 2 or y >= height - 2:
            return (90, 130, 210, 255)
        return (30, 52, 104, 255)
    return pixel


def default_thumbnail(width=128, height=80):
    # Sky, a hill of earth and grass: a world before its picture arrives.
    def pixel(x, y):
        ground = 52 + 10 * math.sin(x / 14.0)
        if y > ground + 4:
            return (120, 80, 40, 255)
        if y > ground:
            return (70, 160, 60, 255)
        return (110, 170, 230, 255)
    return pixel


def toggle_on(width=58, height=30):
    # A bright frame over the toggle's face: the selected state of a filter or tag toggle.
    def pixel(x, y):
        if x < 3 or y < 3 or x >= width - 3 or y >= height - 3:
            return (255, 220, 90, 255)
        return (0, 0, 0, 0)
    return pixel


def generate():
    write_png(FOLDER + "ToggleOn.png", 58, 30, toggle_on())
    write_png(FOLDER + "StarOff.png", 32, 32, star((60, 66, 90), (20, 24, 40)))
    write_png(FOLDER + "StarOn.png", 32, 32, star((255, 210, 60), (170, 110, 20)))
    colours = {"NotYet": (150, 150, 150), "Easy": (70, 180, 80), "Medium": (240, 190, 50),
               "Hard": (220, 70, 60), "Special": (160, 80, 220), "Gift": (60, 170, 230)}
    for name, colour in colours.items():
        write_png(FOLDER + "Badge%s.png" % name, 28, 28, badge(colour))
    write_png(FOLDER + "IconFinished.png", 28, 28, tick())
    write_png(FOLDER + "MarkHot.png", 72, 24, ribbon((230, 80, 40)))
    write_png(FOLDER + "MarkFinished.png", 72, 24, ribbon((50, 170, 70)))
    write_png(FOLDER + "BigHourglass.png", 64, 64, hourglass())
    write_png(FOLDER + "WorldCell.png", 140, 130, cell_frame())
    write_png("GameResources/Graphics/MenuWorlds/DefaultThumbnail.png", 128, 80, default_thumbnail())
