"""The dialogs of saving, sharing, naming, reloading and deleting worlds."""
from layoutgen import (PANEL_SIZE, button, close_button, info, panel, picture, screen, text, timeline,
                       title, write_layout)

LEFT_X, RIGHT_X, MIDDLE_X, BUTTON_Y = 150, 370, 260, 50
SPINNER_TAG = 20
BAR_SIZE = [360, 24]


def world_name(y=170):
    return text("LabelWorldName", "", [PANEL_SIZE[0] / 2, y], size=24, area=[PANEL_SIZE[0] - 60, 40],
                colour=(255, 230, 140, 255))


def spinner(y=80):
    return {"type": "Node", "name": "ContainerProgressBar", "position": [PANEL_SIZE[0] / 2, y], "children": [
        {"type": "Node", "name": "AniProgressBar", "children": [
            {"type": "Sprite", "name": "Spinner", "texture": picture("Spinner"), "actionTag": SPINNER_TAG},
        ]},
    ]}


def spinner_timeline(name):
    write_layout(name, timeline(60, [
        {"actionTag": SPINNER_TAG, "property": "rotation",
         "frames": [{"frame": 0, "value": 0}, {"frame": 60, "value": 360}]},
    ], [("Spin", 0, 60)]), "AniProgressBar")


def generate():
    write_layout("OverwritePopup", screen({"center": [panel([
        title("Overwrite?"),
        info("A world with this name exists already. Replace it with this one?"),
        button("ButtonOverwrite", "Overwrite", [RIGHT_X, BUTTON_Y]),
        button("ButtonCancel", "Cancel", [LEFT_X, BUTTON_Y], grey=True),
        close_button(),
    ])]}))

    # Leaving a world whose changes are not saved: three answers side by side.
    # The middle answer's words are the longest ("Ne pas enregistrer"): they shrink to the button.
    discard = button("ButtonDiscard", None, [MIDDLE_X, BUTTON_Y], grey=True)
    discard["children"] = [text("Text", "Don't save", [75, 22], size=18, area=[138, 26], shrink=True)]
    write_layout("UnsavedChangesScreen", screen({"center": [panel([
        title("Unsaved changes"),
        info("This world has changes that are not saved. Save them before you leave?"),
        button("ButtonSave", "Save", [425, BUTTON_Y]),
        discard,
        button("ButtonCancel", "Cancel", [95, BUTTON_Y], grey=True),
        close_button(),
    ])]}))

    write_layout("SavingPopup", screen({"center": [panel([
        title("Saving"),
        world_name(),
        spinner(),
    ])]}))
    spinner_timeline("SavingPopup")

    write_layout("SavingFailedScreen", screen({"center": [panel([
        title("Saving failed"),
        info("Your world could not be saved. The copy on disk is unchanged and your changes are still here."),
        button("ButtonTryAgain", "OK", [RIGHT_X, BUTTON_Y]),
        button("ButtonCancel", "Cancel", [LEFT_X, BUTTON_Y], grey=True),
        close_button(),
    ])]}))

    # What to add and where to find it: a long text in some languages, drawn smaller to fit.
    write_layout("PortalMissingScreen", screen({"center": [panel([
        title("No goal yet"),
        text("LabelInfo", "Your world has a character to play but no goal to win. Paint E-Victory from the "
             "lightning tab, or place a Goal flag from the gear tab beside a swordsman, then save again.",
             [PANEL_SIZE[0] / 2, 155], size=18, area=[PANEL_SIZE[0] - 50, 150], shrink=True),
        button("ButtonOk", "OK", [MIDDLE_X, BUTTON_Y]),
        close_button(),
    ])]}))

    write_layout("InfoScreenPlayOnlyScreen", screen({"center": [panel([
        title("Share as a game?"),
        info("Your world can be won. Share it as a game to play or as a world others may change.", y=175),
        {"type": "Node", "name": "ContainerDescription", "position": [PANEL_SIZE[0] / 2, 115], "children": [
            text("LabelControllableName", "", [0, 0], size=18),
        ]},
        button("ButtonYesPlay", "As a game", [RIGHT_X, BUTTON_Y], size=(170, 44)),
        button("ButtonNoAllow", "To change", [LEFT_X, BUTTON_Y], size=(170, 44), grey=True),
        close_button(),
    ])]}))

    write_layout("ValidateLevelScreen", screen({"center": [panel([
        title("Win it first"),
        info("Before your game is shared you win it once yourself.", y=190),
        {"type": "Sprite", "name": "Icon", "texture": picture("IconGame"), "position": [PANEL_SIZE[0] / 2, 120]},
        {"type": "Sprite", "name": "IconLaser", "texture": picture("IconLaser"),
         "position": [PANEL_SIZE[0] / 2, 120], "visible": False},
        button("ButtonPlay", "Play", [MIDDLE_X, BUTTON_Y]),
        close_button(),
    ])]}))

    write_layout("UploadingScreen", screen({"center": [panel([
        title("Sharing"),
        world_name(),
        {"type": "ImageView", "name": "ContainerProgressBar", "texture": picture("ProgressTrack"),
         "position": [PANEL_SIZE[0] / 2, 90], "size": BAR_SIZE, "children": [
             {"type": "LoadingBar", "name": "ProgressBarUploadState", "texture": picture("ProgressFill"),
              "position": [BAR_SIZE[0] / 2, BAR_SIZE[1] / 2], "size": BAR_SIZE, "percent": 0,
              "direction": "left"},
         ]},
    ])]}))

    write_layout("UploadErrorScreen", screen({"center": [panel([
        title("Not sent"),
        info("Your world could not be sent.", y=195),
        info("", name="LabelInfoB", y=135),
        button("ButtonTryAgain", "Try again", [RIGHT_X, BUTTON_Y]),
        button("ButtonCancel", "Cancel", [LEFT_X, BUTTON_Y], grey=True),
        close_button(),
    ])]}))

    write_layout("ReloadConfirmation", screen({"center": [panel([
        title("Start again?"),
        info("Start this level again from its beginning? What you did in it is lost."),
        button("ButtonOK", "Start again", [RIGHT_X, BUTTON_Y]),
        button("ButtonCancel", "Cancel", [LEFT_X, BUTTON_Y], grey=True),
    ])]}))

    write_layout("WorldNameScreen", screen({"center": [panel([
        title("Name your world"),
        {"type": "ImageView", "name": "ContainerName", "texture": picture("FieldBox"),
         "position": [PANEL_SIZE[0] / 2, 150], "size": [440, 48], "children": [
             {"type": "TextField", "name": "TextField", "text": "", "placeholder": "World name",
              "fontSize": 24, "textColor": [255, 255, 255, 255], "placeholderColor": [238, 238, 238],
              "position": [220, 24], "size": [420, 40], "hAlign": "center", "vAlign": "center",
              "maxLength": 44},
         ]},
        button("ButtonOK", "OK", [MIDDLE_X, BUTTON_Y]),
        close_button(),
    ])]}))

    write_layout("DeletingScreen", screen({"center": [panel([
        title("Deleting"),
        info("Your world is being deleted.", y=170),
        spinner(),
    ])]}))
    spinner_timeline("DeletingScreen")

    write_layout("DeleteWorldScreen", screen({"center": [panel([
        title("Delete world"),
        info("Delete ## for good? This cannot be undone.", name="LabelInfo1"),
        button("ButtonYes", "Delete", [RIGHT_X, BUTTON_Y]),
        button("ButtonNo", "Keep", [LEFT_X, BUTTON_Y], grey=True),
    ])]}))
