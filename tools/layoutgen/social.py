"""The social screens: the player's hub "MyWallScreen2" with its player tile
"MyWallScreen2/ButtonUser", world tile "MyWallScreen2/ButtonWorld" and message row
"MyWallScreen2/ButtonMessage169"; another player's profile "ProfileScreen" with its world tile
"ProfileScreen/ButtonOnlineWorlds"; their top bars "TopBars/TopBarSocial169" and
"TopBars/TopBarBannerProfile169"; the confirmation popups "UnfollowScreen", "FollowUserConfirm",
"BanUserScreen", "DeleteMessageScreen", "SendMessage" and "SendMessageError"; the message screens
"MessageTo" and "MessageFrom"; the find-friends popup "AddFriendScreen"; and the leaderboard
"LeaderboardsScreen" with its row "LeaderboardsScreen/ButtonLeader" and its top bar
"TopBars/TopBarNotification169". The lists' error states ("OnlineGalleryScreen/...") and the big
hourglass are the gallery's (tools/layoutgen/gallery.py). Pictures come from
tools/artgen/social.py, tools/artgen/gameplay.py (bar, hourglass), tools/artgen/editor.py (world
tile) and tools/artgen/dialogs.py (buttons).

The lists sit right of the player's panel: a scroll view of 685 x 400 points whose top-left
corner is 265 points from the left edge and 125 below the top.
"""
from layoutgen import button, close_button, face_caption, info, panel, screen, text, title, write_layout
from layoutgen.gameplay import ART as BAR, bar_back, bar_button, sprite
from layoutgen.shop import counters

SOCIAL = "GameResources/GUI/MyWallScreen2/"
LIST = "GameResources/GUI/LoadScreen/"
GOLD = (255, 226, 130, 255)
PALE = (200, 215, 255, 255)
SCROLL_X, SCROLL_Y, SCROLL_SIZE = 265, -125, (685, 400)
# The centre of the list area, where the empty and error states show.
STATE_X, STATE_Y = SCROLL_X + SCROLL_SIZE[0] / 2, SCROLL_Y - SCROLL_SIZE[1] / 2
STATE_OFFSET = 300
USER_TILE = (88, 100)
WORLD_TILE = (124, 150)
ROW = (500, 60)


def document(root, size=(960, 540)):
    return {"format": "qzlayout", "version": 1, "designSize": list(size), "root": root}


def picture_button(name, normal, pressed, position, size, children=None, visible=True):
    node = {"type": "Button", "name": name, "normal": normal, "pressed": pressed, "position": list(position),
            "size": list(size), "children": children or []}
    if not visible:
        node["visible"] = False
    return node


def icon_button(name, icon, position, words=None, size=(64, 64), visible=True):
    """A square button with a picture and, below it, an optional caption."""
    children = [sprite("Icon", SOCIAL + icon + ".png", (size[0] / 2, size[1] / 2 + 6))]
    if words is not None:
        children.append(text("Label", words, [size[0] / 2, 10], size=13, area=[size[0] + 12, 18], shrink=True))
    return picture_button(name, SOCIAL + "Tab.png", SOCIAL + "TabPressed.png", position, size, children, visible)


def score_button(name, icon, x, y):
    node = icon_button(name, icon, (x, y), size=(68, 68))
    node["children"] = [sprite("Icon", SOCIAL + icon + ".png", (34, 42)),
                        text("LabelScore", "0", [34, 14], size=16, area=[64, 20], shrink=True, colour=GOLD)]
    return node


def tab(name, words, x, badge=False):
    size = (124, 44)
    children = [text("Label", words, [size[0] / 2, size[1] / 2], size=17, area=[size[0] - 10, 24], shrink=True),
                sprite("Selected", SOCIAL + "TabSelected.png", (size[0] / 2, size[1] / 2), visible=False)]
    children[1]["zOrder"] = -1
    if badge:
        children.append({"type": "Node", "name": "Notification", "position": [size[0] - 6, size[1] - 4],
                         "visible": False, "children": [
                             sprite("Badge", SOCIAL + "Badge.png", (0, 0)),
                             text("Label", "0", [0, 0], size=13)]})
    return picture_button(name, SOCIAL + "Tab.png", SOCIAL + "TabPressed.png", (x, -100), size, children)


def counter_line(label, words, y):
    return [text(label + "Caption", words, [20, y], size=15, align="left", area=[170, 20], shrink=True,
                 colour=PALE) | {"anchor": [0, 0.5]},
            text(label, "0", [230, y], size=17, align="right", area=[50, 20]) | {"anchor": [1, 0.5]}]


def panel_back():
    return {"type": "Layout", "name": "Back", "size": [240, 420], "position": [10, -530], "zOrder": -1,
            "backgroundColor": [30, 50, 110], "backgroundOpacity": 220}


def avatar(y):
    return {"type": "Node", "name": "ContainerUser", "position": [130, y], "children": [
        sprite("Frame", SOCIAL + "UserTile.png", (0, 0), scale=[0.8, 0.7]),
        {"type": "Node", "name": "Icon", "position": [0, 0], "scale": 2}]}


def backdrop():
    """A full-screen backdrop under everything (the screens cover the menu below them)."""
    return {"type": "Layout", "name": "Backdrop", "size": [1600, 1000], "anchor": [0, 0], "position": [0, 0],
            "zOrder": -20, "backgroundColor": [26, 34, 60], "backgroundOpacity": 255}


def behind(document_):
    """The "bottom_left" anchor (with the backdrop) is drawn under the other anchors."""
    for anchor in document_["root"]["children"]:
        if anchor["name"] == "bottom_left":
            anchor["zOrder"] = -1
    return document_


def scroll_view():
    return {"type": "ScrollView", "name": "Scroll", "size": list(SCROLL_SIZE), "anchor": [0, 1],
            "position": [SCROLL_X, SCROLL_Y], "direction": "vertical", "innerSize": list(SCROLL_SIZE),
            "backgroundColor": [24, 40, 86], "backgroundOpacity": 160}


def empty_state(name, words, extra=None, visible=False):
    children = [sprite("CharEmpty", SOCIAL + "CharEmpty.png", (0, 60)),
                text("Label", words, [0, -20], size=20, area=[520, 60])]
    if extra:
        children.append(extra)
    return {"type": "Node", "name": name, "position": [STATE_OFFSET, 0], "visible": visible, "children": children}


def empty_states(states):
    """The states hang 300 points right of their container (the hub puts its errors there too)."""
    return {"type": "Node", "name": "EmptyStates", "position": [STATE_X - STATE_OFFSET, STATE_Y], "visible": False,
            "children": states + [{"type": "Node", "name": "EmptyErrors", "position": [STATE_OFFSET, 0],
                                   "visible": False}]}


# ---- the hub --------------------------------------------------------------------------------------

def hub():
    user_panel = {"type": "Node", "name": "UserPanel_0", "children": [
        panel_back(),
        avatar(-160),
        text("LabelName", "", [130, -222], size=20, area=[220, 26], shrink=True, colour=GOLD),
        # One of the two at a time, by whether the player has an account.
        face_caption(button("ButtonLogin", "Log in", [130, -256], size=(200, 36))),
        face_caption(button("ButtonChangeAvatar", "Change avatar", [130, -256], size=(200, 36), grey=True))
        | {"visible": False},
        score_button("ButtonScoreCup", "IconCup", 55, -316),
        score_button("ButtonScoreShoe", "IconShoe", 130, -316),
        score_button("ButtonScoreFans", "IconFans", 205, -316),
        icon_button("ButtonRank", "IconCup", (130, -316), size=(40, 40), visible=False),
    ] + counter_line("LabelFollowersValue", "Easy worlds won", -372)
      + counter_line("LabelFollowingValue", "Medium worlds won", -398)
      + counter_line("LabelScoreValue", "Hard worlds won", -424)
      + counter_line("LabelWorldsValue", "Worlds in the gallery", -450)
      + counter_line("LabelWinValue", "Worlds shared", -476)}
    tabs = {"type": "Node", "name": "TabsPlayerProfile", "children": [
        tab("ButtonFriends", "Friends", SCROLL_X + 62), tab("ButtonFans", "Fans", SCROLL_X + 194),
        tab("ButtonWorlds", "My worlds", SCROLL_X + 326), tab("ButtonMessages", "Messages", SCROLL_X + 458, badge=True)]}
    messages = {"type": "Node", "name": "Messages", "visible": False, "children": [
        {"type": "Node", "name": "MessagesScroll", "anchor": [0, 1], "position": [SCROLL_X, SCROLL_Y],
         "size": [500, SCROLL_SIZE[1]]}]}
    states = empty_states([
        empty_state("EmptyFriends", "You follow nobody yet. Find players in the gallery and follow them.",
                    button("ButtonWorlds", "Open the gallery", [0, -90], size=(220, 44))),
        empty_state("EmptyFans", "Nobody follows you yet. Share your worlds to find fans!",
                    button("ButtonCreate", "Create a world", [0, -90], size=(220, 44))),
        empty_state("EmptyWorlds", "You have no worlds on this computer yet.",
                    button("ButtonCreate", "Create a world", [0, -90], size=(220, 44))),
        empty_state("EmptyBookmarks", "No bookmarks yet."),
        empty_state("EmptyMessages", "No messages yet. Write to the players you follow from their profile."),
    ])
    return screen({
        "top": [],
        "top_left": [
            {"type": "Node", "name": "UserPanel", "visible": False},
            user_panel,
            tabs,
            {"type": "Node", "name": "Ranking", "visible": False},
            {"type": "Node", "name": "MyWall", "visible": False},
            scroll_view(),
            messages,
            states,
        ],
        "bottom_left": [backdrop()],
    })


def user_tile():
    w, h = USER_TILE
    return document({"type": "Node", "name": "Layer", "size": [w, h], "children": [
        picture_button("ButtonUser", SOCIAL + "UserTile.png", SOCIAL + "UserTilePressed.png", (w / 2, h / 2), (w, h)),
        {"type": "Node", "name": "Container", "position": [w / 2, 60], "children": [
            {"type": "Node", "name": "Icon", "position": [0, 0], "scale": 1.5}]},
        # A player's name keeps inside the tile (a longer one is drawn smaller): the list clips
        # what leaves a tile of its first column.
        text("LabelName", "", [w / 2, 16], size=14, area=[w - 4, 20], shrink=True, colour=GOLD),
        {"type": "Node", "name": "ContainerValue", "position": [w - 12, h - 12], "visible": False, "children": [
            sprite("Badge", SOCIAL + "Badge.png", (0, 0)),
            text("Label", "0", [0, 0], size=13)]},
    ]}, USER_TILE)


def hub_world_tile():
    w, h = WORLD_TILE
    return document({"type": "Node", "name": "Layer", "size": [w, h], "children": [
        picture_button("ButtonWorld", LIST + "WorldTile.png", LIST + "WorldTile.png", (w / 2, h / 2), (w, h), [
            {"type": "Node", "name": "WorldThumbnail", "position": [w / 2, 86], "children": [
                sprite("Default", LIST + "NoThumbnail.png", (0, 0), scale=0.45)]},
            text("LabelName", "", [8, 24], size=15, align="left") | {"anchor": [0, 0.5]},
            picture_button("ButtonDelete", LIST + "IconDelete.png", LIST + "IconDelete.png", (w - 16, h - 16),
                           (26, 26)),
        ])]}, WORLD_TILE)


def message_row():
    w, h = ROW
    return document({"type": "Node", "name": "Layer", "size": [w, h], "children": [
        picture_button("Container", SOCIAL + "Row.png", SOCIAL + "Row.png", (w / 2, h / 2), (w, h), [
            picture_button("Selected", SOCIAL + "RowUnread.png", SOCIAL + "RowUnread.png", (w / 2, h / 2), (w, h)),
            picture_button("Thumbnail", SOCIAL + "UserTile.png", SOCIAL + "UserTilePressed.png", (32, h / 2),
                           (48, 52), [{"type": "Node", "name": "Icon", "position": [24, 26]}]),
            {"type": "Node", "name": "Info", "position": [64, 0], "children": [
                text("UserName", "", [0, 44], size=16, align="left", colour=GOLD) | {"anchor": [0, 0.5]},
                text("From", "", [0, 44], size=14, align="left", colour=PALE) | {"anchor": [0, 0.5],
                                                                                  "visible": False},
                text("Preview", "", [0, 18], size=14, align="left") | {"anchor": [0, 0.5]},
                text("LabelDate", "", [w - 140, 44], size=13, align="right", colour=PALE) | {"anchor": [1, 0.5]},
                picture_button("ButtonReply", SOCIAL + "Tab.png", SOCIAL + "TabPressed.png", (w - 100, h / 2),
                               (40, 40), [sprite("Icon", SOCIAL + "IconReply.png", (20, 20))]),
                # Reply for a message received, Delete for one sent: one of them at a time.
                picture_button("ButtonDelete", SOCIAL + "Tab.png", SOCIAL + "TabPressed.png", (w - 100, h / 2),
                               (40, 40), [sprite("Icon", SOCIAL + "IconDelete.png", (20, 20))], visible=False),
            ]},
        ]),
        sprite("IconCheckMessageOn", SOCIAL + "IconCheck.png", (w - 14, 14), visible=False),
    ]}, ROW)


def social_bar():
    back = bar_button("ButtonBack", -440, [sprite("Icon", BAR + "IconClose.png", (22, 22))])
    level = bar_button("Level", 385, [text("LabellevelValue", "1", [22, 22], size=20)])
    search = {"type": "Node", "name": "Search", "position": [-300, 0], "children": [
        bar_button("ButtonWorld", 0, [sprite("Icon", SOCIAL + "IconSearch.png", (22, 22)),
                                      text("Label", "Find friends", [100, 22], size=16, align="left",
                                           area=[130, 22], shrink=True) | {"anchor": [0, 0.5]}])]}
    return document({"type": "Node", "name": "Node", "children": bar_back() + [
        back, search, counters(), level,
        text("LabelTitle", "Friends", [0, -27], size=22, colour=GOLD)]})


def profile_bar():
    back = bar_button("ButtonBack", -440, [sprite("Icon", BAR + "IconClose.png", (22, 22))])
    level = bar_button("Level", 385, [text("LabellevelValue", "1", [22, 22], size=20)])
    banner = bar_button("ButtonBanner", -150, [text("Label", "Profile", [110, 22], size=20, colour=GOLD)],
                        size=(220, 44))
    return document({"type": "Node", "name": "Node", "children": bar_back() + [back, banner, counters(), level]})


# ---- another player's profile ---------------------------------------------------------------------

def profile():
    user_panel = {"type": "Node", "name": "UserPanel", "children": [
        panel_back(),
        avatar(-160),
        text("LabelName", "", [130, -222], size=20, area=[220, 26], shrink=True, colour=GOLD),
        button("ButtonFollow", "Follow", [130, -256], size=(150, 36)),
        button("ButtonUnfollow", "Unfollow", [130, -256], size=(150, 36), grey=True) | {"visible": False},
        score_button("ButtonScoreCup", "IconCup", 55, -316),
        score_button("ButtonScoreShoe", "IconShoe", 130, -316),
        score_button("ButtonScoreFans", "IconFans", 205, -316),
    ] + counter_line("LabelFollowersValue", "Followers", -380)
      + counter_line("LabelFollowingValue", "Following", -410)
      + counter_line("LabelWorldsValue", "Shared worlds", -440)}
    tabs = {"type": "Node", "name": "TabsOtherPlayer", "children": [
        tab("ButtonFriends", "Friends", SCROLL_X + 62), tab("ButtonFans", "Fans", SCROLL_X + 194),
        tab("ButtonWorlds", "Worlds", SCROLL_X + 326),
        tab("ButtonFaves", "Favourites", SCROLL_X + 458) | {"visible": False},
        icon_button("ButtonSentMessages", "IconMessage", (130, -490), words=None, size=(150, 40)),
        icon_button("ButtonUnblockMessages", "IconMessage", (130, -490), size=(150, 40), visible=False),
    ]}
    # The message buttons carry a caption beside their icon.
    for node in tabs["children"][4:]:
        node["children"][0]["position"] = [24, 20]
        caption = "Write" if node["name"] == "ButtonSentMessages" else "Unblock"
        node["children"].append(text("Label", caption, [90, 20], size=16, area=[96, 22], shrink=True))
    states = empty_states([empty_state("EmptyOtherProfile", "This player follows nobody yet.")])
    return screen({
        "top": [],
        "top_left": [user_panel, {"type": "Node", "name": "UserPanel_0", "visible": False}, tabs, scroll_view(),
                     states],
        "center": [],
        "bottom_left": [backdrop()],
    })


def online_world_tile():
    w, h = WORLD_TILE
    marks = [sprite(name, SOCIAL + icon + ".png", (0, 0), visible=False, scale=0.6)
             for name, icon in (("NotYet", "IconUser"), ("Easy", "IconCup"), ("Medium", "IconShoe"),
                                ("Hard", "IconFans"), ("Special", "IconFollow"))]
    return document({"type": "Node", "name": "Layer", "size": [w, h], "children": [
        picture_button("ButtonWorld", LIST + "WorldTile.png", LIST + "WorldTile.png", (w / 2, h / 2), (w, h), [
            {"type": "Node", "name": "WorldThumbnail", "position": [w / 2, 88], "children": [
                sprite("Default", LIST + "NoThumbnail.png", (0, 0), scale=0.45)]},
            text("LabelName", "", [8, 34], size=15, align="left") | {"anchor": [0, 0.5]},
            {"type": "Node", "name": "Rate", "position": [w / 2, 14], "children": [
                sprite("Track", "GameResources/GUI/Dialogs/ProgressTrack.png", (0, 0), scale=[0.3, 0.5]),
                {"type": "LoadingBar", "name": "Rate", "texture": "GameResources/GUI/Dialogs/ProgressFill.png",
                 "percent": 0, "direction": "left", "scale": [0.3, 0.5]}]},
        ]),
        picture_button("ButtonFav", SOCIAL + "Tab.png", SOCIAL + "TabPressed.png", (w - 18, h - 18), (28, 28), [
            sprite("IconAddFav", SOCIAL + "IconFollow.png", (14, 14), scale=0.7),
            sprite("IconRemoveFav", SOCIAL + "IconUser.png", (14, 14), visible=False, scale=0.7)]),
        {"type": "Node", "name": "Difficult", "position": [16, h - 16], "children": marks},
        sprite("IconFinished", SOCIAL + "IconCheck.png", (w - 16, 50), visible=False),
    ]}, WORLD_TILE)


# ---- shared pieces --------------------------------------------------------------------------------

def confirm(title_words, info_words, yes_name, yes_words, no_words="Maybe later", close=False):
    children = [title(title_words), info(info_words),
                button(yes_name, yes_words, [370, 50]),
                button("ButtonMaybe", no_words, [150, 50], grey=True)]
    if close:
        children.append(close_button())
    return screen({"center": [panel(children)]})


# ---- messages, friends, leaderboards --------------------------------------------------------------

def compose():
    field = {"type": "TextField", "name": "TextField", "text": "", "placeholder": "", "fontSize": 18,
             "textColor": [255, 255, 255, 255], "maxLength": 196, "hAlign": "left", "vAlign": "top",
             "size": [440, 130], "anchor": [0, 1], "position": [0, 0]}
    return screen({"center": [
        panel([
            text("LabelTitle", "New message", [260, 272], size=24),
            text("LabelTo", "To:", [40, 236], size=18, align="left", colour=PALE) | {"anchor": [0, 0.5]},
            {"type": "Layout", "name": "ContainerMessageTo", "position": [40, 215], "size": [440, 140],
             "anchor": [0, 1], "backgroundColor": [20, 30, 70], "backgroundOpacity": 255,
             "children": [field | {"position": [6, 134]}]},
            close_button(),
        ], size=(520, 300)),
        text("UserID", "", [-140, 86], size=18, align="left", colour=GOLD) | {"anchor": [0, 0.5]},
        text("CharsNumber", "200", [170, -124], size=16, colour=PALE),
        button("ButtonSend", "Send", [0, -122], size=(150, 40)),
    ]})


def message_detail():
    return screen({"center": [panel([
        picture_button("Thumbnail", SOCIAL + "UserTile.png", SOCIAL + "UserTile.png", (60, 240), (56, 60),
                       [{"type": "Node", "name": "Icon", "position": [28, 30]}]),
        text("UserID", "", [100, 240], size=22, align="left", colour=GOLD) | {"anchor": [0, 0.5]},
        text("Preview", "", [40, 190], size=18, align="left", area=[440, 110]) | {"anchor": [0, 1],
                                                                                 "vAlign": "top"},
        button("ButtonReply", "Reply", [400, 50], size=(130, 40)),
        button("ButtonDelete", "Delete", [260, 50], size=(130, 40), grey=True),
        button("ButtonBlock", "Block", [120, 50], size=(130, 40), grey=True),
        close_button(),
    ])]})


def add_friends():
    return screen({"center": [panel([
        title("Find friends"),
        info("Follow the friends on your friends list who play too. Their new worlds will show in your hub."),
        button("ButtonGPlayGames", "Follow my friends", [260, 60], size=(260, 44)),
        button("ButtonFB", "Other networks", [120, 60], size=(150, 44)) | {"visible": False},
        button("ButtonNick", "Search", [400, 60], size=(150, 44)) | {"visible": False},
        close_button(),
    ])]})


def notification_bar():
    back = bar_button("ButtonBack", -440, [sprite("Icon", BAR + "IconClose.png", (22, 22))])
    level = bar_button("Level", 385, [text("LabellevelValue", "1", [22, 22], size=20)])
    return document({"type": "Node", "name": "Node", "children": bar_back() + [
        back, counters(), level, text("LabelTitle", "Rankings", [-300, -27], size=22, colour=GOLD)]})


def board_marks(prefix, y, scale=1.0):
    return [{"type": "Node", "name": prefix + name, "position": [0, y], "visible": False}
            for name in ("Cup", "Shoe", "Fans")]


def leaderboards():
    def board_tab(name, words, x, count=False):
        size = (150, 44)
        children = [text("Label", words, [size[0] / 2, size[1] / 2], size=17, area=[size[0] - 10, 24], shrink=True),
                    sprite("Selected", SOCIAL + "TabSelected.png", (size[0] / 2, size[1] / 2), visible=False,
                           scale=[1.25, 1.0]) | {"zOrder": -1}]
        if count:
            children.append({"type": "Node", "name": "ContainerCount", "position": [size[0] / 2, -14],
                             "visible": False, "children": [text("Timer", "", [0, 0], size=14, colour=PALE)]})
        return picture_button(name, SOCIAL + "Tab.png", SOCIAL + "TabPressed.png", (x, -104), size, children)
    top = [
        board_tab("ButtonThisWeek", "This week", -330) | {"visible": False},
        board_tab("ButtonLastMonth", "Today", -250, count=True),
        board_tab("ButtonAllTime", "All time", -90),
        sprite("IconTrophy", SOCIAL + "IconCup.png", (120, -104)),
        sprite("IconShoe", SOCIAL + "IconShoe.png", (120, -104), visible=False),
        sprite("IconFans", SOCIAL + "IconFans.png", (120, -104), visible=False),
        # The player's rank and score: drawn smaller where a language's words would pass the edge.
        text("LabelScore", "Not ranked yet", [150, -104], size=18, align="left", colour=GOLD, area=[320, 24],
             shrink=True) | {"anchor": [0, 0.5]},
    ] + board_marks("ContainerScore", -104)
    leaders = {"type": "Node", "name": "ContainerLeaders", "position": [0, 0], "children": [
        {"type": "ScrollView", "name": "ScrollView", "size": [620, 320], "anchor": [0.5, 0.5], "position": [0, -50],
         "direction": "vertical", "innerSize": [620, 320], "backgroundColor": [24, 40, 86],
         "backgroundOpacity": 160},
        text("WrongConection", "Log in to see the rankings.", [0, -30], size=20, area=[560, 60]) | {"visible": False},
        text("LostConecction", "The service cannot be reached.", [0, -30], size=20, area=[560, 60]) | {
            "visible": False},
    ]}
    return screen({"top": top, "center": [{"type": "Node", "name": "MainPanel", "children": [leaders]}],
                   "bottom_left": [backdrop()]})


def leader_row():
    w, h = 620, 52
    marks = [sprite(name, SOCIAL + icon + ".png", (w - 30, h / 2), visible=False, scale=0.8)
             for name, icon in (("IconTrophy", "IconCup"), ("IconShoe", "IconShoe"), ("IconFans", "IconFans"))]
    return document({"type": "Node", "name": "Layer", "size": [w, h], "children": [
        # The row picture's rounded corners (eight points) keep their shape along the whole row.
        dict(picture_button("ButtonLeader", SOCIAL + "Row.png", SOCIAL + "RowUnread.png", (w / 2, h / 2), (w, h)),
             capInsets=[8, 8, 184, 44]),
        text("LabelRankPosition", "", [40, h / 2], size=20, colour=GOLD),
        {"type": "Node", "name": "ContainerUser", "position": [100, h / 2], "children": [
            {"type": "Node", "name": "Icon", "position": [0, 0]}]},
        text("LabelUserName", "", [140, h / 2], size=18, align="left") | {"anchor": [0, 0.5]},
        text("LabelXpValue", "", [w - 60, h / 2], size=18, align="right") | {"anchor": [1, 0.5]},
    ] + board_marks("ContainerValue", h / 2) + marks}, (w, h))


def with_avatars(document_):
    """The default avatar icons are frames of the interface atlas, loaded with the layout."""
    document_["atlases"] = ["GameResources/GUI/GuiAtlas.json"]
    return document_


def generate():
    write_layout("MyWallScreen2", behind(with_avatars(hub())))
    write_layout("MyWallScreen2", user_tile(), "ButtonUser")
    write_layout("MyWallScreen2", hub_world_tile(), "ButtonWorld")
    write_layout("MyWallScreen2", message_row(), "ButtonMessage169")
    write_layout("ProfileScreen", behind(with_avatars(profile())))
    write_layout("ProfileScreen", online_world_tile(), "ButtonOnlineWorlds")
    write_layout("TopBars", social_bar(), "TopBarSocial169")
    write_layout("TopBars", profile_bar(), "TopBarBannerProfile169")
    write_layout("UnfollowScreen", confirm("Unfollow?", "You will no longer see this player's new worlds.",
                                           "ButtonUnfollow", "Unfollow"))
    write_layout("FollowUserConfirm", confirm("Follow first", "Follow this player to send them messages.",
                                              "ButtonFollow", "Follow", close=True))
    write_layout("BanUserScreen", confirm("Block messages?", "You will receive no more messages from this player.",
                                          "ButtonBan", "Block"))
    write_layout("DeleteMessageScreen", confirm("Delete the message?", "The message will be removed from your inbox.",
                                                "ButtonDelete", "Delete"))
    write_layout("SendMessage", screen({"center": [panel([
        title("Message sent"), info("Your message is on its way."),
        button("ButtonOk", "OK", [260, 50]), close_button()])]}))
    write_layout("MessageTo", compose())
    write_layout("MessageFrom", with_avatars(message_detail()))
    write_layout("AddFriendScreen", add_friends())
    write_layout("LeaderboardsScreen", behind(with_avatars(leaderboards())))
    write_layout("LeaderboardsScreen", leader_row(), "ButtonLeader")
    write_layout("TopBars", notification_bar(), "TopBarNotification169")
    write_layout("SendMessageError", screen({"center": [panel([
        text("LabelInfoA", "", [260, 250], size=26, area=[460, 40], shrink=True),
        text("LabelInfoB", "", [260, 160], size=20, area=[460, 120]),
        close_button()])]}))
