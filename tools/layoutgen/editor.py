"""The editor's world screens: the new-world dialog "CreatePopUp" with its fifteen thumbnail
timelines "CreatePopUp/AniThumb...", the top bar with the "Create" and "World" tabs
"TopBars/TopBarTabs169" that it shares with the world list, the world list "LoadScreen" with its
tile "LoadScreen/ButtonWorld" and the world popup "InfoScreenLocal". Pictures come from
tools/artgen/editor.py, tools/artgen/gameplay.py (the bar) and tools/artgen/dialogs.py (buttons
and panels).
"""
from layoutgen import button, close_button, panel, screen, text, timeline, write_layout
from layoutgen.gameplay import ART as BAR, bar_back, bar_button, level_button, selected, shop_button

CREATE = "GameResources/GUI/CreatePopUp/"
LIST = "GameResources/GUI/LoadScreen/"
INFO = "GameResources/GUI/InfoScreenLocal/"

# Button index, thumbnail timeline and the picture key of its frames (tools/artgen/editor.py).
PRESETS = [
    ("Free", "AniThumbFree", "Free"),
    ("Game", "AniThumbAvatar", "Avatar"),
    ("Music", "AniThumbMusic", "Music"),
    ("Pixel Art", "AniThumbPixelart", "Pixelart"),
    ("Ghost Hunt", "AniThumbGhostHunt", "GhostHunt"),
    ("Laser", "AniThumbLaser", "Laser"),
    ("Maze Chase", "AniThumbMazeChase", "MazeChase"),
    ("Swamp", "AniThumbSwamp", "Swamp"),
    ("Runner", "AniThumbRunner", "Runner"),
    ("Jobs", "AniThumbHumanJobs", "HumanJobs"),
    ("Zombies", "AniThumbZombies", "Zombies"),
    ("Vehicles", "AniThumbVehicles", "Vehicles"),
    ("Brainiac", "AniThumbBraniac", "Braniac"),
    ("Disasters", "AniThumbEcology", "Ecology"),
    ("Dinosaurs", "AniThumbDinos", "Dinos"),
]
THUMB_TAG = 300
PRESET_SIZE = (104, 104)
PRESET_STEP = 112


def sprite(name, texture, position, visible=True, scale=1, tag=0):
    node = {"type": "Sprite", "name": name, "texture": texture, "position": list(position)}
    if not visible:
        node["visible"] = False
    if scale != 1:
        node["scale"] = scale
    if tag:
        node["actionTag"] = tag
    return node


def picture_button(name, texture, position, size, children=None, visible=True):
    node = {"type": "Button", "name": name, "normal": texture, "pressed": texture, "position": list(position),
            "size": list(size)}
    if children:
        node["children"] = children
    if not visible:
        node["visible"] = False
    return node


# ---- the shared top bar -------------------------------------------------------------------------

def tab(name, words, x):
    size = (120, 44)
    return bar_button(name, x, [text("Label", words, [size[0] / 2, size[1] / 2], size=18), selected(size)], size=size)


def tabs_bar():
    back = bar_button("ButtonBack", -440, [sprite("Icon", BAR + "IconClose.png", (22, 22))])
    return {"format": "qzlayout", "version": 1, "designSize": [960, 540],
            "root": {"type": "Node", "name": "Node", "children": bar_back() + [
                back,
                {"type": "Node", "name": "Tabs", "children": [tab("ButtonCreate", "Create", -330),
                                                              tab("ButtonWorld", "My worlds", -200)]},
                shop_button(300), level_button(385)]}}


# ---- the new-world dialog -----------------------------------------------------------------------

def preset_button(index, label, _timeline, _key):
    x = 8 + PRESET_SIZE[0] / 2 + index * PRESET_STEP
    key = PRESETS[index][2]
    return picture_button("ButtonProfile%d" % index, LIST + "WorldTile.png", (x, 62), PRESET_SIZE, [
        {"type": "Node", "name": "Container", "children": [
            {"type": "Node", "name": "AniIcon", "position": [PRESET_SIZE[0] / 2, 62], "children": [
                sprite("Thumb", CREATE + "Thumb%s0.png" % key, (0, 0), tag=THUMB_TAG)]}]},
        text("LabelName", label, [PRESET_SIZE[0] / 2, 14], size=14, area=[PRESET_SIZE[0] - 4, 20], shrink=True),
        sprite("Selected", BAR + "Selected.png", (PRESET_SIZE[0] / 2, PRESET_SIZE[1] / 2), visible=False,
               scale=[PRESET_SIZE[0] / 44.0, PRESET_SIZE[1] / 44.0]),
    ])


def thumb_timeline(key):
    frames = [{"frame": f * 20, "value": CREATE + "Thumb%s%d.png" % (key, f)} for f in range(3)]
    return timeline(60, [{"actionTag": THUMB_TAG, "property": "texture", "frames": frames}], [])


def arrow(name, direction, position):
    return picture_button(name, CREATE + "Arrow%s.png" % direction, position, (32, 32))


def size_row(container, label_name, caption, y, less, more):
    return [
        text("Caption" + container[-1], caption, [150, y], size=18, align="right", area=[120, 24]),
        arrow(less, "Left", (250, y)),
        {"type": "Node", "name": container, "position": [320, y], "children": [
            text(label_name, "0", [0, 0], size=22, area=[100, 30], shrink=True)]},
        arrow(more, "Right", (390, y)),
    ]


def create_popup():
    panel_size = [600, 220]
    size_panel = {"type": "Node", "name": "ContainerSize", "children": [
        arrow("ButtonPressetLess", "Left", (250, 180)),
        # The chosen size's name between its two arrows (a longer translation drawn smaller).
        {"type": "Node", "name": "ContainerPressets", "position": [320, 180], "children": [
            text("LabelPressets", "Big", [0, 0], size=22, area=[100, 30], shrink=True)]},
        arrow("ButtonPressetMore", "Right", (390, 180)),
        text("CaptionSize", "Size", [150, 180], size=18, align="right", area=[120, 24]),
    ] + size_row("ContainerW", "LabelCustomSizeH", "Width", 135, "ButtonLessW", "ButtonMoreW")
      + size_row("ContainerH", "LabelCustomSizeW", "Height", 90, "ButtonLessH", "ButtonMoreH")}
    main = panel([
        size_panel,
        button("ButtonCreate", "Create", [panel_size[0] / 2, 36], size=(180, 48)),
        button("ButtonPack", "Get pack", [panel_size[0] / 2 + 200, 36], size=(150, 44), grey=True),
    ], size=panel_size)
    main["position"] = [0, -140]
    scroll = {"type": "ScrollView", "name": "Scroll", "size": [900, 124], "anchor": [0.5, 0.5], "position": [0, 110],
              "direction": "horizontal", "innerSize": [8 + PRESET_STEP * len(PRESETS), 124],
              "backgroundColor": [24, 40, 86], "backgroundOpacity": 200,
              "children": [preset_button(i, *p) for i, p in enumerate(PRESETS)]}
    return screen({"top": [], "center": [scroll, main]})


# ---- the world list -------------------------------------------------------------------------------

TILE = (140, 190)


def world_tile():
    w, h = TILE
    return {"format": "qzlayout", "version": 1, "designSize": [w, h],
            "root": {"type": "Node", "name": "Layer", "size": [w, h], "children": [
                picture_button("ButtonWorld", LIST + "WorldTile.png", (w / 2, h / 2), (w, h), [
                    {"type": "Node", "name": "WorldThumbnail", "position": [w / 2, 110], "children": [
                        sprite("Default", LIST + "NoThumbnail.png", (0, 0), scale=0.5)]},
                    dict(text("LabelWorldName", "World", [8, 36], size=16, align="left"), anchor=[0, 0.5]),
                    picture_button("ButtonDelete", LIST + "IconDelete.png", (w - 18, h - 18), (28, 28)),
                ])]}}


def load_screen():
    gallery = button("OnlineGallery", "Gallery", [380, -90], size=(150, 44))
    marked = button("ButtonMarked", "Marked", [220, -90], size=(150, 44), grey=True)
    scroll = {"type": "ScrollView", "name": "ScrollMyWorlds", "size": [900, 400], "anchor": [0, 1],
              "position": [-450, -118], "direction": "horizontal", "innerSize": [900, 400]}
    return screen({"top": [scroll, marked, gallery]})


# ---- the world popup -----------------------------------------------------------------------------

def action_button(name, words, position):
    node = button(name, words, position, size=(150, 44))
    # The caption is "Label" here: a locked action greys it.
    node["children"][0]["name"] = "Label"
    node["children"].append(sprite("SwitchOFF", INFO + "SwitchOff.png", (130, 22), visible=False))
    return node


def field(container, position, size, placeholder, length):
    return {"type": "Layout", "name": container, "position": list(position), "size": list(size),
            "backgroundColor": [20, 34, 76], "backgroundOpacity": 255, "children": [
                {"type": "TextField", "name": "TextField", "text": "", "placeholder": placeholder,
                 "placeholderColor": [238, 238, 238], "fontSize": 18, "maxLength": length, "hAlign": "left",
                 "vAlign": "top", "anchor": [0, 1], "position": [8, size[1] - 6], "size": [size[0] - 16, size[1] - 12]}]}


def info_screen():
    size = [760, 440]
    preview = {"type": "Layout", "name": "ContainerWorld", "position": [24, 196], "size": [240, 160],
               "backgroundColor": [0, 0, 0], "backgroundOpacity": 255, "children": [
                   {"type": "Node", "name": "PreviewWorld", "position": [120, 80]}]}
    tags = [{"type": "Node", "name": "IconTag%d" % i, "position": [44 + 40 * i, 170], "size": [24, 24]}
            for i in range(3)]
    return screen({"center": [panel([
        text("LabelTitle", "My world", [size[0] / 2, size[1] - 30], size=26),
        close_button(panel_size=size),
        preview,
        sprite("TagCloned", INFO + "SwitchOff.png", (250, 344), visible=False),
        field("ContainerWorldTitle", (290, 316), (440, 40), "Name your world", 20),
        field("ContainerDescription", (290, 196), (440, 110), "Tell the players what to do", 280),
    ] + tags + [
        action_button("ButtonNew", "New", [100, 110]),
        action_button("ButtonReload", "Reload", [280, 110]),
        action_button("ButtonSave", "Save", [460, 110]),
        action_button("ButtonShare", "Share", [640, 110]),
        action_button("ButtonMyWorld", "My worlds", [size[0] / 2, 50]),
    ], size=size)]})


def generate():
    write_layout("TopBars", tabs_bar(), "TopBarTabs169")
    write_layout("CreatePopUp", create_popup())
    for _label, name, key in PRESETS:
        write_layout("CreatePopUp", thumb_timeline(key), name)
    write_layout("LoadScreen", load_screen())
    write_layout("LoadScreen", world_tile(), "ButtonWorld")
    write_layout("InfoScreenLocal", info_screen())
