"""Pictures of the social screens (GameResources/GUI/MyWallScreen2: the player tile, the tabs,
the score, follow, message and search icons, the new-worlds badge, the message row and the empty
states' character). The profile screen and the inbox use the same
pictures."""
import math

from artgen import write_png

CLEAR = (0, 0, 0, 0)
SOCIAL = "GameResources/GUI/MyWallScreen2/"


def rounded(width, height, fill, edge, radius=8):
    def pixel(x, y):
        cx = min(max(x, radius), width - 1 - radius)
        cy = min(max(y, radius), height - 1 - radius)
        distance = math.hypot(x - cx, y - cy)
        if distance > radius:
            return CLEAR
        if distance > radius - 2.5 or x < 2 or y < 2 or x > width - 3 or y > height - 3:
            return edge
        shade = int(30 * y / height)
        return (max(0, fill[0] - shade), max(0, fill[1] - shade), max(0, fill[2] - shade), fill[3])
    return pixel


def cup(size=32):
    def pixel(x, y):
        bowl = 7 <= x < 25 and 4 <= y < 16 and abs(x - 15.5) < 9 - max(0, y - 10) * 0.6
        handle = (4 <= x < 8 or 24 <= x < 28) and 5 <= y < 11 and not (5 <= x < 7 or 25 <= x < 27) or \
            (y in (5, 10) and (4 <= x < 8 or 24 <= x < 28))
        stem = 14 <= x < 18 and 16 <= y < 23
        base = 9 <= x < 23 and 23 <= y < 27
        if bowl or stem or base:
            return (250, 205, 60, 255) if not (x < 11 and bowl) else (255, 240, 150, 255)
        if handle:
            return (220, 170, 40, 255)
        return CLEAR
    return pixel


def shoe(size=32):
    def pixel(x, y):
        top = 8 <= x < 17 and 6 <= y < 20
        foot = 8 <= x < 27 and 17 <= y < 24 and not (x > 22 and y < 19)
        sole = 6 <= x < 28 and 24 <= y < 27
        if sole:
            return (60, 60, 70, 255)
        if top or foot:
            stripe = (x + y) % 6 == 0
            return (250, 250, 255, 255) if stripe else (70, 160, 230, 255)
        return CLEAR
    return pixel


def fans(size=32):
    def pixel(x, y):
        for cx, cy, colour in ((11, 11, (240, 120, 140, 255)), (21, 11, (250, 150, 170, 255))):
            if math.hypot(x - cx, y - cy) < 5:
                return colour
        for cx, colour in ((11, (240, 120, 140, 255)), (21, (250, 150, 170, 255))):
            if 17 <= y < 28 and abs(x - cx) < 7 - max(0, 20 - y):
                return colour
        return CLEAR
    return pixel


def person(size=32, plus=False):
    def pixel(x, y):
        if plus and 20 <= x < 30 and 3 <= y < 13 and (abs(x - 24.5) < 1.5 or abs(y - 7.5) < 1.5):
            return (120, 240, 120, 255)
        if math.hypot(x - 13, y - 10) < 6:
            return (250, 250, 255, 255)
        if 18 <= y < 29 and abs(x - 13) < 10 - max(0, 21 - y):
            return (250, 250, 255, 255)
        return CLEAR
    return pixel


def envelope(size=32):
    def pixel(x, y):
        if not (3 <= x < 29 and 7 <= y < 25):
            return CLEAR
        if x in (3, 28) or y in (7, 24):
            return (60, 60, 90, 255)
        if abs((y - 7) - abs(x - 15.5) * 0.65) < 1.2 and y < 18:
            return (60, 60, 90, 255)
        return (250, 245, 225, 255)
    return pixel


def magnifier(size=32):
    def pixel(x, y):
        distance = math.hypot(x - 13, y - 13)
        if 6.5 < distance < 9.5:
            return (250, 250, 255, 255)
        if distance <= 6.5:
            return (150, 200, 250, 160)
        if 19 <= x < 28 and 19 <= y < 28 and abs((x - 19) - (y - 19)) < 2.5:
            return (250, 250, 255, 255)
        return CLEAR
    return pixel


def badge(size=24):
    def pixel(x, y):
        distance = math.hypot(x - 11.5, y - 11.5)
        if distance < 11:
            return (255, 255, 255, 255) if distance > 9 else (220, 50, 60, 255)
        return CLEAR
    return pixel


def check(size=24):
    def pixel(x, y):
        on_short = 4 <= x < 10 and abs((y - 12) - (x - 4)) < 2
        on_long = 9 <= x < 21 and abs((y - 17) + (x - 9) * 0.9) < 2
        return (90, 220, 110, 255) if on_short or on_long else CLEAR
    return pixel


def reply(size=32):
    def pixel(x, y):
        head = 4 <= x < 14 and abs(y - 13) < (x - 3)
        body = 13 <= x < 27 and 10 <= y < 17
        tail = 22 <= x < 27 and 16 <= y < 26
        return (250, 250, 255, 255) if head or body or tail else CLEAR
    return pixel


def bin_icon(size=32):
    def pixel(x, y):
        lid = 6 <= x < 26 and 6 <= y < 9
        handle = 13 <= x < 19 and 3 <= y < 6
        can = 8 <= x < 24 and 10 <= y < 28 and not (x % 5 == 0 and 13 <= y < 25)
        return (250, 250, 255, 255) if lid or handle or can else CLEAR
    return pixel


def sad_character(size=96):
    def pixel(x, y):
        cx, cy = size / 2, size / 2 - 4
        distance = math.hypot(x - cx, y - cy)
        if distance < 34:
            eye = math.hypot(x - (cx - 12), y - (cy - 6)) < 4 or math.hypot(x - (cx + 12), y - (cy - 6)) < 4
            mouth = abs(math.hypot(x - cx, y - (cy + 22)) - 12) < 2 and y < cy + 16
            if eye or mouth:
                return (40, 40, 60, 255)
            return (250, 200, 90, 255) if distance < 32 else (120, 80, 30, 255)
        return CLEAR
    return pixel


def generate():
    write_png(SOCIAL + "UserTile.png", 104, 112, rounded(104, 112, (64, 100, 170, 255), (30, 44, 90, 255)))
    write_png(SOCIAL + "UserTilePressed.png", 104, 112, rounded(104, 112, (90, 130, 200, 255), (30, 44, 90, 255)))
    write_png(SOCIAL + "Panel.png", 64, 64, rounded(64, 64, (38, 64, 128, 235), (20, 30, 70, 255)))
    write_png(SOCIAL + "Tab.png", 120, 44, rounded(120, 44, (70, 90, 150, 255), (25, 35, 75, 255)))
    write_png(SOCIAL + "TabPressed.png", 120, 44, rounded(120, 44, (100, 130, 200, 255), (25, 35, 75, 255)))
    write_png(SOCIAL + "TabSelected.png", 120, 44, rounded(120, 44, (245, 190, 70, 255), (120, 80, 20, 255)))
    write_png(SOCIAL + "Row.png", 200, 60, rounded(200, 60, (58, 86, 150, 255), (25, 35, 75, 255)))
    write_png(SOCIAL + "RowUnread.png", 200, 60, rounded(200, 60, (90, 140, 220, 255), (250, 220, 120, 255)))
    write_png(SOCIAL + "IconCup.png", 32, 32, cup())
    write_png(SOCIAL + "IconShoe.png", 32, 32, shoe())
    write_png(SOCIAL + "IconFans.png", 32, 32, fans())
    write_png(SOCIAL + "IconFollow.png", 32, 32, person(plus=True))
    write_png(SOCIAL + "IconUser.png", 32, 32, person())
    write_png(SOCIAL + "IconMessage.png", 32, 32, envelope())
    write_png(SOCIAL + "IconSearch.png", 32, 32, magnifier())
    write_png(SOCIAL + "IconReply.png", 32, 32, reply())
    write_png(SOCIAL + "IconDelete.png", 32, 32, bin_icon())
    write_png(SOCIAL + "Badge.png", 24, 24, badge())
    write_png(SOCIAL + "IconCheck.png", 24, 24, check())
    write_png(SOCIAL + "CharEmpty.png", 96, 96, sad_character())
