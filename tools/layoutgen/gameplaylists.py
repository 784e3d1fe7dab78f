"""Layouts of the in-game lists: the objective list "MissionListScreen" with its row
"MissionListScreen/Mission", the hint list "HintListScreen" with its row "HintListScreen/Hint",
and the skin chooser "SelectYourSkinScreen" with its tile "SelectYourSkinScreen/ButtonSkin".
Pictures come from tools/artgen/gameplaylists.py and the gameplay and picker art.
"""
from layoutgen import button, close_button, panel, screen, text, write_layout
from layoutgen.gameplay import sprite

GAMEPLAY = "GameResources/GUI/Gameplay/"
PICKER = "GameResources/GUI/ElementScreen/"
MISSIONS = "GameResources/GUI/MissionListScreen/"
SKINS = "GameResources/GUI/SelectYourSkinScreen/"
FONT = "GameResources/GUI/KRV2.ttf"

MISSION_PANEL = [680, 440]
ROW = [640, 68]
# The objective text is laid out at font size 80 (its measuring label's size) and shown scaled.
ROW_TEXT_SCALE = 0.3
# A hint is a few sentences: its row holds seven lines of 18-point text.
HINT_PANEL = [760, 480]
HINT_ROW = [720, 170]
SKIN_PANEL = [720, 420]
TILE = [128, 128]


def list_container(name, scroll, position, size, direction):
    return {"type": "Layout", "name": name, "position": list(position), "size": list(size),
            "backgroundColor": [20, 34, 76], "backgroundOpacity": 255, "children": [
                {"type": "ScrollView", "name": scroll, "position": [0, 0], "size": list(size),
                 "direction": direction, "innerSize": list(size)}]}


def list_title(words, size):
    return text("LabelTitle", words, [size[0] / 2, size[1] - 34], size=26)


# ---- objectives -------------------------------------------------------------------------------

def mission_screen():
    w, h = MISSION_PANEL
    return screen({"center": [panel([
        list_title("Objectives", MISSION_PANEL),
        list_container("ContainerMissions", "ScrollMission", (20, 76), (w - 40, h - 148), "vertical"),
        button("ButtonHint", "Hints", [140, 40], size=(160, 44), grey=True),
        button("ButtonSkip", "Skip level", [w / 2, 40], size=(160, 44), grey=True),
        button("ButtonOk", "OK", [w - 140, 40], size=(160, 44)),
        close_button(panel_size=MISSION_PANEL),
    ], size=MISSION_PANEL)]})


def mission_row():
    w, h = ROW
    middle = h / 2
    play_again = {"type": "Button", "name": "ButtonPlayAgain", "normal": GAMEPLAY + "Button.png",
                  "pressed": GAMEPLAY + "ButtonPressed.png", "position": [w - 40, middle], "size": [52, 52],
                  "visible": False, "children": [sprite("Icon", GAMEPLAY + "IconReload.png", (26, 26))]}
    label = text("LabelInfo", "Objective", [56, middle], size=80, align="left")
    label.update({"font": FONT, "anchor": [0, 0.5], "scale": ROW_TEXT_SCALE})
    # The band behind the row grows with the text about the row's middle.
    band = {"type": "Layout", "name": "Container", "position": [0, middle], "anchor": [0, 0.5], "size": [w, h - 6],
            "backgroundColor": [34, 58, 118], "backgroundOpacity": 255}
    return {"format": "qzlayout", "version": 1, "designSize": [w, h],
            "root": {"type": "Node", "name": "Layer", "size": [w, h], "children": [
                {"type": "Node", "name": "ContainerMission", "size": [w, h], "children": [
                    band,
                    sprite("IconCheckboxON", MISSIONS + "CheckboxOn.png", (28, middle), visible=False),
                    sprite("IconCheckboxOFF", MISSIONS + "CheckboxOff.png", (28, middle)),
                    label,
                    play_again]}]}}


# ---- hints ------------------------------------------------------------------------------------

def hint_screen():
    w, h = HINT_PANEL
    return screen({"center": [panel([
        list_title("Hints", HINT_PANEL),
        list_container("ContainerHints", "ScrollHints", (20, 76), (w - 40, h - 148), "vertical"),
        button("ButtonSkip", "Skip level", [w / 2, 40], size=(180, 44), grey=True),
        close_button(panel_size=HINT_PANEL),
    ], size=HINT_PANEL)]})


def hint_row():
    w, h = HINT_ROW
    again = {"type": "Button", "name": "ButtonPlayAgain", "normal": GAMEPLAY + "Button.png",
             "pressed": GAMEPLAY + "ButtonPressed.png", "position": [w - 70, (h - 6) / 2], "size": [120, 44],
             "visible": False, "children": [text("Label", "Play again", [60, 22], size=15, area=[112, 40],
                                                 shrink=True)]}
    buy = {"type": "Button", "name": "ButtonBuyHint", "normal": GAMEPLAY + "Button.png",
           "pressed": GAMEPLAY + "ButtonPressed.png", "position": [w - 70, (h - 6) / 2], "size": [120, 44],
           "visible": False}
    return {"format": "qzlayout", "version": 1, "designSize": [w, h],
            "root": {"type": "Node", "name": "Layer", "size": [w, h], "children": [
                {"type": "Layout", "name": "ContainerHint", "position": [0, 3], "size": [w, h - 6],
                 "backgroundColor": [34, 58, 118], "backgroundOpacity": 255, "children": [
                     dict(text("LabelInfo", "Hint", [16, (h - 6) / 2], size=18, align="left",
                               area=[w - 170, h - 16], shrink=True), anchor=[0, 0.5]),
                     again, buy]}]}}


# ---- skins ------------------------------------------------------------------------------------

def skin_screen():
    w, h = SKIN_PANEL
    return screen({"center": [panel([
        list_title("Choose your look", SKIN_PANEL),
        list_container("ContainerSkins", "Scroll", (20, 76), (w - 40, 276), "horizontal"),
        button("ButtonUnlock", "Unlock all", [w / 2, 40], size=(190, 44)),
        close_button("ButtonClose", panel_size=SKIN_PANEL),
    ], size=SKIN_PANEL)]})


def skin_tile():
    w, h = TILE
    inner = w - 6
    price = {"type": "Node", "name": "ContainerMana", "position": [inner / 2, 16], "visible": False, "children": [
        text("Label", "0", [10, 0], size=16, align="left"),
        sprite("IconMana", GAMEPLAY + "IconMana.png", (-14, 0), visible=False, scale=0.6),
        sprite("IconKarma", GAMEPLAY + "IconKarma.png", (-14, 0), visible=False, scale=0.6)]}
    video = {"type": "Node", "name": "ContainerVideo", "position": [inner / 2, 16], "visible": False, "children": [
        sprite("IconVideo", PICKER + "Video.png", (0, 0), scale=0.7)]}
    info = {"type": "Button", "name": "ButtonInfo", "normal": PICKER + "Info.png", "pressed": PICKER + "Info.png",
            "position": [inner - 16, inner - 16], "size": [28, 28], "visible": False}
    return {"format": "qzlayout", "version": 1, "designSize": [w, h],
            "root": {"type": "Node", "name": "Layer", "size": [w, h], "children": [
                {"type": "Button", "name": "ButtonSkin", "normal": SKINS + "Tile.png", "pressed": SKINS + "TilePressed.png",
                 "position": [w / 2, h / 2], "size": [inner, inner], "children": [
                     sprite("Selected", SKINS + "Selected.png", (inner / 2, inner / 2), visible=False,
                            scale=inner / 64.0),
                     {"type": "Node", "name": "Container", "position": [inner / 2, inner / 2 + 12], "children": [
                         {"type": "Node", "name": "Skin"}]},
                     text("LabelTitle", "Skin", [inner / 2, 34], size=14),
                     price,
                     video,
                     sprite("Medal", SKINS + "Medal.png", (18, inner - 18), visible=False),
                     info]}]}}


def generate():
    write_layout("MissionListScreen", mission_screen())
    write_layout("MissionListScreen", mission_row(), "Mission")
    write_layout("HintListScreen", hint_screen())
    write_layout("HintListScreen", hint_row(), "Hint")
    write_layout("SelectYourSkinScreen", skin_screen())
    write_layout("SelectYourSkinScreen", skin_tile(), "ButtonSkin")
