"""The store's element and bundle offers: the element purchase confirmation
"ElementPurchaseConfirmation", the level-locked element "LevelLockScreen", the bundle offer
"BuyAllElementsPackScreen" with its thank-you popup "BuyAllElementsPackConfirmation", the
missing-elements popup "MissingElementScreen" (its cell "MissingElementScreen/ButtonElement")
and the pack contents "PromoPackScreen" (its card "PromoPackScreen/ButtonPromoPack").
Pictures come from tools/artgen/dialogs.py (buttons), tools/artgen/shop.py and
tools/artgen/storeoffers.py (the packs' own pictures).
"""
from layoutgen import button, close_button, panel, screen, text, write_layout

ICONS = "GameResources/GUI/MainMenuPC/"
GOLD = (255, 226, 130, 255)
WIDE = [620, 360]


def icon(name, currency, position, visible=True):
    return {"type": "Sprite", "name": name, "texture": ICONS + ("IconMana.png" if currency == "mana" else "IconKarma.png"),
            "position": position, "scale": 0.8, "visible": visible}


def description(x=400):
    return {"type": "Node", "name": "ContainerDescription", "position": [x, 250], "children": [
        text("LabelName", "", [0, 0], size=26, area=[360, 32], shrink=True),
        text("Label", "", [0, -50], size=16, area=[360, 60], shrink=True)]}


def element_purchase():
    return screen({"top": [], "center": [panel([
        {"type": "Node", "name": "Container", "position": [110, 250], "children": [
            {"type": "Node", "name": "Icon", "position": [0, 0]}]},
        description(),
        # The currency's icon just left of the amount, the pair about the middle under the words.
        {"type": "Node", "name": "ContainerCost", "position": [400, 135], "children": [
            text("Label", "", [0, 20], size=16, area=[360, 24], shrink=True),
            {"type": "Text", "name": "LabelCost", "text": "", "fontSize": 24, "position": [-14, -10],
                           "anchor": [0, 0.5], "textColor": list(GOLD), "hAlign": "left", "vAlign": "center",
                           "textArea": [150, 30], "overflow": "shrink",
                           "children": [icon("IconMana", "mana", [-18, 15], False),
                                        icon("IconKarma", "karma", [-18, 15], False)]}]},
        {"type": "Node", "name": "Regular", "children": [
            button("ButtonCancel", "Cancel", [200, 50], grey=True),
            button("ButtonUnlock", "Unlock", [420, 50])]},
        {"type": "Node", "name": "DirectBuy", "visible": False, "children": []},
        {"type": "Node", "name": "WatchVideo", "visible": False, "children": [
            text("LabelVideo", "Watch a video to unlock it", [310, 100], size=18, area=[400, 24], shrink=True),
            button("ButtonVideo", "Watch", [310, 50])]},
        dict(button("ButtonPack", None, [310, 60], size=(300, 60)), visible=False, children=[
            {"type": "Node", "name": "Icon", "position": [34, 30], "scale": 0.5},
            text("Label", "", [170, 30], size=16, area=[220, 50], shrink=True)]),
        {"type": "Node", "name": "TryForFree", "visible": False},
        dict(close_button(panel_size=WIDE), visible=False),
    ], size=WIDE)]})


def level_lock():
    # The price sits inside the button, below its words: the karma icon and the amount.
    unlock = button("ButtonUnlockByCurrency", None, [430, 50], size=(200, 60))
    unlock["children"] = [text("LabelUnlock", "Unlock now", [100, 42], size=16, area=[180, 22], shrink=True),
                          icon("IconKarma", "karma", [84, 18]),
                          text("LabelCurrency", "0", [98, 18], size=18, colour=GOLD, align="left", area=[90, 22],
                               shrink=True)]
    purchase = button("ButtonPurchase", None, [0, 0], size=(220, 60))
    purchase["children"] = [
        {"type": "Node", "name": "LabelA", "position": [110, 42], "children": [
            {"type": "Node", "name": "Anchor", "children": [
                {"type": "Text", "name": "LabelValue", "text": "0", "fontSize": 20, "position": [10, 0],
                 "textColor": list(GOLD), "hAlign": "left", "vAlign": "center", "children": [
                     icon("IconKarma", "karma", [-14, 12]), icon("IconMana", "mana", [-14, 12], False)]}]}]},
        text("LabelB", "", [110, 16], size=15, area=[200, 22], shrink=True)]
    return screen({"center": [panel([
        {"type": "Node", "name": "Container", "position": [110, 250], "children": [
            {"type": "Node", "name": "Icon", "position": [0, 0], "scale": 2.0}]},
        description(),
        {"type": "Node", "name": "ContainerCost", "position": [400, 160], "children": [
            text("LabelRequired", "", [0, 0], size=18, area=[380, 50], shrink=True)]},
        button("ButtonMissions", "Missions", [180, 50], grey=True),
        unlock,
        {"type": "Node", "name": "DirectBuy", "position": [440, 50], "visible": False, "children": [purchase]},
        close_button(panel_size=WIDE),
    ], size=WIDE)]})


def bundle_offer():
    buy = button("ButtonBuy", None, [310, 50], size=(220, 52))
    buy["children"] = [text("Label", "Buy for ##1", [110, 26], size=18, area=[200, 40], shrink=True)]
    return screen({"center": [panel([
        text("LabelTitle", "", [310, 320], size=28, area=[520, 36], shrink=True),
        {"type": "Node", "name": "ContainerPromo", "position": [130, 200], "children": [
            {"type": "Node", "name": "Thumbnail", "position": [0, 0], "scale": 2.0}]},
        {"type": "Node", "name": "Container", "position": [400, 210], "children": [
            text("Label", "", [0, 50], size=18, area=[360, 40], shrink=True),
            text("Label_0", "", [0, 0], size=16, area=[360, 40], shrink=True),
            text("Label_1", "", [0, -45], size=16, area=[360, 40], shrink=True)]},
        text("LabelB", "Offer ends in", [250, 110], size=16, align="right", area=[200, 24], shrink=True),
        {"type": "Node", "name": "ContainerCount", "position": [400, 110], "children": [
            text("Label", "", [0, 0], size=20, colour=GOLD, area=[220, 26], shrink=True)]},
        buy,
        close_button(panel_size=WIDE),
    ], size=WIDE)]})


def bundle_thanks():
    return screen({"center": [panel([
        text("LabelTitle", "Thank you!", [260, 260], size=28),
        {"type": "Node", "name": "ContainerPromo", "position": [260, 180], "children": [
            {"type": "Node", "name": "Thumbnail", "children": [
                {"type": "Node", "name": "Container", "children": [
                    {"type": "Node", "name": "Container", "children": [
                        {"type": "Node", "name": "Icon", "scale": 1.5}]}]}]}]},
        text("LabelInfo", "", [260, 110], size=18, area=[460, 44], shrink=True),
        button("ButtonAwesome", "Awesome!", [260, 45]),
    ])]})


def missing_elements():
    return screen({"center": [panel([
        text("LabelTitle", "Missing elements", [310, 320], size=28, area=[520, 36], shrink=True),
        {"type": "Node", "name": "ContainerDetail", "position": [310, 280], "children": [
            text("LabelDetail", "This world uses elements you do not own yet.", [0, 0], size=16, area=[520, 24],
                 shrink=True)]},
        {"type": "Node", "name": "ContainerMissing", "position": [310, 190], "children": [
            {"type": "ScrollView", "name": "Scroll", "size": [560, 124], "anchor": [0.5, 0.5], "position": [0, 0],
             "direction": "horizontal", "innerSize": [560, 124]}]},
        {"type": "Node", "name": "ContainerCost", "position": [310, 105], "children": [
            {"type": "Text", "name": "LabelMana", "text": "0", "fontSize": 20, "position": [-60, 0],
             "textColor": list(GOLD), "hAlign": "left", "vAlign": "center",
             "children": [icon("IconMana", "mana", [-16, 12])]},
            {"type": "Text", "name": "LabelKarma", "text": "0", "fontSize": 20, "position": [60, 0],
             "textColor": list(GOLD), "hAlign": "left", "vAlign": "center",
             "children": [icon("IconKarma", "karma", [-16, 12])]}]},
        button("ButtonPurchase", "Buy all", [310, 45], size=(200, 48)),
        close_button(panel_size=WIDE),
    ], size=WIDE)]})


def missing_cell():
    cell = button("ButtonElement", None, [48, 54], size=(96, 108), grey=True)
    cell["children"] = [{"type": "Node", "name": "IconElement", "position": [48, 66], "scale": 2.0},
                        text("LabelElementName", "", [48, 16], size=13, area=[90, 20], shrink=True)]
    return {"format": "qzlayout", "version": 1, "designSize": [960, 540],
            "root": {"type": "Node", "name": "Cell", "size": [96, 108], "children": [cell]}}


def value_box():
    def amount(name, x, currency):
        node = {"type": "Text", "name": name, "text": "0", "fontSize": 16, "position": [x, 0],
                "textColor": list(GOLD), "hAlign": "left", "vAlign": "center", "visible": False}
        if currency:
            node["children"] = [icon("Icon", currency, [-12, 10])]
        return node
    return {"type": "Node", "name": "ContainerValue", "position": [70, 22], "children": [
        amount("LabelAmountMana", -10, "mana"), amount("LabelAmountKarma", -10, "karma"),
        amount("LabelAmountMana2", -45, "mana"), amount("LabelAmountKarma2", 25, "karma"),
        amount("LabelAmountMoney", -30, None)]}


def card_set(name):
    container = {"type": "Node", "name": "Container", "position": [70, 110], "children": [
        {"type": "Node", "name": "Thumbnail", "scale": 2.0}]}
    if name == "SetCampaign":
        container["children"].append(text("LabelReward", "Reward", [0, -40], size=14))
    words = {"SetCampaign": "A campaign", "SetElement": "A unique element", "SetCurrency": ""}[name]
    return {"type": "Node", "name": name, "visible": False, "children": [
        container,
        {"type": "Node", "name": "ContainerDetail", "position": [70, 52], "children": [
            text("LabelDetails", words, [0, 0], size=14, area=[130, 34], shrink=True)]},
        value_box()]}


def pack_card():
    card = button("ButtonPromoPack", None, [70, 90], size=(140, 180), grey=True)
    card["children"] = [card_set("SetCampaign"), card_set("SetElement"), card_set("SetCurrency")]
    return {"format": "qzlayout", "version": 1, "designSize": [960, 540],
            "root": {"type": "Node", "name": "Card", "size": [140, 180], "children": [card]}}


def pack_panel(name, width):
    # The panel holds the whole popup: the title above the cards and the price button below
    # them (both are the popup's own, drawn at the same place whatever the panel's width).
    size = [width, 420]
    return {"type": "Layout", "name": name, "size": size, "anchor": [0.5, 0.5], "position": [0, 0],
            "backgroundColor": [38, 70, 140], "backgroundOpacity": 255, "visible": False, "children": [
                {"type": "Node", "name": "ContainerMissing", "position": [width / 2, 230], "children": [
                    {"type": "ScrollView", "name": "Scroll", "size": [width - 40, 190], "anchor": [0.5, 0.5],
                     "position": [0, 0], "direction": "horizontal", "innerSize": [width - 40, 190]}]},
                close_button(panel_size=size)]}


def promo_pack():
    purchase = button("ButtonPurchase", None, [0, -160], size=(200, 48))
    purchase["children"] = [
        {"type": "Text", "name": "LabelCash", "text": "", "fontSize": 18, "position": [100, 24],
         "textColor": [255, 255, 255, 255], "hAlign": "center", "vAlign": "center"},
        {"type": "Text", "name": "LabelMana", "text": "", "fontSize": 18, "position": [110, 24], "visible": False,
         "textColor": list(GOLD), "hAlign": "center", "vAlign": "center", "children": [icon("Icon", "mana", [-16, 10])]},
        {"type": "Text", "name": "LabelKarma", "text": "", "fontSize": 18, "position": [110, 24], "visible": False,
         "textColor": list(GOLD), "hAlign": "center", "vAlign": "center", "children": [icon("Icon", "karma", [-16, 10])]}]
    document = screen({"center": [
        pack_panel("MainPanel1", 340), pack_panel("MainPanel2", 460), pack_panel("MainPanel3", 760),
        text("LabelTitle", "", [0, 172], size=28, area=[300, 36], shrink=True),
        purchase]})
    # The mana and karma cards' pictures (tools/artgen/storeoffers.py).
    document["atlases"] = ["GameResources/GUI/ShopThumbnails.json"]
    return document


def generate():
    write_layout("ElementPurchaseConfirmation", element_purchase())
    write_layout("LevelLockScreen", level_lock())
    write_layout("BuyAllElementsPackScreen", bundle_offer())
    write_layout("BuyAllElementsPackConfirmation", bundle_thanks())
    write_layout("MissingElementScreen", missing_elements())
    write_layout("MissingElementScreen", missing_cell(), "ButtonElement")
    write_layout("PromoPackScreen", promo_pack())
    write_layout("PromoPackScreen", pack_card(), "ButtonPromoPack")
