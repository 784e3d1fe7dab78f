/*
 * Replaces the makers in the global board tool registry with ones that build journal-writing
 * tools, and puts the earlier makers back when the ToolStandIns ends. Touch events reach a tool,
 * become short words and land in the one journal its siblings share, so the order of touches
 * across tools can be checked. The tools hold a plain pointer to that journal, so the ToolStandIns
 * has to outlive their last touch.
 */
#pragma once
// Board tools that note what reaches them, registered in place of the game's tools for every
// kind while a ToolStandIns lives.

#include <string>
#include <vector>

#include "modes/tools/GameBoardTool.h"

namespace testsupport {

class RecordingTool : public GameBoardTool {
public:
    explicit RecordingTool(int32_t toolKind, std::vector<std::string>* journal) : journal(journal) { kind = toolKind; }

    void update(float) override { ++updates; }
    bool onTouchEvent(TouchEvent event) override
    {
        // Indexed by event.type, so the order must match the touch type numbers: type 1 with
        // eraseMode on gives "began erasing", type 6 gives "?".
        static const char* const names[] = {"", "began", "moved", "ended", "cancelled", "scroll"};
        note(std::string(event.type <= 5 ? names[event.type] : "?") + (eraseMode ? " erasing" : ""));
        touches.push_back(event);
        return true;
    }
    std::string getIconFile() const override { return getKindIconFile(kind); }
    const std::string& getName() const override { return getKindName(kind); }
    void applyAt(const qz::tools::Vector2<float>&) override {}
    void eraseAt(const qz::tools::Vector2<float>&) override {}
    bool hasPendingEntity() const override { return pending; }
    std::string getFirstLayerType() const override { return firstLayer; }

    // The touch types that reached the tool ("began", "moved erasing", ...).
    std::vector<std::string> touchTypes() const
    {
        // Copies the whole journal, which includes lines from other tools that share it; touches
        // holds this tool's events alone.
        std::vector<std::string> types;
        for (const std::string& line : *journal) types.push_back(line);
        return types;
    }

    std::vector<TouchEvent> touches;
    int updates = 0;
    bool pending = false;
    std::string firstLayer;

    void setStrokeActive(bool active) { strokeActive = active; }

private:
    void note(const std::string& line)
    {
        if (journal != nullptr) journal->push_back(line);
    }
    std::vector<std::string>* journal;
};

// While it lives, every tool kind is made as a RecordingTool writing to `journal`.
class ToolStandIns {
public:
    ToolStandIns()
    {
        BoardToolRegistry& registry = BoardToolRegistry::getInstance();
        for (int32_t kind = GameBoardTool::Brush; kind <= GameBoardTool::EntityPath; ++kind) {
            const std::string& name = GameBoardTool::getKindName(kind);
            // The maker is copied out before its name is unregistered; a kind that had none is not
            // saved and stays unregistered afterwards.
            if (const BoardToolRegistry::Maker* maker = registry.find(name)) saved.emplace_back(name, *maker);
            registry.unregisterFactory(name);
            registry.registerFactory(name, [this, kind] { return new RecordingTool(kind, &journal); });
        }
    }
    ~ToolStandIns()
    {
        BoardToolRegistry& registry = BoardToolRegistry::getInstance();
        for (int32_t kind = GameBoardTool::Brush; kind <= GameBoardTool::EntityPath; ++kind)
            registry.unregisterFactory(GameBoardTool::getKindName(kind));
        for (auto& [name, maker] : saved) registry.registerFactory(name, maker);
    }
    ToolStandIns(const ToolStandIns&) = delete;
    ToolStandIns& operator=(const ToolStandIns&) = delete;

    std::vector<std::string> journal;

private:
    std::vector<std::pair<std::string, BoardToolRegistry::Maker>> saved;
};

} // namespace testsupport
