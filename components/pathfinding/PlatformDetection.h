#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "components/pathfinding/PlatfinderCartographer.h"
#include "components/pathfinding/PlatfinderGraph.h"

class ParticleGrid;
class SpatialHashCell;

// The cartographer's tasks. Each is started, stepped a slice at a time (one
// board step each), and calls its completion callback when it is done. The
// detection tasks build the graph they are given from the cells of the grid;
// each of their steps is small, and a pass stopped after any step and resumed
// later gives the same graph.

// The body all walkers share: W columns wide, H rows high.
struct PlatfinderSettings {
    int32_t windowWidth = 4;
    int32_t clearance = 6;
};

class PlatfinderCartographer::Task {
public:
    Task(const ParticleGrid* grid, const PlatfinderSettings& settings, std::function<void()> onDone)
        : grid(grid), settings(settings), onDone(std::move(onDone))
    {
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    virtual ~Task() = default;

    virtual void start() {}
    // One board step's slice; calls the completion callback when this finished
    // the task.
    virtual void update(float dt) = 0;
    virtual void runToCompletion() {}
    virtual bool isDone() const = 0;

    void setGraph(PlatfinderGraph* target) { graph = target; }
    PlatfinderGraph* getGraph() const { return graph; }

protected:
    void complete()
    {
        if (onDone) onDone();
    }

    // A cell is solid when it holds a particle of an element with the "Solid"
    // property; cells beyond the grid are its "Outside" particle.
    bool solid(int32_t x, int32_t y) const;
    // Some cell of row `row - 1` in [from, to) is solid.
    bool groundUnder(int32_t from, int32_t to, int32_t row) const;
    // No cell of the box is solid (an empty column range is clear).
    bool boxClear(int32_t xFrom, int32_t xTo, int32_t rowFrom, int32_t rowTo) const;
    bool wallIn(int32_t column, int32_t rowFrom, int32_t rowTo) const;
    // The W-wide window at x has ground under it and room for the body above.
    bool standable(int32_t x, int32_t row) const;

    const ParticleGrid* grid;
    PlatfinderSettings settings;
    PlatfinderGraph* graph = nullptr;
    std::function<void()> onDone;
};

// Waits until the set of changed cells has stopped growing for more than a
// second.
class PlatfinderCartographer::WaitChange : public Task {
public:
    WaitChange(const std::function<size_t()>& changedCount, std::function<void()> onDone)
        : Task(nullptr, PlatfinderSettings(), std::move(onDone)), changedCount(changedCount)
    {
    }
    void start() override;
    void update(float dt) override;
    bool isDone() const override { return true; }

    static constexpr float WAIT = 1.0f;

private:
    std::function<size_t()> changedCount;
    size_t lastCount = 0;
    float timer = 0.0f;
};

// Finds the platforms of the levels near the changed cells, row by row, one
// window position per step; copies the other levels from the old graph.
class PlatfinderCartographer::DetectPlatforms : public Task {
public:
    using Task::Task;

    // Clears the graph, works out which column range of which level to scan
    // again, and copies everything else from the old graph.
    void startWith(const PlatfinderGraph& old, const std::vector<const SpatialHashCell*>& changed);
    void step();
    void update(float dt) override;
    void runToCompletion() override;
    bool isDone() const override { return done; }

    // Window positions per board step.
    static constexpr int STEPS_PER_UPDATE = 60;

    // The column range [min, max] scanned in a level; (-1, -1) when it was
    // copied.
    const std::vector<std::pair<int32_t, int32_t>>& getRanges() const { return ranges; }

private:
    void nextLevel();
    void endPlatform();
    // The rightmost solid ground column under [from, to) in row `row - 1`, or
    // none (-1, false).
    bool rightmostGround(int32_t from, int32_t to, int32_t& column) const;

    std::vector<std::pair<int32_t, int32_t>> ranges;
    uint32_t level = 0;
    int32_t row = 0;
    int32_t levelEndRow = 0;
    int32_t clearEndRow = 0;
    int32_t x = 0;
    int32_t windowEnd = 0;
    int32_t rangeStart = 0;
    int32_t rangeEnd = 0;
    bool inPlatform = false;
    PlatformNode building;
    // The rightmost ground column of the last window found standable.
    int32_t lastGround = 0;
    bool done = true;
};

// Gives each end of each platform at most one fall: onto the first node under
// the W columns beyond that end, scanning from the platform's own level down,
// with a free shaft between.
class PlatfinderCartographer::DetectFalls : public Task {
public:
    using Task::Task;

    void start() override;
    // Processes nodes of the current level until the slice has processed
    // `budget`; moves to the next level when this one has none left.
    void step(size_t budget);
    void update(float dt) override;
    void runToCompletion() override;
    bool isDone() const override { return level >= levelCount; }

    static constexpr size_t NODES_PER_UPDATE = 12;
    static constexpr size_t LEVELS_PER_UPDATE = 6;

private:
    void process(uint32_t nodeLevel, const PlatformNode& node);

    uint32_t level = 0;
    size_t next = 0;
    uint32_t levelCount = 0;
    size_t nodesProcessed = 0;
    size_t levelsFinished = 0;
};

// Adds the climbs that reverse the falls: a climber goes up row by row holding
// a wall column, its body free beside it.
class PlatfinderCartographer::DetectClimbs : public Task {
public:
    using Task::Task;

    void start() override;
    void step();
    void update(float dt) override;
    void runToCompletion() override;
    bool isDone() const override { return next >= candidates.size(); }

    static constexpr size_t CANDIDATES_PER_UPDATE = 6;

    // Whether a walker landed at column `land` on `lower` can climb back to
    // column `leave` at the end of `upper`.
    bool climbable(const PlatformNode& lower, const PlatformNode& upper, int32_t land, int32_t leave) const;

private:
    std::vector<const PlatformEdge*> candidates;
    size_t next = 0;
};

// Lets the first board step after a load or a copy pass, dropping the changes
// it reports.
class PlatfinderCartographer::SkipFirstFrameAfterCopyOrDeserialization : public Task {
public:
    explicit SkipFirstFrameAfterCopyOrDeserialization(std::function<void()> onDone)
        : Task(nullptr, PlatfinderSettings(), std::move(onDone))
    {
    }
    void update(float) override { complete(); }
    bool isDone() const override { return true; }
};
