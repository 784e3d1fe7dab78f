"""The screens that end a level: the victory screen "NewVictoryScreen" with its reward row
"NewVictoryScreen/ContainerReward", the defeat screen "DefeatScreen" and the skip offer
"SkipPurchaseConfirmation". Pictures come from tools/artgen/levelend.py, the campaign road's
difficulty badges and the main menu's currency icons."""
from layoutgen import button, close_button, panel, screen, text, write_layout

VICTORY = "GameResources/GUI/NewVictoryScreen/"
DEFEAT = "GameResources/GUI/DefeatScreen/"
BADGES = "GameResources/GUI/CampaignGallery1/"
ICONS = "GameResources/GUI/MainMenuPC/"
DIALOGS = "GameResources/GUI/Dialogs/"
VICTORY_PANEL = [880, 500]
REWARD_ROW = [240, 280]
DEFEAT_PANEL = [560, 340]
SKIP_PANEL = [520, 300]
GOLD = (255, 220, 110, 255)


def sprite(name, texture, position, scale=1.0, visible=True, children=None):
    node = {"type": "Sprite", "name": name, "texture": texture, "position": list(position), "visible": visible}
    if scale != 1.0:
        node["scale"] = scale
    if children:
        node["children"] = children
    return node


def node(name, position=(0, 0), children=None, visible=True):
    return {"type": "Node", "name": name, "position": list(position), "visible": visible, "children": children or []}


def trophies(position, scale=1.0):
    x, y = position
    return [sprite("Cup", VICTORY + "Cup.png", (x, y), scale), sprite("Shoe", VICTORY + "Shoe.png", (x, y), scale,
                                                                      visible=False)]


# ---- the victory screen -----------------------------------------------------------------------

def rank_rows():
    rows = []
    for i in range(4):
        y = 150 - i * 34
        rows.append(node("Rank%d" % (i + 1), (0, y), [
            dict(text("User", "", [12, 0], size=15, align="left", area=[140, 24], shrink=True), anchor=[0, 0.5]),
            dict(text("Score", "0", [206, 0], size=15, align="right", area=[60, 24]), anchor=[1, 0.5]),
        ] + trophies((222, 0), 0.6), visible=False))
    return rows


def rank_panel():
    # Above the row of the Levels, Campaigns and Log in buttons (y 105 to 155), which it would
    # otherwise cover.
    w = 240
    return node("RankPanel", (VICTORY_PANEL[0] - w - 20, 170), [
        {"type": "Layout", "name": "Back", "position": [0, 0], "size": [w, 286], "backgroundColor": [20, 34, 76],
         "backgroundOpacity": 255},
        node("ScoreCups", (w / 2, 268), [sprite("Cup", VICTORY + "Cup.png", (-34, 0), 1.2),
                                        text("Label", "+0", [20, 0], size=26, colour=GOLD)]),
        node("ScoreShoes", (w / 2, 268), [sprite("Shoe", VICTORY + "Shoe.png", (-34, 0), 1.2),
                                         text("Label", "+0", [20, 0], size=26, colour=GOLD)], visible=False),
        text("LabelDaily", "Today", [w / 2, 228], size=16, area=[w - 20, 24], shrink=True),
        node("Online", (0, 0), rank_rows() + [
            button("RankButton", "Ranking", [w / 2, 24], size=(180, 36)),
        ], visible=False),
        node("Offline", (0, 0), rank_rows() + [
            # Below the three rows shown without an account (the fourth row's place).
            text("LabelOffline", "Offline", [w / 2, 34], size=16, area=[w - 24, 52], shrink=True,
                 colour=(200, 205, 220, 255)),
        ], visible=False),
    ])


def video_button(position):
    """The video button, with the slot where the replay's picture goes once it is ready."""
    video = button("ButtonVideo", "Video", position, size=(150, 44), grey=True)
    video["children"].append(node("Container", (75, 22), [node("Thumbnail", (0, 0), [
        sprite("Icon", ICONS + "IconVideo.png", (0, 0))])], visible=False))
    return video


def info_panel(name, button_node, info_children):
    return node(name, (0, 0), [button_node, node("ContainerInfo", (250, 130), info_children)], visible=False)


def victory_screen():
    w, h = VICTORY_PANEL
    row_y = 46
    campaign = node("ButtonsCampaign", (0, 0), [
        video_button([100, row_y]),
        button("ButtonReplay", "Replay", [270, row_y], size=(150, 44), grey=True),
        button("ButtonCreate", "Create", [440, row_y], size=(150, 44), grey=True),
        button("ButtonNext", "Next", [w - 130, row_y], size=(200, 50)),
    ], visible=False)
    play_only = node("ButtonsPlayOnly", (0, 0), [
        video_button([100, row_y]),
        button("ButtonReplay", "Replay", [270, row_y], size=(150, 44), grey=True),
        button("ButtonShare", "Share", [440, row_y], size=(150, 44), grey=True),
        button("ButtonWorlds", "Worlds", [w - 130, row_y], size=(200, 50)),
    ], visible=False)
    user = button("ButtonUser", None, [150, 130], size=(260, 60), grey=True)
    user["children"] = [
        node("ContainerAvatar", (32, 30), [node("Icon", (0, 0), [
            sprite("IconPix", VICTORY + "AvatarAnon.png", (0, 0), 0.9, visible=False),
            sprite("IconAnon", VICTORY + "AvatarAnon.png", (0, 0), 0.9, visible=False),
            sprite("IconGC", VICTORY + "AvatarAnon.png", (0, 0), 0.9, visible=False)])]),
        dict(text("LabelUser", "", [66, 30], size=18, align="left", area=[184, 40], shrink=True), anchor=[0, 0.5]),
    ]
    online = node("ButtonsPanelOnline", (0, 0), [user, button("ButtonRate", "Rate", [380, 130], size=(150, 50))],
                  visible=False)
    offline = info_panel("ButtonsPanelOffline", button("ButtonLogIn", "Log in", [w - 130, 130], size=(200, 50)), [
        text("LabelInfo", "Log in and earn", [0, 12], size=16, area=[300, 24], shrink=True),
        sprite("IconMana", ICONS + "IconMana.png", (-40, -14), 0.8),
        text("LabelMana", "0", [0, -14], size=20, colour=(120, 200, 255, 255)),
        text("LabelPlus", "+", [34, -14], size=20),
        text("LabelKarma", "0", [60, -14], size=20, colour=(255, 200, 120, 255)),
    ])
    level = info_panel("ButtonPanelLevel", button("ButtonLevels", "Levels", [w - 130, 130], size=(200, 50)), [
        text("Label", "", [0, 0], size=18, area=[360, 50], shrink=True)])
    campaigns = info_panel("ButtonPanelCampaigns",
                           button("ButtonCampaigns", "Campaigns", [w - 130, 130], size=(200, 50)), [
                               text("Label", "", [0, 0], size=18, area=[360, 50], shrink=True)])
    reward = {"type": "Layout", "name": "ContainerReward", "position": [20, 176], "size": [580, 230]}
    victory = node("NewVictory", (0, 0), [
        reward, campaign, play_only, online, offline, level, campaigns,
    ])
    return screen({"top": [], "center": [panel([
        text("LabelTitle", "Victory!", [w / 2, h - 36], size=34, colour=GOLD),
        victory,
        rank_panel(),
        # The way back: to the menu (to the tutorial's next step while it runs), as Escape.
        close_button("ButtonClose", panel_size=VICTORY_PANEL),
    ], size=VICTORY_PANEL)]})


def difficulty_icon(name, texture):
    return node(name, (0, 0), [
        sprite("Icon", texture, (90, 140), 2.2),
        text("Label", "+0", [150, 140], size=34, colour=GOLD),
    ] + trophies((200, 140), 1.3), visible=False)


def reward_row():
    w, h = REWARD_ROW
    # The count begins right of the cup (51 points wide around 92), however many figures it has.
    collectibles = node("ContainerCollectibles", (0, 0), [
        dict(text("Label", "+0", [122, 150], size=34, align="left", area=[110, 44], shrink=True, colour=GOLD),
             anchor=[0, 0.5]),
    ] + trophies((92, 150), 1.6) + [
        sprite("Track", BADGES + "ProgressTrack.png", (w / 2, 70), [1.6, 1.6]),
        {"type": "LoadingBar", "name": "ProgressBarFull", "texture": BADGES + "ProgressFill.png",
         "position": [w / 2, 70], "scale": [1.6, 1.6], "percent": 0, "direction": "left"},
    ], visible=False)
    difficult = node("ContainerDifficult", (0, 0), [
        difficulty_icon(name, BADGES + "Badge" + name + ".png") for name in ["Easy", "Medium", "Hard", "Special",
                                                                             "NotYet"]
    ] + [difficulty_icon("Replay", VICTORY + "Replay.png")], visible=False)
    currency = node("ContainerCurrency", (w / 2, 140), [
        sprite("Mana", ICONS + "IconMana.png", (-50, 0), 1.6, visible=False),
        text("LabelCurrencyValue", "0", [24, 0], size=34, colour=(120, 200, 255, 255)),
    ], visible=False)
    return {"format": "qzlayout", "version": 1, "designSize": [w, h],
            "root": {"type": "Node", "name": "Layer", "size": [w, h], "children": [
                sprite("Frame", VICTORY + "RewardFrame.png", (w / 2, h / 2)),
                text("Label", "", [w / 2, h - 28], size=22, area=[w - 20, 44], shrink=True),
                node("ContainerReward", (0, 0), [collectibles, difficult, currency]),
            ]}}


# ---- the defeat screen and the skip offer ------------------------------------------------------

def defeat_screen():
    w, h = DEFEAT_PANEL
    # The skip mark and the words share the button's face, the words drawn smaller if need be.
    skip = button("ButtonSkip", "Skip", [w - 100, 46], size=(180, 48), grey=True)
    skip["children"][0].update({"position": [106, 24], "textArea": [96, 26], "overflow": "shrink"})
    skip["children"].append(sprite("Icon", DEFEAT + "IconSkip.png", (40, 24), 0.8))
    return screen({"center": [panel([
        sprite("Icon", DEFEAT + "BrokenHeart.png", (w / 2, h - 70)),
        text("LabelTitle", "Level failed", [w / 2, h - 130], size=30),
        text("LabelInfo", "Try again, or skip this level.", [w / 2, 155], size=18, area=[w - 60, 60]),
        paid_continue("ButtonExtraLife", "Extra life", 100),
        button("ButtonHints", "Hints", [w / 2, 102], size=(150, 40), grey=True),
        paid_continue("ButtonExtraTime", "More time", w - 100),
        button("ButtonListLevels", "Menu", [100, 46], size=(160, 48), grey=True),
        button("ButtonRestart", "Try again", [w / 2, 46], size=(160, 48)),
        skip,
    ], size=DEFEAT_PANEL)]})


def paid_continue(name, words, x):
    """A paid continue of the lost level: its words, then its karma price against the karma icon,
    all on the button's face inside its frame."""
    size = (170, 40)
    node = button(name, None, [x, 102], size=size)
    node["visible"] = False
    node["children"] = [text("Text", words, [63, size[1] / 2], size=16, area=[76, 22], shrink=True),
                        text("LabelPrice", "0", [115, size[1] / 2], size=17, align="right", area=[22, 22],
                             shrink=True),
                        sprite("IconKarma", ICONS + "IconKarma.png", (137, size[1] / 2), 0.55)]
    return node


def skip_screen():
    w, h = SKIP_PANEL
    return screen({"center": [panel([
        text("LabelTitle", "Skip level", [w / 2, h - 40], size=28),
        text("LabelInfo", "Skip this level and go on to the next one?", [w / 2, 180], size=18, area=[w - 60, 70]),
        sprite("IconCostMana", ICONS + "IconMana.png", (w / 2 - 40, 120)),
        sprite("IconCostKarma", ICONS + "IconKarma.png", (w / 2 - 40, 120), visible=False),
        text("LabelCostMana", "", [w / 2 + 10, 120], size=26),
        button("ButtonCancel", "Cancel", [130, 46], size=(170, 48), grey=True),
        button("ButtonPurchase", "Skip", [w - 130, 46], size=(170, 48)),
        close_button("ButtonClose", panel_size=SKIP_PANEL),
    ], size=SKIP_PANEL)]})


def generate():
    write_layout("NewVictoryScreen", victory_screen())
    write_layout("NewVictoryScreen", reward_row(), "ContainerReward")
    write_layout("DefeatScreen", defeat_screen())
    write_layout("SkipPurchaseConfirmation", skip_screen())
