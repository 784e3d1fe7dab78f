"""The piano cell's note editor "NotePianoScreen" (twelve keys of one octave, four octave
buttons, play and OK) and the worker level's settings "LevelSettings" (three value steppers,
the eight job buttons with their prices, the rules link and the close cross). Pictures come
from tools/artgen/pianoandjobs.py, the gameplay bar's buttons and icons
(tools/artgen/gameplay.py), the element pictures and the check boxes of the world settings.
"""
from layoutgen import button, close_button, panel, screen, text, write_layout

PIANO = "GameResources/GUI/NotePianoScreen/"
SETTINGS = "GameResources/GUI/LevelSettings/"
GAMEPLAY = "GameResources/GUI/Gameplay/"
CONFIG = "GameResources/GUI/ConfigScreen/"
ELEMENTS = "GameResources/Graphics/Elements/"

PIANO_PANEL = (620, 380)
WHITE_KEYS = ["C", "D", "E", "F", "G", "A", "B"]
# The sharps and the white key whose right edge they sit on.
BLACK_KEYS = [("C#", 0), ("D#", 1), ("F#", 3), ("G#", 4), ("A#", 5)]
KEY_STEP = 68

SETTINGS_PANEL = (720, 420)
# The job containers, left to right, with the element each job is bought and locked by.
JOBS = [("ContainerWalker", "WalkPowder", "Walker"), ("ContainerPolice", "StopPowder", "Blocker"),
        ("ContainerDemo", "ExplodePowder", "Blaster"), ("ContainerDown", "DigBelowPowder", "Digger"),
        ("ContainerMiner", "DigSidePowder", "Miner"), ("ContainerChute", "FloatPowder", "Floater"),
        ("ContainerClimb", "ClimbPowder", "Climber"), ("ContainerBuilder", "BuildPowder", "Builder")]
# The steppers, top to bottom, with their captions and first values.
STEPPERS = [("Spawn", "Workers", "10"), ("Survive", "To save", "5"), ("Time", "Seconds apart", "1")]


def sprite(name, picture, position, scale=1, visible=True, colour=None, children=None):
    node = {"type": "Sprite", "name": name, "texture": picture, "position": list(position)}
    if scale != 1:
        node["scale"] = scale
    if not visible:
        node["visible"] = False
    if colour:
        node["color"] = list(colour)
    if children:
        node["children"] = children
    return node


# ---- the note editor ---------------------------------------------------------------------------

def white_key(i, note):
    return {"type": "CheckBox", "name": "ButtonNote" + note, "position": [KEY_STEP / 2 + KEY_STEP * i, 84],
            "size": [64, 168], "background": PIANO + "KeyWhite.png",
            "backgroundSelected": PIANO + "KeyWhitePressed.png", "cross": PIANO + "KeyWhiteOn.png",
            "selected": False}


def black_key(note, after):
    return {"type": "CheckBox", "name": "ButtonNote" + note, "position": [KEY_STEP * (after + 1), 116],
            "size": [38, 104], "background": PIANO + "KeyBlack.png",
            "backgroundSelected": PIANO + "KeyBlackPressed.png", "cross": PIANO + "KeyBlackOn.png",
            "selected": False, "zOrder": 1}


def scale_button(octave, x, y):
    return {"type": "CheckBox", "name": "ButtonScale%d" % octave, "position": [x, y], "size": [48, 48],
            "background": CONFIG + "SpeedOff.png", "backgroundSelected": CONFIG + "SpeedOffPressed.png",
            "cross": CONFIG + "SpeedOn.png", "selected": False,
            "children": [text("Label", str(octave + 1), [24, 24], size=20)]}


def note_piano_screen():
    width, height = PIANO_PANEL
    keyboard_width = KEY_STEP * len(WHITE_KEYS)
    keys = [white_key(i, note) for i, note in enumerate(WHITE_KEYS)]
    keys += [black_key(note, after) for note, after in BLACK_KEYS]
    container = {"type": "Node", "name": "ContainerNote", "position": [(width - keyboard_width) / 2, 84],
                 "children": keys}
    scales = [scale_button(octave, 300 + 62 * octave, 298) for octave in range(4)]
    return screen({"center": [panel([
        text("LabelTitle", "Piano", [width / 2, height - 30], size=26),
        text("LabelOctave", "Octave", [220, 298], size=20, align="right"),
        container,
    ] + scales + [
        button("ButtonPlay", "Play", [width / 2 - 100, 42], size=(150, 44)),
        button("ButtonOK", "OK", [width / 2 + 100, 42], size=(150, 44)),
    ], size=PIANO_PANEL)]})


# ---- the worker level's settings ---------------------------------------------------------------

def stepper_button(name, sign, x):
    node = button(name, sign, [x, 0], size=(44, 40))
    node["disabled"] = "GameResources/GUI/Dialogs/ButtonGrey.png"
    return node


def stepper(name, caption, value, y):
    return {"type": "Node", "name": name, "position": [360, y], "children": [
        text("Label", caption, [-120, 0], size=20, align="right", area=[240, 30], shrink=True),
        stepper_button("ButtonLess", "-", 20),
        {"type": "Node", "name": "Container", "position": [90, 0], "children": [
            sprite("Back", SETTINGS + "ValueBox.png", (0, 0)),
            text("Value", value, [0, 0], size=22, colour=(255, 226, 120, 255))]},
        stepper_button("ButtonMore", "+", 160),
    ]}


def job(i, container, element, caption):
    icon = ELEMENTS + element + ".png"
    return {"type": "Node", "name": container, "position": [60 + 86 * i, 96], "children": [
        {"type": "Button", "name": "Button", "normal": GAMEPLAY + "Button.png",
         "pressed": GAMEPLAY + "ButtonPressed.png", "disabled": GAMEPLAY + "ButtonDisabled.png",
         "position": [0, 0], "size": [64, 64], "children": [
             sprite("Icon", icon, (32, 32), scale=1.5),
             sprite("IconDisabled", icon, (32, 32), scale=1.5, visible=False, colour=(80, 80, 90),
                    children=[sprite("Lock", GAMEPLAY + "IconLock.png", (24, 10), scale=0.5)])]},
        text("LabelJob", caption, [0, 44], size=14),
        {"type": "Node", "name": "ContainerPrice", "position": [0, -48], "visible": False, "children": [
            text("Label", "", [-8, 0], size=16, align="right", area=[60, 24]),
            sprite("IconMana", GAMEPLAY + "IconMana.png", (14, 0), scale=0.6),
            sprite("IconKarma", GAMEPLAY + "IconKarma.png", (14, 0), scale=0.6, visible=False),
            sprite("IconVideo", SETTINGS + "IconVideo.png", (0, 0), visible=False)]},
    ]}


def level_settings():
    width, height = SETTINGS_PANEL
    values = {"type": "Node", "name": "ValuesConfig", "children": [
        stepper(name, caption, value, 314 - 50 * row) for row, (name, caption, value) in enumerate(STEPPERS)]}
    jobs = {"type": "Node", "name": "HumanJobsPanel", "children": [
        text("LabelJobs", "Jobs in this level", [width / 2, 172], size=18)] + [
        job(i, container, element, caption) for i, (container, element, caption) in enumerate(JOBS)]}
    return screen({"center": [panel([
        text("LabelTitle", "Level settings", [width / 2, height - 34], size=26),
        values,
        jobs,
        button("ButtonRules", "Rules", [90, height - 34], size=(120, 40), grey=True),
        close_button(panel_size=SETTINGS_PANEL),
    ], size=SETTINGS_PANEL)]})


def generate():
    write_layout("NotePianoScreen", note_piano_screen())
    write_layout("LevelSettings", level_settings())
