/*
 * Turns the mission tracker's active missions into list rows and turns taps on those rows into
 * collected rewards or jumps to other screens. Setup counts its own progress first, then fills the
 * list and the level texts from the tracker and the current profile. Filling sorts the missions
 * into listed and builds items beside it, so index i means the same mission in both, and the key
 * handler scrolls by the positions in items. Collecting replaces the popup with a new one, while a
 * shortcut closes it before going elsewhere. The tracker is fetched again at each use and may be
 * null.
 */
#include "gui/quests/MissionTrackerPopup.h"

#include <algorithm>
#include <memory>

#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "foundation/Strings.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/PopupStack.h"
#include "gui/ScreenFactory.h"
#include "gui/editor/ElementScreen.h"
#include "gui/online/WorldsGallery.h"
#include "gui/quests/DailyQuestsScreen.h"
#include "modes/GameMode.h"
#include "online/OnlineManager.h"
#include "progress/Mission.h"
#include "progress/MissionTracking.h"
#include "progress/Profile.h"
#include "progress/ProfileHost.h"
#include "progress/ProfileManager.h"
#include "base/Event.h"
#include "ui/UILayout.h"
#include "story/StoryManager.h"
#include "world/GameBoard.h"
#include "2d/Sprite.h"
#include "2d/Transition.h"
#include "base/Director.h"
#include "renderer/Texture2D.h"
#include "ui/UILayout.h"
#include "ui/UILoadingBar.h"
#include "ui/UIWidget.h"

namespace {

const char* const kTrellowFlag = "FTUE_PRESET_TRELLOW_DONE";
const char* const kTrellowScript = "GeneralScripts/FTUE_Trellow.script";
// The icon name is appended directly, so the path must keep its closing slash.
const char* const kIconFolder = "GameResources/Graphics/MissionIcons/";

// May return null, so callers test the result before using it.
MissionTracking* trackerMissions()
{
    return ProfileHost::get().getMissionTracking();
}

// False when no scene is running. The answer decides both how the popup handles drags and whether
// unfinished missions get a working shortcut button.
bool overMainMenu()
{
    BaseScene* scene = BaseScene::getCurrent();
    return scene != nullptr && scene->layoutName() == "MainMenu";
}

// Accepts a null parent and returns null, so lookups can be nested without testing each level: a
// missing outer node makes the inner lookup null too.
cocos2d::Node* trackerChild(cocos2d::Node* parent, const char* name)
{
    return parent != nullptr ? parent->getChildByName(name) : nullptr;
}

void trackerShow(cocos2d::Node* node, bool visible)
{
    if (node != nullptr) node->setVisible(visible);
}

} // namespace

MissionTrackerPopup* MissionTrackerPopup::create()
{
    return BasePopup::createPopup<MissionTrackerPopup>();
}

// The string is static because the method returns a reference, which must outlive the call.
const std::string& MissionTrackerPopup::layoutName()
{
    static const std::string name = LAYOUT;
    return name;
}

void MissionTrackerPopup::setup()
{
    if (overMainMenu()) {
        dragCancel = true;
        dragThreshold = 8.0f;
    }
    // Counted before the list is filled, so that the rows below already show any progress this
    // makes.
    if (MissionTracking* tracking = trackerMissions()) tracking->addProgress("c0001", 1, true);
    dimOpacity = 0.75f;
    fillMissionList();
    writeLevelTexts();
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getCloseSound());
}

// The profile's level counts from 0 and the title from 1, so level 4 is shown as 5. Without a
// profile the title shows 1 and the count stays at -1, which selects the line for no next level.
void MissionTrackerPopup::writeLevelTexts()
{
    std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
    const int32_t level = profile != nullptr ? profile->getLevel() : 0;
    setLevelTitle(level + 1);
    MissionTracking* tracking = trackerMissions();
    const size_t levels = tracking != nullptr ? tracking->getLevelCount() : 0;
    int32_t count = -1;
    // The profile is asked only while its level lies inside the tracker's range. With 10 levels,
    // level 9 still gets a count, but level 10 leaves -1.
    if (profile != nullptr && level >= 0 && size_t(level) < levels) count = profile->getMissionsToNextLevel(levels);
    setMissionsToNextLevel(count);
}

void MissionTrackerPopup::setLevelTitle(int shownLevel)
{
    setText(getControl("center/MainPanel/LabelTitle"), Localization::getInstance().format("Generic/Level", shownLevel));
}

// A negative count means that no level is left to reach. Zero is a real count and uses the same
// wording as the numbers above one.
void MissionTrackerPopup::setMissionsToNextLevel(int32_t count)
{
    const Localization& texts = Localization::getInstance();
    // One mission and many read differently; past the last level there is no count at all.
    const std::string line = count < 0    ? texts.get("Generic/NoNextLevel")
                             : count == 1 ? texts.get("Generic/MissionToNextLevel")
                                          : texts.format("Generic/MissionsToNextLevel", count);
    setText(getControl("center/MainPanel/Text_4"), line);
}

// Gives each mission a sort key: -200 or -100 when completed, otherwise its position across both
// lists. With create = [A open, B done] and play = [C done, D open] the keys are 0, -200, -100 and
// 3, which gives B, C, A, D. Entries must not be null.
std::vector<Mission*> MissionTrackerPopup::sortMissions(const std::vector<Mission*>& create,
                                                        const std::vector<Mission*>& play)
{
    std::vector<std::pair<int, Mission*>> keyed;
    int position = 0;
    for (Mission* mission : create) {
        keyed.emplace_back(mission->isCompleted() ? -200 : position, mission);
        ++position;
    }
    // The position runs on from the first loop, which keeps unfinished "play" missions behind the
    // unfinished "create" ones. Completed missions use up a position too; the gaps do not affect
    // the order.
    for (Mission* mission : play) {
        keyed.emplace_back(mission->isCompleted() ? -100 : position, mission);
        ++position;
    }
    // Among completed missions of one kind the order is the tracker's (stable by key).
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Mission*> sorted;
    for (const auto& [key, mission] : keyed) sorted.push_back(mission);
    return sorted;
}

// Can be called again at any time to rebuild the rows from the tracker's present state; collect()
// relies on this.
void MissionTrackerPopup::fillMissionList()
{
    auto* view = getControl<cocos2d::ui::ScrollView>(LIST);
    // Emptied before anything can return early, so a missing scroll view leaves no old rows
    // behind. The node pointers must also go before removeAllChildren() releases the rows they
    // point to.
    items.clear();
    listed.clear();
    focusIndex = 0;
    if (view == nullptr) return;
    view->removeAllChildren();
    MissionTracking* tracking = trackerMissions();
    const std::vector<Mission*> create =
        tracking != nullptr ? tracking->getActiveMissions("create") : std::vector<Mission*>();
    const std::vector<Mission*> play =
        tracking != nullptr ? tracking->getActiveMissions("play") : std::vector<Mission*>();
    listed = sortMissions(create, play);
    const int rows = int(listed.size());
    if (rows > 0)
        items = fillScrollView(view, "MissionTrackerScreen/Mission", "MissionTrackerScreen.Mission", 4.0f, 5.0f, 0.0f,
                               4.0f, 1, rows, 0, true);
    // Bounded by both sizes, since the rows come from fillScrollView() and their number need not
    // match the missions.
    for (size_t i = 0; i < items.size() && i < listed.size(); ++i)
        fillMissionItem(listed[i], trackerChild(items[i], "ContainerMission"));
    trackerShow(getControl("center/MainPanel/ContainerMissions/Empty"), listed.empty());
}

// Fills one row in one of two forms: a completed mission gets its collect button, an unfinished
// one its progress bar and perhaps a shortcut. The reward part at the end is common to both.
void MissionTrackerPopup::fillMissionItem(Mission* mission, cocos2d::Node* item)
{
    if (mission == nullptr || item == nullptr) return;
    Localization& texts = Localization::getInstance();
    setText(trackerChild(item, "LabelInfo"), texts.get(mission->getDescription()));
    if (cocos2d::Node* icon = trackerChild(item, "IconNode")) {
        if (cocos2d::Sprite* sprite = cocos2d::Sprite::create(kIconFolder + mission->getIcon())) {
            // Turns off texture smoothing, so a scaled icon keeps hard pixel edges.
            if (sprite->getTexture() != nullptr) sprite->getTexture()->setAliasTexParameters();
            icon->addChild(sprite);
        }
    }
    cocos2d::Node* collectButton = trackerChild(item, "ButtonCollect");
    setText(trackerChild(collectButton, "Label"), texts.get("MissionTrackerScreen/Collect"));
    auto* button = dynamic_cast<cocos2d::ui::Widget*>(trackerChild(item, "Button"));
    if (mission->isCompleted()) {
        // Collect takes the progress bar's place: the bar, its track and its count go.
        trackerShow(trackerChild(item, "Track"), false);
        trackerShow(trackerChild(item, "LoadingBar"), false);
        trackerShow(trackerChild(item, "LabelProgress"), false);
        trackerShow(collectButton, true);
        if (auto* collectWidget = dynamic_cast<cocos2d::ui::Widget*>(collectButton)) {
            // Touches pass on to the nodes beneath, so a drag of the list can begin on the button.
            collectWidget->setSwallowTouches(false);
            // The callback keeps the id instead of the pointer and looks the mission up when
            // tapped. If it is no longer found, collect() receives null and does nothing.
            const std::string id = mission->getId();
            addTouchCallback(
                collectWidget,
                [this, id] {
                    if (MissionTracking* tracking = trackerMissions()) collect(tracking->findMission(id));
                },
                audio::getAchievementUnlockSound());
        }
    } else {
        // With progress 3 of 8 the bar stands at 37.5 percent. Progress 10 of 8 would give 125 and
        // is held at 100, while the label still prints the unclamped numbers.
        const int32_t goal = mission->getGoal();
        // A goal of 0 shows an empty bar.
        const float percent =
            goal > 0 ? std::clamp(float(mission->getProgress()) / float(goal) * 100.0f, 0.0f, 100.0f) : 0.0f;
        if (auto* bar = dynamic_cast<cocos2d::ui::LoadingBar*>(trackerChild(item, "LoadingBar")))
            bar->setPercent(percent);
        setText(trackerChild(item, "LabelProgress"),
                qz::tools::strings::Formatter("#1/#2").format(mission->getProgress(), goal));
        const std::string shortcut = mission->getShortcut();
        // Elsewhere than over the main menu the row shows progress without leading anywhere.
        if (overMainMenu() && !shortcut.empty() && button != nullptr) {
            button->setTouchEnabled(true);
            const std::string data = mission->getShortcutData();
            // These names must match the branches of runShortcut(). A new shortcut has to be added
            // in both places, or its button gets no callback.
            if (shortcut == "create" || shortcut == "play_gallery" || shortcut == "play_dq" ||
                shortcut == "play_campaign" || shortcut == "login") {
                addTouchCallback(
                    button, [this, shortcut, data] { runShortcut(shortcut, data); },
                    audio::getAchievementUnlockSound());
            }
        }
    }
    if (button != nullptr) button->setSwallowTouches(false);

    cocos2d::Node* reward = trackerChild(item, "LabelReward");
    setText(reward, texts.get("MissionTrackerScreen/Get"));
    const int32_t mana = mission->getManaReward();
    const int32_t karma = mission->getKarmaReward();
    cocos2d::Node* value = trackerChild(trackerChild(reward, "Anchor"), "LabelValue");
    // Mana takes the main value when there is some, and karma then moves to the second value. A
    // reward of 50 mana and 5 karma shows 50 with the mana icon and 5 beside it; karma alone takes
    // the main value with its own icon, and with neither the whole label is hidden.
    if (mana != 0) {
        setText(value, qz::tools::strings::Formatter("#1").format(mana));
        trackerShow(trackerChild(value, "IconMana"), true);
        trackerShow(trackerChild(value, "IconKarma"), false);
        cocos2d::Node* second = trackerChild(value, "Anchor");
        trackerShow(second, karma > 0);
        if (karma > 0) setText(trackerChild(second, "LabelValue"), qz::tools::strings::Formatter("#1").format(karma));
    } else if (karma != 0) {
        setText(value, qz::tools::strings::Formatter("#1").format(karma));
        trackerShow(trackerChild(value, "IconMana"), false);
        trackerShow(trackerChild(value, "IconKarma"), true);
        trackerShow(trackerChild(value, "Anchor"), false);
    } else {
        trackerShow(reward, false);
    }
}

// Takes the reward of a completed mission and reopens the tracker. Null or unfinished missions are
// turned away before the popup is touched, so the callback may pass on a failed lookup.
void MissionTrackerPopup::collect(Mission* mission)
{
    BaseScene* scene = BaseScene::getCurrent();
    MissionTracking* tracking = trackerMissions();
    if (scene == nullptr || tracking == nullptr || mission == nullptr || !mission->isCompleted()) return;
    // The collected mission leaves the list: a fresh tracker takes this one's place.
    setEnabled(false);
    // From here on the method works with local variables and the new popup, not with members of
    // the one being closed.
    close();
    MissionTrackerPopup* fresh = MissionTrackerPopup::create();
    if (fresh != nullptr) scene->getPopupStack().push(fresh);
    tracking->collect(mission);
    // Counted after the collection but before the refill, so the new list includes this progress
    // as well.
    if (OnlineManager::getInstance()->isAccountCreated()) tracking->addProgress("c0100", 1, true);
    if (fresh != nullptr) {
        // The new popup was created before the reward was collected, so its rows and level texts
        // are written again from the updated state.
        fresh->fillMissionList();
        fresh->writeLevelTexts();
    }
}

void MissionTrackerPopup::onMouseEvent(cocos2d::EventMouse* event)
{
    if (event == nullptr || event->getMouseEventType() != cocos2d::EventMouse::MouseEventType::MOUSE_SCROLL) return;
    // The wheel's distance is multiplied by 20: a scroll value of 3 moves the list by 60 units
    // within 0.1 seconds.
    if (auto* view = getControl<cocos2d::ui::ScrollView>(LIST))
        view->startAutoScrollBy(cocos2d::Vec2(0.0f, event->getScrollY() * 20.0f), 0.1f, true);
}

// Acts when the key is released and returns true for the two keys it handles, even if there is no
// view to scroll. Other keys, and an empty list, are left to other handlers.
bool MissionTrackerPopup::onKeyEvent(KeyEvent event)
{
    if (event.down || items.empty()) return false;
    int step = 0;
    if (event.keyCode == 28)
        step = 1;
    else if (event.keyCode == 29)
        step = -1;
    else
        return false;
    const int count = int(items.size());
    focusIndex = std::clamp(focusIndex + step, 0, count - 1);
    auto* view = getControl<cocos2d::ui::ScrollView>(LIST);
    if (view == nullptr) return true;
    const float inner = view->getInnerContainerSize().height;
    // Looks one row beyond the focused one. With 5 rows and the focus on 0, a step of 1 focuses
    // row 1 and scrolls to row 2. At the ends there is no such row: target 5 uses y = 0, and
    // target -1 uses the full inner height, or 100 percent.
    const int target = focusIndex + step;
    float y = 0.0f;
    if (target >= count)
        y = 0.0f;
    else if (target < 0)
        y = inner;
    else
        y = items[size_t(target)]->getPositionY();
    // The test avoids dividing by zero when the inner container has no height.
    if (inner > 0.0f) view->scrollToPercentVertical(y / inner * 100.0f, 1.0f, true);
    return true;
}

// Leaves the tracker for the place where the mission can be done. A screen that already lies
// directly beneath is not opened a second time; closing the tracker is enough to show it.
void MissionTrackerPopup::runShortcut(const std::string& shortcut, const std::string& data)
{
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    PopupStack& stack = scene->getPopupStack();
    BasePopup* below = stack.getPrevious();
    // The name is copied before close(), because closing changes the stack and the popup beneath
    // would no longer be the previous one.
    const std::string belowName = below != nullptr ? below->layoutName() : std::string();
    close();
    if (shortcut == "create") {
        const WorldsGallery::Services& game = WorldsGallery::services();
        // Both services are tested before the running mode is destroyed, so a game that cannot
        // start a new world keeps its current mode.
        if (!game.startCreateMode || !game.createGameplayScene) {
            qz::tools::log("[MissionTrackerPopup] the game cannot start a new world");
            return;
        }
        if (GameMode::getCurrent() != nullptr && game.destroyGameMode) game.destroyGameMode();
        game.startCreateMode(240, 160);
        // Fetched after the start, since a mode obtained earlier would be the one just destroyed.
        GameMode* mode = GameMode::getCurrent();
        if (mode == nullptr) return;
        if (GameBoard* board = mode->getBoard()) board->getWorldModel().setPreset("Free");
        mode->setCampaignType(2);
        ElementScreen::setCategoryMode("Free");
        std::shared_ptr<Profile> profile = ProfileManager::getInstance().getCurrentProfile();
        // The flag is set and a save requested before the script starts, so later worlds of this
        // profile skip the script and the unlocking. Without a profile both are skipped.
        if (profile != nullptr && !profile->getFlags().getBool(kTrellowFlag, false)) {
            profile->getFlags().setBool(kTrellowFlag, true);
            profile->requestSave();
            StoryManager::getInstance().startScript(kTrellowScript);
            mode->unlockAll();
        }
        if (cocos2d::Scene* gameplay = game.createGameplayScene())
            cocos2d::Director::getInstance()->replaceScene(cocos2d::TransitionFadeTR::create(1.0f, gameplay));
    } else if (shortcut == "play_gallery") {
        if (belowName != "OnlineGalleryScreen") screens::open(*scene, "WorldsGallery");
    } else if (shortcut == "play_dq") {
        if (belowName == DailyQuestsScreen::LAYOUT) return;
        // Opened first so that it lies under the daily quests and is there when they close.
        screens::open(*scene, "PlayModeScreen", qz::tools::Any(int32_t(1)));
        if (DailyQuestsScreen* quests = DailyQuestsScreen::create(1)) stack.push(quests);
    } else if (shortcut == "play_campaign") {
        if (belowName == "CampaignLevelList" || belowName == "CampaignDetail") return;
        screens::open(*scene, "PlayModeScreen", qz::tools::Any(int32_t(1)));
        // The mission's data is handed to the campaign map. When it is empty, the player stays on
        // the play mode screen.
        if (!data.empty()) screens::open(*scene, "CampaignMap", qz::tools::Any(data));
    } else if (shortcut == "login") {
        if (belowName != "CreateAccount2") OnlineManager::getInstance()->promptAccountCreation();
    }
}
