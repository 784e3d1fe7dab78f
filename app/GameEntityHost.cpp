/*
 * Connects entities to the profile score, sound, arcade screen, popups and story campaign without
 * their knowing any of these. The current profile, screen, scene or campaign is looked up at the
 * time of the call; when it is missing, commands do nothing and queries return false or 0. Board
 * positions reach the interface through the world overlay helpers, which also place the score
 * labels.
 */
#include "app/GameEntityHost.h"

#include <memory>

#include "foundation/Localization.h"
#include "gui/Audio.h"
#include "gui/BaseScene.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/widgets/WorldOverlays.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "story/StoryCampaign.h"
#include "story/StoryManager.h"
#include "base/Director.h"
#include "desktop/GLView.h"

namespace {

StoryCampaign* currentCampaign()
{
    return StoryManager::getInstance().getCurrentCampaign();
}

} // namespace

GameEntityHost& GameEntityHost::getInstance()
{
    static GameEntityHost host;
    return host;
}

bool GameEntityHost::isProfileScoreBelowMax() const
{
    const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    // Without a profile the answer is false, so to the caller it looks the same as a score that is
    // already full.
    return profile != nullptr && profile->isBelowScoreCap();
}

void GameEntityHost::addProfileScore(int points)
{
    if (const std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile()) {
        profile->addScore(points);
    }
}

// Only the exact text "MAX" is replaced by the localised one; a text such as "100" is shown as it
// came.
void GameEntityHost::showScoreLabel(float x, float y, const std::string& text)
{
    // A full score says so in the player's language.
    const std::string shown = text == "MAX" ? Localization::getInstance().get("Generic/ScoreMax") : text;
    showRisingScore(cocos2d::Vec2(x, y), shown);
}

void GameEntityHost::playSoundEffect(const std::string& path)
{
    audio::playSoundEffect(path);
}

void GameEntityHost::playSharedSound(const std::string& path)
{
    audio::playSharedSound(path);
}

void GameEntityHost::stopMusic()
{
    audio::stopMusic();
}

// ---- the arcade screen ----------------------------------------------------------------------

bool GameEntityHost::isArcadeScreenOnTop() const
{
    return ArcadeScreen::getCurrent() != nullptr;
}

void GameEntityHost::setArcadeControlVisible(const std::string& path, bool visible)
{
    // The screen's controls of the head-up display hang from its top-left anchor.
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    // No separator is put in between, so the path has to bring its own: "/a" is looked up as
    // "top_left/a".
    cocos2d::Node* control = screen != nullptr ? screen->getControl("top_left" + path) : nullptr;
    if (control != nullptr) control->setVisible(visible);
}

void GameEntityHost::restoreFromArcadeScreen(float pauseSeconds)
{
    ArcadeScreen* screen = ArcadeScreen::getCurrent();
    if (screen == nullptr) return;
    // Buttons are released and the start delay is set before the broadcast, so whoever reacts to
    // the restored state finds both already done.
    screen->releaseAllButtons();
    screen->setStartDelay(pauseSeconds);
    screen->broadcastRestoreState();
}

void GameEntityHost::closeAllPopups()
{
    if (BaseScene* scene = BaseScene::getCurrent()) scene->getPopupStack().closeAll();
}

// On false the two output values are left untouched, so the caller must check the result before
// using them.
bool GameEntityHost::boardPointToLayout(float x, float y, float pixelsUp, float& layoutX, float& layoutY) const
{
    cocos2d::Vec2 layout;
    if (!worldPointToLayout(cocos2d::Vec2(x, y), layout)) return false;
    // worldPointToLayout had a view with a frame: the pixels up scale like its y axis.
    const cocos2d::GLView* view = cocos2d::Director::getInstance()->getOpenGLView();
    layoutX = layout.x;
    // pixelsUp is in window pixels: with a visible height of 640 and a frame height of 1280, 20
    // pixels raise the point by 10 layout units.
    layoutY = layout.y + pixelsUp * view->getVisibleSize().height / view->getFrameSize().height;
    return true;
}

// ---- the story campaign ---------------------------------------------------------------------

bool GameEntityHost::hasStoryCampaign() const
{
    return currentCampaign() != nullptr;
}

unsigned GameEntityHost::extraLivesGranted() const
{
    const StoryCampaign* campaign = currentCampaign();
    // The condition covers both tests, so the count is 1 only for a campaign whose flag is set and
    // never goes above 1.
    return campaign != nullptr && campaign->getDefenceFlag() ? 1u : 0u;
}

void GameEntityHost::setCanReceiveExtraLives(bool canReceive)
{
    if (StoryCampaign* campaign = currentCampaign()) campaign->setDefenceValue(canReceive ? 1 : 0);
}

void GameEntityHost::restartStoryLevel()
{
    if (StoryCampaign* campaign = currentCampaign()) campaign->restartLevel(true);
}
