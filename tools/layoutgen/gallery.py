"""The online gallery's layouts: the gallery "OnlineGalleryScreen" with its world cell
"OnlineGalleryScreen/ButtonWorld", its four messages ("EmptyMessage", "LostConectionMessage",
"WrongMessage", "NoFriends") and its top bar "TopBars/TopBarGallery169"; the big hourglass
"zAnimations/AniBigHourglass"; the world detail popup "DetailWorldScreen" with its mark
"DetailWorldScreen/Mark"; the rating popup "RateScreen" and the tag filter popup "TagScreen".
Pictures come from tools/artgen/gallery.py, the bar's from tools/artgen/gameplay.py, the
panels' and buttons' from tools/artgen/dialogs.py.
"""
from layoutgen import button, close_button, panel, screen, text, timeline, write_layout
from layoutgen.gameplay import ART as BAR, BAR_BUTTON_INSETS, bar_back, bar_button, level_button, selected, shop_button
from layoutgen.worldconfig import world_setting

ART = "GameResources/GUI/OnlineGalleryScreen/"
INFO = "GameResources/GUI/InfoScreenOnline/"
LIST = "GameResources/GUI/LoadScreen/"
HOURGLASS_TAG = 921
CELL = (140, 130)
BADGES = ["NotYet", "Easy", "Medium", "Hard", "Special", "Gift"]

# The filter toggles: name, caption, check box (else a button with a "Selected" child).
SORT_TOGGLES = [("ToggleTagNew", "New", True), ("ToggleTagTop", "Top", True), ("ToggleTagPop", "Pop", True)]
CATEGORY_TOGGLES = [
    ("ToggleTagGame", "Game", True), ("ToggleTagPixelart", "Pixel", False), ("ToggleTagMusic", "Music", True),
    ("ToggleTagFriends", "Friends", True), ("ToggleTagLaser", "Laser", True), ("ToggleTagGB", "Ghosts", True),
    ("ToggleTagRunner", "Runner", True), ("ToggleTagClons", "Jobs", False), ("ToggleTagPacman", "Maze", False),
    ("ToggleTagShrek", "Swamp", False),
]
HIDDEN_TOGGLES = ["ToggleTagNinja", "ToggleTagHamster", "ToggleTagTrellow"]
# The tag popup's nineteen tags by number (the world tag table), with their captions.
TAG_NAMES = ["Pixel art", "Arcade", "Adventure", "Game", "Music", "Light show", "", "Laser", "", "Ghosts",
             "Runner", "Board", "Jobs", "Maze", "Swamp", "Brains", "Disasters", "Dinosaurs", "Quest"]


def sprite(name, texture, position, visible=True, scale=1, tag=0):
    node = {"type": "Sprite", "name": name, "texture": texture, "position": list(position)}
    if not visible:
        node["visible"] = False
    if scale != 1:
        node["scale"] = scale
    if tag:
        node["actionTag"] = tag
    return node


def check_box(name, position, size, children=None, on=BAR + "ButtonPressed.png", off=BAR + "Button.png",
              cross=BAR + "Selected.png", visible=True):
    node = {"type": "CheckBox", "name": name, "position": list(position), "size": list(size),
            "background": off, "backgroundSelected": on, "cross": cross, "selected": False}
    if children:
        node["children"] = children
    if not visible:
        node["visible"] = False
    return node


def label(name, words, position, size=14, area=None, colour=(255, 255, 255, 255), align="center"):
    return text(name, words, list(position), size=size, area=area, colour=colour, align=align, shrink=bool(area))


# ---- the top bar -----------------------------------------------------------------------------

def gallery_bar():
    back = bar_button("ButtonBack", -440, [sprite("Icon", BAR + "IconClose.png", (22, 22))])
    field = {"type": "TextField", "name": "TextField", "text": "", "placeholder": "Search worlds",
             "placeholderColor": [180, 190, 220], "fontSize": 18, "maxLength": 100, "hAlign": "left",
             "vAlign": "center", "anchor": [0, 0.5], "position": [8, 20], "size": [284, 32]}
    search = {"type": "Node", "name": "Search", "position": [-360, -47], "children": [
        {"type": "Layout", "name": "Container", "size": [300, 40], "backgroundColor": [18, 30, 62],
         "backgroundOpacity": 255, "children": [field]},
        bar_button("ButtonClear", 0, [sprite("Icon", BAR + "IconClose.png", (22, 22), scale=0.7)]),
    ]}
    search["children"][1]["position"] = [326, 20]
    mine = bar_button("ButtonWorld", 60, [label("Label", "My worlds", (60, 22), size=16, area=[112, 22])],
                      size=(120, 44))
    return {"format": "qzlayout", "version": 1, "designSize": [960, 540],
            "root": {"type": "Node", "name": "Node", "children": bar_back() + [
                back,
                {"type": "Node", "name": "Container", "children": [search, mine]},
                shop_button(300), level_button(385)]}}


# ---- the gallery -----------------------------------------------------------------------------

def toggles():
    nodes = []
    x = -444
    size = (58, 30)
    for name, words, is_box in SORT_TOGGLES + CATEGORY_TOGGLES:
        caption = label("Label", words, (size[0] / 2, size[1] / 2), size=12, area=[size[0] - 4, 16])
        if is_box:
            nodes.append(check_box(name, (x, -82), size, [caption], cross=ART + "ToggleOn.png"))
        else:
            node = {"type": "Button", "name": name, "normal": BAR + "Button.png", "pressed": BAR + "ButtonPressed.png",
                    "position": [x, -82], "size": list(size),
                    "children": [caption, selected(size)]}
            nodes.append(node)
        x += 62 if name != "ToggleTagPop" else 74
    for name in HIDDEN_TOGGLES:
        nodes.append(check_box(name, (0, -82), size, visible=False))
    # The chosen tags' icons at the left, the word right of them (drawn smaller where a
    # translation is longer).
    icons = {"type": "Node", "name": "ContainerTag", "position": [0, 0], "children": [
        {"type": "Node", "name": "IconTag%d" % i, "position": [12 + 18 * i, 15], "scale": 0.6} for i in range(3)]}
    tags = {"type": "Button", "name": "ButtonTags", "normal": BAR + "Button.png", "pressed": BAR + "ButtonPressed.png",
            "capInsets": BAR_BUTTON_INSETS, "position": [x + 42, -82], "size": [112, 30],
            "children": [icons, label("Label", "Tags", (84, 15), size=12, area=[46, 16])]}
    return nodes + [tags]


def gallery_screen():
    placeholder = {"type": "Layout", "name": "ScrollUsersWorlds", "anchor": [0, 0], "position": [-440, -530],
                   "size": [880, 420]}
    empty = {"type": "Node", "name": "Empty", "position": [0, -40], "visible": False}
    return screen({"top": [placeholder] + toggles(), "center": [empty]})


def world_cell():
    w, h = CELL
    badges = {"type": "Node", "name": "Difficult", "position": [w - 18, h - 18], "children": [
        sprite(b, ART + "Badge%s.png" % b, (0, 0), visible=False) for b in BADGES]}
    rate = {"type": "Node", "name": "Rate", "position": [w / 2, 11], "scale": 0.6, "children": [
        sprite("Track", INFO + "RateTrack.png", (0, 0)),
        {"type": "LoadingBar", "name": "Rate", "texture": INFO + "RateFill.png", "percent": 0}]}
    return {"format": "qzlayout", "version": 1, "designSize": [w, h],
            "root": {"type": "Node", "name": "Layer", "size": [w, h], "children": [
                {"type": "Button", "name": "ButtonWorld", "normal": ART + "WorldCell.png",
                 "pressed": ART + "WorldCell.png", "position": [w / 2, h / 2], "size": [w, h], "children": [
                     {"type": "Layout", "name": "WorldThumbnail", "anchor": [0.5, 0.5], "position": [w / 2, 82],
                      "size": [128, 80]},
                     dict(label("LabelName", "World", (8, 32), size=14, align="left"), anchor=[0, 0.5]),
                     rate]},
                {"type": "Button", "name": "ButtonFav", "normal": ART + "StarOff.png", "pressed": ART + "StarOn.png",
                 "position": [18, h - 18], "size": [24, 24], "visible": False},
                badges,
                sprite("IconFinished", ART + "IconFinished.png", (18, h - 18), visible=False)]}}


def message(words, button_words=None):
    children = [label("LabelEmpty", words, (0, 20), size=22, area=[560, 90])]
    if button_words:
        children.append(button("ButtonAddFriends", button_words, [0, -60], size=(200, 44)))
    return {"format": "qzlayout", "version": 1, "designSize": [960, 540],
            "root": {"type": "Node", "name": "Layer", "children": [
                {"type": "Layout", "name": "Back", "anchor": [0.5, 0.5], "size": [600, 200],
                 "backgroundColor": [20, 34, 76], "backgroundOpacity": 230}] + children}}


def big_hourglass():
    document = timeline(60, [
        {"actionTag": HOURGLASS_TAG, "property": "rotation",
         "frames": [{"frame": 0, "value": 0}, {"frame": 40, "value": 0}, {"frame": 60, "value": 180}]},
    ], [("Turn", 0, 60)])
    document["root"] = {"type": "Node", "name": "AniBigHourglass", "children": [
        sprite("Hourglass", ART + "BigHourglass.png", (0, 0), tag=HOURGLASS_TAG)]}
    return document


# ---- the world detail popup ----------------------------------------------------------------------

def detail_screen():
    size = [760, 420]
    avatar = {"type": "Node", "name": "ContainerAvatar", "position": [30, 30], "children": [
        {"type": "Node", "name": "Icon"},
        sprite("IconPix", INFO + "Avatar.png", (0, 0), visible=False),
        sprite("IconAnon", INFO + "Avatar.png", (0, 0), visible=False),
        sprite("IconGC", INFO + "Avatar.png", (0, 0), visible=False)]}
    user = {"type": "Button", "name": "ButtonUser", "normal": INFO + "UserButton.png",
            "pressed": INFO + "UserButton.png", "position": [150, 60], "size": [240, 60], "children": [
                avatar, dict(label("LabelUser", "Author", (64, 30), size=18, align="left", area=[170, 24]),
                             anchor=[0, 0.5])]}
    world = {"type": "Layout", "name": "ContainerWorld", "position": [24, 120], "size": [256, 200],
             "backgroundColor": [0, 0, 0], "backgroundOpacity": 255, "children": [
                 {"type": "Layout", "name": "PreviewWorld", "position": [0, 40], "size": [256, 160]},
                 {"type": "Button", "name": "ButtonRate", "normal": INFO + "RateTrack.png",
                  "pressed": INFO + "RateTrack.png", "position": [128, 20], "size": [200, 32], "scale": 0.6, "children": [
                      {"type": "LoadingBar", "name": "RateState", "texture": INFO + "RateFill.png", "percent": 0,
                       "position": [100, 16]}]},
                 {"type": "Node", "name": "Difficult", "position": [236, 180], "children": [
                     sprite(b, ART + "Badge%s.png" % b, (0, 0), visible=False) for b in BADGES]},
                 {"type": "Node", "name": "Tags", "position": [0, 180], "children": [
                     {"type": "Node", "name": "IconTag%d" % i, "position": [20 + 28 * i, 0]} for i in range(3)]}]}
    description = {"type": "Node", "name": "ContainerDescription", "position": [300, 240], "children": [
        dict(label("LabelName", "World", (0, 70), size=26, align="left", area=[430, 34]), anchor=[0, 0.5]),
        dict(text("LabelDescription", "", [0, 10], size=17, area=[430, 80], align="left"), anchor=[0, 0.5])]}
    stats = {"type": "Node", "name": "ContainerStats", "position": [300, 160], "children": [
        dict(label("LabelRanked", "", (0, 0), size=16, align="left", area=[300, 22]), anchor=[0, 0.5]),
        dict(label("LabelPlayed", "", (0, -26), size=16, align="left", area=[300, 22]), anchor=[0, 0.5]),
        dict(label("LabelVictories", "", (0, -52), size=16, align="left", area=[300, 22]), anchor=[0, 0.5])]}
    rewards = {"type": "Node", "name": "ContainerRewards", "position": [620, 160], "children": [
        label("LabelReward", "Reward", (0, 24), size=15),
        label("LabelRewardAmount", "0", (-10, 0), size=20),
        sprite("IconMana", BAR + "IconMana.png", (26, 0), scale=0.7),
        sprite("IconKarma", BAR + "IconKarma.png", (26, 0), scale=0.7, visible=False)]}
    marks = {"type": "Node", "name": "Marks", "position": [300, 380], "children": [
        {"type": "Node", "name": "Slot0", "position": [0, 0]}, {"type": "Node", "name": "Slot1", "position": [84, 0]}]}
    play = button("ButtonPlay", "Play", [620, 60], size=(180, 52))
    next_play = button("ButtonNextPlay", "Next", [620, 60], size=(180, 52))
    next_play["visible"] = False
    rate = button("ButtonRate", "Rate", [420, 60], size=(150, 44), grey=True)
    favourite = {"type": "Button", "name": "ButtonFav", "normal": ART + "StarOff.png", "pressed": ART + "StarOn.png",
                 "position": [740, 380], "size": [24, 24], "visible": False}
    main = panel([close_button(panel_size=size), world, description, stats, rewards, marks, user, play, next_play,
                  rate, favourite], size=size)
    main["position"] = [0, 40]
    return screen({"center": [main, world_setting()]})


def mark():
    return {"format": "qzlayout", "version": 1, "designSize": [960, 540],
            "root": {"type": "Node", "name": "Mark", "children": [
                dict(sprite("Hot", ART + "MarkHot.png", (36, 0), visible=False),
                     children=[label("Label", "Top", (34, 12), size=13)]),
                dict(sprite("Finished", ART + "MarkFinished.png", (36, 0), visible=False),
                     children=[label("Label", "Done", (34, 12), size=13)])]}}


# ---- rating and tags --------------------------------------------------------------------------

def rate_screen():
    size = [460, 260]
    stars = {"type": "Node", "name": "Marco", "position": [size[0] / 2 - 140, 140], "children": [
        check_box("ButtonRate%d" % i, (70 * i, 0), (48, 48), off=ART + "StarOff.png", on=ART + "StarOff.png",
                  cross=ART + "StarOn.png") for i in range(5)]}
    return screen({"center": [panel([
        text("LabelTitle", "Rate this world", [size[0] / 2, size[1] - 36], size=26),
        close_button(panel_size=size), stars,
        button("ButtonOk", "Rate", [size[0] / 2, 50], size=(160, 46))], size=size)]})


def tag_screen():
    size = [640, 380]
    boxes = []
    shown = [n for n in range(len(TAG_NAMES)) if TAG_NAMES[n]]
    for slot, number in enumerate(shown):
        column, row = slot % 4, slot // 4
        position = (80 + 160 * column, size[1] - 100 - 52 * row)
        boxes.append(check_box("ToggleTag%d" % number, position, (140, 40), [
            label("Label", TAG_NAMES[number], (70, 20), size=15, area=[128, 20])],
            off=BAR + "Button.png", on=BAR + "ButtonPressed.png", cross=ART + "ToggleOn.png"))
    return screen({"center": [panel([
        text("LabelTitle", "Pick up to three tags", [size[0] / 2, size[1] - 34], size=24),
        close_button(panel_size=size)] + boxes + [
        button("ButtonOK", "Search", [size[0] / 2, 40], size=(160, 46))], size=size)]})


def generate():
    write_layout("TopBars", gallery_bar(), "TopBarGallery169")
    write_layout("OnlineGalleryScreen", gallery_screen())
    write_layout("OnlineGalleryScreen", world_cell(), "ButtonWorld")
    write_layout("OnlineGalleryScreen", message("No world matches this search."), "EmptyMessage")
    write_layout("OnlineGalleryScreen", message("The gallery cannot be reached. Check your connection."),
                 "LostConectionMessage")
    write_layout("OnlineGalleryScreen", message("The gallery had a problem. Try again later."), "WrongMessage")
    write_layout("OnlineGalleryScreen", message("Your friends have not shared worlds yet.", "Add friends"),
                 "NoFriends")
    write_layout("zAnimations", big_hourglass(), "AniBigHourglass")
    write_layout("DetailWorldScreen", detail_screen())
    write_layout("DetailWorldScreen", mark(), "Mark")
    write_layout("RateScreen", rate_screen())
    write_layout("TagScreen", tag_screen())
