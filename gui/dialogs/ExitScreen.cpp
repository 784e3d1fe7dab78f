#include "gui/dialogs/ExitScreen.h"

#include <algorithm>

#include "foundation/Localization.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/MainMenuLink.h"
#include "modes/GameMode.h"
#include "progress/Profile.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "2d/Transition.h"
#include "base/Director.h"

namespace {
const std::string kLayout = "ExitScreen";
const char* const kInfo = "center/MainPanel/LabelInfo";
const char* const kGallery = "WorldsGallery";
} // namespace

ExitScreen* ExitScreen::create()
{
    return BasePopup::createPopup<ExitScreen>();
}

const std::string& ExitScreen::layoutName()
{
    return kLayout;
}

void ExitScreen::setup()
{
    ++openCount;
    counted = true;
    addTouchCallbackByName(
        "center/MainPanel/ButtonYes", [this] { onYes(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonNo",
        [this] {
            closedByNo = true;
            close();
        },
        audio::getCloseSound());
    closedByNo = false;
}

void ExitScreen::onClosed()
{
    if (counted) openCount = std::max(0, openCount - 1);
    counted = false;
}

void ExitScreen::defaultFocus()
{
    selectFocusButton("ButtonYes");
}

void ExitScreen::afterLocalize()
{
    if (mainmenu::isRunning()) setInfo(Localization::getInstance().get("ExitScreen/ExitGame"));
}

void ExitScreen::onEnterTransitionDidFinish()
{
    BasePopup::onEnterTransitionDidFinish();
    if (mainmenu::isRunning()) return;
    if (leadsToGallery()) setInfo(Localization::getInstance().get("ExitScreen/ExitToGallery"));
}

bool ExitScreen::leadsToGallery()
{
    if (StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign()) {
        if (campaign->getType() != StoryCampaign::SINGLE_WORLD) return false;
    } else if (GameMode* mode = GameMode::getCurrent()) {
        if (mode->getBoard() && mode->getBoard()->getWorldModel().isOwnedByCurrentUser()) return false;
    }
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    return !profile || profile->getFlags().getBool("FLAG_FTUE_FINISHED", true);
}

void ExitScreen::onYes()
{
    if (mainmenu::isRunning()) {
        // Quitting: the loop ends after this frame.
        cocos2d::Director::getInstance()->end();
        closeAll();
        return;
    }
    // A world from the gallery leads back to the gallery, over the menu it was opened from.
    if (leadsToGallery()) mainmenu::openOnEntry(kGallery);
    closeAll();
    if (BaseScene* scene = BaseScene::getCurrent()) scene->leaveToMainMenu();
}
