/*
 * Owns the grid of particles, the entities and the fields around them, and drives them through
 * time. A new board has no grid; reset() builds one together with the fields sized for it, and may
 * be called again for another world. After that update() steps the particles, the passes and the
 * fields, while updateEntities() separately moves rigid bodies and entities. Both ask the host
 * whether the game is paused. Teardown always clears the entities before the grid goes, because
 * they are filed in its spatial cells.
 */
#include "world/GameBoard.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include <unistd.h>

#include "elements/ElectroField.h"
#include "elements/ParticleBehaviour.h"
#include "entities/EntityManager.h"
#include "entities/OmniLight.h"
#include "foundation/GameEvents.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/BackgroundDepot.h"
#include "world/BoardHost.h"
#include "world/BoardPhysicsWorld.h"
#include "world/BoardView.h"
#include "world/GlobalBehaviour.h"
#include "world/ParticleGrid.h"
#include "world/BoardPasses.h"
#include "world/PointSpriteManager.h"
#include "world/TemperatureBehaviour.h"
#include "world/WeatherField.h"

using qz::tools::JSONNode;

namespace {

constexpr float kClockTimeScale = 0.00066666666f; // a day lasts 1500 s
constexpr float kSettleStep = 0.016666668f;

// The elapsed time of the reduced step; one value for the whole program.
float limitedStepTime = 0.0f;

} // namespace

// The host pointer is never null: it starts at the silent host and setHost goes back to that one
// for null. The entity manager is made once and lives as long as the board; reset() only gives it
// a new grid.
GameBoard::GameBoard() : host(&BoardHost::silent()), clock(24, 4, kClockTimeScale)
{
    clock.setHour(12);
    entityManager = std::make_unique<EntityManager>();
    entityManager->setBoard(this);
}

GameBoard::~GameBoard()
{
    // Entities leave their spatial cells while the grid still exists; then the grid takes its
    // particles off (which may still reach the fields).
    entityManager->clear();
    entityManager->setGrid(nullptr);
    grid.reset();
    entityManager.reset();
    BoardPhysicsWorld::drop(*this);
    weather.reset();
    electroField.reset();
    lights.clear();
    temperature.reset();
    globalBehaviours.clear();
    pointSprites.reset();
}

// Wide worlds get a minimum height: 600 x 50 becomes 600 x 80, while 599 x 50 stays. Since reset()
// applies this before it checks the size, the board can end up higher than the caller asked.
uint32_t GameBoard::adjustedHeight(uint32_t w, uint32_t h)
{
    return w >= 600 && h < 80 ? 80 : h;
}

// Gives 1024 for 600 and 1 for both 0 and 1; a power of two comes back unchanged.
uint64_t GameBoard::powerOfTwoAtLeast(uint64_t v)
{
    uint64_t p = 1;
    while (p < v) {
        p <<= 1;
    }
    return p;
}

bool GameBoard::isValidSize(uint32_t w, uint32_t h)
{
    if (w < 1 || h < 1 || w > MAX_SIDE || h > MAX_SIDE) {
        return false;
    }
    // Multiplied in 64 bits so that two large sides cannot wrap around to a small, valid-looking
    // count.
    return uint64_t(w) * h <= MAX_CELLS;
}

uint32_t GameBoard::maxEntities()
{
    return EntityManager::POOL_LIMIT;
}

namespace {

// Zero means no budget was set, so setMemoryBudget(0) returns to the figure taken from the
// machine's memory.
uint64_t memoryBudget = 0;

} // namespace

// Estimates what an empty board takes. For 600 x 80 the rows are padded to 1024, so 81920 cells
// count for the pointers and temperatures, but only 48000 for the electricity field.
uint64_t GameBoard::bytesForSize(uint32_t w, uint32_t h)
{
    const uint64_t cells = uint64_t(w) * h;
    const uint64_t paddedCells = powerOfTwoAtLeast(w) * h;
    // The grid's cell pointers and the temperature field's two buffers run over padded rows;
    // the electricity field keeps two cell values and two crossing records per cell.
    const uint64_t perPaddedCell = sizeof(void*) + 2 * sizeof(float);
    const uint64_t perCell = ElectroField::kBytesPerCell;
    return paddedCells * perPaddedCell + cells * perCell;
}

uint64_t GameBoard::getMemoryBudget()
{
    if (memoryBudget != 0) {
        return memoryBudget;
    }
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) {
        // When the system does not tell its memory, no world is refused on this ground.
        return UINT64_MAX;
    }
    // Half the physical memory, converted to 64 bits before multiplying so that the product does
    // not overflow a 32-bit long.
    return uint64_t(pages) * uint64_t(pageSize) / 2;
}

void GameBoard::setMemoryBudget(uint64_t bytes)
{
    memoryBudget = bytes;
}

// Both refusals come before anything is torn down, so on false the board keeps the world it had.
// On true the old world is gone, and width and height hold the adjusted size.
bool GameBoard::reset(uint32_t w, uint32_t h)
{
    h = adjustedHeight(w, h);
    if (!isValidSize(w, h)) {
        qz::tools::log("[GameBoard::reset] invalid size %u x %u", w, h);
        return false;
    }
    const uint64_t needed = bytesForSize(w, h);
    const uint64_t budget = getMemoryBudget();
    if (needed > budget) {
        qz::tools::log("[GameBoard::reset] a %u x %u world needs %llu MB before it holds anything, more than "
                       "the %llu MB a board may take here",
                       w, h, static_cast<unsigned long long>(needed >> 20),
                       static_cast<unsigned long long>(budget >> 20));
        return false;
    }

    // Entities leave their spatial cells (and their rigid bodies) before the grid and the
    // rigid-body world go.
    entityManager->clear();
    entityManager->setGrid(nullptr);
    grid.reset();
    BoardPhysicsWorld::drop(*this);

    grid = std::make_unique<ParticleGrid>(w, h);
    grid->setBoard(this);
    entityManager->setGrid(grid.get());
    width = w;
    height = h;
    rowStride = grid->getRowStride();

    weather = std::make_unique<WeatherField>(this);
    // The fields are made anew each time because they have the grid's size and point to it.
    electroField = std::make_unique<ElectroField>(w, h, grid.get());
    lights.clear();
    temperature = std::make_unique<TemperatureBehaviour>(w, h, &tweaks);
    temperature->setGrid(grid.get());
    temperature->roomTemp = tweaks.getValue(Tweak::NormalTemp);
    // Made on the first reset and then kept, since it refers to the board and not to a particular
    // grid.
    if (!pointSprites) {
        pointSprites = std::make_unique<PointSpriteManager>(this);
    }

    globalBehaviours.clear();

    const std::string backgroundName = BackgroundDepot::getInstance().pickRandom();
    takeBackground(backgroundName.empty() ? BackgroundDescription()
                                          : BackgroundDepot::getInstance().get(StringHash(backgroundName)));

    // Whoever shows the board has to set its camera again after a reset; until then update()
    // clears the grid's camera rectangle.
    camera = nullptr;
    hasForeground = false;
    countdownTotalTime = 0.0f;
    countdownRemainingTime = 0.0f;
    isCountdownTimerRunning = false;

    setLutTableID(DEFAULT_LUT_TABLE);
    return true;
}

void GameBoard::setBackground(const std::string& name)
{
    takeBackground(BackgroundDepot::getInstance().get(StringHash(name)));
}

void GameBoard::takeBackground(const BackgroundDescription& description)
{
    background = description;
    // Raised even when the same background is set again. copyTo assigns the description directly
    // and so takes the flag as it stands.
    background.changed = true;
}

// ---------------------------------------------------------------------------------------
// Steps

void GameBoard::update(float dt)
{
    // Before the first successful reset nothing advances, not even the clock.
    if (!grid) {
        return;
    }
    stepTime = dt;
    applyCameraToGrid();
    if (host->isPaused()) {
        // Paused: only what was already added or removed is applied.
        grid->commitChanges(true);
        // Leaving here also holds the clock and the countdown during a pause.
        return;
    }
    if (limitParticleSystems) {
        stepLimited(dt);
    } else {
        stepFull(dt);
    }
    // Gets the real dt in both modes, so the reduced step does not slow the day or the countdown.
    advanceClockAndCountdown(dt);
}

void GameBoard::prepareForWorkers()
{
    tweaks.holdKnown();
    if (temperature) {
        temperature->data();
    }
}

// Zero stands for "no camera", so callers must not divide by the result untested.
float GameBoard::getCameraZoom() const
{
    return camera != nullptr ? camera->getZoom() : 0.0f;
}

// Runs on every update, so the grid follows a moving camera and does not keep the rectangle of one
// that was taken away.
void GameBoard::applyCameraToGrid()
{
    if (camera != nullptr) {
        grid->setCameraRect(camera->getVisibleCellRect());
    } else {
        grid->clearCameraRect();
    }
}

void GameBoard::stepFull(float dt)
{
    // Particles placed since the last step enter the spatial lists before the rules run. The
    // second commit takes in what the rules added or removed, so that the passes below start from
    // the settled grid.
    grid->commitChanges(false);
    grid->step(dt);
    grid->commitChanges(true);
    pointSprites->update(dt);
    runVelocityPassAndDensitySwap(dt);
    runFluidLevelling(dt);
    runSurfaceTransitions(dt);
    temperature->update(dt);
    electroField->update(dt);
    weather->update(dt);
    // A behaviour may add another (a component asking for one); walk by index.
    for (size_t i = 0; i < globalBehaviours.size(); ++i) {
        // The size is read again each turn, so a behaviour added during the walk gets its first
        // update in this same step. Adding may also move the list's storage, which would
        // invalidate an iterator.
        globalBehaviours[i]->update(dt);
    }
}

// Saves work by stepping the particles about once a second with all the time gathered. With dt
// 0.25, four calls bring the sum to 1.0 and the fifth steps by 1.0. Velocities, fluid levelling,
// temperature, electricity, weather, point sprites and global behaviours are not advanced in this
// mode.
void GameBoard::stepLimited(float dt)
{
    if (limitedStepTime >= 1.0f) {
        grid->commitChanges(false);
        grid->step(limitedStepTime);
        grid->commitChanges(true);
        runSurfaceTransitions(limitedStepTime);
        limitedStepTime = 0.0f;
    } else {
        // Between steps, added and removed particles are still applied, so edits need not wait for
        // the next one.
        grid->commitChanges(true);
    }
    grid->updateVisibleCells();
    // Added after the test and the reset, so the dt of a stepping call counts toward the following
    // step.
    limitedStepTime += dt;
}

void GameBoard::advanceClockAndCountdown(float dt)
{
    clock.update(dt);
    // The event goes out once per run: with 0.01 left and dt 0.016 the rest is set to 0, which
    // fails this test from then on. The running flag stays set, so a later resetCountdownTimer
    // makes the countdown go on without another start.
    if (isCountdownTimerRunning && countdownRemainingTime > 0.0f) {
        countdownRemainingTime -= dt;
        if (countdownRemainingTime <= 0.0f) {
            countdownRemainingTime = 0.0f;
            postGameEvent(StringHash(COUNTDOWN_FINISHED_EVENT));
        }
    }
}

void GameBoard::runVelocityPassAndDensitySwap(float)
{
    boardpasses::runVelocityPassAndDensitySwap(*grid);
}

void GameBoard::runFluidLevelling(float)
{
    boardpasses::runFluidLevelling(*grid);
}

void GameBoard::runSurfaceTransitions(float)
{
    boardpasses::runSurfaceTransitions(*grid);
}

float GameBoard::getLimitedStepTime()
{
    return limitedStepTime;
}

// The next reduced step then has to gather a full second again.
void GameBoard::resetLimitedStepTime()
{
    limitedStepTime = 0.0f;
}

void GameBoard::updateEntities(float dt)
{
    const bool paused = host->isPaused();
    // The rigid bodies move first; their entities then follow them in their own step.
    if (!paused) BoardPhysicsWorld::step(*this, dt);
    // Called during a pause too, with the flag, so the manager decides what entities do while the
    // rigid bodies stand still.
    entityManager->update(dt, paused);
}

// ---------------------------------------------------------------------------------------
// Countdown and global behaviours

void GameBoard::setHost(BoardHost* runner)
{
    host = runner != nullptr ? runner : &BoardHost::silent();
}

void GameBoard::resetCountdownTimer()
{
    countdownRemainingTime = countdownTotalTime + host->getCountdownBonusSeconds();
}

// Does nothing at zero, which is where reset() leaves the countdown: resetCountdownTimer has to
// fill it first.
void GameBoard::startCountdownTimer()
{
    if (countdownRemainingTime > 0.0f) {
        isCountdownTimerRunning = true;
    }
}

GlobalBehaviour* GameBoard::getGlobalBehaviour(const StringHash& name) const
{
    for (const auto& behaviour : globalBehaviours) {
        if (behaviour->getName() == name) {
            return behaviour.get();
        }
    }
    return nullptr;
}

// Returns null for a name nobody can create, so callers must test. The pointer outlives growth of
// the list, which holds owning pointers, but not a reset() or a copyTo() into this board.
GlobalBehaviour* GameBoard::getOrCreateGlobalBehaviour(const StringHash& name)
{
    if (GlobalBehaviour* existing = getGlobalBehaviour(name)) {
        return existing;
    }
    std::unique_ptr<GlobalBehaviour> made(createGlobalBehaviour(name, this));
    if (!made) {
        qz::tools::log("[GameBoard::getOrCreateGlobalBehaviour] unknown global behaviour \"%s\"", name.c_str());
        return nullptr;
    }
    // The new behaviour is not listed yet while init runs, so others that init asks for are
    // listed, and updated, ahead of it.
    made->init();
    globalBehaviours.push_back(std::move(made));
    return globalBehaviours.back().get();
}

void GameBoard::bringGlobalBehavioursUpToDate()
{
    for (const auto& behaviour : globalBehaviours) {
        behaviour->bringUpToDate();
    }
}

// ---------------------------------------------------------------------------------------
// Life cycle

void GameBoard::settleAfterLoad()
{
    if (!grid) {
        return;
    }
    // Waiting entities and particles are brought in first, so that the step sets and the surface
    // pass work on the complete world. Neither the particles' rules nor the clock run here.
    entityManager->flushPending();
    grid->commitChanges(true);
    grid->refreshStepSets();
    runSurfaceTransitions(kSettleStep);
}

// Overwrites the target's world with this one. Host, camera, tweaks and lights are not assigned
// here, and no entity is told: that is left to notifyBoardCopied.
bool GameBoard::copyTo(GameBoard& target)
{
    // Copying onto itself would empty the very grid it reads from. Without a grid there is nothing
    // to copy, and the target stays as it was; both cases count as success.
    if (&target == this || !grid) {
        return true;
    }
    if (!target.grid || target.width != width || target.height != height) {
        // The caller resets the target first; a copy into another size would write past it.
        qz::tools::log("[GameBoard::copyTo] target is %u x %u, this board %u x %u; resizing it", target.width,
                       target.height, width, height);
        // This height has already been through adjustedHeight, which leaves its own results alone,
        // so the target is asked for exactly the same size.
        target.reset(width, height);
    }
    target.grid->clear();
    target.entityManager->clear();

    target.worldModel = worldModel;
    target.loaded = loaded;
    target.worldTitle = worldTitle;
    target.worldDescription = worldDescription;
    target.width = width;
    target.height = height;
    target.rowStride = rowStride;
    target.clock = clock;
    target.background = background;
    target.hasForeground = hasForeground;
    target.foregroundScale = foregroundScale;
    target.foregroundName = foregroundName;

    grid->copyTo(*target.grid);
    temperature->copyTo(*target.temperature);
    electroField->copyTo(*target.electroField);
    entityManager->copyTo(*target.entityManager);
    weather->copyTo(target.weather.get());

    target.globalBehaviours.clear();
    for (const auto& behaviour : globalBehaviours) {
        // Behaviours are created afresh with the target as their board, then filled by copyTo
        // instead of init. One that declines to be copied is left out of the target.
        std::unique_ptr<GlobalBehaviour> copy(createGlobalBehaviour(behaviour->getName(), &target));
        if (copy && behaviour->copyTo(copy.get())) {
            target.globalBehaviours.push_back(std::move(copy));
        }
    }

    target.countdownTotalTime = countdownTotalTime;
    target.countdownRemainingTime = countdownRemainingTime;
    target.isCountdownTimerRunning = isCountdownTimerRunning;
    target.limitParticleSystems = limitParticleSystems;
    target.lutTableID = lutTableID;
    return true;
}

void GameBoard::notifyBoardCopied()
{
    entityManager->broadcastBoardReady(this, &board_ready_reasons::Copied);
}

void GameBoard::notifySwappedOut()
{
    entityManager->broadcastSwapedOut();
}

// ---------------------------------------------------------------------------------------
// Queries

std::vector<StringHash> GameBoard::getLockedElements() const
{
    std::vector<StringHash> locked;
    std::unordered_set<StringHash> seen;
    auto consider = [&](const StringHash& type) {
        // The set makes the host answer once per type and keeps the result free of duplicates, in
        // the order found: entities first, then cells row by row.
        if (seen.insert(type).second && !host->isElementUnlocked(type)) {
            locked.push_back(type);
        }
    };
    for (Entity* entity : entityManager->getLiveEntities()) {
        consider(entity->getType());
    }
    if (grid) {
        for (uint32_t y = 0; y < height; ++y) {
            for (uint32_t x = 0; x < width; ++x) {
                const Particle* particle = grid->getParticle(x, y);
                if (particle != nullptr && particle->hasType()) {
                    consider(particle->getType());
                }
            }
        }
    }
    return locked;
}

bool GameBoard::hasEntitiesOfTypes(const std::vector<StringHash>& types) const
{
    return entityManager->hasEntityOfTypes(types);
}

bool GameBoard::hasParticlesOfTypes(const std::vector<StringHash>& types) const
{
    if (!grid || types.empty()) {
        return false;
    }
    // The cells themselves, not the spatial lists: those list a particle placed since the last
    // step only once the step commits it, and the editor asks as soon as a cell is painted.
    for (uint32_t y = 0; y < grid->getHeight(); ++y) {
        for (uint32_t x = 0; x < grid->getWidth(); ++x) {
            const Particle* particle = grid->getParticle(x, y);
            if (particle != nullptr && particle->hasType() &&
                std::find(types.begin(), types.end(), particle->getType()) != types.end()) {
                return true;
            }
        }
    }
    return false;
}

// Walks the spatial lists, so a particle placed since the last commit counts only once it is
// committed.
bool GameBoard::hasPlayOnlyParticles() const
{
    if (!grid) {
        return false;
    }
    for (uint32_t i = 0; i < grid->getHashCellCount(); ++i) {
        for (const Particle* particle : grid->getSpatialCell(i).particles) {
            if (particle->behaviour && particle->behaviour->isVictoryCondition()) {
                return true;
            }
        }
    }
    return false;
}

bool GameBoard::isPlayOnlyEnabled() const
{
    return entityManager->isPlayOnlyEnabled() || hasPlayOnlyParticles();
}

// ---------------------------------------------------------------------------------------
// Lights

OmniLight* GameBoard::addLight(std::unique_ptr<OmniLight> light)
{
    // The board owns the light from here on. The returned pointer stays good while other lights
    // come and go, until removeLight or a reset.
    lights.push_back(std::move(light));
    return lights.back().get();
}

void GameBoard::removeLight(OmniLight* light)
{
    for (auto it = lights.begin(); it != lights.end(); ++it) {
        if (it->get() == light) {
            // Destroys the light, so the caller's pointer is dead afterwards. A pointer that is
            // not in the list changes nothing.
            lights.erase(it);
            return;
        }
    }
}
