/*
 * Rebuilds the platform graph through a chain of tasks, of which one at a time, current, gets the
 * board's step. A build runs from waitChange through restart, detectPlatforms, detectFalls and
 * detectClimbs to finish, the callback of one task starting the next. The tasks work on
 * graphs[working] while getGraph keeps answering with graphs[published], and changedCells collects
 * cells for the next build. buildNow drives the same detection tasks to their end within one call.
 */
#include "components/pathfinding/PlatfinderCartographer.h"

#include <vector>

#include "components/pathfinding/PlatformDetection.h"
#include "foundation/GlobalNotifier.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

PlatfinderCartographer::PlatfinderCartographer(GameBoard* owner) : GlobalBehaviour(owner)
{
    grid = owner != nullptr ? owner->getGrid() : nullptr;
    const uint32_t levels = grid != nullptr ? grid->getHeight() / LEVEL_HEIGHT : 0;
    for (auto& graph : graphs) {
        graph = std::make_unique<PlatfinderGraph>();
        graph->setup(LEVEL_HEIGHT, levels);
    }
    const PlatfinderSettings settings;
    waitChange = std::make_unique<WaitChange>([this] { return changedCells.size(); }, [this] { restart(); });
    // The callbacks look up the next task when they run, so detectFalls may still be empty while
    // this lambda is made.
    detectPlatforms = std::make_unique<DetectPlatforms>(grid, settings, [this] {
        detectFalls->start();
        enter(detectFalls.get());
    });
    detectFalls = std::make_unique<DetectFalls>(grid, settings, [this] {
        detectClimbs->start();
        enter(detectClimbs.get());
    });
    detectClimbs = std::make_unique<DetectClimbs>(grid, settings, [this] { finish(); });
    skipFirstFrame = std::make_unique<SkipFirstFrameAfterCopyOrDeserialization>([this] {
        // Cells gathered up to this point are dropped, so they cause no rebuild of a graph that
        // was just loaded or copied.
        changedCells.clear();
        enter(waitChange.get());
        waitChange->start();
    });
    enter(waitChange.get());
    waitChange->start();
}

PlatfinderCartographer::~PlatfinderCartographer() = default;

// Only chooses the task that update drives; starting it is left to the caller.
void PlatfinderCartographer::enter(Task* task)
{
    current = task;
}

PlatfinderCartographer::State PlatfinderCartographer::getState() const
{
    if (current == detectPlatforms.get()) return State::DetectPlatforms;
    if (current == detectFalls.get()) return State::DetectFalls;
    if (current == detectClimbs.get()) return State::DetectClimbs;
    if (current == skipFirstFrame.get()) return State::SkipFirstFrame;
    return State::WaitChange;
}

JSONNode* PlatfinderCartographer::serialize()
{
    return getGraph()->toJSON();
}

bool PlatfinderCartographer::deserialize(const JSONNode* node)
{
    enter(skipFirstFrame.get());
    return getGraph()->fromJSON(node, grid != nullptr ? grid->getHeight() : 0);
}

void PlatfinderCartographer::init()
{
    startFresh();
}

void PlatfinderCartographer::startFresh()
{
    if (grid == nullptr) return;
    changedCells.clear();
    for (uint32_t i = 0; i < grid->getHashCellCount(); ++i) changedCells.insert(i);
    graphs[0]->clear();
    graphs[1]->clear();
    restart();
}

void PlatfinderCartographer::restart()
{
    if (grid == nullptr) return;
    // finish exchanges the two indices, so the tasks must be given the working graph anew for each
    // build.
    PlatfinderGraph* target = graphs[working].get();
    detectPlatforms->setGraph(target);
    detectFalls->setGraph(target);
    detectClimbs->setGraph(target);
    std::vector<const SpatialHashCell*> changed;
    changed.reserve(changedCells.size());
    for (uint32_t index : changedCells) changed.push_back(&grid->getSpatialCell(index));
    detectPlatforms->startWith(*graphs[published], changed);
    // The cells are already handed over in changed, so the set can now collect what changes during
    // this build.
    changedCells.clear();
    if (detectPlatforms->isDone()) {
        enter(waitChange.get());
        waitChange->start();
    } else {
        enter(detectPlatforms.get());
    }
}

void PlatfinderCartographer::finish()
{
    // Swapped first, so that a listener calling getGraph gets the same graph as the payload. With
    // published 0 and working 1 before, restart then builds into graph 0.
    std::swap(published, working);
    qz::tools::GlobalNotifier::getInstance().postEvent(GRAPH_UPDATE_EVENT, graphs[published].get());
    restart();
}

void PlatfinderCartographer::update(float dt)
{
    if (grid == nullptr) return;
    // Gathered ahead of the task's turn, so waitChange already counts this step's cells.
    for (const SpatialHashCell* cell : grid->steppedCells) changedCells.insert(cell->index);
    current->update(dt);
}

void PlatfinderCartographer::buildNow()
{
    if (grid == nullptr || current == skipFirstFrame.get()) return;
    startFresh();
    detectPlatforms->runToCompletion();
    detectFalls->start();
    detectFalls->runToCompletion();
    detectClimbs->start();
    detectClimbs->runToCompletion();
    finish();
    // finish calls restart, which may have entered a task; this puts the cartographer back to
    // waiting.
    enter(waitChange.get());
    waitChange->start();
}

bool PlatfinderCartographer::copyTo(GlobalBehaviour* target)
{
    auto* other = dynamic_cast<PlatfinderCartographer*>(target);
    if (other == nullptr) return false;
    if (other == this) return true;
    for (int i = 0; i < 2; ++i) other->graphs[i]->copyFrom(*graphs[i]);
    other->published = published;
    other->working = working;
    other->changedCells.clear();
    if (other->grid != nullptr) {
        for (uint32_t index : changedCells) {
            // An index beyond the target's grid would make restart ask for a cell that grid does
            // not have.
            if (index < other->grid->getHashCellCount()) other->changedCells.insert(index);
        }
    }
    if (!changedCells.empty()) {
        other->restart();
    } else {
        other->enter(other->skipFirstFrame.get());
    }
    return true;
}

void registerPathfindingComponents()
{
    GlobalBehaviourRegistry::getInstance().registerFactory(
        PlatfinderCartographer::NAME, [](GameBoard* board) { return new PlatfinderCartographer(board); });
}
