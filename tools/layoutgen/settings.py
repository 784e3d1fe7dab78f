"""The settings popup "SettingScreen", the language picker "SettingsLanguage" and the credits
"CreditsScreen". Pictures come from tools/artgen/settings.py and tools/artgen/dialogs.py."""
from layoutgen import button, close_button, panel, screen, text, write_layout

ART = "GameResources/GUI/Settings/"

SETTINGS_PANEL = [640, 440]
LANGUAGE_PANEL = [520, 380]
# The credits' scroll area (its height is the inner height the credits screen grows from).
CREDITS_AREA = [720, 440]

# Language buttons: control name and the language's own name.
LANGUAGES = [("BtnLngEng", "English"), ("BtnLngFr", "Français"), ("BtnLngIta", "Italiano"),
             ("BtnLngGer", "Deutsch"), ("BtnLngSpa", "Español"), ("BtnLngPt", "Português"),
             ("BtnLngChi", "中文"), ("BtnLngJp", "日本語")]


def left_text(name, words, position, size=20, area=(180, 30), colour=(255, 255, 255, 255)):
    """A text that starts at its position (left-aligned in its area, drawn smaller when a
    translation is too long for it)."""
    node = text(name, words, position, size=size, align="left", area=list(area), colour=colour, shrink=True)
    node["anchor"] = [0, 0.5]
    return node


def slider_row(name, words, y):
    return {"type": "Node", "name": name, "position": [40, y], "children": [
        left_text("LabelName", words, [0, 0], size=22, area=(160, 30)),
        {"type": "Slider", "name": "Slider", "position": [330, 0], "bar": ART + "SliderBar.png",
         "progress": ART + "SliderProgress.png", "ball": ART + "SliderBall.png",
         "ballPressed": ART + "SliderBallPressed.png", "percent": 50},
    ]}


def switch(name, position):
    """A button showing one of three switch pictures (on, off, disabled)."""
    pictures = [("SwitchON", "SwitchOn"), ("SwitchOFF", "SwitchOff"), ("SwitchDisabled", "SwitchDisabled")]
    return {"type": "Button", "name": name, "normal": ART + "SwitchOff.png", "position": position,
            "size": [72, 32], "opacity": 255, "children": [
                {"type": "Sprite", "name": child, "texture": ART + art + ".png", "position": [36, 16],
                 "visible": child == "SwitchOFF"} for child, art in pictures]}


def settings_layout():
    w, h = SETTINGS_PANEL
    columns = [w / 2 - 200, w / 2, w / 2 + 200]
    children = [
        text("LabelTitle", "Settings", [w / 2, h - 36], size=28),
        slider_row("ContainerMusic", "Music", 340),
        slider_row("ContainerSound", "Sound", 290),
        left_text("LabelFullscreen", "Full screen", [40, 232], area=(170, 30)),
        switch("ButtonFullscreen", [250, 232]),
        left_text("LabelMouseScroll", "Wheel scrolling", [330, 232], area=(200, 30)),
        switch("ButtonReplays", [570, 232]),
        button("ButtonLanguages", "Language", [columns[0], 170], size=(180, 44)),
        button("ButtonCredits", "Credits", [columns[1], 170], size=(180, 44)),
        button("ButtonIntro", "Intro", [columns[2], 170], size=(180, 44)),
        button("ButtonHelp", "Help", [columns[0], 114], size=(180, 44), grey=True),
        button("ButtonPrivacy", "Privacy", [columns[1], 114], size=(180, 44), grey=True),
        button("ButtonWebsite", "Website", [columns[2], 114], size=(180, 44), grey=True),
        button("ButtonLogin", "Create an account", [w / 2, 58], size=(240, 40)),
        left_text("LabelVersion", "V0.0.0 (0)", [20, 18], size=16, area=(260, 24), colour=(200, 210, 240, 255)),
        text("LabelID", "ID:", [w - 20, 18], size=16, align="right", area=[300, 24], colour=(200, 210, 240, 255)),
        close_button(panel_size=SETTINGS_PANEL),
    ]
    # The id text ends at the panel's right edge.
    children[-2]["anchor"] = [1, 0.5]
    document = screen({"center": [panel(children, size=SETTINGS_PANEL)]})
    document["atlases"] = ["GameResources/GUI/GuiAtlas.json"]
    return document


def language_button(name, words, position):
    # The globe and the language's name share the button's face.
    node = button(name, None, position, size=(200, 48))
    node["children"] = [
        {"type": "Sprite", "name": "Icon", "texture": ART + "Language.png", "position": [44, 24]},
        text("Text", words, [116, 24], size=20, area=[106, 30], shrink=True),
    ]
    return node


def language_layout():
    w, h = LANGUAGE_PANEL
    buttons = []
    for i, (name, words) in enumerate(LANGUAGES):
        column, row = i % 2, i // 2
        buttons.append(language_button(name, words, [w / 2 - 115 + 230 * column, 250 - 62 * row]))
    frame = {"type": "Node", "name": "Marco", "children": buttons}
    return screen({"center": [panel([
        text("LabelTitle", "Language", [w / 2, h - 36], size=28),
        frame,
        close_button(panel_size=LANGUAGE_PANEL),
    ], size=LANGUAGE_PANEL)]})


def credits_layout():
    scroll = {"type": "ScrollView", "name": "Scroll", "anchor": [0.5, 0.5], "position": [0, 10],
              "size": CREDITS_AREA, "innerSize": CREDITS_AREA, "direction": "vertical", "bounce": False,
              "scrollBar": False}
    skip = button("ButtonSkip", "Skip", [-130, 50], size=(180, 44))
    return screen({
        "center": [scroll],
        "bottom_right": [{"type": "Sprite", "name": "Banner", "texture": ART + "CreditsBanner.png",
                          "position": [-130, 50]}, skip],
    })


def generate():
    write_layout("SettingScreen", settings_layout())
    write_layout("SettingsLanguage", language_layout())
    write_layout("CreditsScreen", credits_layout())
