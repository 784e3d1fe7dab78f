/*
 * Asks the player to confirm the deletion of one world, and shows a busy dialog for the time the
 * deletion takes. The confirmation works on its own copy of the world, which must be set before
 * the dialog finishes entering because the title in the text comes from it. Yes closes the dialog
 * and hands the same copy to the save coordinator; No just closes.
 */
#include "gui/editor/DeleteWorldScreens.h"

#include "foundation/Localization.h"
#include "gui/editor/SaveWorldCoordinator.h"

namespace {
const std::string kConfirmation = "DeleteWorldScreen";
const std::string kDeleting = "DeletingScreen";
} // namespace

DeleteWorldConfirmationScreen* DeleteWorldConfirmationScreen::create()
{
    return createPopup<DeleteWorldConfirmationScreen>();
}

const std::string& DeleteWorldConfirmationScreen::layoutName()
{
    return kConfirmation;
}

void DeleteWorldConfirmationScreen::setup()
{
    dimOpacity = 0.75f;
    addTouchCallbackByName(
        "center/MainPanel/ButtonNo", [this] { onNo(); }, nullptr);
    addTouchCallbackByName(
        "center/MainPanel/ButtonYes", [this] { onYes(); }, nullptr);
}

void DeleteWorldConfirmationScreen::onEnterTransitionDidFinish()
{
    BasePopup::onEnterTransitionDidFinish();
    // "##" in the text stands for the world's title.
    std::string text = Localization::getInstance().get("DeleteWorldScreen/center.MainPanel.LabelInfo1");
    const size_t at = text.find("##");
    // Replaces the first "##" only; a translation without the mark is shown as it stands.
    if (at != std::string::npos) text.replace(at, 2, model.getTitle());
    setText(getControl("center/MainPanel/LabelInfo1"), text);
}

void DeleteWorldConfirmationScreen::onNo()
{
    close();
}

void DeleteWorldConfirmationScreen::onYes()
{
    if (!enabled) return;
    // Cleared first, so a second tap on Yes returns above and the deletion starts once.
    enabled = false;
    // close() may drop the last reference to this dialog, and model is one of its members; the
    // extra reference keeps it alive until deleteWorld returns.
    retain();
    close();
    SaveWorldCoordinator::getInstance()->deleteWorld(model);
    release();
}

DeletingScreen* DeletingScreen::create()
{
    return createPopup<DeletingScreen>();
}

const std::string& DeletingScreen::layoutName()
{
    return kDeleting;
}

void DeletingScreen::setup()
{
    dimOpacity = 0.75f;
    if (cocos2d::Node* bar = getControl("center/MainPanel/ContainerProgressBar/AniProgressBar"))
        runTimeline(bar, "AniProgressBar");
}
