// The game's board tools by kind name.
#include "modes/tools/GameBoardTool.h"
#include "modes/tools/GameBoardToolBrush.h"
#include "modes/tools/GameBoardToolBucket.h"
#include "modes/tools/GameBoardToolEntityPath.h"
#include "modes/tools/GameBoardToolEntityPlacing.h"
#include "modes/tools/GameBoardToolLine.h"
#include "modes/tools/GameBoardToolPickaxe.h"
#include "modes/tools/GameBoardToolReplace.h"
#include "modes/tools/GameBoardToolTemplatePlacing.h"

// Fills the shared registry with a factory per tool kind, keyed by the kind's name. Running it
// again adds nothing, because names already present are skipped.
void registerBoardTools()
{
    BoardToolRegistry& registry = BoardToolRegistry::getInstance();
    const auto add = [&registry](int32_t kind, BoardToolRegistry::Maker maker) {
        const std::string& name = GameBoardTool::getKindName(kind);
        // A factory registered earlier under the same name stays in use, so a replacement has to
        // be registered before this function runs.
        if (registry.find(name) == nullptr) {
            registry.registerFactory(name, std::move(maker));
        }
    };
    // The makers capture nothing and build a fresh tool per call, so two tools of one kind share
    // no members through their factory.
    add(GameBoardTool::Brush, [] { return new GameBoardToolBrush(); });
    add(GameBoardTool::Line, [] { return new GameBoardToolLine(); });
    add(GameBoardTool::Bucket, [] { return new GameBoardToolBucket(); });
    add(GameBoardTool::Replace, [] { return new GameBoardToolReplace(); });
    add(GameBoardTool::Pickaxe, [] { return new GameBoardToolPickaxe(); });
    add(GameBoardTool::EntityPlacing, [] { return new GameBoardToolEntityPlacing(); });
    add(GameBoardTool::Template, [] { return new GameBoardToolTemplatePlacing(); });
    add(GameBoardTool::EntityPath, [] { return new GameBoardToolEntityPath(); });
}
