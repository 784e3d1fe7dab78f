/*
 * Lets the player choose a board tool and the size of its brush. setup binds the buttons the mode
 * has unlocked and marks the rest as locked. A size tap changes the current tool and leaves the
 * popup open, whereas a tool tap replaces the tool and closes it; both post a story event. The
 * size is not stored here: the marks are drawn from the tool itself.
 */
#include "gui/gameplay/popups/ToolScreen.h"

#include "foundation/Strings.h"
#include "gui/InterfaceSounds.h"
#include "gui/ScreenEvents.h"
#include "modes/GameMode.h"
#include "modes/tools/GameBoardTool.h"
#include "story/StoryManager.h"
#include "base/EventListener.h"
#include "ui/UIButton.h"

namespace {

const std::string kLayout = "ToolScreen";

// One row for each tool button. The name does double duty, as the key asked of the mode's locks
// and as the name in the posted event, so changing it affects both.
struct ToolButton {
    const char* path;
    const char* name;
    int32_t kind;
};
const ToolButton kTools[] = {{"center/MainPanel/ButtonTool0", "Brush", GameBoardTool::Brush},
                             {"center/MainPanel/ButtonTool1", "Line", GameBoardTool::Line},
                             {"center/MainPanel/ButtonTool2", "Bucket", GameBoardTool::Bucket},
                             {"center/MainPanel/ButtonTool3", "Replace", GameBoardTool::Replace},
                             {"center/MainPanel/ButtonTool4", "Pickaxe", GameBoardTool::Pickaxe}};

// Takes an index from 0 to 8, one less than the brush size: size 4 belongs to "ButtonBrushSize3".
std::string sizeButton(int32_t index)
{
    return qz::tools::strings::Formatter("center/MainPanel/ButtonBrushSize#1").format(index);
}

} // namespace

ToolScreen* ToolScreen::create()
{
    return BasePopup::createPopup<ToolScreen>();
}

const std::string& ToolScreen::layoutName()
{
    return kLayout;
}

void ToolScreen::setup()
{
    addTouchCallbackByName(
        "center/MainPanel/ButtonClose", [this] { close(); }, audio::getButtonSound());
    if (blockingListener != nullptr) blockingListener->setSwallowTouches(false);

    const GameMode* mode = GameMode::getCurrent();
    // The single unlock "Size" opens all nine sizes; without it each is asked for by its own name,
    // such as "Size_3". With no mode this is true, so the test in the loop stops before it would
    // use the null pointer.
    const bool allSizes = mode == nullptr || mode->isUnlocked("Size");
    for (int32_t size = 1; size <= 9; ++size) {
        auto* button = dynamic_cast<cocos2d::ui::Button*>(getControl(sizeButton(size - 1)));
        if (button == nullptr) continue;
        if (allSizes || mode->isUnlocked(qz::tools::strings::Formatter("Size_#1").format(size))) {
            addTouchCallback(
                button, [this, size] { onBrushSize(size); }, audio::getButtonSound());
        } else {
            button->setEnabled(false);
        }
    }
    refreshSizeMarks();

    for (const ToolButton& tool : kTools) {
        auto* button = dynamic_cast<cocos2d::ui::Button*>(getControl(tool.path));
        if (button == nullptr) continue;
        if (mode == nullptr || mode->isUnlocked(tool.name)) {
            const std::string name = tool.name;
            const int32_t kind = tool.kind;
            addTouchCallback(
                button, [this, name, kind] { onToolSelected(name, kind); }, audio::getCloseSound());
        } else {
            // A locked tool gets no callback, and its usual icon gives way to the disabled one.
            if (cocos2d::Node* icon = button->getChildByName("Icon")) icon->setVisible(false);
            if (cocos2d::Node* disabled = button->getChildByName("IconDisabled")) disabled->setVisible(true);
        }
    }
}

void ToolScreen::onBrushSize(int32_t size)
{
    GameMode* mode = GameMode::getCurrent();
    if (mode != nullptr && mode->getTool() != nullptr) mode->getTool()->setBrushSize(static_cast<uint32_t>(size));
    // Reads the size back from the tool, so the mark shows what the tool holds rather than what
    // was tapped.
    refreshSizeMarks();
    StoryManager::getInstance().postGameEvent(
        StringHash(qz::tools::strings::Formatter(screen_events::game::BRUSH_SELECTED).format(size)));
}

void ToolScreen::onToolSelected(const std::string& name, int32_t kind)
{
    GameMode* mode = GameMode::getCurrent();
    if (mode != nullptr) {
        // The old tool is asked for its size before it is replaced, so the brush size carries over
        // to the new one; with no tool before, it starts at 2.
        const GameBoardTool* tool = mode->getTool();
        mode->setTool(kind, tool != nullptr ? static_cast<int32_t>(tool->getBrushSize()) : 2);
    }
    close();
    StoryManager::getInstance().postGameEvent(StringHash(screen_events::game::selected(name)));
}

void ToolScreen::refreshSizeMarks()
{
    // All nine marks are hidden first, so whichever size was marked before, at most one shows
    // afterwards.
    for (int32_t i = 0; i < 9; ++i) {
        if (cocos2d::Node* mark = getControl(sizeButton(i) + "/Icon")) mark->setVisible(false);
    }
    const GameMode* mode = GameMode::getCurrent();
    const GameBoardTool* tool = mode != nullptr ? mode->getTool() : nullptr;
    // With no tool the size is 0, which the range check turns away, leaving no mark. Size 5 shows
    // the icon of "ButtonBrushSize4".
    const int64_t size = tool != nullptr ? static_cast<int64_t>(tool->getBrushSize()) : 0;
    if (size < 1 || size > 9) return;
    if (cocos2d::Node* mark = getControl(sizeButton(static_cast<int32_t>(size - 1)) + "/Icon")) mark->setVisible(true);
}
