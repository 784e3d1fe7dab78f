/*
 * Steers a maze ghost: update() picks a direction for the current state, checks it against the
 * walls and hands physics a velocity, while onEntityEvent() changes the state, the pause flag and
 * the restore point between updates. A direction becomes the ghost's own once it is unblocked or
 * the ghost is ETHEREAL, the category that lets it cross house walls. An eaten ghost with a house
 * goes to RETURNING, travels to the house, waits out its countdown there and turns to CHASE.
 * Ghosts share one static list that tracks whose respawn sound is playing, so they have to leave
 * it before they are destroyed.
 */
#include "components/maze/Component_BaseGhost.h"

#include <algorithm>
#include <cmath>

#include "components/body/Component_Physics.h"
#include "components/maze/Component_GhostHouse.h"
#include "components/maze/Component_PacmanGame.h"
#include "components/maze/Component_PacmanMotion.h"
#include "components/maze/GridPathfinder.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/Damage.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/LifeInterfaces.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kGhostPhysics("Physics");
const StringHash kGhostRender("Render");
const StringHash kGhostAnimation("Animation");
const StringHash kGhostDefense("Defense");
const StringHash kGhostHouseType("GhostHouse");
const StringHash kGhostHouseComponent("GhostHouse");
const char* const kGhostEatSound = "GameResources/SFX/Entities/s_pacman_eat_ghost.ogg";
const char* const kGhostReturnSound = "GameResources/SFX/Entities/s_pacman_ghost_return.ogg";
// Unit steps along the axes, in turning order, so a scan from a random index meets each direction
// once. Their whole-number parts convert exactly to cell offsets.
const cocos2d::Vec2 kGhostTurns[4] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};

// Holds raw pointers that own nothing. The list is a function-local static, so it is built on
// first use and does not depend on the initialisation order of other globals.
std::vector<Component_BaseGhost*>& respawnPlayers()
{
    static std::vector<Component_BaseGhost*> players;
    return players;
}

float signOf(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

// True when v lies within about 0.2 of a whole number. For 5.1, ceil(4.9) and floor(5.3) are both
// 5, so it is aligned; for 5.5, ceil(5.3) is 6 and floor(5.7) is 5, so it is not. The tolerance is
// needed because a moving ghost rarely lands exactly on a cell.
bool alignedOn(float v)
{
    return std::ceil(v - 0.2f) == std::floor(v + 0.2f);
}

Component_Physics* ghostPhysics(const Entity* owner)
{
    return dynamic_cast<Component_Physics*>(owner->getComponent(kGhostPhysics));
}

// The entity type's template name: the type up to its first '/'.
std::string ghostTemplateName(const Entity& entity)
{
    const std::string& type = entity.getType().text();
    const std::size_t slash = type.find('/');
    // Without a slash the whole type is the name; "A/B/C" gives "A".
    return slash == std::string::npos ? type : type.substr(0, slash);
}

} // namespace

Component_BaseGhost::Component_BaseGhost() = default;

// Takes the ghost off the shared list, which would otherwise keep a dangling pointer for the next
// forgetRespawnSounds() to call through.
Component_BaseGhost::~Component_BaseGhost()
{
    auto& players = respawnPlayers();
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
}

const FieldTable* Component_BaseGhost::fieldTable() const
{
    using C = Component_BaseGhost;
    // Built on the first call and shared by the ghosts from then on. The defaults here repeat
    // those in onAttach() and in the class declaration, so a changed default has to be changed in
    // the three places together.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("speed", &C::speed, 0.25f), field::saved("respawnSpeed", &C::respawnSpeed, 0.5f),
        field::saved("dir", &C::dir, cocos2d::Vec2(0.0f, 0.0f)), field::saved("damage", &C::damage, 1.0f),
        field::saved("starPoint", &C::starPoint, cocos2d::Vec2(-1.0f, -1.0f)),
        field::saved("hasBase", &C::hasBase, false), field::saved("isInBase", &C::isInBase, true),
        field::saved("currentPos", &C::currentPos, Cell(0, 0)), field::saved("lastPos", &C::lastPos, Cell(0, 0)),
        field::saved("paused", &C::paused, true), field::saved("blinking", &C::blinking, false),
        field::saved("sensorID", &C::sensorID, StringHash("")),
        field::saved("respawnTime", &C::respawnTime, 0.0f).afterRead([](C& ghost) {
            // A ghost read as already RETURNING thus starts with its full wait, not with a
            // countdown of zero.
            ghost.respawnCountdown = ghost.respawnTime;
        }),
        field::saved("useGhostHouse", &C::useGhostHouse, false), field::copied(&C::state),
        field::copied(&C::respawnCountdown), field::copied(&C::restoreX), field::copied(&C::restoreY),
        field::copied(&C::restoreState),
        // A copy plays the same files, and finds its own path.
        field::copiedBy<C>([](const C& from, C& to) {
            if (from.eatSound.hasFile()) to.eatSound.setFile(from.eatSound.getFile());
            if (from.respawnSound.hasFile()) to.respawnSound.setFile(from.respawnSound.getFile());
        }));
    return &table;
}

// Puts the fields back to their defaults, registers for events and chooses the sounds. The fields
// are reset even without an owner; the rest needs one.
void Component_BaseGhost::onAttach()
{
    Component::onAttach();
    speed = 0.25f;
    respawnSpeed = 0.5f;
    dir = cocos2d::Vec2(0.0f, 0.0f);
    damage = 1.0f;
    starPoint = cocos2d::Vec2(-1.0f, -1.0f);
    hasBase = false;
    isInBase = true;
    currentPos = lastPos = Cell(0, 0);
    paused = true;
    blinking = false;
    sensorID = StringHash("");
    respawnTime = 0.0f;
    useGhostHouse = false;
    state = CHASE;
    respawnCountdown = 0.0f;
    search.reset();
    if (owner == nullptr) return;
    for (const StringHash& name : {entity_events::Global, entity_events::Sensed, entity_events::ChangeGhostState,
                                   entity_events::EventRestoreState, entity_events::BoardReady})
        owner->addListener(this, name);
    // The sound accompanies the whole way home and the wait there, whose length is not known
    // beforehand, so it loops until stopRespawnSound().
    respawnSound.setLooping(true);
    eatSound.setFile(kGhostEatSound);
    const qz::tools::JSONNode* root = EntityNodeDepot::getInstance().getTemplate(StringHash(ghostTemplateName(*owner)));
    const qz::tools::JSONNode* sfx = root != nullptr && root->isObject() ? root->get("sfx") : nullptr;
    const qz::tools::JSONNode* onRespawn = sfx != nullptr && sfx->isObject() ? sfx->get("on_respawn") : nullptr;
    // An entity template can list several return sounds under "sfx"/"on_respawn"; one is drawn per
    // attach. With three files, a random 7 picks index 7 % 3 = 1. The emptiness test also keeps
    // the modulo from dividing by zero.
    if (onRespawn != nullptr && onRespawn->isArray() && !onRespawn->as_array().empty()) {
        const auto& files = onRespawn->as_array();
        const auto pick = static_cast<std::size_t>(qz::tools::rand()) % files.size();
        respawnSound.setFile(qz::tools::json::getStringOrDefault(files[pick], ""));
    }
    // Fallback for a template that gave no usable file.
    if (!respawnSound.hasFile()) respawnSound.setFile(kGhostReturnSound);
    // Comes last because it stores the state that was reset above, giving a restore event
    // something valid to return to even before control starts.
    takeRestorePoint();
}

void Component_BaseGhost::onDetach()
{
    // The list is checked as well as the sound, since a ghost can still be registered when its
    // sound is no longer playing.
    if (respawnSound.isPlaying() ||
        std::find(respawnPlayers().begin(), respawnPlayers().end(), this) != respawnPlayers().end()) {
        qz::tools::log("RESPAWN STOPPING DUE TO DESTROY");
        stopRespawnSound();
    }
    // The sounds are released after the stop above, so a playing sound is not released while the
    // ghost is still listed as its player.
    eatSound.release();
    respawnSound.release();
    search.reset();
    Component::onDetach();
}

const std::vector<Component_BaseGhost*>& Component_BaseGhost::respawnSoundPlayers()
{
    return respawnPlayers();
}

void Component_BaseGhost::forgetRespawnSounds()
{
    // Stops the sounds directly and not through stopRespawnSound(), which erases from the very
    // list this loop walks.
    for (Component_BaseGhost* ghost : respawnPlayers()) ghost->respawnSound.stop();
    respawnPlayers().clear();
}

void Component_BaseGhost::stopRespawnSound()
{
    respawnSound.stop();
    auto& players = respawnPlayers();
    players.erase(std::remove(players.begin(), players.end(), this), players.end());
}

// Silences whichever ghost was sounding before and then registers this one, which keeps the list
// at one entry at most, even when several ghosts are eaten in a row.
void Component_BaseGhost::startRespawnSound()
{
    if (!respawnSound.hasFile()) return;
    qz::tools::log("RESPAWN PLAYING");
    forgetRespawnSounds();
    if (GameBoard* board = getBoard()) respawnSound.play(board->getHost());
    respawnPlayers().push_back(this);
}

// Creates the path search on first use and again when the grid's size differs from the one it was
// made for. The ghost's size is rounded up to whole cells, so a width of 1.5 searches as 2. A
// non-null result also tells the caller that the board and its grid exist.
GridPathfinder* Component_BaseGhost::pathfinder()
{
    const GameBoard* board = getBoard();
    if (board == nullptr || board->getGrid() == nullptr) return nullptr;
    const auto width = static_cast<int>(board->getGrid()->getWidth());
    const auto height = static_cast<int>(board->getGrid()->getHeight());
    if (!search || search->getWidth() != width || search->getHeight() != height)
        search = std::make_unique<GridPathfinder>(width, height, static_cast<int>(std::ceil(owner->width)),
                                                  static_cast<int>(std::ceil(owner->height)));
    return search.get();
}

Component_BaseGhost::Cell Component_BaseGhost::cell() const
{
    int32_t column = 0;
    int32_t row = 0;
    owner->getCellPosition(column, row);
    return Cell(column, row);
}

bool Component_BaseGhost::isAligned() const
{
    return alignedOn(owner->x) && alignedOn(owner->y);
}

Entity* Component_BaseGhost::player() const
{
    const EntityManager* manager = getManager();
    return manager != nullptr ? manager->getActiveControllable() : nullptr;
}

bool Component_BaseGhost::playerControlled() const
{
    const auto* control = findPart<ControlState>(player(), StringHash("Controllable"));
    return control != nullptr && control->isControlling();
}

Component_PacmanGame* Component_BaseGhost::playerGame() const
{
    return Component_PacmanGame::of(player());
}

// Without a player or its maze game, time counts as running.
bool Component_BaseGhost::isTimeFrozen() const
{
    const Component_PacmanGame* game = playerGame();
    return game != nullptr && game->timeFreeze;
}

Entity* Component_BaseGhost::nearestHouse(float x, float y) const
{
    const EntityManager* manager = getManager();
    return manager != nullptr ? manager->getNearestEntityOfType(kGhostHouseType, x, y) : nullptr;
}

float Component_BaseGhost::getSpeed() const
{
    return speed;
}

// The plain ghost stands still; derived kinds override this to hunt.
cocos2d::Vec2 Component_BaseGhost::chooseChaseDirection()
{
    return cocos2d::Vec2(0.0f, 0.0f);
}

// Finds the first interval whose upper bound is not below t, so the table must stay in ascending
// order. For t = 0.6 the bound 0.5 is passed over and 0.75 matches, giving 128; t = 0.5 still
// belongs to the interval before and gives 255. The intervals shorten towards zero, which makes
// the flashing quicken as the freeze runs out.
uint8_t Component_BaseGhost::freezeTint(float t)
{
    if (t > 3.5f) return 255;
    // Upper bounds of the intervals (lower bound open, upper closed) and their grey.
    static constexpr struct {
        float upTo;
        uint8_t grey;
    } kSteps[] = {{0.1f, 255},  {0.2f, 128}, {0.3f, 255},  {0.4f, 128}, {0.5f, 255}, {0.75f, 128}, {1.0f, 255},
                  {1.25f, 128}, {1.5f, 255}, {1.75f, 128}, {2.0f, 255}, {2.5f, 128}, {3.0f, 255},  {3.5f, 128}};
    for (const auto& step : kSteps)
        if (t <= step.upTo) return step.grey;
    return 255;
}

void Component_BaseGhost::playAnimation(const char* name)
{
    Component_PacmanMotion::playLoopOnce(owner, name);
}

void Component_BaseGhost::takeRestorePoint()
{
    restoreX = owner->x;
    restoreY = owner->y;
    restoreState = state;
}

// Moves currentPos to lastPos only when the cell really changes. Without that test a second call
// in the same cell would make both equal, and stepTowards() would lose the cell it must not turn
// back into.
void Component_BaseGhost::recordCell()
{
    const Cell here = cell();
    if (here != currentPos) {
        lastPos = currentPos;
        currentPos = here;
    }
}

// The order matters: home and house are settled first, then the respawn countdown, then the
// direction, and last the velocity. The direction step relies on the state the countdown may just
// have changed.
void Component_BaseGhost::update(float dt)
{
    if (owner == nullptr) return;
    Component_Physics* physics = ghostPhysics(owner);
    Entity* hero = player();
    const auto* heroDefense =
        hero != nullptr ? dynamic_cast<Component_Defense*>(hero->getComponent(kGhostDefense)) : nullptr;
    // The early return also holds the respawn countdown, so a paused ghost does not come back to
    // life while it waits.
    if (paused || (heroDefense != nullptr && heroDefense->isDead())) {
        if (physics != nullptr) physics->velocity.set(0.0f, 0.0f);
        return;
    }
    // Fixes the home point once, on the first unpaused update, when the ghost has been placed. The
    // flag is a saved field, so a ghost read back with it set keeps its home and does not adopt
    // its present position.
    if (!hasBase) {
        starPoint = cocos2d::Vec2(owner->x, owner->y);
        if (useGhostHouse) {
            // Centres the ghost's box in the house. With a house at x = 10 of width 8 and a ghost
            // of width 2, the home x is 10 + 4 - 1 = 13.
            if (Entity* house = nearestHouse(starPoint.x, starPoint.y))
                starPoint = cocos2d::Vec2(house->x + house->width / 2.0f - owner->width / 2.0f,
                                          house->y + house->height / 2.0f - owner->height / 2.0f);
        }
        hasBase = true;
    }
    // The house can vanish during play. The ghost then goes on as one without a house, and if it
    // was between cells it gets a random direction, because a chasing ghost off the cells chooses
    // none further down.
    if (useGhostHouse && nearestHouse(owner->x, owner->y) == nullptr) {
        useGhostHouse = false;
        if (!alignedOn(owner->x) || !alignedOn(owner->y)) {
            static const cocos2d::Vec2 kLostHouseTurns[4] = {{-1.0f, 0.0f}, {0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}};
            dir = kLostHouseTurns[static_cast<std::size_t>(qz::tools::rand()) % 4];
        }
    }
    const bool inHouse = useGhostHouse && isInsideHouse();
    const bool atDoor = useGhostHouse && isAtHouseDoor();
    const bool aligned = isAligned();
    const float distance = std::hypot(owner->x - starPoint.x, owner->y - starPoint.y);

    // The countdown runs only while the ghost is home, so the length of the trip does not shorten
    // the wait. Home means inside the house or, without one, less than 2 units from the home
    // point. A respawn time of zero ends the wait on the first update there.
    if ((useGhostHouse ? inHouse : distance < 2.0f) && state == RETURNING) {
        respawnCountdown -= dt;
        if (respawnCountdown <= 0.0f) {
            stopRespawnSound();
            state = CHASE;
            playAnimation("Down");
        }
    }

    // A ghost between cells that matches none of the cases below carries on in its present
    // direction.
    cocos2d::Vec2 candidate = dir;
    if (inHouse) {
        // Inside, and on the way in through the door, the ghost must be ETHEREAL, as the wall test
        // further down would otherwise hold it back.
        owner->addCategories(categories::ETHEREAL);
        if (state == RETURNING)
            candidate = returnHomeDirection();
        else if (canLeaveHouse())
            candidate = exitHouseDirection();
        else
            candidate = bobInHouseDirection();
        recordCell();
    } else if (atDoor && state == RETURNING) {
        owner->addCategories(categories::ETHEREAL);
        candidate = returnHomeDirection();
        recordCell();
    } else if (atDoor || aligned || state == RETURNING) {
        // Once out of the house the ghost obeys walls again. A ghost leaving by the door reaches
        // this branch even when it is not on a whole cell, so it gets a maze direction straight
        // away.
        owner->removeCategories(categories::ETHEREAL);
        switch (state) {
        case CHASE:
            candidate = chooseChaseDirection();
            break;
        case SCATTER:
            candidate = scatterDirection();
            break;
        case FRIGHTENED:
            candidate = frightenedDirection();
            break;
        case RETURNING:
            candidate = homeDirection();
            break;
        default:
            break;
        }
        recordCell();
    }

    // Runs before the new velocity is set, so the picture follows the movement physics holds from
    // before this choice.
    updateAnimation();

    if (physics != nullptr) {
        // A blocked choice is dropped and the old direction stays in force; the velocity below is
        // then built from that one.
        if (owner->hasAnyCategory(categories::ETHEREAL) || !physics->isBlocked(candidate.x, candidate.y)) {
            dir = candidate;
            if (!inHouse && !(state == RETURNING && isAtHouseDoor())) {
                const Cell here = cell();
                // Pulls the ghost to the middle of its lane on the axis it is not moving along:
                // going up or down fixes x to the cell's column, going sideways fixes y to its
                // row. Small drift would otherwise add up until corners no longer fit. Inside the
                // house, and when entering it, positions may lie between cells, so the snap is
                // skipped there.
                if (dir.y != 0.0f) owner->x = static_cast<float>(here.x);
                if (dir.x != 0.0f) owner->y = static_cast<float>(here.y);
            }
        }
        const float pace = state == RETURNING ? respawnSpeed : getSpeed();
        physics->velocity.set(dir.x * pace, dir.y * pace);
    }

    if (const Component_PacmanGame* game = playerGame()) {
        if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(kGhostRender))) {
            // Written on each update that gets this far, so the tint returns to plain white by
            // itself when the freeze ends.
            const uint8_t grey = game->timeFreeze ? freezeTint(game->timeFreezeCountdown) : 255;
            render->color = cocos2d::Color4B(grey, grey, grey, 255);
        }
    }
}

// ---------------------------------------------------------------- directions

bool Component_BaseGhost::isFootprintFree(Cell at) const
{
    const GameBoard* board = getBoard();
    const ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) return false;
    const int w = static_cast<int>(std::ceil(owner->width));
    const int h = static_cast<int>(std::ceil(owner->height));
    for (int y = at.y; y <= at.y + h - 1; ++y) {
        for (int x = at.x; x <= at.x + w - 1; ++x) {
            // The sign is tested before the conversion, since -1 as an unsigned number would
            // become a huge column.
            if (x < 0 || y < 0 || !grid->isInside(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) return false;
            if (grid->getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) != nullptr) return false;
        }
    }
    return true;
}

// Checks the area between the ghost's box at a and its box at b, using its true size and not the
// rounded one. Without a grid the line counts as blocked.
bool Component_BaseGhost::isLineFree(Cell a, Cell b) const
{
    const GameBoard* board = getBoard();
    if (board == nullptr || board->getGrid() == nullptr) return false;
    return GridPathfinder::isAreaFree(*board->getGrid(), static_cast<float>(a.x), static_cast<float>(a.y), owner->width,
                                      owner->height, static_cast<float>(b.x), static_cast<float>(b.y), owner->width,
                                      owner->height);
}

// Goes straight on while the next cell is free, so the ghost turns only at obstacles. Otherwise it
// scans the four directions from a random start: r = 6 tries indices 2, 3, 0, 1. Turning back is
// put aside and used only if nothing else is free, and a ghost that is shut in keeps its
// direction.
cocos2d::Vec2 Component_BaseGhost::randomTurnDirection()
{
    const Cell c = cell();
    const auto step = [&c](const cocos2d::Vec2& d) {
        return Cell(c.x + static_cast<int32_t>(d.x), c.y + static_cast<int32_t>(d.y));
    };
    if ((dir.x != 0.0f || dir.y != 0.0f) && isFootprintFree(step(dir))) return dir;
    const int r = qz::tools::rand();
    const cocos2d::Vec2* reverse = nullptr;
    for (int i = 0; i < 4; ++i) {
        const cocos2d::Vec2& d = kGhostTurns[(r + i) % 4];
        if (!isFootprintFree(step(d))) continue;
        if (d.x == -dir.x && d.y == -dir.y && (dir.x != 0.0f || dir.y != 0.0f)) {
            reverse = &d;
            continue;
        }
        return d;
    }
    return reverse != nullptr ? *reverse : dir;
}

// Takes the first step of a path to the goal. The cell just left is passed as blocked, which keeps
// the ghost from swinging back and forth between two cells. When it is already there or finds no
// path, it wanders instead.
cocos2d::Vec2 Component_BaseGhost::stepTowards(Cell goal)
{
    const Cell start = cell();
    if (goal == start) return randomTurnDirection();
    std::vector<GridPathfinder::Cell> blocked;
    if (lastPos != start) blocked.emplace_back(lastPos.x, lastPos.y);
    GridPathfinder* finder = pathfinder();
    if (finder == nullptr || !finder->findPath(*getBoard()->getGrid(), start.x, start.y, goal.x, goal.y, blocked))
        return randomTurnDirection();
    const auto [dx, dy] = finder->getFirstStep();
    const float length = std::hypot(dx, dy);
    // Scaled to length one, so that the speed factor in update() alone decides the pace.
    return length > 0.0f ? cocos2d::Vec2(dx / length, dy / length) : cocos2d::Vec2(0.0f, 0.0f);
}

// Walks from a towards b and returns the centre of the first cell where the ghost fits. From (2,
// 3) to (5, 1), n is 3 + 2 = 5 and the step is (0.6, -0.4), so the cells tried are (2, 3), (2, 2),
// (3, 2), (3, 1) and (4, 1). If none is free the result is b itself; points too close together for
// one step give (-1, -1).
cocos2d::Vec2 Component_BaseGhost::firstFreeCellOnLine(cocos2d::Vec2 a, cocos2d::Vec2 b) const
{
    const int n = static_cast<int>(std::fabs(b.x - a.x)) + static_cast<int>(std::fabs(b.y - a.y));
    if (n < 1) return cocos2d::Vec2(-1.0f, -1.0f);
    const cocos2d::Vec2 stepBy((b.x - a.x) / static_cast<float>(n), (b.y - a.y) / static_cast<float>(n));
    cocos2d::Vec2 p = a;
    // True while at least one axis is still short of b, with the comparison turned round for
    // negative steps.
    const auto before = [&]() {
        const bool onX = (stepBy.x > 0.0f && p.x < b.x) || (stepBy.x < 0.0f && p.x > b.x);
        const bool onY = (stepBy.y > 0.0f && p.y < b.y) || (stepBy.y < 0.0f && p.y > b.y);
        return onX || onY;
    };
    // The bound guards against a float step that never quite reaches b.
    for (int guard = 0; before() && guard <= n + 1; ++guard) {
        const Cell at(static_cast<int32_t>(p.x), static_cast<int32_t>(p.y));
        if (isFootprintFree(at)) return cocos2d::Vec2(static_cast<float>(at.x) + 0.5f, static_cast<float>(at.y) + 0.5f);
        p += stepBy;
    }
    return b;
}

cocos2d::Vec2 Component_BaseGhost::frightenedDirection()
{
    return isTimeFrozen() ? cocos2d::Vec2(0.0f, 0.0f) : randomTurnDirection();
}

// A ghost without a house has no separate scatter movement and goes on chasing.
cocos2d::Vec2 Component_BaseGhost::scatterDirection()
{
    if (isTimeFrozen()) return cocos2d::Vec2(0.0f, 0.0f);
    return useGhostHouse ? randomTurnDirection() : chooseChaseDirection();
}

// Looks for the house from the home point and not from the ghost's position, so a ghost far out in
// the maze still finds its own. Without a house the home point itself serves.
cocos2d::Vec2 Component_BaseGhost::getRallyPoint() const
{
    Entity* house = nearestHouse(starPoint.x, starPoint.y);
    const auto* component =
        house != nullptr ? dynamic_cast<Component_GhostHouse*>(house->getComponent(kGhostHouseComponent)) : nullptr;
    return component != nullptr ? component->rallyPoint : starPoint;
}

// Unlike stepTowards(), it blocks no cell, so an eaten ghost may turn round at once if that is the
// shorter way.
cocos2d::Vec2 Component_BaseGhost::homeDirection()
{
    const cocos2d::Vec2 goal = getRallyPoint();
    const Cell start = cell();
    GridPathfinder* finder = pathfinder();
    if (finder == nullptr ||
        !finder->findPath(*getBoard()->getGrid(), start.x, start.y, static_cast<int>(std::floor(goal.x)),
                          static_cast<int>(std::floor(goal.y)), {}))
        return randomTurnDirection();
    const auto [dx, dy] = finder->getFirstStep();
    const float length = std::hypot(dx, dy);
    return length > 0.0f ? cocos2d::Vec2(dx / length, dy / length) : cocos2d::Vec2(0.0f, 0.0f);
}

// Moves along one axis at a time: first sideways until it is within 0.1 of the rally point, then
// up or down. Once both gaps are that small it keeps its direction and so carries on out of the
// house.
cocos2d::Vec2 Component_BaseGhost::exitHouseDirection()
{
    const cocos2d::Vec2 p = getRallyPoint();
    if (std::hypot(p.x - owner->x, p.y - owner->y) > 0.1f) {
        if (std::fabs(p.x - owner->x) > 0.1f) return cocos2d::Vec2(signOf(p.x - owner->x), 0.0f);
        if (std::fabs(p.y - owner->y) > 0.1f) return cocos2d::Vec2(0.0f, signOf(p.y - owner->y));
    }
    return dir;
}

// Outside, the ghost first lines up with the rally point's x, so that it enters through the door.
// Then it closes the height to the home point before the sideways gap, and stops within 0.1 of it.
cocos2d::Vec2 Component_BaseGhost::returnHomeDirection()
{
    const cocos2d::Vec2 p = getRallyPoint();
    if (!isInsideHouse() && std::fabs(p.x - owner->x) > 0.1f) return cocos2d::Vec2(signOf(p.x - owner->x), 0.0f);
    if (std::hypot(starPoint.x - owner->x, starPoint.y - owner->y) > 0.1f) {
        if (std::fabs(starPoint.y - owner->y) > 0.1f) return cocos2d::Vec2(0.0f, signOf(starPoint.y - owner->y));
        if (std::fabs(starPoint.x - owner->x) > 0.1f) return cocos2d::Vec2(signOf(starPoint.x - owner->x), 0.0f);
        // Reached when both gaps are at most 0.1 but their diagonal is longer, as with 0.09 and
        // 0.09, which give about 0.13.
        return dir;
    }
    return cocos2d::Vec2(0.0f, 0.0f);
}

// Moves the ghost up and down between 0.5 and 1.5 above the house's bottom edge. The limits are
// tested together with the direction, so a ghost past a limit but already heading back is not
// turned again. One without vertical movement starts up or down at random.
cocos2d::Vec2 Component_BaseGhost::bobInHouseDirection()
{
    cocos2d::Vec2 d = dir;
    if (d.y == 0.0f) return cocos2d::Vec2(0.0f, qz::tools::rand() % 2 == 0 ? 1.0f : -1.0f);
    const Entity* house = nearestHouse(starPoint.x, starPoint.y);
    if (house == nullptr) return d;
    if (d.y > 0.0f && owner->y > house->y + 1.5f)
        d.y = -1.0f;
    else if (d.y < 0.0f && owner->y < house->y + 0.5f)
        d.y = 1.0f;
    return d;
}

// Tests the ghost's corner position, not its whole box, against the house shrunk by 0.01 on each
// side, so that a ghost exactly on the edge counts as outside.
bool Component_BaseGhost::isInsideHouse() const
{
    const Entity* house = nearestHouse(owner->getCenterX(), owner->getCenterY());
    if (house == nullptr) return false;
    const float left = house->x + 0.01f;
    const float bottom = house->y + 0.01f;
    return owner->x >= left && owner->x < left + (house->width - 0.02f) && owner->y >= bottom &&
           owner->y < bottom + (house->height - 0.02f);
}

// The door is a strip 3 wide and 0.6 high on top of the house, centred on it. For a house at x =
// 10 of width 8 it takes in ghost positions from 12.5 up to but not including 15.5. It begins just
// above the area of isInsideHouse(), so for one house the two do not overlap.
bool Component_BaseGhost::isAtHouseDoor() const
{
    const Entity* house = nearestHouse(owner->getCenterX(), owner->getCenterY());
    if (house == nullptr) return false;
    const float d = house->x + house->width / 2.0f - 1.5f;
    const float t = house->y + house->height;
    return owner->x >= d && owner->x < d + 3.0f && owner->y >= t && owner->y < t + 0.6f;
}

// Lets the ghost out when no particle lies in the cells above the door. With the house's middle at
// x = 14 and its top at y = 9, columns 13 to 15 of rows 9 and 10 are looked at. Cells off the grid
// are skipped here and do not block, unlike in isFootprintFree().
bool Component_BaseGhost::canLeaveHouse()
{
    const Entity* house = nearestHouse(owner->getCenterX(), owner->getCenterY());
    const GameBoard* board = getBoard();
    if (house == nullptr || board == nullptr || board->getGrid() == nullptr) return false;
    const ParticleGrid& grid = *board->getGrid();
    const float cx = house->x + house->width / 2.0f;
    const float t = house->y + house->height;
    for (int y = static_cast<int>(std::ceil(t)); y <= static_cast<int>(std::ceil(t + 1.0f)); ++y) {
        for (int x = static_cast<int>(std::floor(cx - 1.0f)); x <= static_cast<int>(std::ceil(cx + 1.0f)); ++x) {
            if (x < 0 || y < 0 || !grid.isInside(static_cast<uint32_t>(x), static_cast<uint32_t>(y))) continue;
            if (grid.getParticle(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) != nullptr) return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------- animation and events

void Component_BaseGhost::updateAnimation()
{
    if (owner->getComponent(kGhostRender) == nullptr || owner->getComponent(kGhostAnimation) == nullptr) return;
    // Fright takes precedence over the direction of movement.
    if (state == FRIGHTENED) {
        playAnimation(blinking ? "Blinking" : "Frightened");
        return;
    }
    const Component_Physics* physics = ghostPhysics(owner);
    const float vx = physics != nullptr ? physics->velocity.x : 0.0f;
    const float vy = physics != nullptr ? physics->velocity.y : 0.0f;
    const bool home = state == RETURNING;
    // Standing still or moving diagonally matches no case, so the animation that is running stays.
    if (vx == 0.0f && vy < 0.0f)
        playAnimation(home ? "RespawnDown" : "Down");
    else if (vx == 0.0f && vy > 0.0f)
        playAnimation(home ? "RespawnUp" : "Up");
    else if (vx > 0.0f && vy == 0.0f)
        playAnimation(home ? "RespawnRight" : "Right");
    else if (vx < 0.0f && vy == 0.0f)
        playAnimation(home ? "RespawnLeft" : "Left");
}

// What a touch means depends on the state: a chasing or scattering ghost hurts the player, a
// frightened one is eaten, and a returning one does nothing. A player in stealth is passed over in
// all of these.
void Component_BaseGhost::onSensed(Entity* sensed)
{
    if (sensed == nullptr || sensed->getUID() == owner->getUID() || !sensed->hasAnyCategory(categories::CONTROLLED))
        return;
    if (const Component_PacmanGame* game = Component_PacmanGame::of(sensed); game != nullptr && game->stealth) return;
    if (state == CHASE || state == SCATTER) {
        if (auto* defense = dynamic_cast<Component_Defense*>(sensed->getComponent(kGhostDefense)))
            defense->applyDamage(DamageInfo{damage, damage_types::Physical, owner}, false,
                                 owner->hasAnyCategory(categories::HAZARD));
        return;
    }
    if (state != FRIGHTENED) return;
    auto* own = dynamic_cast<Component_Defense*>(owner->getComponent(kGhostDefense));
    // Keeps a ghost that is dead or still ETHEREAL from being eaten, and with it from giving its
    // score.
    if (own == nullptr || own->isDead() || owner->hasAnyCategory(categories::ETHEREAL)) return;
    if (eatSound.hasFile()) {
        if (GameBoard* board = getBoard()) eatSound.play(board->getHost());
    }
    // Asked again here because the house may have gone since the last update, and a ghost sent
    // home without one would have nowhere to go.
    if (useGhostHouse && nearestHouse(owner->x, owner->y) == nullptr) useGhostHouse = false;
    owner->giveScore();
    // With a house the ghost survives and travels home; without one it takes its own damage value
    // as a hit, which its defense deals with.
    if (useGhostHouse) {
        state = RETURNING;
        respawnCountdown = respawnTime;
        owner->addCategories(categories::ETHEREAL);
        startRespawnSound();
    } else {
        own->applyDamage(DamageInfo{damage, damage_types::Physical, owner}, false,
                         owner->hasAnyCategory(categories::HAZARD));
    }
}

void Component_BaseGhost::onChangeGhostState(int32_t next, bool blink)
{
    // A blink request warns that fright is about to end. It marks ghosts that are still frightened
    // and leaves the others alone, so one that has already come back is not frightened anew.
    if (next == FRIGHTENED && blink) {
        if (state == FRIGHTENED) blinking = true;
        return;
    }
    // An eaten ghost ignores changes of mode, which would otherwise cut short its way home and its
    // wait.
    if (state == RETURNING) return;
    state = next;
    blinking = false;
    if (next != CHASE && next != SCATTER) return;
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(kGhostRender));
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kGhostAnimation));
    if (render == nullptr || animation == nullptr) return;
    // Ghosts with idle frames go back to "Idle"; the others need a walking animation in place of
    // the fright one. One that already plays is left alone, so it does not start over.
    if (render->hasFrame("Idle0")) {
        if (animation->animID != "Idle") animation->play("Idle", animation->frameRate, true, false);
    } else if (animation->animID != "Down" && animation->animID != "Right" && animation->animID != "Up" &&
               animation->animID != "Left") {
        animation->play("Down", animation->frameRate, true, false);
    }
}

// Returns the ghost to its last restore point. The respawn sound has to stop here too, because the
// ghost may have been on its way home.
void Component_BaseGhost::onRestoreState()
{
    owner->x = restoreX;
    owner->y = restoreY;
    state = restoreState;
    stopRespawnSound();
    playAnimation("Down");
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(kGhostRender)))
        render->color = cocos2d::Color4B(255, 255, 255, 255);
}

void Component_BaseGhost::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (const auto* sensed = dynamic_cast<const EventSensed*>(&event)) {
        // An entity may carry several sensors; touches from the others are not meant for this
        // component.
        if (sensed->id == sensorID) onSensed(sensed->entity);
    } else if (const auto* change = dynamic_cast<const EventChangeGhostState*>(&event)) {
        onChangeGhostState(change->state, change->blinking);
    } else if (const auto* global = dynamic_cast<const EventGlobal*>(&event)) {
        if (global->eventName == "started_control") {
            paused = false;
            // The place and state at the start of control become the point a later restore returns
            // to.
            takeRestorePoint();
        } else if (global->eventName == "stopped_control") {
            paused = true;
            // Stops the ghost at once, without waiting for the next update to see the pause.
            if (Component_Physics* physics = ghostPhysics(owner)) physics->velocity.set(0.0f, 0.0f);
        }
    } else if (const auto* ready = dynamic_cast<const EventBoardReady*>(&event)) {
        takeRestorePoint();
        // A ghost brought onto a board where the player already runs (the ghost house adds its
        // ghosts on its first steps, after a level's start of control) joins the chase: the
        // start of control it missed is not told again.
        if (ready->reason == &board_ready_reasons::Created && playerControlled()) paused = false;
    } else if (event.is(entity_events::EventRestoreState)) {
        onRestoreState();
    }
}
