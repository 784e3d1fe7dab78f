"""The account popups: the invitation to make an account, the login methods, the e-mail flow and
its notices, the choice between two accounts and the avatar choice."""
from layoutgen import (PANEL_SIZE, button, close_button, info, panel, picture, screen, text, title,
                       write_layout)

LEFT_X, RIGHT_X, MIDDLE_X, BUTTON_Y = 150, 370, 260, 50
ACCOUNTS = "GameResources/GUI/Accounts/"
MENU = "GameResources/GUI/MainMenuPC/"
AVATARS = "GameResources/Graphics/ProfileAvatars/"
WIDE_SIZE = [720, 420]


def sprite(name, texture, position, visible=True):
    node = {"type": "Sprite", "name": name, "texture": texture, "position": position}
    if not visible:
        node["visible"] = False
    return node


def field(placeholder, y=135):
    return {"type": "ImageView", "name": "ContainerTextField", "texture": picture("FieldBox"),
            "position": [PANEL_SIZE[0] / 2, y], "size": [400, 48], "children": [
                {"type": "TextField", "name": "TextField", "text": "", "placeholder": placeholder,
                 "fontSize": 22, "textColor": [255, 255, 255, 255], "placeholderColor": [238, 238, 238],
                 "position": [200, 24], "size": [380, 40], "hAlign": "center", "vAlign": "center"},
            ]}


def small_info(words, y=200):
    return text("LabelInfo", words, [PANEL_SIZE[0] / 2, y], size=18, area=[PANEL_SIZE[0] - 60, 60])


def notice(name, heading, words, buttons):
    write_layout(name, screen({"center": [panel([title(heading), info(words)] + buttons + [close_button()])]}))


def login_button(name, words, y, icon, extra):
    node = button(name, words, [MIDDLE_X, y], size=(240, 44))
    # The caption right of the icon, in the rest of the face.
    node["children"][0].update({"position": [142, 22], "textArea": [176, 36]})
    if icon:
        node["children"].append(sprite("Icon", icon, [30, 22]))
    node["children"] += extra
    return node


def side(letter, x, heading):
    """One account of the conflict screen: heading, picture, nickname, counters and its button."""
    stats = []
    rows = [("Friends", "Following"), ("Fans", "Followers"), ("Shared", "Shared worlds"), ("Saved", "Cups")]
    for i, (key, words) in enumerate(rows):
        y = -i * 26
        stats.append(text("Label" + key, words, [-10, y], size=16, align="right"))
        stats.append(text("Label" + key + "Value", "0", [60, y], size=16, colour=(255, 230, 140, 255)))
    # Counters this screen does not show.
    for key in ("Score", "Badges", "Login"):
        stats.append(text("Label" + key, "", [-10, 0], size=16))
        stats.append(text("Label" + key + "Value", "", [60, 0], size=16))
    return [
        text("LabelSide" + letter, heading, [x, 292], size=18, area=[330, 44], colour=(200, 220, 255, 255),
             shrink=True),
        {"type": "Node", "name": "ContainerUser" + letter, "position": [x, 250], "children": [
            {"type": "Node", "name": "Icon", "scale": 1.5, "children": [
                {"type": "Sprite", "name": "Placeholder", "texture": AVATARS + "IconAvatar01.png", "visible": False},
            ]},
        ]},
        text("LabelUser" + letter, "Player", [x, 205], size=22, area=[280, 30], shrink=True),
        {"type": "Node", "name": "ContainerStats" + letter, "position": [x, 172], "children": [
            {"type": "Node", "name": "Info", "children": stats},
        ]},
        button("ButtonKeep" + letter, "Keep", [x, 45], size=(180, 44)),
    ]


def generate():
    # The invitation of a player without an account.
    reward = {"type": "Node", "name": "Container", "position": [PANEL_SIZE[0] / 2, 150], "children": [
        sprite("IconMana", MENU + "IconMana.png", [-90, 0]),
        text("LabelB", "0", [-40, 0], size=24, colour=(140, 220, 255, 255)),
        sprite("IconKarma", MENU + "IconKarma.png", [40, 0]),
        text("LabelA", "0", [90, 0], size=24, colour=(255, 220, 120, 255)),
    ]}
    # Its button makes the account (through the ways to log in, where a new address gets one).
    # It costs nothing: the caption alone, with no currency mark that would read as a price.
    login = button("ButtonLogin", "Create", [RIGHT_X, BUTTON_Y], size=(170, 44))
    guest = button("ButtonGuest", "Play as guest", [LEFT_X, BUTTON_Y], size=(170, 44), grey=True)
    # The icon at the left of the face, the caption right of it (shrunk where a translation is
    # longer), both clear of the frame.
    guest["children"][0] = text("Text", "Play as guest", [99, 22], size=18, area=[94, 24], shrink=True)
    guest["children"].append({"type": "Node", "name": "Label", "position": [37, 22], "children": [
        sprite("Icon", ACCOUNTS + "IconPlatform.png", [0, 0]),
    ]})
    write_layout("CreateAccount2", screen({"center": [panel([
        title("Create an account"),
        small_info("Keep your worlds safe online, share them, and get a welcome gift:", y=205),
        reward, login, guest, close_button(),
    ])]}))

    # The ways to log in.
    steam = login_button("ButtonSocial0", "Steam", 200, None, [
        sprite("IconGC", ACCOUNTS + "IconPlatform.png", [30, 22], visible=False),
        sprite("IconGPlayGames", ACCOUNTS + "IconPlatform.png", [30, 22]),
        sprite("IconGCDisabled", ACCOUNTS + "IconPlatformDisabled.png", [30, 22], visible=False),
        sprite("IconGPlayGamesDisabled", ACCOUNTS + "IconPlatformDisabled.png", [30, 22], visible=False),
        sprite("Disabled", ACCOUNTS + "Disabled.png", [120, 22], visible=False),
    ])
    other = login_button("ButtonSocial1", "Other network", 150, None, [
        sprite("Disabled", ACCOUNTS + "Disabled.png", [120, 22], visible=False)])
    mail = login_button("ButtonSocial2", "E-mail", 100, ACCOUNTS + "IconMail.png", [
        sprite("Disabled", ACCOUNTS + "Disabled.png", [120, 22], visible=False)])
    write_layout("LoginMethodScreen", screen({"center": [panel([
        title("Log in"),
        steam, other, mail,
        button("ButtonLater", "Later", [MIDDLE_X, 40], size=(130, 36), grey=True),
        close_button(),
    ])]}))

    # The e-mail flow.
    write_layout("MailScreen", screen({"center": [panel([
        title("Log in with e-mail"),
        small_info("Enter your e-mail address."),
        field("E-mail address"),
        button("ButtonOk", "OK", [RIGHT_X, BUTTON_Y]),
        button("ButtonLater", "Later", [LEFT_X, BUTTON_Y], grey=True),
        close_button(),
    ])]}))
    write_layout("PasswordScreen", screen({"center": [panel([
        title("Password"),
        # The hint tells a new player how to get a first password.
        text("LabelInfo", "Enter your password. New player? Press \u201cForgot it?\u201d and we mail you one.",
             [PANEL_SIZE[0] / 2, 202], size=18, area=[PANEL_SIZE[0] - 60, 72], shrink=True),
        field("Password"),
        button("ButtonForgot", "Forgot it?", [MIDDLE_X, 90], size=(180, 30), grey=True),
        button("ButtonLogin", "Log in", [RIGHT_X, 40]),
        button("ButtonCancel", "Cancel", [LEFT_X, 40], grey=True),
        close_button(),
    ])]}))
    write_layout("NewAccountScreen", screen({"center": [panel([
        title("Choose a nickname"),
        small_info("Other players will see this name."),
        field("Nickname"),
        button("ButtonCreate", "Create", [RIGHT_X, BUTTON_Y]),
        button("ButtonLater", "Later", [LEFT_X, BUTTON_Y], grey=True),
        close_button(),
    ])]}))
    write_layout("CreateAccount", screen({"center": [panel([
        title("New address"),
        info("This e-mail address has no account yet. Create one, or try another address?", y=175),
        button("ButtonLogin", "Create account", [RIGHT_X, 100], size=(190, 44)),
        button("ButtonTryAgain", "Other address", [LEFT_X, 100], size=(190, 44), grey=True),
        button("ButtonLater", "Later", [MIDDLE_X, 40], size=(130, 36), grey=True),
        close_button(),
    ])]}))
    notice("SentPasswordScreen", "Password sent",
           "We sent a new password to your e-mail address. Log in with it within a day.",
           [button("ButtonLogin", "Log in", [RIGHT_X, BUTTON_Y]),
            button("ButtonLater", "Later", [LEFT_X, BUTTON_Y], grey=True)])
    notice("RegisterMailSuccessfullScreen", "Account created",
           "Your account is ready. Its password is in the mail we sent you.",
           [button("ButtonContinue", "Continue", [MIDDLE_X, BUTTON_Y])])
    notice("LoggedScreen", "Logged in", "You are logged in. Your worlds are kept with your account.",
           [button("ButtonContinue", "Continue", [MIDDLE_X, BUTTON_Y])])
    notice("SyncFinishedScreen", "All up to date", "Your profile and your worlds are up to date.",
           [button("ButtonContinue", "Continue", [MIDDLE_X, BUTTON_Y])])

    # Two accounts for one Steam identity.
    write_layout("AccountsConflictScreen", screen({"center": [panel(
        [text("LabelTitle", "Two accounts", [WIDE_SIZE[0] / 2, WIDE_SIZE[1] - 35], size=28),
         text("LabelInfo", "This Steam account belongs to another account already. Which one do you keep?",
              [WIDE_SIZE[0] / 2, WIDE_SIZE[1] - 80], size=18, area=[WIDE_SIZE[0] - 60, 48])]
        + side("A", 190, "Account of this Steam user") + side("B", 530, "Account on this computer")
        + [close_button(panel_size=WIDE_SIZE)], size=WIDE_SIZE)]}))

    # The twelve avatars.
    avatars = []
    for k in range(12):
        x, y = 85 + (k % 6) * 110, 230 - (k // 6) * 110
        avatars.append({"type": "Button", "name": "ButtonAvatar%02d" % (k + 1),
                        "normal": AVATARS + "IconAvatar%02d.png" % (k + 1),
                        "pressed": AVATARS + "IconAvatar%02d.png" % (k + 1),
                        "position": [x, y], "size": [76, 76], "children": [
                            sprite("Deselected", ACCOUNTS + "AvatarDeselected.png", [38, 38]),
                            sprite("Selector", ACCOUNTS + "AvatarSelector.png", [38, 38], visible=False),
                        ]})
    write_layout("ChangeAvatarScreen", screen({"center": [panel([
        text("LabelTitle", "Choose your avatar", [WIDE_SIZE[0] / 2, WIDE_SIZE[1] - 35], size=28),
        {"type": "Node", "name": "Container", "position": [0, 0], "children": avatars},
        button("ButtonConfirm", "Confirm", [WIDE_SIZE[0] / 2, 45]),
        close_button(panel_size=WIDE_SIZE),
    ], size=WIDE_SIZE)]}))
