"""The shop "ShopScreen", the three
not-enough-currency popups ("NotEnoughKarmaOpenShopScreen", "NotEnoughManaOpenShopScreen",
"NotEnoughManaUseKarmaScreen") and the currency top bars of the shop and of the popups that
grant currency ("TopBars/TopBarBannerShop169", "TopBars/TopBarBannerManaOnly169",
"TopBars/TopBarBannerManaOnlyOffset169", "TopBars/TopBarPlay169"). Pictures come from
tools/artgen/shop.py, tools/artgen/gameplay.py (the bar) and tools/artgen/dialogs.py (buttons).

The menus of the shop hang from the "top" anchor below the banner, its tabs from "top_left".
"""
from layoutgen import button, close_button, panel, picture, screen, text, write_layout
from layoutgen.gameplay import ART as BAR, BAR_Y, bar_back, bar_button, level_button, selected

SHOP = "GameResources/GUI/ShopScreen/"
ICONS = "GameResources/GUI/MainMenuPC/"
PACK = (200, 250)
TAB = (124, 50)
GOLD = (255, 226, 130, 255)


def bar_document(children):
    return {"format": "qzlayout", "version": 1, "designSize": [960, 540],
            "root": {"type": "Node", "name": "Node", "children": children}}


def back_button():
    return bar_button("ButtonBack", -440, [{"type": "Sprite", "name": "Icon", "texture": BAR + "IconClose.png",
                                              "position": [22, 22]}])


def counters(y=BAR_Y):
    """The mana and karma counters (a "Shop" node) with room for seven-digit balances, ending a
    few points left of the level button (from 363)."""
    size = (150, 44)
    return bar_button("Shop", 284, [
        {"type": "Node", "name": "ContainerMana", "position": [0, 22], "children": [
            {"type": "Sprite", "name": "IconMana", "texture": BAR + "IconMana.png", "position": [14, 0],
             "scale": 0.7},
            text("LabelManaCount", "0", [60, 0], size=16, align="left", area=[66, 20], shrink=True)]},
        {"type": "Node", "name": "ContainerKarma", "position": [92, 22], "children": [
            {"type": "Sprite", "name": "IconKarma", "texture": BAR + "IconKarma.png", "position": [12, 0],
             "scale": 0.7},
            text("LabelKarmaCount", "0", [42, 0], size=16, align="left", area=[28, 20], shrink=True)]},
    ], size=size) | {"position": [284, y]}


def shop_banner():
    return bar_document(bar_back() + [back_button(), counters(), level_button(385)])


def play_banner():
    return bar_document(bar_back() + [back_button(), counters(), level_button(385)])


def mana_only_banner(offset=0):
    bar = counters(BAR_Y - offset)
    bar["touchEnabled"] = False
    return bar_document([bar])


def card(name, x, icon, children):
    return {"type": "Button", "name": name, "normal": SHOP + "Card.png", "pressed": SHOP + "CardPressed.png",
            "position": [x, 0], "size": list(PACK), "children": [
                {"type": "Sprite", "name": "Icon", "texture": icon, "position": [PACK[0] / 2, 150], "scale": 2.0},
            ] + children}


def pack_card(index, x, icon):
    return card("Pack%d" % index, x, icon, [
        text("LabelName", "", [PACK[0] / 2, 222], size=18, area=[PACK[0] - 16, 26], shrink=True),
        text("LabelAmount", "", [PACK[0] / 2, 86], size=24, colour=GOLD),
        {"type": "Sprite", "name": "PriceTag", "texture": SHOP + "PriceTag.png", "position": [PACK[0] / 2, 36]},
        text("LabelPrice", "", [PACK[0] / 2, 36], size=20),
    ])


OFFER_SLOTS = 6
OFFER_STEP = 215


def offer_card(index):
    """A card of the offers tab: the pack's picture, name, what it holds and its money price."""
    node = card("Offer%d" % index, 110 + index * OFFER_STEP, SHOP + "IconBundle.png", [
        {"type": "Node", "name": "Picture", "position": [PACK[0] / 2, 150]},
        text("LabelName", "", [PACK[0] / 2, 222], size=18, area=[PACK[0] - 16, 26], shrink=True),
        text("LabelInfo", "", [PACK[0] / 2, 86], size=15, area=[PACK[0] - 20, 40], shrink=True, colour=GOLD),
        {"type": "Sprite", "name": "PriceTag", "texture": SHOP + "PriceTag.png", "position": [PACK[0] / 2, 36]},
        text("LabelPrice", "", [PACK[0] / 2, 36], size=20),
    ])
    node["position"] = [110 + index * OFFER_STEP, 140]
    node["visible"] = False
    return node


def currency_menu(name, icon):
    return {"type": "Node", "name": name, "position": [0, -300], "visible": False, "children": [
        pack_card(0, -195, icon), pack_card(1, 20, icon), pack_card(2, 235, icon),
        text("LabelEmpty", "No packs are on sale right now.", [20, 0], size=20, area=[600, 60]),
    ]}


def free_offer(name, x, icon, title, info):
    return {"type": "Node", "name": name, "position": [x, 0], "children": [
        card("ButtonPromo", 0, icon, [
            text("LabelTitle", title, [PACK[0] / 2, 222], size=18, area=[PACK[0] - 16, 26], shrink=True),
            text("LabelInfo", info, [PACK[0] / 2, 60], size=15, area=[PACK[0] - 20, 80], shrink=True),
        ])]}


def tab(name, words, index):
    return {"type": "Button", "name": name, "normal": SHOP + "Tab.png", "pressed": SHOP + "TabPressed.png",
            "position": [72, -110 - index * 62], "size": list(TAB), "children": [
                text("Label", words, [TAB[0] / 2, TAB[1] / 2], size=18, area=[TAB[0] - 8, 24], shrink=True),
                selected(TAB)]}


def shop_screen():
    return screen({
        "top_left": [{"type": "Node", "name": "Tabs", "children": [
            tab("ButtonPromo", "Offers", 0), tab("ButtonMana", "Mana", 1), tab("ButtonKarma", "Karma", 2),
            tab("ButtonFree", "Free", 3)]}],
        "top": [
            {"type": "Layout", "name": "Backdrop", "size": [680, 300], "anchor": [0.5, 0.5], "position": [20, -300],
             "backgroundColor": [30, 52, 104], "backgroundOpacity": 230, "zOrder": -1},
            {"type": "Node", "name": "MenuPromo", "position": [0, -300], "children": [
                {"type": "ScrollView", "name": "Scroll", "size": [660, 280], "anchor": [0.5, 0.5], "position": [20, 0],
                 "direction": "horizontal", "innerSize": [OFFER_SLOTS * OFFER_STEP + 5, 280],
                 "children": [offer_card(i) for i in range(OFFER_SLOTS)]},
                text("LabelEmpty", "No offers right now. Come back soon!", [20, 0], size=20, area=[600, 60])]},
            currency_menu("MenuMana", ICONS + "IconMana.png"),
            currency_menu("MenuKarma", ICONS + "IconKarma.png"),
            {"type": "Node", "name": "MenuFree", "position": [0, -300], "visible": False, "children": [
                free_offer("FreeVideo", -100, SHOP + "IconVideo.png", "Watch a video",
                           "Watch a short video and earn a reward."),
                free_offer("OfferWall", 140, SHOP + "IconOffers.png", "Offers",
                           "Complete offers from our partners and earn karma."),
            ]},
        ],
        "top_right": [button("ButtonRestore", "Restore", [-90, -110], size=(150, 44), grey=True)],
    })


def need_line(name, label, icon, y, words):
    """The amount the popup talks about: its words right-aligned in an area ending at 20 from the
    panel's middle, the currency's icon (32 wide) centred at 40, the amount beginning at 64."""
    return {"type": "Node", "name": name, "position": [260, y], "children": [
        text("LabelText", words, [-110, 0], size=20, align="right", area=[260, 30], shrink=True),
        {"type": "Node", "name": "AnchorPoint", "position": [40, 0], "children": [
            {"type": "Sprite", "name": "Icon", "texture": icon, "position": [0, 0]},
            text(label, "0", [84, 0], size=22, align="left", area=[120, 30], colour=GOLD)]},
    ]}


def not_enough(title_words, info_words, icon, open_button, open_words):
    return screen({"center": [panel([
        text("LabelTitle", title_words, [260, 260], size=28),
        text("LabelInfo", info_words, [260, 200], size=18, area=[460, 50], shrink=True),
        need_line("LabelNeed", "LabelManaCost", icon, 140, "Missing:"),
        {"type": "Node", "name": "Regular", "children": [
            button("ButtonCancel", "Cancel", [150, 50], grey=True),
            button(open_button, open_words, [370, 50]),
        ]},
        {"type": "Node", "name": "DirectBuy", "visible": False, "children": []},
    ])]})


def use_karma():
    return screen({"center": [panel([
        text("LabelTitle", "Not enough mana", [260, 260], size=28),
        text("LabelInfo", "You can pay with karma instead.", [260, 205], size=18, area=[460, 40], shrink=True),
        need_line("LabelNeed", "LabelManaCost", ICONS + "IconMana.png", 160, "Mana needed:"),
        need_line("LabelUse", "LabelKarmaCost", ICONS + "IconKarma.png", 115, "Karma to pay:"),
        button("ButtonCancel", "Cancel", [150, 50], grey=True),
        button("ButtonUse", "Use karma", [370, 50]),
    ])]})


def generate():
    write_layout("TopBars", shop_banner(), "TopBarBannerShop169")
    write_layout("TopBars", mana_only_banner(), "TopBarBannerManaOnly169")
    write_layout("TopBars", mana_only_banner(60), "TopBarBannerManaOnlyOffset169")
    write_layout("TopBars", play_banner(), "TopBarPlay169")
    write_layout("ShopScreen", shop_screen())
    write_layout("NotEnoughKarmaOpenShopScreen",
                 not_enough("Not enough karma", "Get more karma in the shop.", ICONS + "IconKarma.png",
                            "ButtonDirect", "Open shop"))
    write_layout("NotEnoughManaOpenShopScreen",
                 not_enough("Not enough mana", "Get more mana in the shop.", ICONS + "IconMana.png",
                            "ButtonOpen", "Open shop"))
    write_layout("NotEnoughManaUseKarmaScreen", use_karma())
