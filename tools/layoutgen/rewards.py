"""The reward popup "GenericPopup4" (one or two rewards with their icons) and the level-up
celebration "LevelUpScreen" with its looping timeline "AniLevelUp". Pictures come from
tools/artgen/rewards.py and tools/artgen/menu.py (the currency icons)."""
from layoutgen import BUTTON_INSETS, close_button, panel, screen, text, timeline, write_layout

ART = "GameResources/GUI/Rewards/"
ICONS = "GameResources/GUI/MainMenuPC/"
SIZE = [560, 340]
BUTTON = (170, 48)
STAR_TAG, RAYS_TAG = 10, 11
LEVEL_UP_PANEL = [520, 420]


def sprite(name, texture, position, scale=1.0, children=None, visible=True, tag=0):
    node = {"type": "Sprite", "name": name, "texture": texture, "position": position, "scale": scale,
            "visible": visible}
    if tag:
        node["actionTag"] = tag
    if children:
        node["children"] = children
    return node


def icon(name, texture, label=True):
    """One kind of reward icon, 32 x 32 drawn at twice its size; its amount below it."""
    children = [text("Label", "0", [16, -10], size=11)] if label else None
    return sprite(name, texture, [0, 0], scale=2.0, children=children, visible=False)


def reward(slot, x):
    return {"type": "Node", "name": slot, "position": [x, 150], "children": [
        sprite("Glow", ART + "RewardGlow.png", [0, 6], scale=1.6),
        text("Label", "Reward", [0, 70], size=18, colour=(255, 230, 150, 255)),
        {"type": "Node", "name": "ContainerIcon", "children": [
            icon("Mana", ICONS + "IconMana.png"),
            icon("Karma", ICONS + "IconKarma.png"),
            icon("Promos", ART + "RewardGift.png", label=False),
            icon("Elements", ART + "RewardElement.png"),
            icon("Custom", ART + "RewardGift.png", label=False),
        ]},
    ]}


def case(name, slots):
    """A body of the popup: its text, the rewards side by side and the button."""
    return {"type": "Node", "name": name, "visible": False, "children": [
        text("LabelInfo", "You received", [SIZE[0] / 2, 245], size=18, area=[SIZE[0] - 80, 48]),
        {"type": "Node", "name": "Container", "children": [reward(slot, x) for slot, x in slots]},
        {"type": "Button", "name": "ButtonA", "normal": "GameResources/GUI/Dialogs/ButtonBlue.png",
         "pressed": "GameResources/GUI/Dialogs/ButtonBluePressed.png", "capInsets": BUTTON_INSETS,
         "position": [SIZE[0] / 2, 44],
         "size": list(BUTTON), "children": [text("Label", "OK", [BUTTON[0] / 2, BUTTON[1] / 2], size=20)]},
    ]}


def reward_popup():
    return screen({"top": [], "center": [panel([
        text("LabelTitle", "Reward", [SIZE[0] / 2, SIZE[1] - 36], size=28),
        text("CaseLabel", "", [SIZE[0] / 2, SIZE[1] - 70], size=16, colour=(200, 200, 220, 255)),
        case("CaseSingleReward", [("RewardA", SIZE[0] / 2)]),
        case("CaseDobleReward", [("RewardA", SIZE[0] / 2 - 110), ("RewardB", SIZE[0] / 2 + 110)]),
        close_button(panel_size=SIZE),
    ], size=SIZE)]})


def level_up():
    # The celebration stands on a panel of its own: it opens over other popups (the mission
    # tracker whose collection raised the level), and their rows must not cross the star or the
    # texts. The rays turn inside the panel: their picture at this scale reaches at most
    # 128 x 2.2 / sqrt(2) (about 199 points) from the middle in any turn.
    w, h = LEVEL_UP_PANEL
    level = panel([
        sprite("Rays", ART + "LevelRays.png", [w / 2, h / 2 + 10], scale=2.2, tag=RAYS_TAG),
        sprite("Star", ART + "LevelStar.png", [w / 2, h / 2 + 10], scale=2.5, tag=STAR_TAG),
        text("LabelTitle", "Level up!", [w / 2, h / 2 + 150], size=40, colour=(255, 230, 120, 255)),
        {"type": "Node", "name": "Anchor", "position": [w / 2, h / 2 + 4], "children": [
            text("LabelLevelValue", "1", [0, 0], size=44, colour=(120, 60, 10, 255)),
        ]},
        text("LabelInfo", "New missions are waiting for you.", [w / 2, h / 2 - 150], size=20, area=[w - 40, 28],
             shrink=True),
    ], size=LEVEL_UP_PANEL, name="LevelUp")
    level["clipping"] = True
    level["clippingType"] = "scissor"
    return screen({"center": [level]})


def level_up_timeline():
    # The rays turn once a loop; the star beats twice.
    return timeline(120, [
        {"actionTag": RAYS_TAG, "property": "rotation", "frames": [{"frame": 0, "value": 0},
                                                                 {"frame": 120, "value": 90}]},
        {"actionTag": STAR_TAG, "property": "scale", "frames": [
            {"frame": 0, "value": 2.5}, {"frame": 15, "value": 2.9}, {"frame": 30, "value": 2.5},
            {"frame": 60, "value": 2.5}, {"frame": 75, "value": 2.9}, {"frame": 90, "value": 2.5},
            {"frame": 120, "value": 2.5}]},
    ], [("AniLevelUp", 0, 120)])


def generate():
    write_layout("GenericPopup4", reward_popup())
    write_layout("LevelUpScreen", level_up())
    write_layout("LevelUpScreen", level_up_timeline(), "AniLevelUp")
