"""The campaign road: the play menu "CampaignGallery1" and its card "CampaignGallery1/ButtonCampaign",
the campaign map "Maps" with the first map "Maps/MapGenesis" and the marker's walk "Maps/GodMap",
the level detail "LevelDetail", the loading screen "LoadingScreen" with its avatar animations and
the campaign detail "CampaignDetail". Pictures come from tools/artgen/campaignroad.py and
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
        # The card's picture (40 x 40, tools/artgen/campaignroad.py) in nine slices: its two-pixel
        # frame stays two pixels round the whole card.
        {"type": "Button", "name": "ButtonCampaign", "normal": GALLERY + "CardBack.png",
         "pressed": GALLERY + "CardBack.png", "capInsets": [2, 2, 36, 36], "position": [width / 2, height / 2],
         "size": list(CARD)},
        # The name between the finished (or new) mark at the left and the badge at the right.
        text("LabelTitle", "", [width / 2, height - 16], size=18, shrink=True, area=[width - 64, 24]),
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


def stage_map(picture_name, stages):
    """A campaign map: its picture (drawn at half size, shown doubled) and a numbered button per
    stage at the given points of the centre's space."""
    buttons = [{"type": "Button", "name": "Stage%02d" % (i + 1), "normal": MAPS + "StageButton.png",
                "pressed": MAPS + "StageButtonPressed.png", "position": list(p), "size": [44, 44],
                "children": [text("Label", str(i + 1), [22, 22], size=18, colour=(60, 30, 10, 255))]}
               for i, p in enumerate(stages)]
    picture = sprite("Picture", MAPS + picture_name + ".png", (0, 0), scale=2.0)
    return screen({"center": [node("Map", (0, 0), [picture] + buttons)]})


def maze_chase():
    """The maze campaign's map: its three stages over the maze picture (tools/artgen/mazechase.py)."""
    return stage_map("MapMazeChase", [(-300, -100), (0, 40), (300, -60)])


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


# The laser campaign's map: three labs along a beam that bounces across the picture.
LASER_STAGES = [(-300, -100), (0, 60), (300, -60)]


def laser_map():
    return stage_map("MapLaser", LASER_STAGES)


# The workers' map: the start hatch on the surface, the workshop straight below it, the exit to
# the right, as tools/artgen/workers.py draws them.
CLONES_STAGES = [(-300, 110), (-260, -90), (280, -40)]


# The caveman map: four stages along a trail between two volcanoes, as tools/artgen/dinosaurs.py
# draws it.
CAVEMAN_STAGES = [(-330, -90), (-110, 40), (110, -60), (320, 80)]


def generate():
    write_layout("CampaignGallery1", gallery())
    write_layout("CampaignGallery1", card(), "ButtonCampaign")
    write_layout("Maps", maps())
    write_layout("Maps", genesis(), "MapGenesis")
    write_layout("Maps", god_walk(), "GodMap")
    write_layout("LevelDetail", level_detail())
    write_layout("Maps", laser_map(), "MapLaser")
    write_layout("Maps", maze_chase(), "MapMazeChase")
    write_layout("Maps", stage_map("MapClons02", CLONES_STAGES), "MapClons02")
    write_layout("Maps", stage_map("MapCaveman01", CAVEMAN_STAGES), "MapCaveman")
    generate_more()


# ---- loading screen ---------------------------------------------------------------------------

LOADING = "GameResources/GUI/LoadingScreen/"
LOADING_ELEMENT_TAG = 30
AVATAR_TAG = 31
# The avatar animations, by the controlled character's type (gui/campaign/LoadingScreen.cpp).
AVATARS = ["AniCavemanLoad", "AniAvatar", "AniNinja", "AniZombie", "AniRocky", "AniKnight", "AniMazeChase", "AniSwamp",
           "AniSupaHantaro", "AniGhostHunt", "AniGaia"]


def loading_screen():
    offer = node("Continue", (0, 20), [
        text("LabelNeed", "Continue playing?", [0, 150], size=30, shrink=True, area=[600, 40]),
        dict(node("LabelNeedTime", (0, 150), [
            text("Title", "Need more time?", [0, 0], size=30, shrink=True, area=[600, 40]),
            text("Desc", "+##1 seconds", [0, -40], size=22, shrink=True, area=[600, 30]),
        ]), visible=False),
        dict(text("LabelHurry", "Hurry up!", [0, 60], size=20, shrink=True, area=[300, 26]), children=[
            node("Anchor", (150, -44), [text("LabelTimer", "", [0, 0], size=44, colour=(255, 220, 90, 255))])]),
        dict(button("ButtonCurrency", None, [-90, -60], size=(170, 56)), children=[
            sprite("Icon", ICONS + "IconKarma.png", (40, 28)),
            text("Label", "1", [110, 28], size=24)]),
        dict(button("ButtonVideo", None, [90, -60], size=(170, 56)), children=[
            text("Label", "Video", [85, 28], size=20, shrink=True, area=[150, 30])]),
    ], visible=False)
    element = node("AniElement", (-70, 70), [
        sprite("Element", "GameResources/GUI/LoadingScreen2/LoadingElement.png", (0, 0), scale=3.0,
               tag=LOADING_ELEMENT_TAG)])
    return screen({
        "center": [text("Label", "Loading...", [0, -170], size=28, shrink=True, area=[700, 40]),
                   node("Anchor", (0, 10)), offer],
        "bottom_right": [element],
    })


def loading_element_turn():
    return timeline(60, [{"actionTag": LOADING_ELEMENT_TAG, "property": "rotation",
                          "frames": [{"frame": 0, "value": 0}, {"frame": 60, "value": 360}]}], [("Turn", 0, 60)])


def avatar(name):
    """A character standing on the loading screen, bobbing up and down (its own timeline)."""
    document = {"format": "qzlayout", "version": 1, "designSize": [96, 128],
                "root": node(name, (0, 0), [sprite("Figure", LOADING + name + ".png", (0, 0), scale=4.0,
                                                   tag=AVATAR_TAG)])}
    document["animation"] = timeline(40, [{"actionTag": AVATAR_TAG, "property": "position", "frames": [
        {"frame": 0, "value": [0, 0]}, {"frame": 20, "value": [0, 10]}, {"frame": 40, "value": [0, 0]}]}],
        [("Idle", 0, 40)])["animation"]
    return document


# ---- campaign detail --------------------------------------------------------------------------

def buy_button(name, icon, position):
    children = [text("Label", "Buy", [90, 40], size=16, shrink=True, area=[160, 20]),
                text("LabelCost", "", [90, 18], size=20, shrink=True, area=[150, 24]),
                dict(text("LabelFree", "", [90, 28], size=22, shrink=True, area=[160, 28]), visible=False)]
    if icon:
        children.append(sprite("Icon", ICONS + icon + ".png", (22, 18), scale=0.75))
    return dict(button(name, None, position, size=(180, 56)), children=children, visible=False)


def campaign_detail():
    size = [720, 420]
    description = node("ContainerDescription", (470, 270), [
        text("LabelName", "", [0, 110], size=26, shrink=True, area=[420, 34]),
        text("Label", "", [0, 30], size=16, area=[420, 110], shrink=True),
        text("LabelLevel", "", [0, -46], size=18, shrink=True, area=[420, 24]),
        dict(text("LabelMana", "", [0, -72], size=18, shrink=True, area=[420, 24], colour=(120, 200, 255, 255)),
             visible=False),
        dict(text("LabelKarma", "", [0, -96], size=18, shrink=True, area=[420, 24], colour=(255, 200, 120, 255)),
             visible=False),
    ])
    thumbnail = node("ContainerThumbnailCampaign", (150, 270), [
        sprite("Frame", "GameResources/GUI/LevelDetail/PreviewFrame.png", (0, 0), scale=[5.6, 4.0]),
        {"type": "Node", "name": "ThumbnailCampaign", "position": [0, 0], "children": []}])
    reward = node("ContainerReward", (150, 100), [node("Reward", (0, 0), [
        text("Label", "", [0, 40], size=18, shrink=True, area=[240, 24]),
        node("ContainerReward", (0, 0), [
            dict(node("ContainerCurrency", (0, 0), [
                sprite("Mana", ICONS + "IconMana.png", (-30, 0), visible=False),
                sprite("Karma", ICONS + "IconKarma.png", (-30, 0), visible=False),
                text("LabelCurrencyValue", "0", [20, 0], size=22)]), visible=False),
            dict(node("ContainerElement", (0, 0), [
                node("Element", (-40, 0), [node("Icon", (0, 0))]),
                text("LabelScore", "", [30, 0], size=18, shrink=True, area=[150, 24])]), visible=False),
        ])])])
    info = node("ContainerInfo", (150, 170), [
        text("Label", "Bonus with this campaign", [0, 0], size=16, shrink=True, area=[260, 22],
             colour=(255, 230, 140, 255))])
    return screen({"top": [], "center": [panel([
        description, thumbnail, reward, info,
        buy_button("ButtonBuyKarma", "IconKarma", [470, 60]),
        buy_button("ButtonBuyMana", "IconMana", [470, 60]),
        buy_button("ButtonBuyMarket", None, [470, 60]),
        close_button(panel_size=size),
    ], size=size)]})


def generate_more():
    write_layout("LoadingScreen", loading_screen())
    write_layout("LoadingScreen", loading_element_turn(), "AniElement")
    for name in AVATARS:
        write_layout("LoadingScreen", avatar(name), name)
    write_layout("CampaignDetail", campaign_detail())
