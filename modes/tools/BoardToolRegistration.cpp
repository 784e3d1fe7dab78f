// The game's board tools by kind name.
#include "modes/tools/GameBoardTool.h"
#include "modes/tools/GameBoardToolBrush.h"

void registerBoardTools()
{
    BoardToolRegistry& registry = BoardToolRegistry::getInstance();
    const auto add = [&registry](int32_t kind, BoardToolRegistry::Maker maker) {
        const std::string& name = GameBoardTool::getKindName(kind);
        if (registry.find(name) == nullptr) {
            registry.registerFactory(name, std::move(maker));
        }
    };
    add(GameBoardTool::Brush, [] { return new GameBoardToolBrush(); });
}
