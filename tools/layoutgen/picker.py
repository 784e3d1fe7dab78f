"""The element picker "ElementScreen" (category tabs, element grid, palette panel, offer
buttons), the items its lists are filled with ("ElementScreen/ButtonCategory",
"ElementScreen/ButtonElement", "ElementScreen/ButtonGamingAsset") and the element information
popup "ElementInfoScreen". Pictures come from tools/artgen/picker.py and tools/artgen/gameplay.py.

The picker sits below the gameplay scene's top bar (54 points): the tab row hangs from the
top-left corner, the element grid below it scrolls sideways (6 buttons or 2 cards per column);
the palette panel takes the grid's place from the "top" anchor.
"""
from layoutgen import button, close_button, panel, screen, text, write_layout

UI = "GameResources/GUI/ElementScreen/"
HUD = "GameResources/GUI/Gameplay/"

SLOT = (150, 56)
TAB = (52, 48)
GRID_TOP = -118
GRID_HEIGHT = 6 * SLOT[1] + 5 * 8
# Two cards and the 8 points between them fill the grid's height (GRID_HEIGHT + 8),
# so the lower card's name and edge are not cut off.
CARD = (300, GRID_HEIGHT // 2)
COLOURS = 32


def sprite(name, picture, position, visible=True, scale=1, colour=None):
    node = {"type": "Sprite", "name": name, "texture": picture, "position": list(position)}
    if not visible:
        node["visible"] = False
    if scale != 1:
        node["scale"] = scale
    if colour:
        node["color"] = list(colour)
    return node


def node(name, position, children, visible=True, size=(0, 0)):
    entry = {"type": "Node", "name": name, "position": list(position), "size": list(size), "children": children}
    if not visible:
        entry["visible"] = False
    return entry


def currency_icons(x):
    return [sprite("IconMana", HUD + "IconMana.png", (x, 10), visible=False, scale=0.6),
            sprite("IconKarma", HUD + "IconKarma.png", (x, 10), visible=False, scale=0.6)]


def picker():
    tabs = {"type": "ScrollView", "name": "ScrollCategories2", "position": [12, -112], "size": [936, 52],
            "direction": "horizontal", "bounce": False, "scrollBar": False,
            "backgroundColor": [24, 34, 64], "backgroundOpacity": 200}
    grid = {"type": "ScrollView", "name": "ScrollElements", "position": [12, GRID_TOP - GRID_HEIGHT - 8],
            "size": [936, GRID_HEIGHT + 8], "direction": "horizontal", "bounce": False, "scrollBar": True,
            "backgroundColor": [24, 34, 64], "backgroundOpacity": 200}
    colours = []
    for i in range(COLOURS):
        column, row = i % 16, i // 16
        colours.append({"type": "Button", "name": "Button%d" % i, "normal": HUD + "Button.png",
                        "pressed": HUD + "ButtonPressed.png", "disabled": HUD + "ButtonDisabled.png",
                        "position": [46 + column * 52, 150 - row * 56], "size": [46, 46],
                        "children": [{"type": "ImageView", "name": "Color", "texture": UI + "Swatch.png",
                                      "position": [23, 23], "size": [36, 36]}]})
    colours.append(sprite("Selector", UI + "Selector.png", (46, 150)))
    palette = {"type": "Layout", "name": "PalletteColorsPanel", "position": [-468, GRID_TOP - GRID_HEIGHT - 8],
               "size": [936, GRID_HEIGHT + 8], "backgroundColor": [24, 34, 64], "backgroundOpacity": 220,
               "visible": False, "children": [
                   text("LabelTitle", "Palette", [468, GRID_HEIGHT - 24], size=24),
                   {"type": "Button", "name": "ButtonL", "normal": HUD + "Button.png",
                    "pressed": HUD + "ButtonPressed.png", "position": [300, GRID_HEIGHT - 24], "size": [40, 40],
                    "children": [sprite("Arrow", UI + "Arrow.png", (20, 20), scale=[-1, 1])]},
                   {"type": "Button", "name": "ButtonR", "normal": HUD + "Button.png",
                    "pressed": HUD + "ButtonPressed.png", "position": [636, GRID_HEIGHT - 24], "size": [40, 40],
                    "children": [sprite("Arrow", UI + "Arrow.png", (20, 20))]},
                   node("Colors", [20, 100], colours),
                   {"type": "Button", "name": "ButtonAddColor", "normal": HUD + "Button.png",
                    "pressed": HUD + "ButtonPressed.png", "position": [80, 50], "size": [48, 48], "visible": False,
                    "children": [sprite("Icon", UI + "Plus.png", (24, 24))]},
                   {"type": "Button", "name": "ButtonRemoveColor", "normal": HUD + "Button.png",
                    "pressed": HUD + "ButtonPressed.png", "position": [80, 50], "size": [48, 48], "visible": False,
                    "children": [sprite("Icon", UI + "Minus.png", (24, 24))]},
                   node("ContrainerCompareColors", [780, 50], [
                       {"type": "ImageView", "name": "ColorA", "texture": UI + "Swatch.png", "position": [-26, 0],
                        "size": [48, 48]},
                       {"type": "ImageView", "name": "ColorB", "texture": UI + "Swatch.png", "position": [26, 0],
                        "size": [48, 48]},
                   ]),
               ]}
    offers = [dict(button("ButtonBuy", "Buy", [-90, 40]), visible=False),
              dict(button("ButtonBuyHeroes", "Heroes", [90, 40]), visible=False)]
    return screen({"top_left": [tabs, grid], "top": [palette], "bottom": offers})


def category_button():
    return {"type": "Node", "name": "ButtonCategory", "size": [TAB[0] + 4, TAB[1] + 4], "children": [
        {"type": "Button", "name": "Button", "normal": UI + "Tab.png", "pressed": UI + "Tab.png",
         "position": [TAB[0] / 2 + 2, TAB[1] / 2 + 2], "size": list(TAB), "children": [
             node("Icon", [TAB[0] / 2, TAB[1] / 2], []),
             sprite("Selected", UI + "TabSelected.png", (TAB[0] / 2, TAB[1] / 2), visible=False),
         ]}]}


def element_button():
    w, h = SLOT
    return {"type": "Node", "name": "ButtonElement", "size": [w, h], "children": [
        {"type": "Button", "name": "ButtonElement", "normal": UI + "Slot.png", "pressed": UI + "SlotPressed.png",
         "disabled": UI + "Slot.png", "position": [w / 2, h / 2], "size": [w, h], "children": [
             node("IconElement", [28, h / 2], []),
             # The name between the element's icon and the info mark in the top-right corner.
             text("LabelElementName", "", [88, h / 2], size=15, area=[80, 40], shrink=True),
             sprite("IconElementDisabled", HUD + "IconDisabled.png", (28, h / 2), visible=False),
             node("ContainerCost", [96, 12], [
                 dict(text("Label", "", [8, 0], size=13), children=currency_icons(-14))], visible=False),
             node("ContainerVideo", [130, 14], [sprite("Icon", UI + "Video.png", (0, 0), scale=0.6)],
                  visible=False),
             node("ContainerLevel", [28, h / 2], [
                 sprite("Lock", HUD + "IconLock.png", (0, 0), scale=0.8),
                 text("LabelValue", "", [14, -14], size=13)], visible=False),
             {"type": "Button", "name": "ContainerPlusInfo", "normal": UI + "Info.png", "pressed": UI + "Info.png",
              "position": [w - 11, h - 11], "size": [20, 20], "visible": False},
         ]}]}


def asset_card():
    w, h = CARD
    # The picture on the left, the four skill lines on the right: the lines get the card's
    # whole right part, so a long line ("Trigger: fire, electricity") keeps a readable size.
    picture_x = w / 2 - 62
    skills_left, skills_right = picture_x + 68, w - 8
    skills_width = skills_right - skills_left
    thumb = node("ContainerThumbnail", [0, 0], [
        node("BG", [picture_x, h / 2 + 14], []),
        node("Thumbnails", [picture_x, h / 2 + 14], []),
        sprite("IconElementDisabled", HUD + "IconDisabled.png", (picture_x, h / 2 + 14), visible=False, scale=2),
        node("ContainerLevel", [picture_x, h / 2 + 14], [
            sprite("Lock", HUD + "IconLock.png", (0, 0), scale=1.5),
            text("LabelValue", "", [24, -24], size=18)], visible=False),
    ] + [text("LabelSkill%d" % i, "", [skills_left + skills_width / 2, h - 30 - 22 * i], size=12, align="left",
              area=[skills_width, 20], shrink=True)
         for i in range(4)])
    return {"type": "Node", "name": "ButtonGamingAsset", "size": [w, h], "children": [
        {"type": "Button", "name": "ButtonGamingAsset", "normal": UI + "Card.png", "pressed": UI + "CardPressed.png",
         "position": [w / 2, h / 2], "size": [w, h], "children": [
             thumb,
             text("LabelName", "", [w / 2, 18], size=18),
             node("MarkCost", [w - 50, 18], [dict(text("LabelCost", "", [10, 0], size=15),
                                                  children=currency_icons(-16))], visible=False),
         ]}]}


def info_screen():
    width, height = 460, 280
    return screen({"center": [panel([
        node("ContainerDescription", [150, 40], [
            text("LabelName", "", [140, 200], size=26),
            text("Label", "", [140, 110], size=17, area=[280, 150]),
        ]),
        node("Container", [80, 150], [node("Icon", [0, 0], [])]),
        close_button(panel_size=(width, height)),
    ], size=(width, height))]})


def item(root):
    """A list item's document: its root node is the item (its size is the item's size)."""
    return {"format": "qzlayout", "version": 1, "designSize": [960, 540], "root": root}


def generate():
    write_layout("ElementScreen", picker())
    write_layout("ElementScreen", item(category_button()), "ButtonCategory")
    write_layout("ElementScreen", item(element_button()), "ButtonElement")
    write_layout("ElementScreen", item(asset_card()), "ButtonGamingAsset")
    write_layout("ElementInfoScreen", info_screen())
