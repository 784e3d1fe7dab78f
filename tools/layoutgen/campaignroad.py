"""The campaign road: the play menu "CampaignGallery1" and its card "CampaignGallery1/ButtonCampaign",
the campaign map "Maps" with the first map "Maps/MapGenesis" and the marker's walk "Maps/GodMap",
and the level detail "LevelDetail". Pictures come from tools/artgen/campaignroad.py and
tools/artgen/menu.py (the currency icons)."""
from layoutgen import button, close_button, panel, screen, text, timeline, write_layout

GALLERY = "GameResources/GUI/CampaignGallery1/"
MAPS = "GameResources/GUI/zMaps/"
ICONS = "GameResources/GUI/MainMenuPC/"
CARD = (220, 196)
GOD_TAG = 20
# The first map's stages in the centre's space (tools/artgen/campaignroad.py draws the road
# between them).
GENESIS_STAGES = [(-360, -140), (-180, -40), (0, -120), (180, -20), (340, 110)]
BADGES = ["NotYet", "Easy", "Medium", "Hard", "Special", "Gift"]


def sprite(name, texture, position, scale=1.0, visible=True, children=None, tag=0):
    node = {"type": "Sprite", "name": name, "texture": texture, "position": list(position), "scale": scale,
            "visible": visible}
    if children:
        node["children"] = children
    if tag:
        node["actionTag"] = tag
    return node


def node(name, position=(0, 0), children=None, visible=True):
    return {"type": "Node", "name": name, "position": list(position), "visible": visible, "children": children or []}


def badges(position):
    return node("Difficult", position, [sprite(b, GALLERY + "Badge" + b + ".png", (0, 0), visible=False)
                                        for b in BADGES])


def card():
    width, height = CARD
    container = node("Container", (0, 0), [
        node("Thumbnail", (width / 2, 118)),
        node("Reward", (0, 0), [
            node("ProgressBar", (width / 2, 62), [
                sprite("Track", GALLERY + "ProgressTrack.png", (0, 0), scale=[1.8, 1.2]),
                {"type": "LoadingBar", "name": "Progress", "texture": GALLERY + "ProgressFill.png",
                 "position": [0, 0], "scale": [1.8, 1.2], "percent": 0, "direction": "left"},
                text("LabelProgress", "0/0", [0, 0], size=12),
            ]),
            text("LabelGet", "Earn", [width / 2 - 40, 40], size=14, shrink=True, area=[70, 18]),
            text("LabelMana", "0", [width / 2 + 20, 40], size=14, colour=(120, 200, 255, 255)),
            text("LabelKarma", "0", [width / 2 + 60, 40], size=14, colour=(255, 200, 120, 255)),
        ]),
        node("CostMoney", (width / 2, 16), [text("LabelMoney", "", [0, 0], size=16, colour=(255, 240, 160, 255))],
             visible=False),
        node("CostCurrency", (width / 2, 16), [dict(text("LabelCurrency", "", [0, 0], size=16), children=[
            sprite("Mana", ICONS + "IconMana.png", (-30, 8), visible=False),
            sprite("Karma", ICONS + "IconKarma.png", (-30, 8), visible=False)])], visible=False),
        sprite("IconElementDisabled", GALLERY + "IconLock.png", (width / 2, 118), scale=2.0, visible=False),
        node("ContainerLevel", (width / 2, 16), [text("LabelLevel", "Level", [-24, 0], size=14),
                                                 text("LabelValue", "0", [24, 0], size=16)], visible=False),
        badges((width - 18, height - 18)),
    ])
    root = {"type": "Node", "name": "Card", "size": list(CARD), "children": [
        {"type": "Button", "name": "ButtonCampaign", "normal": GALLERY + "CardBack.png",
         "pressed": GALLERY + "CardBack.png", "position": [width / 2, height / 2], "size": list(CARD),
         },
        text("LabelTitle", "", [width / 2, height - 16], size=18, shrink=True, area=[width - 44, 24]),
        sprite("IconFinished", GALLERY + "IconFinished.png", (18, height - 18), visible=False),
        sprite("IconNew", GALLERY + "BadgeGift.png", (18, height - 18), visible=False),
        container,
    ]}
    return {"format": "qzlayout", "version": 1, "designSize": list(CARD), "root": root}


def gallery():
    scroll = {"type": "ScrollView", "name": "ScrollCampaign", "size": [960, 450], "anchor": [0.5, 0.5],
              "position": [0, -40], "direction": "horizontal", "innerSize": [960, 450], "bounce": False}
    return screen({"top": [], "center": [scroll]})


def maps():
    marker = node("GodMap", (0, 0), [sprite("Figure", MAPS + "GodMap01.png", (0, 10), scale=2.0, tag=GOD_TAG)])
    return screen({"top": [], "center": [marker]})


def genesis():
    stages = [{"type": "Button", "name": "Stage%02d" % (i + 1), "normal": MAPS + "StageButton.png",
               "pressed": MAPS + "StageButtonPressed.png", "position": list(p), "size": [44, 44],
               "children": [text("Label", str(i + 1), [22, 22], size=18, colour=(60, 30, 10, 255))]}
              for i, p in enumerate(GENESIS_STAGES)]
    picture = sprite("Picture", MAPS + "MapGenesis01.png", (0, 0), scale=2.0)
    return screen({"center": [node("Map", (0, 0), [picture] + stages)]})


def maze_chase():
    """The maze campaign's map: its three stages over the maze picture (tools/artgen/mazechase.py)."""
    stages = [(-300, -100), (0, 40), (300, -60)]
    buttons = [{"type": "Button", "name": "Stage%02d" % (i + 1), "normal": MAPS + "StageButton.png",
                "pressed": MAPS + "StageButtonPressed.png", "position": list(p), "size": [44, 44],
                "children": [text("Label", str(i + 1), [22, 22], size=18, colour=(60, 30, 10, 255))]}
               for i, p in enumerate(stages)]
    picture = sprite("Picture", MAPS + "MapMazeChase.png", (0, 0), scale=2.0)
    return screen({"center": [node("Map", (0, 0), [picture] + buttons)]})


def god_walk():
    frames = [{"frame": f * 10, "value": MAPS + "GodMap%02d.png" % (f + 1)} for f in range(4)]
    frames.append({"frame": 40, "value": MAPS + "GodMap01.png"})
    return timeline(40, [{"actionTag": GOD_TAG, "property": "texture", "frames": frames}], [("GodMap", 0, 40)])


def level_detail():
    size = [560, 360]
    rewards = node("ContainerRewards", (size[0] / 2, 96), [
        text("LabelReward", "Reward", [-60, 0], size=18),
        dict(text("LabelRewardAmount", "0", [40, 0], size=20), children=[
            sprite("IconMana", ICONS + "IconMana.png", (-20, 12), visible=False),
            sprite("IconKarma", ICONS + "IconKarma.png", (-20, 12), visible=False)]),
        dict(text("LabelText", "", [0, 0], size=16, area=[460, 40], shrink=True), visible=False),
    ])
    world = node("ContainerWorld", (size[0] / 2, 200), [
        sprite("Frame", "GameResources/GUI/LevelDetail/PreviewFrame.png", (0, 0), scale=[4.3, 2.5]),
        node("PreviewWorld", (0, 0)),
        badges((150, 80)),
    ])
    return screen({"center": [panel([
        text("LabelTitle", "", [size[0] / 2, size[1] - 30], size=26, shrink=True, area=[size[0] - 90, 34]),
        world,
        rewards,
        button("ButtonPlay", "Play", [size[0] / 2, 40], size=(180, 48)),
        close_button(panel_size=size),
    ], size=size)]})


def generate():
    write_layout("CampaignGallery1", gallery())
    write_layout("CampaignGallery1", card(), "ButtonCampaign")
    write_layout("Maps", maps())
    write_layout("Maps", genesis(), "MapGenesis")
    write_layout("Maps", god_walk(), "GodMap")
    write_layout("LevelDetail", level_detail())
    write_layout("Maps", maze_chase(), "MapMazeChase")
