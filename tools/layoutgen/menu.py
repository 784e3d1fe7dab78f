"""The main menu "MainMenuPC" with its four background timelines, and the story dialogue
"DialogScreen" with its speakers' and speech boxes' timelines. Pictures come from tools/artgen/menu.py."""
from layoutgen import button, screen, text, timeline, write_layout

MENU_ART = "GameResources/GUI/MainMenuPC/"
ATLASES = ["GameResources/GUI/MenuAnimations.json", "GameResources/GUI/MenuAnimations2.json",
           "GameResources/GUI/GuiAtlas.json"]

# Action tags of the animated nodes, one range per timeline.
WATERFALL_TAG, SMOKE_TAG, SPARKLE_TAG, BIRD_TAG = 101, 201, 301, 401


def frame_sprite(name, frame, position, scale=1, tag=0, opacity=255):
    return {"type": "Sprite", "name": name, "texture": frame, "resType": "plist", "position": position,
            "scale": scale, "actionTag": tag, "opacity": opacity}


def big_button(name, words, x):
    art = MENU_ART + name
    return {"type": "Button", "name": name, "normal": art + ".png", "pressed": art + "Pressed.png",
            "position": [x, -30], "size": [180, 120],
            "children": [text("Text", words, [90, 24], size=26)]}


def small_button(name, position, words=None, icon=None, visible=True):
    node = {"type": "Button", "name": name, "normal": MENU_ART + "ButtonSmall.png",
            "pressed": MENU_ART + "ButtonSmallPressed.png", "disabled": MENU_ART + "ButtonSmallDisabled.png",
            "position": position, "size": [64, 64], "visible": visible, "children": []}
    if icon:
        node["children"].append({"type": "Sprite", "name": "Icon", "texture": MENU_ART + icon + ".png",
                                 "position": [32, 34]})
    if words is not None:
        # The caption under the button has the width between two buttons.
        node["children"].append(text("Text", words, [32, -12], size=16, area=[104, 20], shrink=True))
    return node


def counter(name, label, icon, y):
    return {"type": "Node", "name": name, "position": [0, y], "children": [
        {"type": "Sprite", "name": "Icon", "texture": MENU_ART + icon + ".png", "position": [22, 0], "scale": 0.75},
        text(label, "0", [110, 0], size=20, align="right", area=[120, 24]),
    ]}


def menu_layout():
    center = [
        {"type": "Sprite", "name": "Background", "texture": "GameResources/GUI/Parallax.png", "scale": 4,
         "zOrder": -10},
        {"type": "Node", "name": "AniCatarata", "position": [-308, -30], "children": [
            frame_sprite("Water", "MainMenu/Waterfall1.png", [0, 0], scale=4, tag=WATERFALL_TAG)]},
        {"type": "Node", "name": "AniSmoke", "position": [340, 14], "children": [
            frame_sprite("Puff", "MainMenu/Smoke.png", [0, 0], scale=2, tag=SMOKE_TAG)]},
        {"type": "Node", "name": "AniWaterLights", "position": [0, -215], "children": [
            frame_sprite("Light%d" % i, "MainMenu/Sparkle%d.png" % (1 + i % 2), [-380 + 190 * i, (i % 2) * 24],
                         scale=3, tag=SPARKLE_TAG + i, opacity=0) for i in range(5)]},
        # The birds cross the sky below the corners' counters and level (their boxes let the
        # sky show through).
        {"type": "Node", "name": "AniBirds", "position": [0, 100], "children": [
            frame_sprite("Bird1", "MainMenu/Bird1.png", [0, 0], scale=4, tag=BIRD_TAG),
            frame_sprite("Bird2", "MainMenu/Bird2.png", [40, 16], scale=3, tag=BIRD_TAG + 1)]},
        big_button("ButtonCreate", "Create", -220),
        big_button("ButtonPlay", "Play", 0),
        big_button("ButtonWorlds", "Worlds", 220),
    ]
    shop = {"type": "Layout", "name": "Shop", "position": [-230, -86], "size": [200, 72], "touchEnabled": True,
            "backgroundColor": [30, 40, 80], "backgroundOpacity": 200, "children": [
                counter("ContainerMana", "LabelManaCount", "IconMana", 52),
                counter("ContainerKarma", "LabelKarmaCount", "IconKarma", 20)]}
    # Shown while the first-run tutorial runs: it ends the tutorial at once.
    skip = button("ButtonSkipTutorial", None, [20, -70], size=(180, 40), grey=True)
    skip["anchor"] = [0, 0.5]
    skip["visible"] = False
    skip["children"] = [text("Text", "Skip tutorial", [90, 20], size=16, area=[164, 24], shrink=True)]
    level = small_button("Level", [-280, -50])
    level["children"].append(text("LabellevelValue", "1", [32, 32], size=26))
    anchored = {
        "center": center,
        "top_left": [{"type": "Node", "name": "Feature", "position": [90, -70], "children": [
            small_button("ButtonFeatured", [0, 0], words="Caveman")]}, skip],
        "top_right": [level, shop],
        # Shown while the game cannot reach the service.
        "top": [{"type": "Node", "name": "OfflineSign", "position": [0, -80], "visible": False, "children": [
            {"type": "Layout", "name": "Back", "position": [-110, -18], "size": [220, 36],
             "backgroundColor": [60, 20, 20], "backgroundOpacity": 200, "children": [
                 text("Label", "Offline", [110, 18], size=18, area=[200, 28], shrink=True)]}]}],
        "bottom": [small_button("ButtonSocial", [-300, 56], words="Social", icon="IconSocial"),
                   small_button("ButtonQuests", [-190, 56], words="Quests", icon="IconQuests"),
                   small_button("ButtonControls", [-80, 56], words="Controls", icon="IconControls"),
                   small_button("ButtonVideo", [30, 56], words="Videos", icon="IconVideo"),
                   small_button("ButtonSettings", [140, 56], words="Quit", icon="IconQuit")],
        "bottom_left": [small_button("_NO_ButtonYoutube", [60, 56], visible=False)],
        "bottom_right": [
            small_button("ButtonExit", [-50, 56], icon="IconSettings"),
            small_button("ButtonHelp", [-130, 56], icon="IconHelp"),
            {"type": "Button", "name": "ButtonScreen", "normal": MENU_ART + "ButtonSmall.png",
             "pressed": MENU_ART + "ButtonSmallPressed.png", "position": [-210, 56], "size": [64, 64], "children": [
                 {"type": "Sprite", "name": "IconScreen01", "texture": MENU_ART + "IconScreen01.png", "position": [32, 32]},
                 {"type": "Sprite", "name": "IconScreen02", "texture": MENU_ART + "IconScreen02.png", "position": [32, 32],
                  "visible": False}]},
            {"type": "Node", "name": "Android", "position": [-120, 150], "visible": False, "children": [
                small_button("ButtonAndroidLogin", [0, 0]), small_button("ButtonAndroidLogout", [70, 0])]},
            {"type": "Node", "name": "AndroidAchievement", "position": [-120, 220], "visible": False, "children": [
                small_button("Achievement", [0, 0])]},
        ],
    }
    document = screen(anchored)
    document["atlases"] = ATLASES
    # The landscape lies in "center": that anchor is drawn first, under the corners' controls.
    for anchor in document["root"]["children"]:
        if anchor["name"] == "center":
            anchor["zOrder"] = -1
    return document


def tex(frame, name):
    return {"frame": frame, "value": name}


def menu_timelines():
    # Waterfall: four pictures, six frames each.
    water = [tex(6 * i, "MainMenu/Waterfall%d.png" % (1 + i % 4)) for i in range(5)]
    write_layout("MainMenuPC", timeline(24, [{"actionTag": WATERFALL_TAG, "property": "texture", "frames": water}],
                                        [("Catarata", 0, 24)]), "AniCatarata")
    # Smoke: a puff rises, grows and fades.
    write_layout("MainMenuPC", timeline(90, [
        {"actionTag": SMOKE_TAG, "property": "position", "frames": [{"frame": 0, "value": [0, 0]},
                                                                    {"frame": 90, "value": [14, 70]}]},
        {"actionTag": SMOKE_TAG, "property": "scale", "frames": [{"frame": 0, "value": 2},
                                                                 {"frame": 90, "value": 5}]},
        {"actionTag": SMOKE_TAG, "property": "opacity", "frames": [{"frame": 0, "value": 220},
                                                                   {"frame": 90, "value": 0}]},
    ], [("Humito", 0, 90)]), "AniSmoke")
    # Water lights: each sparkle blinks at its own moment.
    lights = []
    for i in range(5):
        start = 12 * i
        lights.append({"actionTag": SPARKLE_TAG + i, "property": "opacity", "frames": [
            {"frame": 0, "value": 0}, {"frame": start, "value": 0}, {"frame": start + 6, "value": 255},
            {"frame": start + 12, "value": 0}, {"frame": 60, "value": 0}]})
    write_layout("MainMenuPC", timeline(60, lights, [("Water", 0, 60)]), "AniWaterLights")
    # Birds: wings flap while they cross the sky.
    birds = []
    for i in range(2):
        flap = [tex(8 * k, "MainMenu/Bird%d.png" % (1 + (k + i) % 2)) for k in range(31)]
        birds.append({"actionTag": BIRD_TAG + i, "property": "texture", "frames": flap})
        birds.append({"actionTag": BIRD_TAG + i, "property": "position", "frames": [
            {"frame": 0, "value": [-520 + 40 * i, 16 * i]}, {"frame": 240, "value": [520 + 40 * i, 30 + 16 * i]}]})
    write_layout("MainMenuPC", timeline(240, birds, [("Pajaritos", 0, 240)]), "AniBirds")


# The dialogue's speakers and speech boxes: action tags of the animated nodes, and where each side's
# nodes stand once they have come in.
DIALOG_CHAR_TAG = {"L": 601, "R": 602}
DIALOG_BOX_TAG = {"L": 611, "R": 612}
DIALOG_CHAR_X = {"L": -330, "R": 330}
DIALOG_BOX_X = {"L": 60, "R": -60}


def side(letter, right):
    platform = "GodPlatform" if right else "GaiaPlatform"
    return [
        {"type": "Node", "name": "AniCharDialog" + letter, "position": [DIALOG_CHAR_X[letter], 90],
         "actionTag": DIALOG_CHAR_TAG[letter], "children": [
            {"type": "Node", "name": platform, "children": [
                {"type": "Node", "name": "CharAnchor", "scale": 2}]}]},
        {"type": "Node", "name": "AniDialogContainer" + letter, "position": [DIALOG_BOX_X[letter], 80],
         "actionTag": DIALOG_BOX_TAG[letter], "children": [
            {"type": "ImageView", "name": "ContainerDialog", "texture": "GameResources/GUI/Dialogs/SpeechBox.png",
             "children": [text("LabelText", "", [200, 55], size=20, area=[370, 96], colour=(40, 40, 60, 255))]}]},
    ]


def dialog_timelines():
    """Each side's character slides in from the screen's edge (frames 0-18) and out again
    (30-48); its speech box grows from nothing (0-12) and shrinks away (30-42)."""
    for letter in ("L", "R"):
        x = DIALOG_CHAR_X[letter]
        outside = x * 2
        char = DIALOG_CHAR_TAG[letter]
        write_layout("DialogScreen", timeline(48, [
            {"actionTag": char, "property": "position", "frames": [
                {"frame": 0, "value": [outside, 90]}, {"frame": 18, "value": [x, 90]},
                {"frame": 30, "value": [x, 90]}, {"frame": 48, "value": [outside, 90]}]},
            {"actionTag": char, "property": "visible", "frames": [
                {"frame": 0, "value": True}, {"frame": 48, "value": False}]},
        ], [("AniCharDialogIN", 0, 18), ("AniCharDialogOUT", 30, 48)]), "AniCharDialog" + letter)
        box = DIALOG_BOX_TAG[letter]
        write_layout("DialogScreen", timeline(42, [
            {"actionTag": box, "property": "scale", "frames": [
                {"frame": 0, "value": 0.05}, {"frame": 12, "value": 1}, {"frame": 30, "value": 1},
                {"frame": 42, "value": 0.05}]},
            {"actionTag": box, "property": "visible", "frames": [
                {"frame": 0, "value": True}, {"frame": 42, "value": False}]},
        ], [("AniContainerIN", 0, 12), ("AniContainerOUT", 30, 42)]), "AniDialogContainer" + letter)


def dialog_layout():
    document = screen({"bottom": side("L", False) + side("R", True)})
    document["atlases"] = ["GameResources/GUI/DialogChars.json"]
    return document


def generate():
    write_layout("MainMenuPC", menu_layout())
    menu_timelines()
    write_layout("DialogScreen", dialog_layout())
    dialog_timelines()
