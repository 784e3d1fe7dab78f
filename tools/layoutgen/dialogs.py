"""The shared dialogs and the message banner."""
from layoutgen import (PANEL_SIZE, button, close_button, face_caption, info, panel, picture, screen, text,
                       timeline, title, write_layout)

# ---- layouts ----------------------------------------------------------------------------------

LEFT_X, RIGHT_X, MIDDLE_X, BUTTON_Y = 150, 370, 260, 50
NOTICE_TAG, SPINNER_TAG = 10, 20
NOTICE_OUT_Y, NOTICE_IN_Y = 60, -44


def generate():
    write_layout("ConfirmationPopup", screen({"center": [panel([
        title("Notice"),
        {"type": "Node", "name": "IconPopup", "position": [60, PANEL_SIZE[1] - 40]},
        info("Message"),
        button("ButtonOK", "OK", [MIDDLE_X, BUTTON_Y]),
        close_button(),
    ])]}))

    write_layout("GenericPopup2", screen({"center": [panel([
        title("Are you sure?"),
        info("Message"),
        button("ButtonOK", "OK", [RIGHT_X, BUTTON_Y]),
        button("ButtonCancel", "Cancel", [LEFT_X, BUTTON_Y], grey=True),
        close_button(),
    ])]}))

    write_layout("DisclaimerScreen", screen({"center": [panel([
        title("Before you share"),
        info("Worlds you share can be seen and played by everyone. By sharing you agree to our privacy policy."),
        button("ButtonAgree", "I agree", [RIGHT_X, BUTTON_Y]),
        face_caption(button("ButtonCancel", "Privacy policy", [LEFT_X, BUTTON_Y], size=(170, 44), grey=True)),
        close_button(),
    ])]}))

    write_layout("ExitScreen", screen({"center": [panel([
        title("Leave"),
        info("Leave this world and go back to the menu?"),
        button("ButtonYes", "Yes", [RIGHT_X, BUTTON_Y]),
        button("ButtonNo", "No", [LEFT_X, BUTTON_Y], grey=True),
    ])]}))

    write_layout("MaintenanceWarningScreen", screen({"center": [panel([
        title("Maintenance"),
        info("The online services are being serviced. Please try again later."),
        button("ButtonOK", "OK", [MIDDLE_X, BUTTON_Y]),
    ])]}))

    write_layout("OnlineErrorScreen", screen({"center": [panel([
        title("Connection problem"),
        info("Something went wrong online. Please try again later."),
        button("ButtonOk", "OK", [MIDDLE_X, BUTTON_Y]),
        close_button(),
    ])]}))

    write_layout("UpdateWarningScreen", screen({"center": [panel([
        title("New version"),
        info("A new version of the game is available."),
        button("ButtonOK", "Download", [MIDDLE_X, BUTTON_Y]),
    ])]}))

    write_layout("WaitingScreen", screen({"center": [panel([
        title("Please wait"),
        info("Working...", y=170),
        {"type": "Node", "name": "ContainerProgressBar", "position": [PANEL_SIZE[0] / 2, 70], "children": [
            {"type": "Node", "name": "AniProgressBar", "children": [
                {"type": "Sprite", "name": "Spinner", "texture": picture("Spinner"), "actionTag": SPINNER_TAG},
            ]},
        ]},
    ])]}))
    write_layout("WaitingScreen", timeline(60, [
        {"actionTag": SPINNER_TAG, "property": "rotation",
         "frames": [{"frame": 0, "value": 0}, {"frame": 60, "value": 360}]},
    ], [("Spin", 0, 60)]), "AniProgressBar")

    notice_panel = {
        "type": "Layout", "name": "NotificationPanel", "size": [620, 64], "anchor": [0.5, 0.5],
        "position": [0, NOTICE_OUT_Y], "actionTag": NOTICE_TAG,
        "backgroundColor": [20, 30, 55], "backgroundOpacity": 230,
        "children": [
            # A longer text (three lines of a translation) is drawn smaller, never cut.
            text("LabelCenter", "", [310, 32], size=20, area=[560, 56], shrink=True),
            text("Label", "", [260, 32], size=18, area=[460, 56], shrink=True),
            button("ButtonDone", "Done", [560, 32], size=(96, 40)),
            # Shown while the game stands still under the notice for another reason.
            text("LabelPaused", "Paused", [560, 58], size=12, area=[110, 12], colour=(255, 214, 90, 255),
                 shrink=True) | {"visible": False},
        ],
    }
    write_layout("NotificationsPopupIntro", screen({"top": [
        {"type": "Node", "name": "AniNotifyPopupIntro", "children": [notice_panel]},
    ]}))
    write_layout("NotificationsPopupIntro", timeline(40, [
        {"actionTag": NOTICE_TAG, "property": "position", "frames": [
            {"frame": 0, "value": [0, NOTICE_OUT_Y]},
            {"frame": 15, "value": [0, NOTICE_IN_Y]},
            {"frame": 25, "value": [0, NOTICE_IN_Y]},
            {"frame": 40, "value": [0, NOTICE_OUT_Y]},
        ]},
    ], [("Intro", 0, 15), ("Outro", 25, 40)]), "AniNotifyPopupIntro")
