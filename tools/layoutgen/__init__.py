"""The game's layout generator: every layout file (GameResources/GUI/<Name>/<Name>.csb and
its timelines) that the game loads. The format is described in docs/layout-format.md.

Each module of this package writes the layouts of one area of the game and has a function
generate(). Run tools/make-layouts.py: it runs every module. This file holds the node helpers the
modules share; layouts are authored for 960 x 540 around the nine anchors.
"""
import json
import os

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ROOT = os.path.join(REPO, "GameResources", "GUI")
ART = "GameResources/GUI/Dialogs"
ANCHORS = ["top_left", "top", "top_right", "left", "center", "right", "bottom_left", "bottom", "bottom_right"]

PANEL_SIZE = [520, 300]
PANEL_COLOUR = [38, 70, 140]


# ---- nodes ------------------------------------------------------------------------------------

def picture(name):
    return ART + "/" + name + ".png"


def text(name, words, position, size=20, area=None, colour=(255, 255, 255, 255), align="center", shrink=False):
    """A text; with an area it wraps inside it, and with shrink a translation too long for the
    area is drawn smaller."""
    node = {"type": "Text", "name": name, "text": words, "fontSize": size,
            "position": position, "textColor": list(colour), "hAlign": align, "vAlign": "center"}
    if area:
        node["textArea"] = area
    if shrink:
        node["overflow"] = "shrink"
    return node


# The dialog buttons' pictures (16 x 16, tools/artgen/dialogs.py) have a frame this wide; they
# are drawn in nine slices, so the frame keeps its width on a button of any size.
BUTTON_FRAME = 2
BUTTON_INSETS = [BUTTON_FRAME, BUTTON_FRAME, 16 - 2 * BUTTON_FRAME, 16 - 2 * BUTTON_FRAME]


def face(size):
    """The face of a dialog button of this size: (left, bottom, right, top) inside its frame."""
    w, h = size
    return BUTTON_FRAME, BUTTON_FRAME, w - BUTTON_FRAME, h - BUTTON_FRAME


def button(name, words, position, size=(150, 44), grey=False):
    art = "ButtonGrey" if grey else "ButtonBlue"
    node = {"type": "Button", "name": name, "normal": picture(art), "pressed": picture(art + "Pressed"),
            "capInsets": BUTTON_INSETS, "position": position, "size": list(size)}
    if words is not None:
        # The caption is a text child, so the layout's localisation fills it; a translation
        # longer than the face wraps or is drawn smaller.
        node["children"] = [text("Text", words, [size[0] / 2, size[1] / 2], size=18)]
        face_caption(node)
    return node


def face_caption(node, margin=6):
    """A dialog button (of button()) whose caption wraps or is drawn smaller rather than run
    over its frame: its text area is the face, `margin` points in from each side."""
    left, bottom, right, top = face(node["size"])
    node["children"][0]["textArea"] = [right - left - 2 * margin, top - bottom - 4]
    node["children"][0]["overflow"] = "shrink"
    return node


def close_button(name="ButtonClose", panel_size=None):
    """The close cross in the top-right corner of a panel (of PANEL_SIZE unless given)."""
    width, height = panel_size or PANEL_SIZE
    return {"type": "Button", "name": name, "normal": picture("ButtonClose"),
            "position": [width - 22, height - 22], "size": [32, 32]}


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
