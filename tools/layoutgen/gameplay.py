"""The gameplay scene "Gameplay", its five top bars ("TopBars/TopBar169" and the pixel-art,
story, play-only story and play-only variants), the recording and hourglass timelines and the
tool chooser "ToolScreen" and the quick bar's slot "QuickBar/QuickBarElementSlot". Pictures come from tools/artgen/gameplay.py and the tool icons of
tools/artgen/toolicons.py.

The bar is 54 points high along the top edge; its buttons hang from the "top" anchor (the
middle of the top edge), so x runs from -480 to 480 and the buttons' centres sit at y = -27.
"""
from layoutgen import button, close_button, panel, screen, text, timeline, title, write_layout

ART = "GameResources/GUI/Gameplay/"
TOOLS = "GameResources/Graphics/Common/"
BAR_Y = -27
BAR_HEIGHT = 54
# Texts that begin at their position and grow to the right.
LEFT = {"anchor": [0, 0.5]}
RECORDING_TAG, HOURGLASS_TAG = 901, 911

# The pixel-art bar's tool buttons with the icon of their tool.
PIXEL_TOOLS = [("Brush", "ToolBrushIcon"), ("Pencil", "ToolLineIcon"), ("Bucket", "ToolBucketIcon"),
               ("Reemplace", "ToolReplaceIcon"), ("Pick", "ToolPickaxeIcon")]
CHOOSER_TOOLS = ["ToolBrushIcon", "ToolLineIcon", "ToolBucketIcon", "ToolReplaceIcon", "ToolPickaxeIcon"]


# ---- pieces -----------------------------------------------------------------------------------

def sprite(name, picture, position=(22, 22), visible=True, scale=1):
    node = {"type": "Sprite", "name": name, "texture": picture, "position": list(position)}
    if not visible:
        node["visible"] = False
    if scale != 1:
        node["scale"] = scale
    return node


def icon(name, picture, visible=True):
    return sprite(name, ART + "Icon" + picture + ".png", visible=visible)


def selected(size=(44, 44)):
    return sprite("Selected", ART + "Selected.png", (size[0] / 2, size[1] / 2), visible=False,
                  scale=[size[0] / 44.0, size[1] / 44.0] if size != (44, 44) else 1)


# The bar buttons' pictures (44 x 44, tools/artgen/gameplay.py): a two-pixel frame, kept at that
# width on a wider button.
BAR_BUTTON_INSETS = [2, 2, 40, 40]


def bar_button(name, x, children, size=(44, 44)):
    return {"type": "Button", "name": name, "normal": ART + "Button.png", "pressed": ART + "ButtonPressed.png",
            "disabled": ART + "ButtonDisabled.png", "capInsets": BAR_BUTTON_INSETS, "position": [x, BAR_Y],
            "size": list(size), "children": children}


def disabled_mark(name="Disabled"):
    return icon(name, "Disabled", visible=False)


def bar_back():
    # The corner picture is the left end (its full-height edge on its right, rounding off towards
    # the screen's edge); the right end is that picture mirrored, so both meet the middle strip
    # at its full height.
    return [
        {"type": "Sprite", "name": "Middle", "texture": ART + "Bar.png", "position": [0, -BAR_HEIGHT / 2],
         "scale": [800 / 64.0, BAR_HEIGHT / 64.0], "zOrder": -2},
        {"type": "Sprite", "name": "CornerL", "texture": ART + "BarCorner.png",
         "position": [-440, -BAR_HEIGHT / 2], "scale": [80 / 64.0, BAR_HEIGHT / 64.0], "zOrder": -1},
        {"type": "Sprite", "name": "CornerR", "texture": ART + "BarCorner.png", "flip": [1, 0],
         "position": [440, -BAR_HEIGHT / 2], "scale": [80 / 64.0, BAR_HEIGHT / 64.0], "zOrder": -1},
    ]


def element_button(x):
    return bar_button("Element", x, [{"type": "Node", "name": "Icon", "position": [22, 22]}, selected()])


def eraser_button(x):
    return bar_button("Eraser", x, [icon("IconEraser", "Eraser"), disabled_mark(), selected()])


def undo_button(x, pixel_art=False):
    if pixel_art:
        return bar_button("Undo", x, [icon("Icon", "Undo"), icon("IconDisabled", "Disabled", visible=False)])
    return bar_button("Undo", x, [icon("IconUndo", "Undo"), disabled_mark()])


def pause_button(x):
    return bar_button("Pause", x, [icon("IconPause", "Pause"), icon("IconPlay", "Play", visible=False),
                                   disabled_mark()])


def menu_button(name, x, picture, with_world_icon=False):
    children = [icon("Icon" + name, picture)]
    if with_world_icon:
        children.append(icon("IconWorld", "World", visible=False))
    children += [disabled_mark(), selected()]
    return bar_button(name, x, children)


def shop_button(x):
    size = (112, 44)
    return bar_button("Shop", x, [
        # The two amounts one above the other, each on the button's width: six figures and more
        # fit (and a longer amount is drawn smaller, never wrapped onto a second line).
        {"type": "Node", "name": "ContainerMana", "position": [0, 32], "children": [
            sprite("IconMana", ART + "IconMana.png", (14, 0), scale=0.5),
            text("LabelManaCount", "0", [64, 0], size=15, align="left", area=[84, 18], shrink=True)]},
        {"type": "Node", "name": "ContainerKarma", "position": [0, 12], "children": [
            sprite("IconKarma", ART + "IconKarma.png", (14, 0), scale=0.5),
            text("LabelKarmaCount", "0", [64, 0], size=15, align="left", area=[84, 18], shrink=True)]},
        selected(size),
    ], size=size)


def level_button(x):
    return bar_button("Level", x, [
        text("Labellevel", "Level", [22, 33], size=11),
        text("LabellevelValue", "1", [22, 16], size=18),
    ])


def exit_button(x):
    return bar_button("Exit", x, [icon("IconExit", "Exit"), icon("IconClose", "Close", visible=False)])


def user_box(x):
    # The texts begin right of the author's picture (33 points wide around the box's origin) and
    # reach to the first button of the bar (from 30 points right of the bar's middle); a long
    # title or name is drawn smaller on its one line.
    return {"type": "Node", "name": "User", "position": [x, BAR_Y], "children": [
        text("LabelWorld", "World", [24, 9], size=16, align="left", area=[380, 20], shrink=True) | LEFT,
        text("LabelUser", "Author", [24, -11], size=13, align="left", area=[380, 18], shrink=True,
             colour=(200, 214, 246, 255)) | LEFT,
        {"type": "Node", "name": "Container", "position": [0, 0], "children": [
            {"type": "Node", "name": "Icon", "children": [
                sprite("IconPix", ART + "IconHuman.png", (0, 0), visible=False),
                sprite("IconAnon", ART + "IconHuman.png", (0, 0), visible=False),
                sprite("IconGC", ART + "IconHuman.png", (0, 0), visible=False),
            ]},
        ]},
    ]}


def brush_sizes():
    buttons = []
    for i in range(9):
        buttons.append({"type": "Button", "name": "Brush%d" % i, "normal": ART + "Button.png",
                        "pressed": ART + "ButtonPressed.png", "position": [30 + 48 * i, 28], "size": [44, 44],
                        "children": [sprite("Dot", ART + "SizeDot%d.png" % (i + 1), (22, 22)),
                                     sprite("BrushSize%d" % i, ART + "Selected.png", (22, 22), visible=False,
                                            scale=44 / 48.0)]})
    return {"type": "Layout", "name": "BrushSizes", "size": [444, 56], "anchor": [0, 1], "position": [-452, -56],
            "visible": False, "backgroundColor": [34, 50, 98], "backgroundOpacity": 235, "children": buttons}


def top_bar(left, right):
    return {"format": "qzlayout", "version": 1, "designSize": [960, 540],
            "root": {"type": "Node", "name": "TopBar", "children": bar_back() + left + right}}


RIGHT = [shop_button(300), level_button(385), exit_button(450)]


def standard_bar():
    left = [element_button(-450), bar_button("Tool", -400, [{"type": "Node", "name": "Icon", "position": [22, 22]},
                                                            selected()]),
            eraser_button(-350), undo_button(-300), pause_button(-250)]
    return top_bar(left, [menu_button("Capture", 110, "Capture"), menu_button("World", 160, "World"),
                          menu_button("Options", 210, "Options", with_world_icon=True)] + RIGHT)


def pixel_art_bar():
    left = [element_button(-450)]
    for i, (name, picture) in enumerate(PIXEL_TOOLS):
        left.append(bar_button(name, -400 + 50 * i, [sprite("Icon", TOOLS + picture + ".png"), selected()]))
    left += [eraser_button(-150), undo_button(-100, pixel_art=True), pause_button(-50), brush_sizes()]
    return top_bar(left, [menu_button("World", 160, "World"),
                          menu_button("Options", 210, "Options", with_world_icon=True)] + RIGHT)


def campaign_bar():
    left = [element_button(-450), bar_button("Tool", -400, [{"type": "Node", "name": "Icon", "position": [22, 22]},
                                                            selected()]),
            eraser_button(-350), undo_button(-300)]
    # The right group keeps the standard bar's 50-point steps, ending at Options (210).
    return top_bar(left, [menu_button("Missions", 110, "Missions"), bar_button("Reload", 160, [icon("IconReload",
                                                                                                     "Reload")]),
                          menu_button("Options", 210, "Options", with_world_icon=True)] + RIGHT)


def campaign_play_only_bar():
    # Reload takes the place of Options, left of the shop's counters (from 244).
    return top_bar([user_box(-440)], [menu_button("Missions", 160, "Missions"),
                                      bar_button("Reload", 210, [icon("IconReload", "Reload")])] + RIGHT)


def play_only_bar():
    return top_bar([user_box(-440)], [pause_button(60), menu_button("Capture", 110, "Capture"),
                                      menu_button("World", 160, "World"),
                                      menu_button("Options", 210, "Options", with_world_icon=True)] + RIGHT)


def stopwatch():
    return {"type": "Node", "name": "CountdownStopwatch", "position": [0, -BAR_HEIGHT - 34], "visible": False,
            "children": [
                sprite("Face", ART + "Stopwatch.png", (0, 0), scale=0.8),
                text("LabelCountdown", "00:00", [0, -3], size=18),
                {"type": "Button", "name": "CountdownTimerButton", "normal": ART + "Button.png", "opacity": 0,
                 "position": [0, 0], "size": [56, 56]},
            ]}


def corner_counter(i):
    # Left of the arcade screen's score readout (right-aligned at -24, about 110 wide on the same
    # row), so a level's counter and the score never share pixels.
    return {"type": "Node", "name": "FinishHumanCounter_%d" % i, "position": [-230 - 90 * i, -BAR_HEIGHT - 30],
            "children": [sprite("Icon", ART + "IconHuman.png", (-20, 0), scale=0.8),
                         text("Counter", "0/0", [18, 0], size=18, align="right", area=[50, 24])]}


def jobs_button(i):
    return {"type": "Node", "name": "JobsConfigButton_%d" % i, "position": [-40 - 60 * i, -BAR_HEIGHT - 80],
            "children": [{"type": "Button", "name": "Button", "normal": ART + "Button.png",
                          "pressed": ART + "ButtonPressed.png", "size": [44, 44],
                          "children": [icon("Icon", "Settings")]}]}


def gameplay():
    document = screen({
        "top_left": [
            {"type": "Node", "name": "Feature", "visible": False},
            {"type": "Node", "name": "QuickBar", "position": [24, -BAR_HEIGHT - 36], "visible": False, "children": [
                {"type": "Button", "name": "Toggle", "normal": ART + "Button.png",
                 "pressed": ART + "ButtonPressed.png", "size": [32, 32], "position": [0, 0]},
                sprite("Arrow", ART + "IconPlay.png", (0, 0), scale=0.7),
            ]},
        ],
        "top": [stopwatch()],
        "top_right": [
            {"type": "Button", "name": "ButtonPlayEdit", "normal": ART + "Button.png",
             "pressed": ART + "ButtonPressed.png", "size": [56, 56], "position": [-40, -BAR_HEIGHT - 150],
             "visible": False, "children": [sprite("Icon", ART + "IconPlay.png", (28, 28))]},
            {"type": "Button", "name": "ButtonSkin", "normal": ART + "Button.png",
             "pressed": ART + "ButtonPressed.png", "size": [56, 56], "position": [-104, -BAR_HEIGHT - 150],
             "visible": False, "children": [sprite("Icon", ART + "IconSkin.png", (28, 28))]},
            corner_counter(0), corner_counter(1), jobs_button(0), jobs_button(1),
        ],
    })
    # The author box's placeholder pictures are frames of the interface atlas.
    document["atlases"] = ["GameResources/GUI/GuiAtlas.json"]
    return document


def quick_bar_slot():
    """One element slot of the quick bar: the slot node's origin is the button's left middle."""
    return {"format": "qzlayout", "version": 1, "designSize": [960, 540],
            "root": {"type": "Node", "name": "QuickBarElementSlot", "children": [
                {"type": "Button", "name": "Button", "normal": ART + "Button.png", "pressed": ART + "ButtonPressed.png",
                 "disabled": ART + "ButtonDisabled.png", "position": [21, 0], "size": [42, 42], "children": [
                     {"type": "Node", "name": "Icon", "position": [21, 21]},
                     sprite("Disabled", ART + "IconDisabled.png", (21, 21), visible=False),
                     sprite("Locked", ART + "IconLock.png", (30, 12), visible=False, scale=0.6),
                     # The slot's name under it (the workers' powders), filled by the game.
                     dict(text("Label", "", [21, -8], size=11, area=[48, 14], shrink=True), visible=False)]}]}}


def tool_screen():
    width, height = 560, 300
    tools = []
    for i, picture in enumerate(CHOOSER_TOOLS):
        tools.append({"type": "Button", "name": "ButtonTool%d" % i, "normal": ART + "Button.png",
                      "pressed": ART + "ButtonPressed.png", "position": [80 + 100 * i, 190], "size": [64, 64],
                      "children": [sprite("Icon", TOOLS + picture + ".png", (32, 32), scale=1.5),
                                   sprite("IconDisabled", TOOLS + picture + "Disabled.png", (32, 32),
                                          visible=False, scale=1.5)]})
    sizes = []
    for i in range(9):
        sizes.append({"type": "Button", "name": "ButtonBrushSize%d" % i, "normal": ART + "Button.png",
                      "pressed": ART + "ButtonPressed.png", "disabled": ART + "ButtonDisabled.png",
                      "position": [56 + 56 * i, 70], "size": [48, 48],
                      "children": [sprite("Dot", ART + "SizeDot%d.png" % (i + 1), (24, 24)),
                                   sprite("Icon", ART + "Selected.png", (24, 24), visible=False)]})
    return screen({"center": [panel([
        text("LabelTitle", "Tools", [width / 2, height - 34], size=26),
        text("LabelSize", "Brush size", [width / 2, 118], size=18),
    ] + tools + sizes + [close_button(panel_size=(width, height))], size=(width, height))]})


def generate():
    write_layout("Gameplay", gameplay())
    write_layout("TopBars", standard_bar(), "TopBar169")
    write_layout("TopBars", pixel_art_bar(), "TopBarPixelart169")
    write_layout("TopBars", campaign_bar(), "TopBarCampaign169")
    write_layout("TopBars", campaign_play_only_bar(), "TopBarCampaignPlayOnly169")
    write_layout("TopBars", play_only_bar(), "TopBarPlayOnly169")
    write_layout("TopBars", timeline(60, [
        {"actionTag": RECORDING_TAG, "property": "opacity",
         "frames": [{"frame": 0, "value": 255}, {"frame": 30, "value": 60}, {"frame": 60, "value": 255}]},
    ], [("Blink", 0, 60)]), "AniRecording")
    hourglass = timeline(60, [
        {"actionTag": HOURGLASS_TAG, "property": "rotation",
         "frames": [{"frame": 0, "value": 0}, {"frame": 40, "value": 0}, {"frame": 60, "value": 180}]},
    ], [("Turn", 0, 60)])
    hourglass["root"] = {"type": "Node", "name": "AniSmallHourglass", "children": [
        sprite("Hourglass", ART + "Hourglass.png", (0, 0))]}
    hourglass["root"]["children"][0]["actionTag"] = HOURGLASS_TAG
    write_layout("zAnimations", hourglass, "AniSmallHourglass")
    write_layout("ToolScreen", tool_screen())
    write_layout("QuickBar", quick_bar_slot(), "QuickBarElementSlot")
