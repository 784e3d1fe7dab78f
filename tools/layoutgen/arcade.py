"""The arcade head-up display and the play screens: "SplashScreen" (a script's full-screen
picture, placed on the "center" anchor), "TimerScreen" (the countdown chooser) and
"Controllers" (the controls help, four pages in a ring). Pictures come from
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
        (["W", "Space"], "Jump"),
        (["K"], "Action (or left click)"),
        (["J"], "Second action"),
        (["L"], "Third action (or middle click)"),
        (["S"], "Crouch and go down"),
        (["Esc"], "Menu"),
    ]),
    ("BrainiacMode", "Carrying", [
        (["A", "D"], "Walk with your load"),
        (["W"], "Jump"),
        (["K"], "Pick up or put down"),
        (["L"], "Throw"),
        (["Esc"], "Menu"),
    ]),
    ("VehicleMode", "Driving", [
        (["A", "D"], "Drive"),
        (["W"], "Jump or climb"),
        (["K"], "Fire"),
        (["J"], "Second weapon"),
        (["L"], "Get out"),
        (["Esc"], "Menu"),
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


def help_page(name, words, rows):
    width, height = HELP_PANEL
    children = [text("LabelTitle", words, [width / 2, height - 34], size=26)]
    for row, (keys, action) in enumerate(rows):
        y = height - 84 - 38 * row
        x = 40
        for k, key in enumerate(keys):
            cap, cap_width = key_cap("Key%d_%d" % (row, k), key, x, y)
            children.append(cap)
            x += cap_width + 6
        children.append(text("LabelAction%d" % row, action, [250, y], size=18, align="left", area=[330, 30]))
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
    close = close_button()
    close["position"] = [-40, -40]
    close["size"] = [48, 48]
    return screen({"center": pages + arrows, "top_right": [close]})


def generate():
    write_layout("SplashScreen", splash_screen())
    write_layout("TimerScreen", timer_screen())
    write_layout("Controllers", controllers_screen())
