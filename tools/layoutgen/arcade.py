"""The arcade head-up display and the play screens: "ArcadeScreen" (the head-up display while
the player controls an entity, with its looping timeline), "SplashScreen" (a script's
full-screen picture, placed on the "center" anchor), "TimerScreen" (the countdown chooser) and
"Controllers" (the controls help, five pages in a ring). Pictures come from
tools/artgen/arcade.py and, for the chooser's check boxes, tools/artgen/worldconfig.py.
"""
from layoutgen import button, close_button, panel, screen, text, write_layout

CONFIG = "GameResources/GUI/ConfigScreen/"
HELP = "GameResources/GUI/Controllers/"

# The countdown presets, in the order of "ToggleTime1" to "ToggleTime6".
PRESETS = ["00:10", "00:30", "01:00", "02:00", "05:00", "10:00"]

HELP_PANEL = [620, 380]
# Each page: its title and rows of (keys, what they do); a key written "Mouse ..." is a mouse button.
PAGES = [
    ("EditMode", "Creating", [
        (["Left click"], "Pour the chosen element"),
        (["Q"], "Elements"),
        (["F"], "Tools and brush size"),
        (["E"], "Eraser"),
        (["Ctrl", "Z"], "Undo"),
        (["T"], "Pause the world"),
        (["W", "A", "S", "D"], "Move the view"),
        (["P"], "Play your world"),
    ]),
    ("PlayMode", "Playing", [
        (["A", "D"], "Walk (or the arrows)"),
        (["W", "Space"], "Jump; climb and swim up"),
        (["S"], "Crouch and go down"),
        (["K"], "Action: fire, strike or wave"),
        (["J"], "Second action: jump or stomp"),
        (["L"], "Third action: the gun in hand or the shield"),
        (["Q"], "Next weapon"),
        (["Esc"], "Stop playing (in a level: the objectives)"),
    ]),
    # The carrier flies: the four keys move it, M takes up its body, and each carried switch or
    # pulser has a key of its own (K, O, N, J and on), shown on its button.
    ("BrainiacMode", "Carrying", [
        (["W", "A", "S", "D"], "Move in any direction"),
        (["M"], "Take up the cells around, or let them go"),
        (["K", "O", "N", "J"], "The carried switches and pulsers, one key each"),
        (["Esc"], "Stop playing (in a level: the objectives)"),
    ]),
    ("VehicleMode", "Driving", [
        (["A", "D"], "Drive"),
        (["W", "S"], "Up and down: dive or fly"),
        (["K"], "Fire; the bathysphere sinks or rises"),
        (["J"], "Jump; the mech hovers"),
        (["L"], "Get out (the helicopter fires until L is let go)"),
        (["Esc"], "Stop playing (in a level: the objectives)"),
    ]),
    # A hero with a beam (the ghost hunter): W and S aim, so Space and J jump.
    ("BeamMode", "Hunting", [
        (["A", "D"], "Walk"),
        (["J", "Space"], "Jump"),
        (["K"], "Hold to fire the beam"),
        (["W", "S"], "Tilt the beam up or down"),
        (["Esc"], "Stop playing (in a level: the objectives)"),
    ]),
]


def splash_screen():
    # The picture is added to the center anchor itself; the popup's colour layer is the backdrop.
    return screen({})


def timer_screen():
    size = [560, 300]
    boxes = []
    for i, words in enumerate(PRESETS):
        x = 70 + 84 * i
        boxes.append({"type": "CheckBox", "name": "ToggleTime%d" % (i + 1), "position": [x, 150], "size": [60, 60],
                      "background": CONFIG + "SpeedOff.png", "backgroundSelected": CONFIG + "SpeedOffPressed.png",
                      "cross": CONFIG + "SpeedOn.png", "selected": False})
        boxes.append(text("LabelTime%d" % (i + 1), words, [x, 102], size=16))
    return screen({"center": [panel([
        text("LabelTitle", "Countdown", [size[0] / 2, size[1] - 34], size=26),
        text("LabelInfo", "00:00", [size[0] / 2, 218], size=24, colour=(255, 226, 120, 255)),
    ] + boxes + [button("ButtonOK", "OK", [size[0] / 2, 40], size=(150, 44))], size=size)]})


def key_cap(name, words, x, y):
    width = max(36, 14 + 11 * len(words))
    return {"type": "ImageView", "name": name, "texture": HELP + "Key.png", "position": [x + width / 2, y],
            "size": [width, 36], "children": [text("Text", words, [width / 2, 19], size=16, colour=(40, 44, 60, 255))]}, width


KEY_GAP = 6


def help_page(name, words, rows):
    width, height = HELP_PANEL
    children = [text("LabelTitle", words, [width / 2, height - 34], size=26)]
    # Every action's text begins right of the page's widest row of key caps, so no cap covers it.
    caps_end = 40 + max(sum(key_cap("", key, 0, 0)[1] + KEY_GAP for key in keys) for keys, _ in rows)
    left = caps_end + 14
    area = [width - left - 24, 30]
    for row, (keys, action) in enumerate(rows):
        y = height - 84 - 38 * row
        x = 40
        for k, key in enumerate(keys):
            cap, cap_width = key_cap("Key%d_%d" % (row, k), key, x, y)
            children.append(cap)
            x += cap_width + KEY_GAP
        children.append(text("LabelAction%d" % row, action, [left + area[0] / 2, y], size=18, align="left",
                             area=area, shrink=True))
    page = panel(children, size=HELP_PANEL, name=name)
    return page


def controllers_screen():
    width = HELP_PANEL[0]
    arrows = [
        {"type": "Button", "name": "ArrowL", "normal": HELP + "Arrow.png", "pressed": HELP + "ArrowPressed.png",
         "position": [-width / 2 - 44, 0], "size": [56, 72], "scale": [-1, 1]},
        {"type": "Button", "name": "ArrowR", "normal": HELP + "Arrow.png", "pressed": HELP + "ArrowPressed.png",
         "position": [width / 2 + 44, 0], "size": [56, 72]},
    ]
    pages = [help_page(name, words, rows) for name, words, rows in PAGES]
    # The close cross sits in the panel's own corner, clear of the scene's top bar below the help
    # (its Exit button would take a second click once the help has gone).
    close = close_button()
    close["position"] = [width / 2 - 30, HELP_PANEL[1] / 2 - 30]
    close["size"] = [48, 48]
    return screen({"center": pages + arrows + [close]})


HUD = "GameResources/GUI/ArcadeScreen/"
CONTROLS = "GameResources/Graphics/Controls/"
GAUGE_TAG = 4501


def sprite(name, texture, position, visible=True, **extra):
    node = {"type": "Sprite", "name": name, "texture": texture, "position": list(position)}
    if not visible:
        node["visible"] = False
    node.update(extra)
    return node


def round_button(name, position, icon, rotation=0):
    """A fixed control: a round button with its released and pressed pictures."""
    # "Icon" and "IconPressed" hold the picture of each look, centred on the button; the screen
    # replaces their pictures.
    icon_extra = {"rotation": rotation} if rotation else {}
    normal = {"type": "Node", "name": "Icon", "position": [36, 36],
              "children": [sprite("Picture", CONTROLS + icon + ".png", (0, 0), **icon_extra)]}
    pressed = {"type": "Node", "name": "IconPressed", "position": [36, 36], "visible": False,
               "children": [sprite("Picture", CONTROLS + icon + "Pressed.png", (0, 0), **icon_extra)]}
    return {"type": "Button", "name": name, "normal": HUD + "Button.png", "pressed": HUD + "ButtonPressed.png",
            "position": list(position), "size": [72, 72], "visible": False, "touchEnabled": False,
            "children": [normal, pressed]}


def hud_text(name, words, position, size=20, anchor=None, visible=True, **extra):
    node = text(name, words, position, size=size)
    node["outline"] = {"color": [22, 26, 44, 255], "size": 2}
    if anchor:
        node["anchor"] = list(anchor)
    if not visible:
        node["visible"] = False
    node.update(extra)
    return node


def arcade_screen():
    # The readouts hang below the gameplay scene's top bar (54 points).
    pad = [
        ("ButtonLeft", (70, 80), 270), ("ButtonRight", (170, 80), 90),
        ("ButtonDPadL", (60, 150), 270), ("ButtonDPadR", (180, 150), 90), ("ButtonDPadU", (120, 210), 0),
        ("ButtonDPadD", (120, 90), 180), ("ButtonDPadUL", (60, 210), 315), ("ButtonDPadUR", (180, 210), 45),
        ("ButtonDPadDL", (60, 90), 225), ("ButtonDPadDR", (180, 90), 135),
    ]
    bottom_left = [round_button(name, at, "IconArcadeJump", rotation) for name, at, rotation in pad]
    # B is the first action slot; A one column to its left, C one row above it.
    bottom_right = [round_button("ButtonB", (-70, 70), "IconArcadeJump"),
                    round_button("ButtonA", (-160, 70), "IconArcadeAttackB"),
                    round_button("ButtonC", (-70, 160), "IconArcadeAttackB")]

    consumables = []
    for i in range(4):
        label = hud_text("LabelConsumableValue%d" % i, "0", (-40, -150 - 40 * i), size=22, anchor=(1, 0.5),
                         visible=False)
        label["children"] = [{"type": "Node", "name": "Icon", "position": [-20, 12]}]
        consumables.append(label)
    score = hud_text("LabelScoreValue", "00000000", (-24, -84), size=96, anchor=(1, 0.5), scale=[0.25, 0.3])
    top_right = [score, hud_text("LabelCountdown", "00:00", (-24, -114), size=20, anchor=(1, 0.5))] + consumables

    lives = []
    for i in range(8):
        lives.append(sprite("ContainerLife%d" % i, HUD + "LifeEmpty.png", (30 + 26 * i, -80), visible=False,
                            children=[sprite("Full", HUD + "LifeFull.png", (10.5, 10.5))]))
    for i in range(6):
        lives.append(sprite("PacmanLife0%d" % i, HUD + "MazeLife.png", (30 + 24 * i, -108), visible=False))
    bubbles = [{"type": "Node", "name": "ContainerBubble%d" % i, "position": [30 + 22 * i, -134], "visible": False,
                "children": [sprite("Bubble", HUD + "Bubble.png", (0, 0))]} for i in range(8)]
    top_left = lives + [
        hud_text("LabelCountdown", "00:00", (24, -160), anchor=(0, 0.5)),
        hud_text("LabelScoreA", "0", (24, -186), anchor=(0, 0.5)),
        hud_text("LabelScoreB", "0", (24, -212), anchor=(0, 0.5)),
    ]
    top_left += bubbles

    gauge = {"type": "Node", "name": "GaugeBar", "position": [0, -84], "visible": False, "actionTag": GAUGE_TAG,
             "children": [sprite("Track", HUD + "GaugeTrack.png", (0, 0)),
                          {"type": "LoadingBar", "name": "ProgressBar", "texture": HUD + "GaugeFill.png",
                           "position": [0, 0], "percent": 0, "direction": "left"}]}
    boss = {"type": "Node", "name": "HPBoss", "position": [0, -124], "visible": False, "children": [
        sprite("Track", HUD + "BossTrack.png", (0, 0)),
        {"type": "LoadingBar", "name": "ProgressBar", "texture": HUD + "BossFill.png", "position": [0, 0],
         "percent": 100, "direction": "left", "children": [
             {"type": "Node", "name": "Anchor", "position": [150, 28], "children": [
                 hud_text("LabelHPBoss", "", (0, 0), size=18)]}]}]}

    document = screen({"bottom_left": bottom_left, "bottom_right": bottom_right, "top_right": top_right,
                       "top_left": top_left, "top": [gauge, boss]})
    # A slow breath of the run gauge, looping while the screen is open.
    document["animation"] = {
        "duration": 90, "speed": 1, "fps": 60,
        "timelines": [{"actionTag": GAUGE_TAG, "property": "scale", "frames": [
            {"frame": 0, "value": [1, 1]}, {"frame": 45, "value": [1.04, 1.08]}, {"frame": 90, "value": [1, 1]}]}],
        "animationList": [{"name": "Loop", "startIndex": 0, "endIndex": 90}]}
    return document


def generate():
    write_layout("ArcadeScreen", arcade_screen())
    write_layout("SplashScreen", splash_screen())
    write_layout("TimerScreen", timer_screen())
    write_layout("Controllers", controllers_screen())
