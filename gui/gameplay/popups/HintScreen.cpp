/*
 * Fills a scrolling list with the hints of the current story level and lets a row start its hint
 * again. Set-up asks the story manager for the campaign, its level and the hint blocks, makes one
 * row per hint, then writes the texts and binds the buttons. A row keeps a handle to its block,
 * and onPlayAgain resolves it only when tapped. Without a campaign or level the list is simply
 * empty, and skip and close are still bound.
 */
#include "gui/gameplay/popups/HintScreen.h"

#include "foundation/Localization.h"
#include "gui/InterfaceSounds.h"
#include "gui/campaign/DefeatScreen.h"
#include "story/StoryBlock.h"
#include "story/StoryCampaign.h"
#include "story/StoryLevel.h"
#include "story/StoryManager.h"
#include "base/EventListener.h"
#include "ui/UILayout.h"
#include "ui/UIText.h"

namespace {
const std::string kHintLayout = "HintListScreen";
const std::string kHintRow = "HintListScreen/Hint";
const char* const kHintScroll = "center/MainPanel/ContainerHints/ScrollHints";
// The list is dragged; a press that moved further than this fires no button.
constexpr float kHintDragThreshold = 32.0f;

void hintRowShow(cocos2d::Node* parent, const char* name, bool visible)
{
    cocos2d::Node* node = parent != nullptr ? parent->getChildByName(name) : nullptr;
    if (node != nullptr) node->setVisible(visible);
}
} // namespace

HintScreen* HintScreen::create()
{
    return BasePopup::createPopup<HintScreen>();
}

const std::string& HintScreen::layoutName()
{
    return kHintLayout;
}

void HintScreen::setup()
{
    // With swallowing off, a touch this listener takes still goes on to the listeners after it.
    if (cocos2d::EventListenerTouchOneByOne* blocking = getBlockingListener()) blocking->setSwallowTouches(false);
    dragCancel = true;
    dragThreshold = kHintDragThreshold;

    StoryCampaign* campaign = StoryManager::getInstance().getCurrentCampaign();
    StoryLevel* level = campaign != nullptr ? campaign->getCurrentLevel() : nullptr;
    const std::vector<StoryBlock*> hints = level != nullptr ? level->hintBlocks() : std::vector<StoryBlock*>();
    auto* view = dynamic_cast<cocos2d::ui::ScrollView*>(getControl(kHintScroll));
    const int count = static_cast<int>(hints.size());
    // With no hints or no scroll view, rows stays empty and the loop below does nothing.
    if (view != nullptr && count > 0)
        rows = fillScrollView(view, kHintRow, kHintRow, 0.0f, 5.0f, 8.0f, 8.0f, 1, count, 0, true);

    Localization& texts = Localization::getInstance();
    // Bounded by both sizes, since rows may be empty while there are hints. With three hints, k =
    // 0 fills rows[2] and k = 2 fills rows[0].
    for (int k = 0; k < count && k < static_cast<int>(rows.size()); ++k) {
        // The first hint offered goes to the bottom row, the latest to the top.
        cocos2d::Node* container = rows[rows.size() - 1 - k]->getChildByName("ContainerHint");
        if (container == nullptr) continue;
        setText(container->getChildByName("LabelInfo"), texts.get(hints[k]->objectiveText));
        hintRowShow(container, "ButtonPlayAgain", true);
        hintRowShow(container, "ButtonBuyHint", false);
        cocos2d::Node* again = container->getChildByName("ButtonPlayAgain");
        if (again == nullptr) continue;
        setText(again->getChildByName("Label"), texts.get("HintListScreen/PlayAgain"));
        // The callback holds its own copy of the handle, as the hints vector is gone once set-up
        // returns.
        const StoryBlockHandle block(hints[k]);
        addTouchCallback(
            dynamic_cast<cocos2d::ui::Widget*>(again), [this, block] { onPlayAgain(block); }, audio::getButtonSound());
    }
    addTouchCallbackByName(
        "center/MainPanel/ButtonSkip", [] { skipCurrentLevel(); }, audio::getButtonSound());
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getCloseSound());
}

void HintScreen::onPlayAgain(const StoryBlockHandle& block)
{
    close();
    // The handle gives null when the block no longer exists; the tap then only closes the list.
    if (StoryBlock* target = block.get()) target->getLevel()->queueStart(target);
}
