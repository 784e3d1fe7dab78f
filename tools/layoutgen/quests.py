"""The daily quests "DailyQuestScreen", the mission tracker "MissionTrackerScreen" with its list
item "MissionTrackerScreen/Mission", the victory popup of worlds "VictoryScreenV76" with its
reward row "VictoryScreen/ContainerReward", and the share popup "ShareScreen". Pictures come from
the dialogs, the main menu's icons, the campaign road's badges and the level end's frames."""
from layoutgen import button, close_button, panel, screen, text, write_layout

ICONS = "GameResources/GUI/MainMenuPC/"
BADGES = "GameResources/GUI/CampaignGallery1/"
VICTORY = "GameResources/GUI/NewVictoryScreen/"
DIALOGS = "GameResources/GUI/Dialogs/"
QUESTS_PANEL = [900, 470]
SLOT = [260, 340]
TRACKER_PANEL = [640, 470]
ITEM = [592, 84]
VICTORY_PANEL = [880, 500]
ROW = [240, 280]
SHARE_PANEL = [560, 420]
GOLD = (255, 220, 110, 255)
MANA_BLUE = (120, 200, 255, 255)
KARMA_ORANGE = (255, 200, 120, 255)
DIM_TEXT = (200, 205, 220, 255)


def sprite(name, texture, position, scale=1.0, visible=True, children=None):
    node = {"type": "Sprite", "name": name, "texture": texture, "position": list(position), "visible": visible}
    if scale != 1.0:
        node["scale"] = scale
    if children:
        node["children"] = children
    return node


def node(name, position=(0, 0), children=None, visible=True):
    return {"type": "Node", "name": name, "position": list(position), "visible": visible, "children": children or []}


def box(name, position, size, colour, opacity=255, children=None, visible=True):
    layout = {"type": "Layout", "name": name, "position": list(position), "size": list(size),
              "backgroundColor": list(colour), "backgroundOpacity": opacity, "visible": visible}
    if children:
        layout["children"] = children
    return layout


# ---- the daily quests ------------------------------------------------------------------------

def difficulty_badges(position, names):
    return node("Difficult", position, [
        sprite(child, BADGES + "Badge" + picture + ".png", (0, 0), 1.4, visible=False) for child, picture in names
    ])


def quest_slot(index):
    w, h = SLOT
    x = 150 + index * 300
    campaign = button("ButtonCampaign", None, [0, 0], size=(w, h), grey=True)
    reward = text("LabelReward", "Reward", [0, -96], size=16, colour=DIM_TEXT)
    reward["children"] = [node("AnchorPoint", (40, 10), [
        dict(text("LabelAmount", "0", [30, -28], size=24, colour=GOLD), children=[
            sprite("IconMana", ICONS + "IconMana.png", (-26, 12), 0.7, visible=False),
            sprite("IconKarma", ICONS + "IconKarma.png", (-26, 12), 0.7, visible=False),
        ])])]
    next_level = node("NextLevel", (0, 20), [
        box("Shade", (-110, -70), (220, 140), (10, 18, 40), 210),
        text("Label", "Next quest in", [0, 30], size=18, area=[200, 30], shrink=True),
        text("LabelCountdown", "00:00:00", [0, -6], size=30, colour=GOLD),
        button("ButtonSkip", None, [0, -48], size=(120, 36)),
    ], visible=False)
    container = node("Container", (0, 0), [
        node("Thumbnail", (0, 40)),
        reward,
        difficulty_badges((86, -108), [("NotYet", "NotYet"), ("Easy", "Easy"), ("Medium", "Medium"),
                                       ("Hard", "Hard"), ("Special", "Special"), ("Gift", "Gift")]),
        button("ButtonReroll", None, [0, -140], size=(140, 36), grey=True),
        next_level,
    ])
    return node("Slot%d" % index, (x, 230), [
        campaign,
        text("LabelTitle", "", [0, 140], size=20, area=[w - 24, 30], shrink=True),
        sprite("IconFinished", BADGES + "IconFinished.png", (100, 140), visible=False),
        node("NextLevel", (0, -140), [text("Label", "Won!", [0, 0], size=18, colour=GOLD)], visible=False),
        container,
    ])


def daily_quests():
    w, h = QUESTS_PANEL
    container = node("Container", (0, 0), [quest_slot(i) for i in range(3)] + [
        node("Empty", (w / 2, 230), [
            text("Label", "", [0, 0], size=22, area=[w - 120, 120], colour=DIM_TEXT),
        ], visible=False),
    ])
    main = panel([
        text("LabelTitle", "Daily quests", [w / 2, h - 28], size=28, colour=GOLD),
        container,
        close_button("ButtonClose", panel_size=QUESTS_PANEL),
    ], size=QUESTS_PANEL)
    main["position"] = [0, -20]
    return screen({"top": [], "center": [main]})


# ---- the mission tracker ----------------------------------------------------------------------

def mission_tracker():
    w, h = TRACKER_PANEL
    scroll = {"type": "ScrollView", "name": "Scroll", "size": [600, 330], "position": [20, 40],
              "direction": "vertical", "innerSize": [600, 330], "backgroundColor": [24, 40, 86],
              "backgroundOpacity": 200}
    return screen({"top": [], "center": [panel([
        text("LabelTitle", "", [w / 2, h - 30], size=28, colour=GOLD),
        text("Text_4", "", [w / 2, h - 64], size=18, area=[w - 80, 28], shrink=True, colour=DIM_TEXT),
        node("ContainerMissions", (0, 0), [
            scroll,
            node("Empty", (w / 2, 205), [text("Label", "No missions right now.", [0, 0], size=20, area=[500, 60],
                                               colour=DIM_TEXT)], visible=False),
        ]),
        close_button("ButtonClose", panel_size=TRACKER_PANEL),
    ], size=TRACKER_PANEL)]})


def mission_item():
    w, h = ITEM
    # A completed mission's Collect takes the place of its progress bar, clear of the reward.
    collect = button("ButtonCollect", None, [310, 20], size=(140, 30))
    collect["children"] = [text("Label", "", [70, 15], size=18, area=[128, 26], shrink=True)]
    collect["visible"] = False
    # The reward's word right-aligned in a box of its own (402 to 482), so that what hangs from
    # it keeps its place whatever the word's length: the currency's icon at 494, the amount in
    # 506 to 546, a second currency's icon at 558 and its amount at 582.
    reward = dict(text("LabelReward", "", [w - 150, 20], size=14, align="right", area=[80, 20], shrink=True,
                       colour=DIM_TEXT), children=[
        node("Anchor", (124, 10), [dict(text("LabelValue", "0", [0, 0], size=18, align="left", area=[40, 22],
                                             shrink=True, colour=MANA_BLUE), children=[
            sprite("IconMana", ICONS + "IconMana.png", (-12, 11), 0.5, visible=False),
            sprite("IconKarma", ICONS + "IconKarma.png", (-12, 11), 0.5, visible=False),
            node("Anchor", (76, 0), [
                sprite("IconKarma", ICONS + "IconKarma.png", (-24, 10), 0.5),
                text("LabelValue", "0", [0, 10], size=18, colour=KARMA_ORANGE),
            ], visible=False),
        ])])])
    return {"format": "qzlayout", "version": 1, "designSize": [w, h],
            "root": {"type": "Node", "name": "Layer", "size": [w, h], "children": [
                node("ContainerMission", (0, 0), [
                    button("Button", None, [w / 2, h / 2], size=(w, h), grey=True),
                    node("IconNode", (40, h / 2)),
                    dict(text("LabelInfo", "", [84, h / 2 + 14], size=16, align="left", area=[320, 40],
                              shrink=True), anchor=[0, 0.5]),
                    sprite("Track", DIALOGS + "ProgressTrack.png", (244, 20), 1.0),
                    {"type": "LoadingBar", "name": "LoadingBar", "texture": DIALOGS + "ProgressFill.png",
                     "position": [244, 20], "percent": 0, "direction": "left"},
                    text("LabelProgress", "0/1", [380, 20], size=16),
                    reward,
                    collect,
                ]),
            ]}}


# ---- the victory popup of worlds ---------------------------------------------------------------

def replay_button(position):
    replay = button("ButtonReplay", "Replay", position, size=(150, 44), grey=True)
    replay["children"].append(node("Container", (75, 22), [node("Thumbnail", (0, 0), [
        sprite("Sprite_6", ICONS + "IconVideo.png", (0, 0))])], visible=False))
    return replay


def victory_screen():
    w, h = VICTORY_PANEL
    row_y = 46
    quest = node("ButtonsDailyQuest", (0, 0), [
        replay_button([100, row_y]),
        button("ButtonRate", "Rate", [270, row_y], size=(150, 44), grey=True),
        button("ButtonReload", "Play again", [440, row_y], size=(150, 44), grey=True),
        button("ButtonQuest", "Quests", [w - 130, row_y], size=(200, 50)),
    ], visible=False)
    play_only = node("ButtonsPlayOnly", (0, 0), [
        replay_button([100, row_y]),
        button("ButtonRate", "Rate", [270, row_y], size=(150, 44), grey=True),
        button("ButtonReload", "Play again", [440, row_y], size=(150, 44), grey=True),
        button("ButtonWorlds", "Worlds", [w - 130, row_y], size=(200, 50)),
    ], visible=False)
    # A world that comes with the game won again pays nothing: its cup, and why no reward shows.
    won_again = node("WonAgain", (w / 2, 250), [
        sprite("Cup", VICTORY + "Cup.png", (0, 50), 3.0),
        text("LabelPaid", "You won it before: its reward was paid on your first win.", [0, -40], size=20,
             area=[w - 120, 60], colour=DIM_TEXT),
    ], visible=False)
    victory = node("Victory", (0, 0), [
        text("LabelInfo", "", [w / 2, h - 84], size=20, area=[w - 80, 40], shrink=True),
        {"type": "Layout", "name": "ContainerReward", "position": [150, 110], "size": [580, 270]},
        won_again, quest, play_only,
    ], visible=False)
    share = node("Share", (0, 0), [
        text("LabelInfoA", "Your world works!", [w / 2, 300], size=24, area=[w - 80, 40], shrink=True),
        text("LabelInfoB", "Share it so that others can play it.", [w / 2, 250], size=18, area=[w - 80, 50],
             colour=DIM_TEXT),
        replay_button([120, 120]),
        button("ButtonEdit", "Edit", [w / 2, 120], size=(180, 50), grey=True),
        button("ButtonShare", "Share", [w - 140, 120], size=(200, 56)),
    ], visible=False)
    return screen({"top": [], "center": [panel([
        text("LabelTitle", "Victory!", [w / 2, h - 36], size=34, colour=GOLD),
        victory, share,
        # The way back: to the editor for a world of the player's own, else to the menu.
        close_button("ButtonClose", panel_size=VICTORY_PANEL),
    ], size=VICTORY_PANEL)]})


def reward_row():
    w, h = ROW
    score = node("ContainerScore", (w / 2, 140), [
        sprite("Icon", VICTORY + "Cup.png", (-60, 0), 1.4),
        text("LabelScoreValue", "0", [20, 0], size=34, colour=GOLD),
    ], visible=False)
    difficult = node("ContainerDifficult", (0, 0), [
        node(name, (0, 0), [
            sprite("Icon", BADGES + "Badge" + name + ".png", (84, 140), 2.2),
            text("Label", "x1", [164, 140], size=34, colour=GOLD),
        ], visible=False) for name in ["Easy", "Medium", "Hard", "Special", "NotYet"]
    ], visible=False)
    currency = node("ContainerCurrency", (w / 2, 140), [
        sprite("Mana", ICONS + "IconMana.png", (-50, 0), 1.6, visible=False),
        text("LabelCurrencyValue", "0", [24, 0], size=34, colour=MANA_BLUE),
    ], visible=False)
    return {"format": "qzlayout", "version": 1, "designSize": [w, h],
            "root": {"type": "Node", "name": "Layer", "size": [w, h], "children": [
                sprite("Frame", VICTORY + "RewardFrame.png", (w / 2, h / 2)),
                text("Label", "", [w / 2, h - 28], size=22, area=[w - 20, 44], shrink=True),
                node("ContainerReward", (0, 0), [score, difficult, currency]),
            ]}}


# ---- the share popup --------------------------------------------------------------------------

def share_button(name, words, icon, position):
    b = button(name, None, position, size=(110, 90), grey=True)
    b["children"] = [
        sprite("Icon", ICONS + icon, (55, 54), 0.9),
        sprite("Disabled", ICONS + "ButtonSmallDisabled.png", (55, 54), 0.6, visible=False),
        text("Text", words, [55, 14], size=14, area=[104, 22], shrink=True),
    ]
    return b


def share_screen():
    w, h = SHARE_PANEL
    return screen({"center": [panel([
        text("LabelTitle", "Share", [w / 2, h - 30], size=28, colour=GOLD),
        node("ContainerWorld", (w / 2, 250), [
            box("Frame", (-124, -84), (248, 168), (12, 20, 44)),
            node("Thumbnail", (0, 0)),
        ]),
        share_button("ButtonFB", "Post", "IconSocial.png", [80, 80]),
        share_button("ButtonTW", "Send", "IconSocial.png", [213, 80]),
        share_button("ButtonCaptureVid", "Record", "IconVideo.png", [346, 80]),
        share_button("ButtonCapturePic", "Snapshot", "IconScreen01.png", [479, 80]),
        close_button("ButtonClose", panel_size=SHARE_PANEL),
    ], size=SHARE_PANEL)]})


def generate():
    write_layout("DailyQuestScreen", daily_quests())
    write_layout("MissionTrackerScreen", mission_tracker())
    write_layout("MissionTrackerScreen", mission_item(), "Mission")
    write_layout("VictoryScreenV76", victory_screen())
    write_layout("VictoryScreen", reward_row(), "ContainerReward")
    write_layout("ShareScreen", share_screen())
