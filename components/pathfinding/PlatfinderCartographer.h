#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "components/pathfinding/PlatfinderGraph.h"
#include "foundation/JSONNode.h"
#include "world/GlobalBehaviour.h"

class ParticleGrid;

// The board's keeper of the platform graph. It gathers the spatial-hash cells
// in which the grid changed, waits until they have stopped changing for a
// second, rebuilds the levels near them a slice per board step into its working
// graph, then swaps the working graph with the published one and posts
// "pf_graph_update" (payload: the new published PlatfinderGraph*). Walkers read
// only the published graph.
//
// The graph that was published before is cleared in the same call that
// publishes the new one: whoever keeps node or edge pointers checks the graph's
// generation before using them.
class PlatfinderCartographer : public GlobalBehaviour {
public:
    static constexpr const char* NAME = "Platfinder";
    static constexpr const char* GRAPH_UPDATE_EVENT = "pf_graph_update";
    static constexpr uint32_t LEVEL_HEIGHT = 7;

    class Task;
    class WaitChange;
    class DetectPlatforms;
    class DetectFalls;
    class DetectClimbs;
    class SkipFirstFrameAfterCopyOrDeserialization;

    explicit PlatfinderCartographer(GameBoard* owner);
    ~PlatfinderCartographer() override;

    // The published graph's saved form.
    qz::tools::JSONNode* serialize() override;
    // Reads a saved graph into the published graph and lets the next board step
    // pass without rebuilding; false (the board then drops the behaviour) for a
    // graph that does not read.
    bool deserialize(const qz::tools::JSONNode* node) override;
    // A new cartographer on a board: every cell counts as changed, the build
    // starts.
    void init() override;
    void update(float dt) override;
    StringHash getName() const override { return StringHash(NAME); }
    bool copyTo(GlobalBehaviour* target) override;

    // The graph walkers read (owned here).
    PlatfinderGraph* getGraph() const { return graphs[published].get(); }
    // Rebuilds the whole graph at once and publishes it (before a world is saved,
    // and when the player takes control in the create mode). Does nothing in the
    // step after a load or a copy.
    void buildNow();
    // The board's call before a save: buildNow.
    void bringUpToDate() override { buildNow(); }
    // Starts a build of the levels near the cells changed so far into the working
    // graph.
    void restart();

    // --- state, for tests and benchmarks
    // ---------------------------------------------------
    enum class State { WaitChange, DetectPlatforms, DetectFalls, DetectClimbs, SkipFirstFrame };
    State getState() const;
    size_t getChangedCellCount() const { return changedCells.size(); }
    const PlatfinderGraph* getWorkingGraph() const { return graphs[working].get(); }
    const ParticleGrid* getParticleGrid() const { return grid; }

private:
    void startFresh();
    void finish();
    void enter(Task* task);

    ParticleGrid* grid = nullptr;
    std::unique_ptr<PlatfinderGraph> graphs[2];
    int published = 0;
    int working = 1;
    // Spatial-hash cells (by index) changed since the last build started.
    std::unordered_set<uint32_t> changedCells;
    std::unique_ptr<WaitChange> waitChange;
    std::unique_ptr<DetectPlatforms> detectPlatforms;
    std::unique_ptr<DetectFalls> detectFalls;
    std::unique_ptr<DetectClimbs> detectClimbs;
    std::unique_ptr<SkipFirstFrameAfterCopyOrDeserialization> skipFirstFrame;
    Task* current = nullptr;
};

// Registers the path-finding family: the "Platfinder" global behaviour. Called
// once, by the composition root.
void registerPathfindingComponents();
