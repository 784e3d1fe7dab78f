/*
 * Runs a nuclear blast as a set of phases that may be active side by side: flash, growing wave,
 * shrinking heat, finish, and the wave sprite. update advances the shared timer and runs a copy of
 * the phase list, while the phases themselves add and remove entries. START comes first, also
 * after loading or copying, because it binds the board, the grid and the ash emitters that the
 * rest use. The wave visits cells ring by ring outward, and the wall and insulator directions it
 * records on the way shield later cells, entities and heat.
 */
#include "components/combat/Component_NukeExplosion.h"

#include <algorithm>
#include <cmath>

#include "components/combat/BeamHost.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Damage.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/BoardHost.h"
#include "world/BoardView.h"
#include "world/Explosion.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/PointSpriteManager.h"
#include "world/TemperatureBehaviour.h"

namespace {
const StringHash NUKE_WALL("Wall");
const StringHash NUKE_INSULATOR("Insulator");
const StringHash NUKE_DEFENSE("Defense");
const StringHash NUKE_RENDER("Render");
const StringHash NUKE_ANIMATION("Animation");
const StringHash NUKE_WAVE_TYPE("NukeWave");
const char* const NUKE_WAVE = "NukeWave";
const char* const NUKE_SMOKE = "NukeSmoke";
const char* const NUKE_BACKGROUND = "wasteland";
const char* const NUKE_TABLE = "LUTTableNuke";
const char* const NUKE_ASH = "nuke_ash";
const StringHash NUKE_IGNORED[] = {StringHash("NukeSmoke"), StringHash("NukeWave"), StringHash("NukeMissile"),
                                   StringHash("NukeExplosion")};
constexpr float NUKE_WAVE_SPRITE_SIZE = 61.0f;

// Numbers the quadrants 0 to 3 counter-clockwise from the positive x axis. A zero coordinate
// counts as positive, so (-1, 0) falls in 1 and (0, -1) in 3.
int nukeQuadrant(const cocos2d::Vec2& v)
{
    if (v.x >= 0.0f) return v.y >= 0.0f ? 0 : 3;
    return v.y >= 0.0f ? 1 : 2;
}

float nukeDot(const cocos2d::Vec2& a, const cocos2d::Vec2& b)
{
    return a.x * b.x + a.y * b.y;
}
} // namespace

// Sorts unit vectors by angle, counter-clockwise from the positive x axis, without trigonometry.
// In the upper half the angle grows as x falls, in the lower half as x rises. Comparing x alone is
// enough only for unit length, where x and the quadrant fix y; vectors of other lengths with equal
// x would count as the same direction.
bool Component_NukeExplosion::DirectionOrder::operator()(const cocos2d::Vec2& l, const cocos2d::Vec2& r) const
{
    const int ql = nukeQuadrant(l);
    const int qr = nukeQuadrant(r);
    if (ql != qr) return ql < qr;
    if (ql <= 1) return l.x > r.x;
    return l.x < r.x;
}

// The field table reaches the private state through this friend.
struct NukeExplosionFields {
    using C = Component_NukeExplosion;
    static std::vector<int32_t> states(const C& c) { return c.phaseIndices(); }
    static void setStates(C& c, const std::vector<int32_t>& v) { c.setPhases(v); }
    static cocos2d::Vec2 center(const C& c) { return c.center; }
    static void setCenter(C& c, const cocos2d::Vec2& v) { c.setCenter(v); }
    static std::vector<int32_t> uncompleted(const C& c)
    {
        return std::vector<int32_t>(c.radiusUncompleted.begin(), c.radiusUncompleted.end());
    }
    static void setUncompleted(C& c, const std::vector<int32_t>& v)
    {
        c.radiusUncompleted = std::set<int32_t>(v.begin(), v.end());
    }
    static void squares(C& c)
    {
        c.currentRadius2 = c.currentRadius * c.currentRadius;
        c.maxRadius2 = c.maxRadius * c.maxRadius;
    }
    // Carries over progress that the saved fields leave out, such as visited cells, shield
    // directions and killed ids. Board, grid and wave pointers are not taken; START at the head of
    // the list makes the copy look up its own on its first update.
    static void copyState(const C& from, C& to)
    {
        to.activePhases.assign(1, C::START);
        for (const int32_t phase : from.activePhases)
            if (std::find(to.activePhases.begin(), to.activePhases.end(), phase) == to.activePhases.end())
                to.activePhases.push_back(phase);
        to.centerCellX = from.centerCellX;
        to.centerCellY = from.centerCellY;
        to.currentRadius2 = from.currentRadius2;
        to.maxRadius2 = from.maxRadius2;
        to.visited = from.visited;
        to.radiusUncompleted = from.radiusUncompleted;
        to.wallDirections = from.wallDirections;
        to.insulatorDirections = from.insulatorDirections;
        to.killedIds = from.killedIds;
        to.waveTime = from.waveTime;
        to.waveDuration = from.waveDuration;
        to.waveMaxSize = from.waveMaxSize;
    }
};

const FieldTable* Component_NukeExplosion::fieldTable() const
{
    using C = Component_NukeExplosion;
    using F = NukeExplosionFields;
    static const FieldTable table =
        FieldTable::of<C>(field::savedVia("states", &F::states, &F::setStates), field::saved("timer", &C::timer),
                          field::saved("flashTime", &C::flashTime), field::saved("destroyTime", &C::destroyTime),
                          field::saved("heatAfterExplosionTime", &C::heatAfterExplosionTime),
                          field::saved("firstExplosionForce", &C::firstExplosionForce),
                          field::saved("destroyEntitiesDelay", &C::destroyEntitiesDelay),
                          field::savedVia("center", &F::center, &F::setCenter),
                          field::saved("currentRadius", &C::currentRadius), field::saved("maxRadius", &C::maxRadius),
                          field::savedVia("radiusUncompleted", &F::uncompleted, &F::setUncompleted),
                          field::copiedBy<C>(&F::copyState), field::refresh(&C::refreshSquares));
    return &table;
}

// Neither square is saved, so both are rebuilt from the radii through the table's refresh entry.
void Component_NukeExplosion::refreshSquares()
{
    NukeExplosionFields::squares(*this);
}

// The raw point stays in center for distances, while the cell is clamped at 0 first, since a
// negative value would wrap to a huge unsigned index. A point of (-2.5, 7.9) gives cell (0, 7).
void Component_NukeExplosion::setCenter(const cocos2d::Vec2& point)
{
    center = point;
    centerCellX = static_cast<uint32_t>(static_cast<int64_t>(std::max(point.x, 0.0f)));
    centerCellY = static_cast<uint32_t>(static_cast<int64_t>(std::max(point.y, 0.0f)));
}

std::vector<int32_t> Component_NukeExplosion::phaseIndices() const
{
    std::vector<int32_t> out;
    for (const int32_t phase : activePhases) out.push_back(phase >= 0 && phase < PHASE_COUNT ? phase : -1);
    return out;
}

// Puts START in front of the loaded phases, so that the first update binds the board before they
// go on. An index out of range becomes START and is dropped as a duplicate: -1 followed by FLASH
// gives START, FLASH.
void Component_NukeExplosion::setPhases(const std::vector<int32_t>& indices)
{
    activePhases.assign(1, START);
    for (const int32_t index : indices) {
        const int32_t phase = index >= 0 && index < PHASE_COUNT ? index : START;
        appendPhase(phase);
    }
}

bool Component_NukeExplosion::hasPhase(int32_t phase) const
{
    return std::find(activePhases.begin(), activePhases.end(), phase) != activePhases.end();
}

// Keeps the list free of duplicates, so that a phase gets one step per update.
void Component_NukeExplosion::appendPhase(int32_t phase)
{
    if (!hasPhase(phase)) activePhases.push_back(phase);
}

void Component_NukeExplosion::removePhase(int32_t phase)
{
    activePhases.erase(std::remove(activePhases.begin(), activePhases.end(), phase), activePhases.end());
}

void Component_NukeExplosion::onAttach()
{
    Component::onAttach();
    activePhases.assign(1, START);
    timer = 0.0f;
    flashTime = 0.425f;
    destroyTime = 2.1f;
    heatAfterExplosionTime = 20.0f;
    firstExplosionForce = 50.0f;
    destroyEntitiesDelay = 0.25f;
    currentRadius = 0.0f;
    maxRadius = 96.0f;
    currentRadius2 = 0.0f;
    maxRadius2 = maxRadius * maxRadius;
    waveEntity = nullptr;
    waveRender = nullptr;
    waveTime = 0.0f;
    // The sprite outlives the wave by one second: 2.1 + 1 = 3.1 seconds, in which it grows to 2 *
    // 96 = 192.
    waveDuration = destroyTime + 1.0f;
    waveMaxSize = 2.0f * maxRadius;
    finishWaited = 0.0f;
    if (GameBoard* b = getBoard()) {
        veryHotTemp = b->getTweaks().getValue(StringHash("Very Hot Temp"));
        normalTemp = b->getTweaks().getValue(StringHash("Normal Temp"));
    }
    fallingAsh.interval = 0.1f;
    fallingAsh.count = 4;
    fallingAsh.duration = 16.0f;
    blastAsh.interval = 0.1f;
    blastAsh.count = 12;
    blastAsh.duration = 2.0f;
    for (NukeAshEmitter* ash : {&fallingAsh, &blastAsh}) {
        ash->material = PointSpriteManager::getMaterial(NUKE_ASH);
        ash->elapsed = 0.0f;
        ash->emitTimer = 0.0f;
    }
    explodeSound = owner != nullptr ? owner->getSfx("on_explode") : std::string();
}

void Component_NukeExplosion::onDetach()
{
    // board is set by startPhase, so a component detached before its first update has to ask
    // getBoard instead.
    GameBoard* b = board != nullptr ? board : getBoard();
    if (PointSpriteManager* sprites = b != nullptr ? b->getPointSprites() : nullptr) {
        // The manager was given the addresses of these two members, so they must leave it before
        // the component goes away.
        sprites->unregisterEmitter(&fallingAsh);
        sprites->unregisterEmitter(&blastAsh);
    }
    Component::onDetach();
}

void Component_NukeExplosion::update(float dt)
{
    // Flash and wave read the same timer, and the wave sets it back to 0 at its end. flashTime
    // therefore has to stay below destroyTime, or the flash would start over.
    timer += dt;
    // Phases change the list while they run, so the loop walks a copy. A phase added now gets its
    // first step on the next update.
    const std::vector<int32_t> phases = activePhases;
    for (const int32_t phase : phases) runPhase(phase, dt);
    updateAshBand();
}

void Component_NukeExplosion::runPhase(int32_t phase, float dt)
{
    switch (phase) {
    case START:
        startPhase();
        break;
    case FLASH:
        flashPhase();
        break;
    case WAVE:
        wavePhase(dt);
        break;
    case HEAT:
        heatPhase(dt);
        break;
    case FINISH:
        finishPhase(dt);
        break;
    case WAVE_SPRITE:
        waveSpriteStep(dt);
        break;
    default:
        break;
    }
}

// Moves the 20 cell high band in which ash starts so that it follows the top of the view. With
// center.y 100 and maxRadius 96 the band rests at 186 to 206; when the view's top rises to 250 on
// a grid 300 high, it is lifted to 240 to 260.
void Component_NukeExplosion::updateAshBand()
{
    BoardView* view = board != nullptr ? board->getCamera() : nullptr;
    if (view == nullptr) return;
    const float top = view->getVisibleRect().top;
    if (top > fallingAsh.yMax)
        fallingAsh.yMax = std::min(top + 10.0f, static_cast<float>(gridHeight));
    else
        fallingAsh.yMax = std::max(center.y + maxRadius + 10.0f, top);
    fallingAsh.yMin = fallingAsh.yMax - 20.0f;
}

void Component_NukeExplosion::sizeVisited()
{
    const size_t cells = static_cast<size_t>(gridWidth) * gridHeight;
    // Assigning only on a size mismatch keeps the marks of a blast in progress.
    if (visited.size() != cells) visited.assign(cells, false);
}

// Cells are stored column by column, in the same layout as visitCell uses: with a grid height of
// 100, cell (2, 5) is entry 205. An index past the end counts as not visited.
bool Component_NukeExplosion::isVisited(uint32_t x, uint32_t y) const
{
    const size_t index = static_cast<size_t>(gridHeight) * x + y;
    return index < visited.size() && visited[index];
}

void Component_NukeExplosion::startPhase()
{
    // START must leave the list first: an empty list below then means a new blast, while leftover
    // phases mean one that is being resumed.
    removePhase(START);
    board = getBoard();
    grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) return;
    gridWidth = grid->getWidth();
    gridHeight = grid->getHeight();
    PointSpriteManager* sprites = board->getPointSprites();
    for (NukeAshEmitter* ash : {&fallingAsh, &blastAsh}) ash->manager = sprites;
    if (sprites != nullptr && !sprites->isRegistered(&fallingAsh)) sprites->registerEmitter(&fallingAsh);

    // The ash area is the blast's bounding square cut to the grid: center.x 50 with maxRadius 96
    // gives xMin 0 rather than -46.
    const float xMin = std::max(0.0f, center.x - maxRadius);
    const float yMin = std::max(0.0f, center.y - maxRadius);
    const float xMax = std::min(center.x + maxRadius, static_cast<float>(gridWidth) - 1.0f);
    const float yMax = std::min(center.y + maxRadius, static_cast<float>(gridHeight) - 1.0f);
    blastAsh.xMin = xMin;
    blastAsh.yMin = yMin;
    blastAsh.xMax = xMax;
    blastAsh.yMax = yMax;
    fallingAsh.xMin = xMin;
    fallingAsh.xMax = xMax;
    fallingAsh.yMin = yMax - 10.0f;
    fallingAsh.yMax = yMax + 10.0f;

    // Only a new blast resets the timer, sets off the first explosion and plays the sound; a
    // resumed one goes on from the values it was given.
    if (activePhases.empty()) {
        timer = 0.0f;
        visited.assign(static_cast<size_t>(gridWidth) * gridHeight, false);
        appendPhase(FLASH);
        explodeAt(*board, static_cast<int32_t>(centerCellX), static_cast<int32_t>(centerCellY),
                  static_cast<int32_t>(firstExplosionForce));
        appendPhase(WAVE);
        appendPhase(WAVE_SPRITE);
        if (!explodeSound.empty()) board->getHost().playSoundEffect(explodeSound);
    }
    if (hasPhase(FLASH)) startFlash();
    if (hasPhase(WAVE)) {
        // A resumed blast may already have its wave entity on the board, so one found within the
        // current radius is adopted before a new one is made. The lower limit of 1 keeps the
        // search area from being empty at radius 0.
        const float r = std::max(1.0f, currentRadius);
        Entity* wave = nullptr;
        if (EntityManager* manager = board->getEntityManager()) {
            for (Entity* e : manager->getEntitiesInRect(center.x - r, center.y - r, 2.0f * r, 2.0f * r)) {
                if (e->getType() == NUKE_WAVE_TYPE) {
                    wave = e;
                    break;
                }
            }
            if (wave == nullptr) {
                wave = manager->createEntity(center.x, center.y, NUKE_WAVE);
                if (wave != nullptr) wave->dispatch(EventBoardReady(board, &board_ready_reasons::Created));
            }
        }
        if (wave != nullptr) {
            waveEntity = wave;
            waveRender = dynamic_cast<Component_Render*>(wave->getComponent(NUKE_RENDER));
            // A step of zero time gives the sprite its proper size at once, without waiting for
            // the next update.
            waveSpriteStep(0.0f);
        }
    }
}

// Runs again when a blast resumes in its flash, hence the check before registering the ash.
// flashPhase gives the brightness back, but no later phase here restores the background or the
// table.
void Component_NukeExplosion::startFlash()
{
    BeamHost& host = BeamHost::get();
    if (host.hasRenderer()) {
        host.setBrightnessOverride(true);
        host.setBrightness(1.0f);
    }
    board->setBackground(NUKE_BACKGROUND);
    board->setLutTableID(NUKE_TABLE);
    if (PointSpriteManager* sprites = board->getPointSprites())
        if (!sprites->isRegistered(&blastAsh)) sprites->registerEmitter(&blastAsh);
}

void Component_NukeExplosion::flashPhase()
{
    BeamHost& host = BeamHost::get();
    if (timer > flashTime) {
        if (host.hasRenderer()) {
            host.setBrightness(0.0f);
            host.setBrightnessOverride(false);
        }
        removePhase(FLASH);
        return;
    }
    // Without a renderer the flash only waits for its end: the animation and the smoke are not
    // started either.
    if (!host.hasRenderer()) return;
    const float t = timer / flashTime;
    // The fourth power holds the screen bright and drops it late: 0.9375 at half of flashTime,
    // about 0.34 at nine tenths of it.
    host.setBrightness(1.0f - t * t * t * t);
    auto* animation =
        owner != nullptr ? dynamic_cast<Component_Animation*>(owner->getComponent(NUKE_ANIMATION)) : nullptr;
    // At the default flashTime of 0.425 this point comes after about 0.14 seconds. Smoke is tied
    // to the start of the animation, so the playing check also keeps it from being spawned on each
    // step while the animation runs.
    if (animation != nullptr && !animation->playing && t > 0.33f) {
        animation->play("Explosion", 0.0f, false, false);
        spawnSmoke();
    }
}

void Component_NukeExplosion::spawnSmoke()
{
    EntityManager* manager = board != nullptr ? board->getEntityManager() : nullptr;
    if (manager == nullptr) return;
    for (int side = 0; side < 2; ++side) {
        Entity* smoke = manager->createEntity(center.x, 0.0f, NUKE_SMOKE);
        if (smoke == nullptr) continue;
        smoke->dispatch(EventBoardReady(board, &board_ready_reasons::Created));
        // The second smoke is mirrored and moved left by its own width, which is read after
        // BoardReady has been sent.
        if (side == 1) {
            if (auto* render = dynamic_cast<Component_Render*>(smoke->getComponent(NUKE_RENDER))) render->flipX = true;
            smoke->setPosition(smoke->getX() - smoke->getWidth(), smoke->getY());
        }
    }
}

// The radius grows evenly with the timer: at 1.05 of 2.1 seconds it is 48 of 96. Cells and
// entities are handled only when the rounded radius moves on, while heat is added on each step
// before the last. A destroyTime of zero or less finishes the wave at once.
void Component_NukeExplosion::wavePhase(float dt)
{
    if (grid == nullptr) return;
    // A blast restored mid-wave has no visited cells yet: they are not saved.
    sizeVisited();
    const int32_t oldRadius = static_cast<int32_t>(std::lround(currentRadius));
    const float p = destroyTime > 0.0f ? timer / destroyTime : 1.0f;
    currentRadius = maxRadius * p;
    currentRadius2 = currentRadius * currentRadius;
    const int32_t newRadius = static_cast<int32_t>(std::lround(currentRadius));
    if (p < 1.0f) {
        if (oldRadius < newRadius) {
            // The upper end is left for the next step: going from 10.4 to 11.6 rounds to 10 and 12
            // and runs rings 10 and 11.
            rings(oldRadius, newRadius);
            killEntities();
        }
        heatDisc(dt);
        return;
    }
    // The last step of the wave reaches the full radius, so that no ring at its edge is left
    // untouched between the last step's radius and maxRadius.
    currentRadius = maxRadius;
    currentRadius2 = maxRadius2 = maxRadius * maxRadius;
    // rings excludes its upper end, hence the + 1: with a maxRadius of 96, ring 96 itself still
    // runs.
    rings(oldRadius, static_cast<int32_t>(std::lround(maxRadius)) + 1);
    killEntities();
    // HEAT measures its own time from zero, so the shared timer is reset before it takes over.
    timer = 0.0f;
    removePhase(WAVE);
    appendPhase(HEAT);
}

void Component_NukeExplosion::rings(int32_t from, int32_t to)
{
    // The old set is moved out because visitCell inserts into radiusUncompleted during the loops.
    // A ring that still has cells out of reach enters the new set, and a finished one drops out.
    const std::set<int32_t> retry = std::move(radiusUncompleted);
    radiusUncompleted.clear();
    for (const int32_t r : retry) ring(r);
    for (int32_t r = from; r < to; ++r) ring(r);
}

// Blasts a cell once, as soon as the circle covers its middle; until then its ring is noted for
// another try. With the center at (50.5, 50.5) and a radius of 10.4, ring 10 gets cell (60, 50) at
// squared distance 100, but not the corner (60, 60) at 200, which waits for a radius of about
// 14.2. The index is not checked, so callers must pass cells inside the grid.
void Component_NukeExplosion::visitCell(uint32_t x, uint32_t y, int32_t r)
{
    const size_t index = static_cast<size_t>(gridHeight) * x + y;
    if (visited[index]) return;
    const float dx = static_cast<float>(x) + 0.5f - center.x;
    const float dy = static_cast<float>(y) + 0.5f - center.y;
    if (dx * dx + dy * dy <= currentRadius2) {
        visited[index] = true;
        blastCell(x, y);
    } else {
        radiusUncompleted.insert(r);
    }
}

// Walks the outline of the square at distance r from the center cell, cut to the grid. Corners are
// met by both the columns and the rows, which the visited mark makes harmless. At r 0 the two
// sides coincide and one pass is enough.
void Component_NukeExplosion::ring(int32_t r)
{
    if (r < 0) return;
    // Signed 64-bit values let cx - r go below zero for the clipping, where unsigned ones would
    // wrap.
    const int64_t cx = centerCellX;
    const int64_t cy = centerCellY;
    const int64_t w = gridWidth;
    const int64_t h = gridHeight;
    const int64_t yFrom = std::max<int64_t>(0, cy - r);
    const int64_t yTo = std::min<int64_t>(cy + r + 1, h);
    for (const int64_t x : {cx - r, cx + r}) {
        if (x < 0 || x >= w) continue;
        for (int64_t y = yFrom; y < yTo; ++y) visitCell(static_cast<uint32_t>(x), static_cast<uint32_t>(y), r);
        if (r == 0) break;
    }
    const int64_t xFrom = std::max<int64_t>(0, cx - r);
    const int64_t xTo = std::min<int64_t>(cx + r + 1, w);
    for (const int64_t y : {cy + r, cy - r}) {
        if (y < 0 || y >= h) continue;
        for (int64_t x = xFrom; x < xTo; ++x) visitCell(static_cast<uint32_t>(x), static_cast<uint32_t>(y), r);
        if (r == 0) break;
    }
}

// The chance falls smoothly in two cubic pieces that join at half of maxRadius: 1 at radius 0,
// 0.625 at the half, 0.25 at the full radius. A maxRadius of zero or less is treated like the full
// radius.
float Component_NukeExplosion::removeChance(float radius, float maxRadius)
{
    const float u = maxRadius > 0.0f ? radius / (maxRadius * 0.5f) : 2.0f;
    if (u < 1.0f) return 1.0f - 0.375f * u * u * u;
    const float v = u - 2.0f;
    return 1.0f - 0.375f * (v * v * v + 2.0f);
}

// A point counts as shielded when a neighbouring recorded direction lies within about 8 degrees of
// its own (cosine above 0.99). The set is sorted by angle, so the entries just after and just
// before the point's direction are tested. Distance plays no part, so the outward order of the
// rings is what records walls ahead of the cells behind them.
bool Component_NukeExplosion::isShielded(const Directions& directions, float px, float py) const
{
    if (directions.empty()) return false;
    cocos2d::Vec2 d(px - center.x, py - center.y);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // At the center itself the length is zero and dividing would give NaN, so the vector is left
    // as it is.
    if (length > 1.1920929e-7f) d = cocos2d::Vec2(d.x / length, d.y / length);
    auto it = directions.lower_bound(d);
    if (it != directions.end() && nukeDot(d, *it) > 0.99f) return true;
    if (it != directions.begin() && nukeDot(d, *std::prev(it)) > 0.99f) return true;
    return false;
}

// A wall stays and only records its direction, and gas is left alone. Cells that come later in a
// wall's direction are spared, and an insulator among them records its own direction for heatDisc.
// An insulator with no wall in its direction is removed by chance like other matter.
void Component_NukeExplosion::blastCell(uint32_t x, uint32_t y)
{
    Particle* particle = grid->getParticle(x, y);
    if (particle == nullptr) return;
    const float px = static_cast<float>(x) + 0.5f;
    const float py = static_cast<float>(y) + 0.5f;
    if (particle->getType() == NUKE_WALL) {
        cocos2d::Vec2 d(px - center.x, py - center.y);
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length > 1.1920929e-7f) d = cocos2d::Vec2(d.x / length, d.y / length);
        wallDirections.insert(d);
        return;
    }
    const ParticleDescriptor* descriptor = particle->getDescriptor();
    if (descriptor != nullptr && descriptor->hasProperty(ElementProperty::Gas)) return;
    if (isShielded(wallDirections, px, py)) {
        if (particle->getType() == NUKE_INSULATOR) {
            cocos2d::Vec2 d(px - center.x, py - center.y);
            const float length = std::sqrt(d.x * d.x + d.y * d.y);
            if (length > 1.1920929e-7f) d = cocos2d::Vec2(d.x / length, d.y / length);
            insulatorDirections.insert(d);
        }
        return;
    }
    // The chance comes from the wave's current radius, not from the cell's distance, so a cell
    // reached on a retry is judged by the later, larger radius.
    const float chance = removeChance(currentRadius, maxRadius);
    if (chance > static_cast<float>(qz::tools::rand()) / 32767.0f) grid->removeParticleAt(x, y);
}

void Component_NukeExplosion::killEntities()
{
    EntityManager* manager = board != nullptr ? board->getEntityManager() : nullptr;
    if (manager == nullptr) return;
    const float r = currentRadius;
    // The square is only a first selection; the squared distance below cuts it to the circle. The
    // result is held in a local vector, so deaths and removals during the loop do not disturb the
    // iteration.
    const std::vector<Entity*> met = manager->getEntitiesInRect(
        static_cast<float>(centerCellX) - r, static_cast<float>(centerCellY) - r, 2.0f * r, 2.0f * r);
    for (Entity* e : met) {
        if (e == owner || e->getCell() == nullptr || !e->isEnabled()) continue;
        const float dx = e->getCenterX() - center.x;
        const float dy = e->getCenterY() - center.y;
        if (dx * dx + dy * dy > currentRadius2) continue;
        const int32_t id = static_cast<int32_t>(e->getUID());
        if (killedIds.count(id) != 0) continue;
        if (isShielded(wallDirections, e->getCenterX(), e->getCenterY())) continue;
        if (std::find(std::begin(NUKE_IGNORED), std::end(NUKE_IGNORED), e->getType()) != std::end(NUKE_IGNORED))
            continue;
        if (auto* defense = dynamic_cast<Component_Defense*>(e->getComponent(NUKE_DEFENSE))) {
            DamageInfo damage;
            damage.amount = 1000.0f;
            damage.type = damage_types::Explosive;
            damage.source = owner;
            // The id is noted before die is called, so an entity that stays on the board after its
            // death is not killed again by the next step of the wave.
            killedIds.insert(id);
            defense->die(damage);
        } else {
            e->remove(removal_causes::died);
        }
    }
}

void Component_NukeExplosion::heatDisc(float dt)
{
    TemperatureBehaviour* heat = board != nullptr ? board->getTemperature() : nullptr;
    if (heat == nullptr) return;
    // heatPhase changes only currentRadius, so the square is brought up to date before it limits
    // the disc.
    currentRadius2 = currentRadius * currentRadius;
    const float cx = static_cast<float>(centerCellX);
    const float cy = static_cast<float>(centerCellY);
    const int64_t xFrom = std::max<int64_t>(0, static_cast<int64_t>(cx - currentRadius));
    const int64_t xTo = std::min<int64_t>(static_cast<int64_t>(cx + currentRadius), gridWidth);
    const int64_t yFrom = std::max<int64_t>(0, static_cast<int64_t>(cy - currentRadius));
    const int64_t yTo = std::min<int64_t>(static_cast<int64_t>(cy + currentRadius), gridHeight);
    const uint32_t heatW = heat->getWidth();
    const uint32_t heatH = heat->getHeight();
    for (int64_t x = xFrom; x < xTo; ++x) {
        for (int64_t y = yFrom; y < yTo; ++y) {
            const float dx = static_cast<float>(x) + 0.5f - center.x;
            const float dy = static_cast<float>(y) + 0.5f - center.y;
            if (dx * dx + dy * dy > currentRadius2) continue;
            // The temperature field reports its own size, which is checked apart from the grid's.
            if (static_cast<uint64_t>(x) >= heatW || static_cast<uint64_t>(y) >= heatH) continue;
            // Insulator directions alone stop heat; a wall without an insulator behind it lets
            // heat through.
            if (isShielded(insulatorDirections, static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f)) continue;
            const float ex = center.x - static_cast<float>(x);
            const float ey = center.y - static_cast<float>(y);
            const float d2 = ex * ex + ey * ey;
            // The rate goes from veryHotTemp at the center to normalTemp at maxRadius with the
            // square of the distance. If those were 1000 and 20, half way out would get 1000 -
            // 0.25 * 980 = 755 per second. Dividing by maxRadius2 instead of currentRadius2 keeps
            // a cell's rate the same while the disc grows or shrinks.
            heat->add(static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                      dt * (veryHotTemp + d2 * (normalTemp - veryHotTemp) / maxRadius2));
        }
    }
}

// Shrinks the heated disc evenly to nothing: with the default 20 seconds and radius 96 it is 72
// after 5 seconds. A time of zero or less goes straight to FINISH.
void Component_NukeExplosion::heatPhase(float dt)
{
    currentRadius = heatAfterExplosionTime > 0.0f ? maxRadius * (1.0f - timer / heatAfterExplosionTime) : 0.0f;
    if (currentRadius > 0.0f) {
        heatDisc(dt);
        return;
    }
    removePhase(HEAT);
    appendPhase(FINISH);
    timer = 0.0f;
}

void Component_NukeExplosion::finishPhase(float dt)
{
    timer += dt;
    finishWaited += dt;
    if (!(timer > 1.0f)) return;
    // Ash that the board does not step never goes out: the finish also ends by its own time.
    if (fallingAsh.sprites.empty() || finishWaited > FINISH_WAIT_LIMIT) {
        if (owner != nullptr) owner->remove(removal_causes::finished);
        return;
    }
    timer = 0.0f;
}

// Runs on waveTime instead of timer, since wavePhase resets timer while the sprite still has a
// second to go.
void Component_NukeExplosion::waveSpriteStep(float dt)
{
    waveTime += dt;
    if (waveEntity == nullptr) return;
    const float t = waveTime / waveDuration;
    // Growth slows towards the end: half of the time already gives 0.75 of the full size, 144 of
    // 192.
    const float size = waveMaxSize * t * (2.0f - t);
    if (waveRender != nullptr) {
        waveRender->setScale(size / NUKE_WAVE_SPRITE_SIZE);
        waveRender->offsetY = -size;
    }
    if (waveTime >= waveDuration) {
        waveEntity->remove(removal_causes::finished);
        // The removed entity must not be touched again, and waveRender is one of its components,
        // so both pointers are cleared.
        waveEntity = nullptr;
        waveRender = nullptr;
        removePhase(WAVE_SPRITE);
    }
}
