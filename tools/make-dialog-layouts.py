#!/usr/bin/env python3
"""Writes the layouts and the art of the shared dialogs and the message banner.

    python3 tools/make-dialog-layouts.py

Every file is written below GameResources/GUI: one folder per layout (<Name>/<Name>.csb, plus
its timelines) and the pictures the dialogs share in GUI/Dialogs. The layouts are authored for
960 x 540 around the nine anchors (docs/layout-format.md). Edit this script, not its output.
"""

import json
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "GameResources", "GUI")
ART = "GameResources/GUI/Dialogs"
ANCHORS = ["top_left", "top", "top_right", "left", "center", "right", "bottom_left", "bottom", "bottom_right"]

PANEL_SIZE = [520, 300]
PANEL_COLOUR = [38, 70, 140]


# ---- pictures ---------------------------------------------------------------------------------

def write_png(path, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a), y = 0 the top row."""
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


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


def write_art():
    folder = os.path.join(ROOT, "Dialogs")
    os.makedirs(folder, exist_ok=True)
    write_png(os.path.join(folder, "ButtonBlue.png"), 16, 16, framed((70, 130, 220), (30, 60, 120)))
    write_png(os.path.join(folder, "ButtonBluePressed.png"), 16, 16, framed((45, 95, 170), (20, 40, 90)))
    write_png(os.path.join(folder, "ButtonGrey.png"), 16, 16, framed((120, 120, 130), (60, 60, 70)))
    write_png(os.path.join(folder, "ButtonGreyPressed.png"), 16, 16, framed((90, 90, 100), (40, 40, 50)))
    write_png(os.path.join(folder, "ButtonClose.png"), 16, 16, close_cross())
    write_png(os.path.join(folder, "Spinner.png"), 32, 32, spinner())


# ---- nodes ------------------------------------------------------------------------------------

def picture(name):
    return ART + "/" + name + ".png"


def text(name, words, position, size=20, area=None, colour=(255, 255, 255, 255), align="center"):
    node = {"type": "Text", "name": name, "text": words, "fontSize": size,
            "position": position, "textColor": list(colour), "hAlign": align, "vAlign": "center"}
    if area:
        node["textArea"] = area
    return node


def button(name, words, position, size=(150, 44), grey=False):
    art = "ButtonGrey" if grey else "ButtonBlue"
    node = {"type": "Button", "name": name, "normal": picture(art), "pressed": picture(art + "Pressed"),
            "position": position, "size": list(size)}
    if words is not None:
        # The caption is a text child, so the layout's localisation fills it.
        node["children"] = [text("Text", words, [size[0] / 2, size[1] / 2], size=18)]
    return node


def close_button(name="ButtonClose"):
    return {"type": "Button", "name": name, "normal": picture("ButtonClose"),
            "position": [PANEL_SIZE[0] - 22, PANEL_SIZE[1] - 22], "size": [32, 32]}


def panel(children, size=None, name="MainPanel"):
    size = size or PANEL_SIZE
    return {"type": "Layout", "name": name, "size": list(size), "anchor": [0.5, 0.5], "position": [0, 0],
            "backgroundColor": PANEL_COLOUR, "backgroundOpacity": 255, "children": children}


def title(words):
    return text("LabelTitle", words, [PANEL_SIZE[0] / 2, PANEL_SIZE[1] - 40], size=28)


def info(words, name="LabelInfo", y=160):
    return text(name, words, [PANEL_SIZE[0] / 2, y], size=20, area=[PANEL_SIZE[0] - 60, 120])


def screen(anchored, animation=None):
    children = []
    for anchor in ANCHORS:
        node = {"type": "Node", "name": anchor, "size": [0, 0]}
        if anchor in anchored:
            node["children"] = anchored[anchor]
        children.append(node)
    document = {"format": "qzlayout", "version": 1, "designSize": [960, 540],
                "root": {"type": "Node", "name": "Layer", "size": [960, 540], "children": children}}
    if animation:
        document["animation"] = animation
    return document


def timeline(duration, timelines, animations):
    return {"format": "qzlayout", "version": 1,
            "animation": {"duration": duration, "speed": 1, "fps": 60, "timelines": timelines,
                          "animationList": [{"name": n, "startIndex": s, "endIndex": e} for n, s, e in animations]}}


def write_layout(name, document, file_name=None):
    folder = os.path.join(ROOT, name)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, (file_name or name) + ".csb"), "w", encoding="utf-8") as out:
        json.dump(document, out, indent=1)
        out.write("\n")


# ---- layouts ----------------------------------------------------------------------------------

LEFT_X, RIGHT_X, MIDDLE_X, BUTTON_Y = 150, 370, 260, 50
NOTICE_TAG, SPINNER_TAG = 10, 20
NOTICE_OUT_Y, NOTICE_IN_Y = 60, -44


def write_layouts():
    write_layout("ConfirmationPopup", screen({"center": [panel([
        title("Notice"),
        {"type": "Node", "name": "IconPopup", "position": [60, PANEL_SIZE[1] - 40]},
        info("Message"),
        button("ButtonOK", "OK", [MIDDLE_X, BUTTON_Y]),
        close_button(),
    ])]}))

    write_layout("GenericPopup2", screen({"center": [panel([
        title("Are you sure?"),
        info("Message"),
        button("ButtonOK", "OK", [RIGHT_X, BUTTON_Y]),
        button("ButtonCancel", "Cancel", [LEFT_X, BUTTON_Y], grey=True),
        close_button(),
    ])]}))

    write_layout("DisclaimerScreen", screen({"center": [panel([
        title("Before you share"),
        info("Worlds you share can be seen and played by everyone. By sharing you agree to our privacy policy."),
        button("ButtonAgree", "I agree", [RIGHT_X, BUTTON_Y]),
        button("ButtonCancel", "Privacy policy", [LEFT_X, BUTTON_Y], grey=True),
        close_button(),
    ])]}))

    write_layout("ExitScreen", screen({"center": [panel([
        title("Leave"),
        info("Leave this world and go back to the menu?"),
        button("ButtonYes", "Yes", [RIGHT_X, BUTTON_Y]),
        button("ButtonNo", "No", [LEFT_X, BUTTON_Y], grey=True),
    ])]}))

    write_layout("MaintenanceWarningScreen", screen({"center": [panel([
        title("Maintenance"),
        info("The online services are being serviced. Please try again later."),
        button("ButtonOK", "OK", [MIDDLE_X, BUTTON_Y]),
    ])]}))

    write_layout("OnlineErrorScreen", screen({"center": [panel([
        title("Connection problem"),
        info("Something went wrong online. Please try again later."),
        button("ButtonOk", "OK", [MIDDLE_X, BUTTON_Y]),
        close_button(),
    ])]}))

    write_layout("UpdateWarningScreen", screen({"center": [panel([
        title("New version"),
        info("A new version of the game is available."),
        button("ButtonOK", "Download", [MIDDLE_X, BUTTON_Y]),
    ])]}))

    write_layout("WaitingScreen", screen({"center": [panel([
        title("Please wait"),
        info("Working...", y=170),
        {"type": "Node", "name": "ContainerProgressBar", "position": [PANEL_SIZE[0] / 2, 70], "children": [
            {"type": "Node", "name": "AniProgressBar", "children": [
                {"type": "Sprite", "name": "Spinner", "texture": picture("Spinner"), "actionTag": SPINNER_TAG},
            ]},
        ]},
    ])]}))
    write_layout("WaitingScreen", timeline(60, [
        {"actionTag": SPINNER_TAG, "property": "rotation",
         "frames": [{"frame": 0, "value": 0}, {"frame": 60, "value": 360}]},
    ], [("Spin", 0, 60)]), "AniProgressBar")

    notice_panel = {
        "type": "Layout", "name": "NotificationPanel", "size": [620, 64], "anchor": [0.5, 0.5],
        "position": [0, NOTICE_OUT_Y], "actionTag": NOTICE_TAG,
        "backgroundColor": [20, 30, 55], "backgroundOpacity": 230,
        "children": [
            text("LabelCenter", "", [310, 32], size=20, area=[560, 56]),
            text("Label", "", [260, 32], size=18, area=[460, 56]),
            button("ButtonDone", "Done", [560, 32], size=(96, 40)),
        ],
    }
    write_layout("NotificationsPopupIntro", screen({"top": [
        {"type": "Node", "name": "AniNotifyPopupIntro", "children": [notice_panel]},
    ]}))
    write_layout("NotificationsPopupIntro", timeline(40, [
        {"actionTag": NOTICE_TAG, "property": "position", "frames": [
            {"frame": 0, "value": [0, NOTICE_OUT_Y]},
            {"frame": 15, "value": [0, NOTICE_IN_Y]},
            {"frame": 25, "value": [0, NOTICE_IN_Y]},
            {"frame": 40, "value": [0, NOTICE_OUT_Y]},
        ]},
    ], [("Intro", 0, 15), ("Outro", 25, 40)]), "AniNotifyPopupIntro")


if __name__ == "__main__":
    write_art()
    write_layouts()
