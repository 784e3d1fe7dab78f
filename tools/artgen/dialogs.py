"""The pictures the shared dialogs and the message banner use (GameResources/GUI/Dialogs)."""
from artgen import write_png


def framed(fill, border, size=16, edge=2):
    def pixel(x, y):
        inside = edge <= x < size - edge and edge <= y < size - edge
        return (*(fill if inside else border), 255)
    return pixel


def close_cross(size=16):
    def pixel(x, y):
        if x in (0, size - 1) or y in (0, size - 1):
            return (120, 20, 20, 255)
        if abs(x - y) <= 1 or abs(x + y - (size - 1)) <= 1:
            return (255, 255, 255, 255)
        return (200, 45, 45, 255)
    return pixel


def spinner(size=32):
    centre = (size - 1) / 2.0

    def pixel(x, y):
        dx, dy = x - centre, y - centre
        distance = (dx * dx + dy * dy) ** 0.5
        if not size * 0.28 <= distance <= size * 0.48:
            return (0, 0, 0, 0)
        # Brighter towards the top, so the turn shows.
        alpha = int(90 + 165 * (centre - y) / size + 82)
        return (255, 255, 255, max(60, min(255, alpha)))
    return pixel


def generate():
    folder = "GameResources/GUI/Dialogs/"
    write_png(folder + "ButtonBlue.png", 16, 16, framed((70, 130, 220), (30, 60, 120)))
    write_png(folder + "ButtonBluePressed.png", 16, 16, framed((45, 95, 170), (20, 40, 90)))
    write_png(folder + "ButtonGrey.png", 16, 16, framed((120, 120, 130), (60, 60, 70)))
    write_png(folder + "ButtonGreyPressed.png", 16, 16, framed((90, 90, 100), (40, 40, 50)))
    write_png(folder + "ButtonClose.png", 16, 16, close_cross())
    write_png(folder + "Spinner.png", 32, 32, spinner())
