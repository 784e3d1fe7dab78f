#include "modes/tools/GameBoardTool.h"

#include <array>

#include "foundation/GlobalNotifier.h"

namespace {

const std::array<std::string, 8> kNames = {"Brush",   "Line",          "Bucket",   "Replace",
                                           "Pickaxe", "EntityPlacing", "Template", "EntityPath"};
const std::array<std::string, 8> kIconFiles = {"ToolBrushIcon.png",
                                               "ToolLineIcon.png",
                                               "ToolBucketIcon.png",
                                               "ToolReplaceIcon.png",
                                               "ToolPickaxeIcon.png",
                                               "ToolBlueprintPlacingIcon.png",
                                               "ToolBlueprintPlacingIcon.png",
                                               "ToolEntityPathIcon.png"};
const std::string kDrawInput = "Draw_Input";
const std::string kNoIcon;

bool isToolKind(int32_t kind)
{
    return kind >= GameBoardTool::Brush && kind <= GameBoardTool::EntityPath;
}

} // namespace

BoardToolRegistry& BoardToolRegistry::getInstance()
{
    static BoardToolRegistry registry;
    return registry;
}

GameBoardTool::GameBoardTool()
{
    strokeCallback = [this](const qz::tools::Vector2<float>& point) { applyAt(point); };
}

GameBoardTool* GameBoardTool::create(int32_t kind)
{
    if (!isToolKind(kind)) {
        return nullptr;
    }
    const BoardToolRegistry::Maker* maker = BoardToolRegistry::getInstance().find(kNames[static_cast<size_t>(kind)]);
    return maker != nullptr ? (*maker)() : nullptr;
}

int32_t GameBoardTool::getKindFromName(const std::string& name)
{
    for (size_t kind = 0; kind < kNames.size(); ++kind) {
        if (kNames[kind] == name) {
            return static_cast<int32_t>(kind);
        }
    }
    return Unknown;
}

const std::string& GameBoardTool::getKindName(int32_t kind)
{
    return isToolKind(kind) ? kNames[static_cast<size_t>(kind)] : kDrawInput;
}

const std::string& GameBoardTool::getKindIconFile(int32_t kind)
{
    return isToolKind(kind) ? kIconFiles[static_cast<size_t>(kind)] : kNoIcon;
}

void GameBoardTool::update(float) {}

bool GameBoardTool::onTouchEvent(TouchEvent)
{
    return false;
}

const std::string& GameBoardTool::getName() const
{
    return kDrawInput;
}

void GameBoardTool::setEraseMode(bool erase)
{
    if (erase == eraseMode) {
        return;
    }
    eraseMode = erase;
    if (erase) {
        strokeCallback = [this](const qz::tools::Vector2<float>& point) { eraseAt(point); };
    } else {
        strokeCallback = [this](const qz::tools::Vector2<float>& point) { applyAt(point); };
    }
    qz::tools::GlobalNotifier::getInstance().postEvent(ERASE_MODE_EVENT);
}

void GameBoardTool::setElement(const StringHash& name)
{
    element = name;
}
