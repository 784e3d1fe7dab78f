"""The world's settings popups of the editor: the configuration screen "ConfigScreen" with its
three tab layouts "ConfigScreen/ConfigScreenWeather", "ConfigScreen/ConfigScreenAesthetic" and
"ConfigScreen/ConfigScreenSystem", the background picker "BackgroundScreen" with its grid item
"BackgroundScreen/ButtonBackground", the battery popup "BatteryScreen", the sign text popup
"ConfigureSignScreen", the world popup of another player's world "InfoScreenOnline", and the
curators' bar "center/WorldSetting" that the gallery's world detail screens include (written on
its own as "WorldSetting" too). Pictures come from tools/artgen/worldconfig.py and the shared
dialog art.
"""
from layoutgen import PANEL_COLOUR, button, close_button, face, panel, screen, text, write_layout
from layoutgen.editor import sprite
from layoutgen.gameplay import ART as BAR

CONFIG = "GameResources/GUI/ConfigScreen/"
ONLINE = "GameResources/GUI/InfoScreenOnline/"

CONFIG_PANEL = [640, 400]
INNER_PANEL = [600, 300]
TOGGLE_SIZE = (270, 40)
PRESET_SIZE = (104, 40)
SPEEDS = [4, 5, 6, 7, 16, 32]


# ---- pieces -----------------------------------------------------------------------------------

def labelled_button(name, words, position, size, grey=False):
    node = button(name, words, position, size=size, grey=grey)
    # The caption is "Label": a locked feature greys it.
    node["children"][0]["name"] = "Label"
    return node


def toggle(name, words, position):
    """An on/off button: its caption at the left, the switch picture (48 wide) at the right, both
    on the button's face inside its frame; a long caption is drawn smaller."""
    w, h = TOGGLE_SIZE
    face_left, _, face_right, _ = face(TOGGLE_SIZE)
    switch_x = face_right - 6 - 24
    caption_left = face_left + 7
    node = button(name, None, position, size=TOGGLE_SIZE)
    node["children"] = [
        dict(text("Label", words, [caption_left, h / 2], size=17, align="left",
                  area=[switch_x - 24 - 5 - caption_left, 24], shrink=True), anchor=[0, 0.5]),
        sprite("SwitchON", CONFIG + "SwitchOn.png", (switch_x, h / 2)),
        sprite("SwitchOFF", CONFIG + "SwitchOff.png", (switch_x, h / 2), visible=False),
    ]
    return node


def preset(name, words, position):
    node = labelled_button(name, words, position, PRESET_SIZE, grey=True)
    node["children"][0]["fontSize"] = 15
    node["children"].append(sprite("SwitchOFF", CONFIG + "Lock.png", (PRESET_SIZE[0] - 12, PRESET_SIZE[1] - 10),
                                   visible=False))
    return node


def selector(name, position):
    return dict(sprite(name, CONFIG + "Selector.png", position), zOrder=-1)


def preset_row(container, presets, y, selector_name):
    """A row of preset buttons centred in the inner panel, their selector below the first."""
    step = PRESET_SIZE[0] + 8
    left = INNER_PANEL[0] / 2 - step * (len(presets) - 1) / 2
    buttons = [preset(name, words, (left + i * step, 0)) for i, (name, words) in enumerate(presets)]
    return {"type": "Node", "name": container, "position": [0, y],
            "children": [selector(selector_name, (left, 5))] + buttons}


def tab_button(name, words, x, current):
    node = labelled_button(name, words, [x, CONFIG_PANEL[1] + 22], (150, 44), grey=not current)
    node["children"].append(sprite("Selected", BAR + "Selected.png", (75, 22), visible=current,
                                   scale=[150 / 44.0, 1]))
    return node


def config_tab(current, inner_children):
    tabs = [("ButtonTabWeather", "Weather"), ("ButtonTabAesthetic", "Aesthetic"), ("ButtonTabSystem", "System")]
    inner = {"type": "Layout", "name": "MainPanelB", "size": INNER_PANEL, "position": [20, 20],
             "backgroundColor": [24, 46, 100], "backgroundOpacity": 255, "children": inner_children}
    main = panel([
        text("LabelTitle", "World settings", [CONFIG_PANEL[0] / 2, CONFIG_PANEL[1] - 38], size=26),
        close_button(panel_size=CONFIG_PANEL),
        inner,
    ] + [tab_button(name, words, 110 + 170 * i, name == current) for i, (name, words) in enumerate(tabs)],
        size=CONFIG_PANEL, name="MainPanelA")
    main["position"] = [0, -20]
    return screen({"center": [main]})


def caption(name, words, y):
    return dict(text(name, words, [16, y], size=16, align="left"), anchor=[0, 0.5])


# ---- the configuration screen -------------------------------------------------------------------

def config_screen():
    # The tabs bring every control; the screen's own layout holds only the anchors.
    return screen({})


def config_weather():
    return config_tab("ButtonTabWeather", [
        toggle("ButtonTime", "Day and night", (150, 270)),
        preset_row("ContainerTimeState", [("ButtonDawn", "Dawn"), ("ButtonNoon", "Noon"), ("ButtonDusk", "Dusk"),
                                          ("ButtonNight", "Night")], 220, "SelectorTimeState"),
        toggle("ButtonTemperature", "Temperature view", (150, 170)),
        preset_row("ContainerTemperature", [("ButtonVeryHot", "Very hot"), ("ButtonHot", "Hot"),
                                            ("ButtonNormal", "Normal"), ("ButtonCold", "Cold"),
                                            ("ButtonVeryCold", "Very cold")], 120, "SelectorTemperature"),
        toggle("ButtonHumedity", "Weather", (150, 70)),
        preset_row("ContainerHumedity", [("ButtonHigh", "Storm"), ("ButtonMedium", "Rain"), ("ButtonLow", "Dry")],
                   26, "SelectorTimeState"),
    ])


def config_aesthetic():
    change = labelled_button("ButtonChangeBackground", "Change background", (450, 170), (240, 200))
    # The caption under the thumbnail.
    change["children"][0].update({"position": [120, 24], "textArea": [224, 36]})
    change["children"] += [
        {"type": "Layout", "name": "ContainerThumbnail", "position": [24, 48], "size": [192, 128],
         "backgroundColor": [0, 0, 0], "backgroundOpacity": 255, "children": [
             {"type": "Node", "name": "Thumbnail", "position": [96, 64]}]},
        sprite("SwitchOFF", CONFIG + "Lock.png", (220, 180), visible=False),
    ]
    return config_tab("ButtonTabAesthetic", [
        toggle("ButtonBackground", "Background", (150, 250)),
        toggle("ButtonParticleTexture", "Textured areas", (150, 190)),
        labelled_button("ButtonChangeTexturePack", "Texture pack", (150, 100), (250, 44), grey=True),
        change,
    ])


def config_system():
    rows = [("ButtonLensFlare", "Lens flares"), ("ButtonLightsShadows", "Lights and shadows"),
            ("ButtonWaterHazeFX", "Water haze"), ("ButtonGlow", "Glow"), ("ButtonSunScattering", "Sun rays"),
            ("ButtonMiniMap", "Mini-map")]
    return config_tab("ButtonTabSystem", [
        toggle(name, words, (160 + 280 * (i % 2), 240 - 90 * (i // 2))) for i, (name, words) in enumerate(rows)])


# ---- the background picker ------------------------------------------------------------------------

ITEM = (200, 150)


def background_screen():
    # The strip above the panel is left to the scene's top bar.
    back = {"type": "Layout", "name": "PanelBackground", "size": [664, 470], "anchor": [0.5, 0.5],
            "position": [0, -20], "backgroundColor": PANEL_COLOUR, "backgroundOpacity": 255}
    scroll = {"type": "ScrollView", "name": "ScrollBackground", "size": [632, 404], "anchor": [0.5, 0.5],
              "position": [0, -44], "direction": "vertical", "innerSize": [632, 404],
              "backgroundColor": [24, 40, 86], "backgroundOpacity": 255}
    return screen({"center": [
        back,
        text("LabelTitle", "Backgrounds", [0, 188], size=24),
        scroll,
    ]})


def background_item():
    w, h = ITEM
    return {"format": "qzlayout", "version": 1, "designSize": [w, h],
            "root": {"type": "Node", "name": "Layer", "size": [w, h], "children": [
                {"type": "Button", "name": "ButtonBackground", "normal": CONFIG + "Tile.png",
                 "pressed": CONFIG + "TilePressed.png", "position": [w / 2, h / 2], "size": [w, h], "children": [
                     {"type": "Node", "name": "BackgroundThumbnail", "position": [w / 2, 86]},
                     text("LabelName", "Background", [w / 2, 16], size=16)]}]}}


# ---- the battery popup ------------------------------------------------------------------------------

def battery_screen():
    size = [520, 260]
    boxes = []
    for i, value in enumerate(SPEEDS):
        x = 70 + 76 * i
        boxes.append({"type": "CheckBox", "name": "ToggleSpeed%d" % value, "position": [x, 140], "size": [56, 56],
                      "background": CONFIG + "SpeedOff.png", "backgroundSelected": CONFIG + "SpeedOffPressed.png",
                      "cross": CONFIG + "SpeedOn.png", "selected": False})
        boxes.append(text("LabelSpeed%d" % value, str(value), [x, 92], size=18))
    return screen({"center": [panel([
        text("LabelTitle", "Pulse every", [size[0] / 2, size[1] - 36], size=26),
        text("LabelInfo", "steps", [size[0] / 2, 66], size=16),
    ] + boxes + [button("ButtonOK", "OK", [size[0] / 2, 30], size=(150, 44))], size=size)]})


# ---- the sign text popup ------------------------------------------------------------------------------

def sign_screen():
    size = [560, 300]
    box = {"type": "Layout", "name": "ContainerSign", "position": [40, 120], "size": [480, 110],
           "backgroundColor": [20, 34, 76], "backgroundOpacity": 255, "children": [
               {"type": "TextField", "name": "TextField", "text": "", "placeholder": "Write the sign's message",
                "placeholderColor": [238, 238, 238], "fontSize": 18, "maxLength": 220, "hAlign": "left",
                "vAlign": "top", "anchor": [0, 1], "position": [8, 104], "size": [464, 98]}]}
    return screen({"center": [panel([
        text("LabelTitle", "Sign", [size[0] / 2, size[1] - 34], size=26),
        close_button(panel_size=size),
        box,
        text("LabelInfo", "", [size[0] / 2, 96], size=16, area=[480, 40]),
        button("ButtonConfirm", "OK", [size[0] / 2, 40], size=(150, 44)),
    ], size=size)]})


# ---- another player's world ------------------------------------------------------------------------------

def info_online():
    size = [760, 440]
    avatar = {"type": "Node", "name": "ContainerAvatar", "position": [26, 22], "children": [
        {"type": "Node", "name": "Icon", "children": [
            sprite("IconPix", ONLINE + "Avatar.png", (0, 0), visible=False),
            sprite("IconAnon", ONLINE + "Avatar.png", (0, 0), visible=False),
            sprite("IconGC", ONLINE + "Avatar.png", (0, 0), visible=False)]}]}
    user = {"type": "Button", "name": "ButtonUser", "normal": ONLINE + "UserButton.png",
            "pressed": ONLINE + "UserButton.png", "position": [590, 370], "size": [260, 44], "children": [
                avatar, dict(text("LabelUser", "Author", [56, 22], size=18, align="left", area=[196, 30],
                                  shrink=True), anchor=[0, 0.5])]}
    rate = {"type": "Button", "name": "ButtonRate", "normal": ONLINE + "RateTrack.png",
            "pressed": ONLINE + "RateTrack.png", "position": [120, -22], "size": [200, 32], "children": [
                {"type": "LoadingBar", "name": "RateState", "texture": ONLINE + "RateFill.png", "percent": 0,
                 "direction": "left", "position": [100, 16], "size": [200, 32]}]}
    world = {"type": "Layout", "name": "ContainerWorld", "position": [24, 196], "size": [240, 160],
             "backgroundColor": [0, 0, 0], "backgroundOpacity": 255, "children": [
                 {"type": "Node", "name": "PreviewWorld", "position": [120, 80]}, rate]}
    hot = sprite("TagHot", ONLINE + "TagHot.png", (228, 344), visible=False)
    hot["children"] = [text("Label", "Top", [28, 12], size=14)]
    tags = [{"type": "Node", "name": "IconTag%d" % i, "position": [44 + 40 * i, 130], "size": [24, 24]}
            for i in range(3)]
    return screen({"center": [panel([
        # The title keeps below the author's button (its lower edge at 348) and inside the panel;
        # a long one wraps to two lines or is drawn smaller.
        dict(text("LabelName", "World", [290, 322], size=24, align="left", area=[440, 44], shrink=True),
             anchor=[0, 0.5]),
        close_button(panel_size=size),
        world,
        hot,
        user,
        dict(text("LabelDescription", "", [290, 300], size=16, align="left", area=[440, 110]), anchor=[0, 1]),
    ] + tags + [
        button("ButtonNew", "New", [100, 90]),
        button("ButtonReload", "Reload", [280, 90]),
        button("ButtonClone", "Clone", [460, 90]),
        button("ButtonShare", "Share", [640, 90]),
        button("ButtonOWorld", "Online worlds", [size[0] / 2, 36], size=(200, 44), grey=True),
    ], size=size)]})


# ---- the curators' bar ---------------------------------------------------------------------------------

def marked(name, words, x, y, size=(96, 36)):
    node = button(name, words, [x, y], size=size, grey=True)
    node["children"][0]["fontSize"] = 15
    node["children"].append(sprite("Selected", BAR + "Selected.png", (size[0] / 2, size[1] / 2), visible=False,
                                   scale=[size[0] / 44.0, size[1] / 44.0]))
    return node


def world_setting():
    """The "WorldSetting" node for the "center" anchor of a world detail screen, hidden until the
    screen knows its player is an editor."""
    return {"type": "Layout", "name": "WorldSetting", "size": [720, 96], "anchor": [0.5, 0], "position": [0, -266],
            "backgroundColor": [70, 30, 30], "backgroundOpacity": 230, "visible": False, "children": [
                marked("ButtonEasy", "Easy", 60, 70),
                marked("ButtonMedium", "Medium", 164, 70),
                marked("ButtonHard", "Hard", 268, 70),
                marked("ButtonSpecial", "Special", 372, 70),
                # The game shows Quest (and not Top) to editors: it takes the row's first place.
                marked("ButtonDQ", "Quest", 60, 26),
                marked("ButtonTop", "Top", 164, 26),
                marked("ButtonDelete", "Delete", 268, 26),
                button("ButtonOk", "Ok", [620, 48], size=(150, 44)),
            ]}


def world_setting_screen():
    return screen({"center": [world_setting()]})


def generate():
    write_layout("ConfigScreen", config_screen())
    write_layout("ConfigScreen", config_weather(), "ConfigScreenWeather")
    write_layout("ConfigScreen", config_aesthetic(), "ConfigScreenAesthetic")
    write_layout("ConfigScreen", config_system(), "ConfigScreenSystem")
    write_layout("BackgroundScreen", background_screen())
    write_layout("BackgroundScreen", background_item(), "ButtonBackground")
    write_layout("BatteryScreen", battery_screen())
    write_layout("ConfigureSignScreen", sign_screen())
    write_layout("InfoScreenOnline", info_online())
    write_layout("WorldSetting", world_setting_screen())
