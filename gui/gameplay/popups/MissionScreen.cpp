#include "gui/gameplay/popups/MissionScreen.h"

#include <algorithm>

#include "foundation/GlobalNotifier.h"
#include "foundation/Localization.h"
#include "foundation/Log.h"
#include "gui/BaseScene.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenEvents.h"
#include "gui/campaign/DefeatScreen.h"
#include "gui/gameplay/popups/HintScreen.h"
#include "gui/gameplay/scene/Gameplay.h"
#include "modes/GameMode.h"
#include "story/StoryBlock.h"
#include "story/StoryCampaign.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "2d/Label.h"
#include "base/EventListener.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

namespace {

const std::string kLayout = "MissionListScreen";
const std::string kRow = "MissionListScreen/Mission";
const std::string kScroll = "center/MainPanel/ContainerMissions/ScrollMission";
constexpr float LIST_MARGIN = 5.0f;
constexpr float ROW_SPACING = 8.0f;

StoryLevel* currentLevel()
{
    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    return campaign != nullptr ? campaign->getCurrentLevel() : nullptr;
}

bool listed(const std::vector<StoryBlock*>& list, const StoryBlock* block)
{
    return std::find(list.begin(), list.end(), block) != list.end();
}

void show(cocos2d::Node* parent, const char* name, bool visible)
{
    if (cocos2d::Node* node = parent != nullptr ? parent->getChildByName(name) : nullptr) node->setVisible(visible);
}

} // namespace

const std::string MissionScreen::FONT = "GameResources/GUI/KRV2.ttf";
const cocos2d::Color3B MissionScreen::FINISHED_COLOUR(255, 192, 0);

MissionScreen* MissionScreen::create()
{
    return BasePopup::createPopup<MissionScreen>();
}

const std::string& MissionScreen::layoutName()
{
    return kLayout;
}

void MissionScreen::onShown()
{
    StoryManager::getInstance().postGameEvent(StringHash(screen_events::game::MISSION_TRACKER_OPENED));
}

void MissionScreen::onClosed()
{
    StoryManager::getInstance().postGameEvent(StringHash(screen_events::game::MISSION_TRACKER_CLOSED));
}

MissionScreen::Objectives MissionScreen::objectivesOf(const StoryLevel& level)
{
    Objectives objectives;
    // A block that finished during this update is still in the running list until the next
    // one; its running flag is already clear.
    for (StoryBlock* block : level.getRunningBlocks()) {
        if (block->mustFinish && block->running && !listed(objectives.running, block))
            objectives.running.push_back(block);
    }
    for (const std::vector<StoryBlock*>* list : {&level.getDoneBlocks(), &level.getFinishedBlocks()}) {
        for (StoryBlock* block : *list) {
            if (block->mustFinish && !listed(objectives.running, block) && !listed(objectives.finished, block))
                objectives.finished.push_back(block);
        }
    }
    return objectives;
}

StoryBlock* MissionScreen::checkpointOf(const StoryLevel&)
{
    // The story runtime keeps no checkpoint: replaying restores the world, not the level.
    return nullptr;
}

void MissionScreen::setup()
{
    // The list scrolls: a drag is not a press of the buttons in it.
    if (blockingListener != nullptr) blockingListener->setSwallowTouches(false);
    dragCancel = true;
    dragThreshold = 32.0f;

    rows.clear();
    const StoryLevel* level = currentLevel();
    const Objectives objectives = level != nullptr ? objectivesOf(*level) : Objectives();
    const int count = static_cast<int>(objectives.running.size() + objectives.finished.size());
    if (auto* view = dynamic_cast<cocos2d::ui::ScrollView*>(getControl(kScroll)); view != nullptr && count > 0)
        rows = fillScrollView(view, kRow, kRow, 0.0f, LIST_MARGIN, ROW_SPACING, ROW_SPACING, 1, count, 0, true);

    // From the last row upward.
    size_t next = rows.size();
    auto takeRow = [&]() -> cocos2d::Node* { return next > 0 ? rows[--next] : nullptr; };
    for (StoryBlock* block : objectives.running) {
        cocos2d::Node* row = takeRow();
        if (row == nullptr) break;
        cocos2d::Node* container = row->getChildByName("ContainerMission");
        show(container, "IconCheckboxON", false);
        show(container, "IconCheckboxOFF", true);
        show(container, "ButtonPlayAgain", false);
        fillMissionRow(row, block->objectiveText, false, false);
    }
    StoryBlock* checkpoint = level != nullptr ? checkpointOf(*level) : nullptr;
    for (StoryBlock* block : objectives.finished) {
        cocos2d::Node* row = takeRow();
        if (row == nullptr) break;
        cocos2d::Node* container = row->getChildByName("ContainerMission");
        show(container, "IconCheckboxON", true);
        show(container, "IconCheckboxOFF", false);
        const bool replayable = checkpoint != nullptr && block == checkpoint;
        auto* playAgainButton = container != nullptr
                                    ? dynamic_cast<cocos2d::ui::Widget*>(container->getChildByName("ButtonPlayAgain"))
                                    : nullptr;
        if (playAgainButton != nullptr) {
            playAgainButton->setVisible(replayable);
            if (replayable)
                addTouchCallback(
                    playAgainButton, [this] { playAgain(); }, audio::getButtonSound());
        }
        fillMissionRow(row, block->objectiveText, replayable, true);
    }

    stackRows();

    addTouchCallbackByName(
        "center/MainPanel/ButtonSkip", [this] { skipLevel(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonHint", [this] { openHints(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonOk", [this] { close(); }, audio::getCloseSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getCloseSound());
    initialFocus = getControl("center/MainPanel/ButtonOk");
}

void MissionScreen::stackRows()
{
    auto* view = dynamic_cast<cocos2d::ui::ScrollView*>(getControl(kScroll));
    if (view == nullptr || rows.empty()) return;
    // A row whose text wrapped is as tall as its band; the rows below it move down.
    std::vector<float> heights;
    float total = LIST_MARGIN - ROW_SPACING;
    for (cocos2d::Node* row : rows) {
        cocos2d::Node* container = row->getChildByName("ContainerMission");
        cocos2d::Node* band = container != nullptr ? container->getChildByName("Container") : nullptr;
        const float itemHeight = row->getContentSize().height;
        const float height = std::max(itemHeight, band != nullptr ? band->getContentSize().height : 0.0f);
        if (container != nullptr) container->setPositionY((height - itemHeight) / 2.0f);
        row->setContentSize(cocos2d::Size(row->getContentSize().width, height));
        heights.push_back(height);
        total += height + ROW_SPACING;
    }
    const cocos2d::Size inner(view->getInnerContainerSize().width, std::max(view->getContentSize().height, total));
    view->setInnerContainerSize(inner);
    float top = inner.height - LIST_MARGIN;
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i]->setPositionY(top);
        top -= heights[i] + ROW_SPACING;
    }
}

void MissionScreen::defaultFocus()
{
    selectFocusButton("ButtonOk");
}

void MissionScreen::fillMissionRow(cocos2d::Node* row, const std::string& text, bool hasPlayAgain, bool finished)
{
    cocos2d::Node* container = row != nullptr ? row->getChildByName("ContainerMission") : nullptr;
    auto* label =
        container != nullptr ? dynamic_cast<cocos2d::ui::Text*>(container->getChildByName("LabelInfo")) : nullptr;
    if (label == nullptr) {
        qz::tools::log("[MissionScreen::fillMissionRow] the row has no LabelInfo");
        return;
    }
    const std::string shown = Localization::getInstance().get(text);
    label->ignoreContentAdaptWithSize(false);
    if (finished) label->setColor(FINISHED_COLOUR);
    const float width = hasPlayAgain ? TEXT_WIDTH_WITH_PLAY_AGAIN : TEXT_WIDTH;

    // Only measured: the label wraps the text at the row's width as the shown one will.
    float height = 0.0f;
    if (cocos2d::Label* measure = cocos2d::Label::createWithTTF(shown, FONT, FONT_SIZE, cocos2d::Size(width, 0.0f))) {
        height = measure->getContentSize().height;
    } else {
        qz::tools::log("[MissionScreen::fillMissionRow] cannot measure the text with %s", FONT.c_str());
        height = FONT_SIZE;
    }
    label->setAnchorPoint(cocos2d::Vec2(0.0f, 0.5f));
    label->setContentSize(cocos2d::Size(width, height));
    label->setString(shown);

    if (cocos2d::Node* band = container->getChildByName("Container")) {
        band->setContentSize(cocos2d::Size(band->getContentSize().width, (height + ROW_PADDING) * label->getScaleY()));
    }
}

void MissionScreen::playAgain()
{
    close();
    GameMode* mode = GameMode::getCurrent();
    if (mode != nullptr && mode->getBackupBoard() != nullptr)
        qz::tools::GlobalNotifier::getInstance().postEvent(screen_events::PLAY_AGAIN);
}

void MissionScreen::openHints()
{
    close();
    BaseScene* scene = BaseScene::getCurrent();
    if (scene == nullptr) return;
    if (HintScreen* hints = HintScreen::create()) scene->getPopupStack().push(hints);
}

void MissionScreen::skipLevel()
{
    skipCurrentLevel();
}
