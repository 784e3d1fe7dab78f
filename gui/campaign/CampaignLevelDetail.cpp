/*
 * Shows one level of a campaign and starts it. The level is passed in through the two static
 * fields, which setup reads, so they must be set before the popup is created. setup takes name,
 * picture and difficulty from the campaign's description and compares the level with the player's
 * progress to decide between a reward and an already-won text. play ends a running mode, starts
 * the story level and then either uncovers the running scene or fades to a new one.
 */
#include "gui/campaign/CampaignLevelDetail.h"

#include <memory>

#include "foundation/FileSystem.h"
#include "foundation/JSONNode.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/InterfaceSounds.h"
#include "gui/campaign/CampaignTexts.h"
#include "gui/editor/ElementScreen.h"
#include "modes/PlayFlow.h"
#include "online/OnlineManager.h"
#include "progress/Profile.h"
#include "progress/ProfileManager.h"
#include "world/ElementCategoryDepot.h"
#include "2d/Sprite.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "ui/UIWidget.h"

using qz::tools::JSONNode;

namespace {

const std::string kLevelDetailLayout = "LevelDetail";
const char* const kLevelDetailRewards = "center/MainPanel/ContainerRewards/";

} // namespace

CampaignLevelDetail* CampaignLevelDetail::create()
{
    return BasePopup::createPopup<CampaignLevelDetail>();
}

const std::string& CampaignLevelDetail::layoutName()
{
    return kLevelDetailLayout;
}

void CampaignLevelDetail::setup()
{
    const std::string folder = "Story/" + campaignName + "/";
    bool failed = false;
    const std::string text = fs::readFileFromStorage(folder + "campaign.meta", failed);
    std::unique_ptr<JSONNode> meta(failed ? nullptr : JSONNode::parse(text));
    const JSONNode* description = meta != nullptr ? meta->get("campaign") : nullptr;
    const JSONNode* levels = description != nullptr ? description->get("levels") : nullptr;
    // With 10 levels, indices 0 to 9 pass; a negative index, one past the end or a missing list
    // gives null.
    const JSONNode* level =
        levels != nullptr && levels->isArray() && levelIndex >= 0 && size_t(levelIndex) < levels->as_array().size()
            ? levels->getAt(unsigned(levelIndex))
            : nullptr;
    // The popup still opens without its level: title and preview stay as they are, the reward line
    // is hidden, and both buttons are connected.
    if (level == nullptr || !level->isObject()) {
        qz::tools::log("[CampaignLevelDetail::setup] no level %d in %scampaign.meta", levelIndex, folder.c_str());
        level = nullptr;
    }
    Localization& texts = Localization::getInstance();
    if (level != nullptr) {
        setText(getControl("center/MainPanel/LabelTitle"), campaigntexts::localisedName(level));
        const std::string file = qz::tools::json::getStringOrDefault(level->get("filename"), "");
        cocos2d::Node* preview = getControl("center/MainPanel/ContainerWorld/PreviewWorld");
        if (preview != nullptr && !file.empty()) {
            // The picture lies beside the description under the level's file name plus ".png". If
            // it does not load, the preview keeps what the layout shows.
            if (auto* picture = cocos2d::Sprite::create(fs::getStoragePath(folder + file + ".png"))) {
                preview->addChild(picture);
            }
        }
    }
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    const int32_t progress = profile ? profile->getCampaignProgress(campaignName) : -1;
    const std::string rewards = kLevelDetailRewards;
    // Hidden, not emptied: the layout's texts are filled in after setup, which would write
    // "Reward" back over whatever is shown in the same place.
    auto hideReward = [this, &rewards] {
        for (const char* label : {"LabelReward", "LabelRewardAmount"}) {
            cocos2d::Node* node = getControl(rewards + label);
            setText(node, "");
            if (node != nullptr) node->setVisible(false);
        }
    };
    const JSONNode* difficultyNode = level != nullptr ? level->get("difficulty") : nullptr;
    if (difficultyNode != nullptr && difficultyNode->isString()) {
        const std::string difficulty = difficultyNode->as_string();
        campaigntexts::showDifficultyBadge(getControl("center/MainPanel/ContainerWorld/Difficult"), difficulty);
        // Only the level right after the last won one pays: with progress 2 that is index 3. The
        // map makes no later stage touchable, so the other branch stands for levels already won.
        if (levelIndex == progress + 1) {
            OnlineManager* online = OnlineManager::getInstance();
            const uint32_t mana = online != nullptr ? online->getCampaignRewardInMana(difficulty) : 0;
            // The online manager grants no karma for a level on this platform.
            const uint32_t karma = 0;
            cocos2d::Node* amount = getControl(rewards + "LabelRewardAmount");
            // With karma fixed at 0 this is true, so the mana icon and the mana amount are used.
            const bool inMana = karma < 1;
            if (mana == 0 && karma == 0) {
                // A level that pays nothing shows no reward line.
                hideReward();
            } else {
                if (cocos2d::Node* icon =
                        getControl(rewards + (inMana ? "LabelRewardAmount/IconMana" : "LabelRewardAmount/IconKarma"))) {
                    icon->setVisible(true);
                }
                setText(amount, std::to_string(inMana ? mana : karma));
            }
        } else {
            cocos2d::Node* won = getControl(rewards + "LabelText");
            if (won != nullptr) won->setVisible(true);
            setText(won, texts.get("Generic/LevelAlreadyWon"));
            hideReward();
        }
    } else {
        // Without a difficulty text no reward can be looked up, so the line disappears as well.
        hideReward();
    }
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getCloseSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonPlay", [this] { play(); }, audio::getCloseSound());
}

// Reacts to the release of the key, not the press, and returns true to report the event as used.
// Other keys are left to the caller.
bool CampaignLevelDetail::onKeyEvent(KeyEvent event)
{
    if (event.keyCode != 6 || event.down) return false;
    close();
    return true;
}

// The order matters: the old mode ends before the new level starts, the element category is chosen
// before the start, and the scene is created after it.
void CampaignLevelDetail::play()
{
    if (started) return;
    // Set before any work and not cleared again, so a second press during the fade cannot start
    // the level twice. Disabling the button shows the same state to the player.
    started = true;
    if (auto* button = dynamic_cast<cocos2d::ui::Widget*>(getControl("center/MainPanel/ButtonPlay"))) {
        button->setTouchEnabled(false);
        button->setEnabled(false);
    }
    PlayFlow& flow = PlayFlow::get();
    // Remembered before the mode is ended, because it later decides whether a gameplay scene is
    // already there or has to be created.
    const bool wasRunning = flow.hasRunningMode();
    if (wasRunning) flow.endRunningMode();
    ElementCategoryDepot& depot = ElementCategoryDepot::getInstance();
    // The modes looked up on the next line come from this file, so it is loaded on first use.
    if (!depot.loaded) depot.loadJSON();
    // A campaign with an entry of its own in the depot gets that element selection; the others
    // fall back to "Free".
    ElementScreen::setCategoryMode(depot.modes.count(campaignName) != 0 ? campaignName : std::string("Free"));
    if (flow.startStoryLevel(campaignName, levelIndex) == nullptr) {
        qz::tools::log("[CampaignLevelDetail::play] the level %d of '%s' did not start", levelIndex,
                       campaignName.c_str());
    }
    if (wasRunning) {
        // The running scene lies under the popups, so closing them is enough to show the level.
        // This popup is among them, hence the immediate return.
        BasePopup::closeAll();
        return;
    }
    cocos2d::Scene* gameplay = flow.createGameplayScene();
    if (gameplay == nullptr) {
        qz::tools::log("[CampaignLevelDetail::play] no gameplay scene");
        return;
    }
    // Coming from a menu there is no gameplay scene to uncover; the new one fades in over one
    // second.
    cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, gameplay));
    close();
}
