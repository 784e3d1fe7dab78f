#include "MazeRoute.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <queue>
#include <tuple>
#include <vector>

#include "CampaignLevels.h"
#include "PlaySteps.h"
#include "components/body/Component_Physics.h"
#include "components/devices/Component_Door.h"
#include "components/items/Component_Inventory.h"
#include "components/maze/Component_BaseGhost.h"
#include "components/maze/Component_PacmanGame.h"
#include "components/maze/Component_PacmanMotion.h"
#include "components/maze/MazeGhosts.h"
#include "entities/Component_Defense.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "gui/BasePopup.h"
#include "gui/gameplay/arcade/ArcadeScreen.h"
#include "gui/gameplay/arcade/ControllersScreen.h"
#include "modes/GameMode.h"
#include "world/GameBoard.h"
#include "world/ParticleGrid.h"

namespace playtest {

namespace {

std::vector<Entity*> entitiesOf(const char* type)
{
    return allOf(type);
}

// The maze as the runner's physics sees it. A place is a whole cell for a body's lower left
// corner; a step from a place is free when the strip of cells the body's footprint enters
// holds nothing its physics takes for an obstacle in that direction (the test the runner's
// motion makes before it turns). Walking only by free steps from where the runner stands keeps
// every place reached clear for the whole 2 x 2 body. The runner keeps out of the ghost house;
// the ghosts walk through it.
const int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int kFar = std::numeric_limits<int>::max() / 4;

int stepIndex(int dx, int dy)
{
    for (int d = 0; d < 4; ++d)
        if (kSteps[d][0] == dx && kSteps[d][1] == dy) return d;
    return -1;
}

struct Maze {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> ghostSteps;  // bit d: the step kSteps[d] is free
    std::vector<uint8_t> runnerSteps; // the same, the steps into the ghost house taken away
    int index(int x, int y) const { return y * width + x; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    int xOf(int at) const { return at % width; }
    int yOf(int at) const { return at / width; }
    bool canStep(const std::vector<uint8_t>& steps, int at, int d) const { return (steps[size_t(at)] >> d & 1) != 0; }
    int next(int at, int d) const { return index(xOf(at) + kSteps[d][0], yOf(at) + kSteps[d][1]); }
};

Maze readMaze(const Entity* runner)
{
    Maze maze;
    const ParticleGrid* cells = grid();
    const auto* physics = dynamic_cast<const Component_Physics*>(runner->getComponent(StringHash("Physics")));
    if (cells == nullptr || physics == nullptr) return maze;
    const int w = static_cast<int>(std::ceil(runner->width));
    const int h = static_cast<int>(std::ceil(runner->height));
    maze.width = static_cast<int>(cells->getWidth()) - w + 1;
    maze.height = static_cast<int>(cells->getHeight()) - h + 1;
    const auto blocks = [&](int column, int row, int dx, int dy) {
        const Particle* particle = cells->getParticle(uint32_t(column), uint32_t(row));
        // Moving down, the runner's physics does not let it through a one-way floor.
        return particle != nullptr && physics->isObstacle(particle, dx, dy, dy >= 0);
    };
    const std::vector<Entity*> houses = entitiesOf("GhostHouse");
    const auto inHouse = [&](int x, int y) {
        for (const Entity* house : houses)
            if (float(x + w) > house->x && float(x) < house->x + house->width && float(y + h) > house->y &&
                float(y) < house->y + house->height)
                return true;
        return false;
    };
    maze.ghostSteps.assign(size_t(maze.width * maze.height), 0);
    maze.runnerSteps = maze.ghostSteps;
    for (int y = 0; y < maze.height; ++y)
        for (int x = 0; x < maze.width; ++x)
            for (int d = 0; d < 4; ++d) {
                const int dx = kSteps[d][0];
                const int dy = kSteps[d][1];
                if (!maze.inside(x + dx, y + dy)) continue;
                bool free = true;
                if (dx != 0) {
                    const int column = dx > 0 ? x + w : x - 1;
                    for (int row = y; row < y + h && free; ++row) free = !blocks(column, row, dx, 0);
                } else {
                    const int row = dy > 0 ? y + h : y - 1;
                    for (int column = x; column < x + w && free; ++column) free = !blocks(column, row, 0, dy);
                }
                if (!free) continue;
                const size_t at = size_t(maze.index(x, y));
                maze.ghostSteps[at] |= uint8_t(1 << d);
                if (!inHouse(x, y) && !inHouse(x + dx, y + dy)) maze.runnerSteps[at] |= uint8_t(1 << d);
            }
    return maze;
}

// The cost of the cheapest way from the sources to every place (`toSources`: from every
// place to the sources) by free steps; entering a place costs 1 and its `extra`.
std::vector<int> costs(const Maze& maze, const std::vector<uint8_t>& steps, const std::vector<int>& sources,
                       bool toSources, const std::vector<int>* extra = nullptr)
{
    std::vector<int> cost(steps.size(), kFar);
    using Entry = std::pair<int, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    for (int source : sources)
        if (source >= 0 && cost[size_t(source)] != 0) {
            cost[size_t(source)] = 0;
            open.push({0, source});
        }
    while (!open.empty()) {
        const auto [reached, here] = open.top();
        open.pop();
        if (reached != cost[size_t(here)]) continue;
        for (int d = 0; d < 4; ++d) {
            int other = -1;
            int price = 1;
            if (!toSources) {
                if (!maze.canStep(steps, here, d)) continue;
                other = maze.next(here, d);
                price += extra != nullptr ? (*extra)[size_t(other)] : 0;
            } else {
                // The way into `here` from the place a step d before it.
                const int x = maze.xOf(here) - kSteps[d][0];
                const int y = maze.yOf(here) - kSteps[d][1];
                if (!maze.inside(x, y) || !maze.canStep(steps, maze.index(x, y), d)) continue;
                other = maze.index(x, y);
                price += extra != nullptr ? (*extra)[size_t(here)] : 0;
            }
            if (reached + price >= cost[size_t(other)]) continue;
            cost[size_t(other)] = reached + price;
            open.push({reached + price, other});
        }
    }
    return cost;
}

// The place of a body standing or moving on whole cells: its cell rounded as the game rounds it.
int placeOf(const Maze& maze, const Entity* body)
{
    const int x = static_cast<int>(std::floor(body->x + 0.5f));
    const int y = static_cast<int>(std::floor(body->y + 0.5f));
    return maze.inside(x, y) ? maze.index(x, y) : -1;
}

const char* const kMazeGhosts[] = {"BlinkyGhost", "PinkyGhost", "InkyGhost",  "ClydeGhost",
                                   "SueGhost",    "FunkyGhost", "PunkyGhost", "SpunkyGhost"};
constexpr int kDanger = 400;

// How far a ghost reaches now: the whole maze, or, for the one that keeps watch until it sees the
// runner down a corridor, the straight lines from where it stands, and for the sleeper, the
// few cells round it in which the runner wakes it.
enum class Reach { Everywhere, InLine, Near };
Reach reachOf(const Component_BaseGhost* ghost)
{
    if (const auto* watcher = dynamic_cast<const Component_PunkyGhost*>(ghost))
        return watcher->searching ? Reach::InLine : Reach::Everywhere;
    if (const auto* sleeper = dynamic_cast<const Component_SpunkyGhost*>(ghost))
        return sleeper->awake ? Reach::Everywhere : Reach::Near;
    return Reach::Everywhere;
}

// Whether a place is within a ghost's reach as it stands now (`steps`: the ghost's cheapest way there).
bool withinReach(const Maze& maze, Reach reach, int ghostAt, int at, int steps)
{
    if (reach == Reach::Near) return steps <= 5;
    if (reach == Reach::InLine) {
        const int dx = std::abs(maze.xOf(at) - maze.xOf(ghostAt));
        const int dy = std::abs(maze.yOf(at) - maze.yOf(ghostAt));
        return steps <= 3 || ((dx <= 1 || dy <= 1) && steps <= dx + dy + 1);
    }
    return true;
}

// The places a ghost that still bites gets to no later than the runner (with a margin for
// the touch of two bodies), as far as the next dozen cells of its way.
std::vector<int> dangerFor(const Maze& maze, const Entity* runner, int start, float runnerSpeed, int& nearestGhost,
                           std::vector<int>& bitingAt)
{
    std::vector<int> danger(maze.runnerSteps.size(), 0);
    const Component_PacmanGame* game = Component_PacmanGame::of(runner);
    const float frightLeft =
        game != nullptr && game->getMode() == Component_PacmanGame::FRIGHT ? game->frightCounter : 0.0f;
    std::vector<int> reach;
    for (const char* kind : kMazeGhosts)
        for (Entity* body : entitiesOf(kind)) {
            auto* ghost = dynamic_cast<Component_BaseGhost*>(body->getComponent(StringHash(kind)));
            if (ghost == nullptr || ghost->getState() == Component_BaseGhost::RETURNING) continue;
            if (ghost->getState() == Component_BaseGhost::FRIGHTENED && frightLeft > 3.0f) continue;
            const int at = placeOf(maze, body);
            if (at < 0) continue;
            bitingAt.push_back(at);
            if (reach.empty()) reach = costs(maze, maze.runnerSteps, {start}, false);
            const std::vector<int> ghostReach = costs(maze, maze.ghostSteps, {at}, false);
            const float ratio = ghost->getSpeed() / std::max(0.05f, runnerSpeed);
            const Reach ghostReachNow = reachOf(ghost);
            if (ghostReachNow == Reach::Everywhere) nearestGhost = std::min(nearestGhost, ghostReach[size_t(start)]);
            for (size_t i = 0; i < danger.size(); ++i) {
                if (ghostReach[i] > 16 || reach[i] >= kFar) continue;
                if (!withinReach(maze, ghostReachNow, at, int(i), ghostReach[i])) continue;
                if (float(ghostReach[i]) <= float(reach[i]) * ratio + 4.0f) danger[i] = kDanger;
            }
        }
    return danger;
}

// What a player at the keys decides, each frame, to get to the pellet chosen: the runner
// runs on along its heading and takes a turn held for it at the first crossing it comes to
// where the turn is free, its body within a fifth of a cell of the crossing (the test of the
// game's motion). So the arrow held is the turn wanted at the next crossing ahead, or the way
// back at once when that is the shorter way. `toGoal`: the cost from each place to the goal.
std::array<int, 2> steer(const Maze& maze, const Entity* runner, const Component_PacmanMotion& motion,
                         const std::vector<int>& toGoal)
{
    const std::vector<uint8_t>& steps = maze.runnerSteps;
    const int hx = motion.dirX;
    const int hy = motion.dirY;
    const int heading = stepIndex(hx, hy);
    const auto bestTurn = [&](int at, int except) {
        int best = -1;
        int bestCost = kFar;
        // The heading first: a tie keeps the runner going.
        for (int d : {heading, 0, 1, 2, 3}) {
            if (d < 0 || d == except || !maze.canStep(steps, at, d)) continue;
            const int cost = toGoal[size_t(maze.next(at, d))];
            if (cost < bestCost) {
                bestCost = cost;
                best = d;
            }
        }
        return best;
    };
    const auto arrowOf = [](int d) { return std::array<int, 2>{kSteps[d][0], kSteps[d][1]}; };

    if (heading < 0) {
        const int at = placeOf(maze, runner);
        const int d = at >= 0 ? bestTurn(at, -1) : -1;
        return d >= 0 ? arrowOf(d) : std::array<int, 2>{0, 0};
    }
    // Along the heading: the whole cell the body is on (within the margin) or comes to next.
    const float along = hx != 0 ? runner->x : runner->y;
    const float size = hx != 0 ? runner->width : runner->height;
    const auto first = static_cast<int>(std::floor(double(along) + Component_Physics::MARGIN));
    const int last = static_cast<int>(std::ceil(double(along) + size - Component_Physics::MARGIN)) - 1;
    const bool onCell = last - first + 1 == static_cast<int>(std::ceil(size));
    const int ahead = (hx + hy > 0 && !onCell) ? first + 1 : first;
    const int across = static_cast<int>(std::floor((hx != 0 ? runner->y : runner->x) + 0.5f));
    const int ax = hx != 0 ? ahead : across;
    const int ay = hx != 0 ? across : ahead;
    if (!maze.inside(ax, ay)) return {0, 0};
    const int start = maze.index(ax, ay);
    const float toStart = std::fabs(along - float(ahead));

    // The crossing ahead: the first place with a way to the side, or the end of the corridor.
    int crossing = start;
    for (int run = 0; run < maze.width + maze.height; ++run) {
        bool turn = false;
        for (int d = 0; d < 4; ++d)
            if (kSteps[d][0] * hx + kSteps[d][1] * hy == 0 && maze.canStep(steps, crossing, d)) turn = true;
        if (turn || !maze.canStep(steps, crossing, heading)) break;
        crossing = maze.next(crossing, heading);
    }
    const int back = heading ^ 1; // kSteps pairs each way with its reverse
    // On: to the whole cell ahead, then its cheapest way (that way going back is never cheaper
    // than turning back now).
    const float forward = toStart + float(toGoal[size_t(start)]);
    // Back: to the whole cell behind the body, then on from there.
    const int bx = ax - hx;
    const int by = ay - hy;
    float backward = float(kFar);
    if (maze.inside(bx, by) && maze.canStep(steps, start, back))
        backward = std::fabs(along - float(hx != 0 ? bx : by)) + float(toGoal[size_t(maze.index(bx, by))]);
    if (backward < forward) return arrowOf(back);
    const int d = bestTurn(crossing, back);
    return d >= 0 ? arrowOf(d) : arrowOf(heading);
}

// The pellets left, at their whole cells.
struct Pellet {
    int x = 0;
    int y = 0;
    bool big = false;
};
std::vector<Pellet> pelletsLeft()
{
    std::vector<Pellet> left;
    for (const char* kind : {"Pellet", "PelletBig"})
        for (const Entity* pellet : entitiesOf(kind))
            left.push_back({static_cast<int>(std::floor(pellet->x + 0.5f)),
                            static_cast<int>(std::floor(pellet->y + 0.5f)), kind[6] == 'B'});
    std::sort(left.begin(), left.end(),
              [](const Pellet& a, const Pellet& b) { return std::tie(a.y, a.x) < std::tie(b.y, b.x); });
    return left;
}

// The places from which the runner's mouth (its lower left cell, the sensor that collects)
// is on the pellet.
std::vector<int> mouthPlaces(const Maze& maze, const Pellet& pellet)
{
    std::vector<int> places;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            if (maze.inside(pellet.x + dx, pellet.y + dy)) places.push_back(maze.index(pellet.x + dx, pellet.y + dy));
    return places;
}

// Where the runner goes to open a gate: with a key in hand, the places beside a closed gate
// (the runner touches the cells next to its body); without one, the places where the keys lie.
std::vector<int> gatePlaces(const Maze& maze, const Entity* runner)
{
    std::vector<int> places;
    const auto* inventory = Component_Inventory::of(runner);
    if (inventory != nullptr && inventory->getCount(StringHash("PacKey")) > 0) {
        for (Entity* gate : entitiesOf("PacDoor")) {
            const auto* door = dynamic_cast<const Component_Door*>(gate->getComponent(StringHash("Door")));
            if (door == nullptr || door->opened) continue;
            const int x = static_cast<int>(std::ceil(gate->x));
            const int y = static_cast<int>(std::ceil(gate->y));
            for (int side : {x - 2, x + 2})
                if (maze.inside(side, y)) places.push_back(maze.index(side, y));
        }
        return places;
    }
    for (Entity* key : entitiesOf("PacKey")) {
        const Pellet lying{static_cast<int>(std::floor(key->x + 0.5f)), static_cast<int>(std::floor(key->y + 0.5f)),
                           false};
        for (int at : mouthPlaces(maze, lying)) places.push_back(at);
    }
    return places;
}

// The doors opened so far: each opening changes the maze.
int gatesOpened()
{
    int opened = 0;
    for (Entity* gate : entitiesOf("PacDoor"))
        if (const auto* door = dynamic_cast<const Component_Door*>(gate->getComponent(StringHash("Door"))))
            opened += door->opened ? 1 : 0;
    return opened;
}

// The pellet the runner goes for, kept until it is eaten: a new goal only when the way to it
// has turned dangerous and another is safe to reach.
struct MazeRoute {
    bool hasGoal = false;
    Pellet goal;
    int goals = 0;
};

// The nearest pellet by the way the runner can safely take; of two as near, the one with
// fewer pellets round it (the loose ends first, so none is left behind alone). A big pellet
// is worth a detour while a ghost is near.
std::array<int, 2> nextArrow(const Maze& maze, Entity* runner, MazeRoute& route)
{
    const Component_PacmanMotion* motion = Component_PacmanMotion::of(runner);
    const int start = placeOf(maze, runner);
    if (motion == nullptr || start < 0) return {0, 0};
    const std::vector<Pellet> left = pelletsLeft();
    if (left.empty()) return {0, 0};
    int nearestGhost = kFar;
    std::vector<int> bitingAt;
    std::vector<int> danger = dangerFor(maze, runner, start, motion->speed, nearestGhost, bitingAt);
    // The big pellets are kept for the end, where the last pellets lie by the ghosts' house:
    // until then the way goes round them, unless a ghost comes near.
    const auto smallLeft = std::count_if(left.begin(), left.end(), [](const Pellet& p) { return !p.big; });
    const bool keepBig = smallLeft > 12 && nearestGhost >= 10;
    if (keepBig)
        for (const Pellet& pellet : left)
            if (pellet.big)
                for (int at : mouthPlaces(maze, pellet))
                    if (at != start) danger[size_t(at)] += 150;
    const std::vector<int> fromRunner = costs(maze, maze.runnerSteps, {start}, false, &danger);
    const auto costOf = [&](const Pellet& pellet) {
        int best = kFar;
        for (int at : mouthPlaces(maze, pellet)) best = std::min(best, fromRunner[size_t(at)]);
        return best;
    };
    const auto goalLeft = std::find_if(left.begin(), left.end(), [&route](const Pellet& p) {
        return route.hasGoal && p.x == route.goal.x && p.y == route.goal.y;
    });
    int bestKey = kFar;
    const Pellet* best = nullptr;
    for (const Pellet& pellet : left) {
        int cost = costOf(pellet);
        if (cost >= kFar || (pellet.big && keepBig)) continue;
        if (pellet.big && nearestGhost < 14) cost -= 30;
        int around = 0;
        for (const Pellet& other : left)
            around += (&other != &pellet && std::abs(other.x - pellet.x) + std::abs(other.y - pellet.y) <= 4) ? 1 : 0;
        const int key = cost * 8 + std::min(around, 7);
        if (key < bestKey) {
            bestKey = key;
            best = &pellet;
        }
    }
    if (best == nullptr) {
        // Every pellet left lies behind a gate: a key first, then the place in front of a gate,
        // where the runner's touch opens it.
        const std::vector<int> places = gatePlaces(maze, runner);
        if (places.empty()) return {motion->dirX, motion->dirY};
        return steer(maze, runner, *motion, costs(maze, maze.runnerSteps, places, true, &danger));
    }
    if (goalLeft == left.end() || (costOf(*goalLeft) >= kDanger && bestKey < kDanger * 8)) {
        route.goal = *best;
        route.hasGoal = true;
        ++route.goals;
    }
    if (costOf(route.goal) >= kDanger) {
        // The ghosts close the way to the pellets: a key in hand opens a gate to the pellets
        // behind it, when the way to the gate is safe.
        const auto* inventory = Component_Inventory::of(runner);
        if (inventory != nullptr && inventory->getCount(StringHash("PacKey")) > 0) {
            const std::vector<int> places = gatePlaces(maze, runner);
            int toGate = kFar;
            for (int at : places) toGate = std::min(toGate, fromRunner[size_t(at)]);
            if (toGate < kDanger)
                return steer(maze, runner, *motion, costs(maze, maze.runnerSteps, places, true, &danger));
        }
    }
    if (costOf(route.goal) >= kDanger && !bitingAt.empty()) {
        // Every way to a pellet passes a ghost: keep away from them until one opens, at the place
        // safely reached that is farthest from every ghost.
        const std::vector<int> fromGhosts = costs(maze, maze.ghostSteps, bitingAt, false);
        int refuge = -1;
        int refugeKey = -kFar;
        for (size_t at = 0; at < fromRunner.size(); ++at) {
            if (fromRunner[at] >= kDanger || fromGhosts[at] >= kFar) continue;
            const int key = fromGhosts[at] * 4 - fromRunner[at];
            if (key > refugeKey) {
                refugeKey = key;
                refuge = int(at);
            }
        }
        if (refuge >= 0) return steer(maze, runner, *motion, costs(maze, maze.runnerSteps, {refuge}, true, &danger));
    }
    const std::vector<int> toGoal = costs(maze, maze.runnerSteps, mouthPlaces(maze, route.goal), true, &danger);
    return steer(maze, runner, *motion, toGoal);
}

void pressArrow(PlaySession& session, const std::array<int, 2>& arrow)
{
    using Key = cocos2d::EventKeyboard::KeyCode;
    if (arrow[0] > 0) session.key(Key::KEY_RIGHT_ARROW);
    if (arrow[0] < 0) session.key(Key::KEY_LEFT_ARROW);
    if (arrow[1] > 0) session.key(Key::KEY_UP_ARROW);
    if (arrow[1] < 0) session.key(Key::KEY_DOWN_ARROW);
}

} // namespace

void pressNoticesAway(PlaySession& session)
{
    for (int i = 0; i < 4; ++i) {
        BasePopup* top = topPopup();
        // The end screens are never pressed away here: they end the chase.
        if (top == nullptr || dynamic_cast<ArcadeScreen*>(top) != nullptr || endScreenOnTop()) return;
        if (dynamic_cast<ControllersScreen*>(top) != nullptr) {
            closeTheHelp(session);
            continue;
        }
        bool pressed = false;
        for (const char* button :
             {"center/MainPanel/ButtonOK", "center/MainPanel/ButtonOk", "center/MainPanel/ButtonClose",
              "top_right/ButtonClose", "top/AniNotifyPopupIntro/NotificationPanel/ButtonDone"})
            if (!pressed) pressed = session.clickNode(top->getControl(button));
        if (!pressed) ADD_FAILURE() << "no way to close " << top->layoutName();
        session.frames(30);
    }
}

void eatEveryPellet(PlaySession& session, const std::function<void(const char* step)>& picture, int maxSeconds)
{
    session.frames(30);
    pressNoticesAway(session);
    EntityManager* entities = boardEntities();
    ASSERT_NE(entities, nullptr);
    ASSERT_TRUE(session.waitUntil([entities] { return entities->getActiveControllable() != nullptr; }, 60 * 3))
        << "the level does not hand the runner over";
    Entity* runner = entities->getActiveControllable();
    ASSERT_EQ(runner->getType(), StringHash("Pacman"));
    Maze maze = readMaze(runner);
    int gates = gatesOpened();
    ASSERT_GT(maze.width, 0);
    ASSERT_GE(placeOf(maze, runner), 0);
    const size_t pellets = entitiesOf("Pellet").size() + entitiesOf("PelletBig").size();
    ASSERT_GT(pellets, 20u) << "the maze has its pellets";
    picture("the-maze");
    auto* defense = dynamic_cast<Component_Defense*>(runner->getComponent(StringHash("Defense")));
    ASSERT_NE(defense, nullptr);
    const int32_t lives = defense->lives;
    int seenLives = int(lives);
    int livesLost = 0;

    bool halfway = false;
    int arrows = 0;
    MazeRoute route;
    const int firstFrame = session.frameCount();
    const double firstMs = session.elapsedMs();
    // The minutes of the chase are most of the chapter's time when drawn; its pictures are
    // drawn afresh when taken.
    struct DrawnRarely {
        PlaySession& session;
        explicit DrawnRarely(PlaySession& session) : session(session) { session.drawOneFrameIn(600); }
        ~DrawnRarely() { session.drawOneFrameIn(0); }
        DrawnRarely(const DrawnRarely&) = delete;
        DrawnRarely& operator=(const DrawnRarely&) = delete;
    } drawnRarely(session);
    for (int frame = 0; session.frameCount() - firstFrame < 60 * maxSeconds && !campaignLevelEnded(); ++frame) {
        // The last life lost: the defeat screen ends the chase.
        if (endScreenOnTop()) break;
        if (topPopup() != nullptr && dynamic_cast<ArcadeScreen*>(topPopup()) == nullptr) {
            pressNoticesAway(session);
            if (::testing::Test::HasFailure()) return;
            continue;
        }
        // A lost life puts the board back as it was kept: the runner of the board in play now.
        EntityManager* board = boardEntities();
        Entity* controlled = board != nullptr ? board->getActiveControllable() : nullptr;
        if (const auto* now = controlled != nullptr
                                  ? dynamic_cast<Component_Defense*>(controlled->getComponent(StringHash("Defense")))
                                  : nullptr) {
            if (int(now->lives) < seenLives) {
                std::fprintf(stderr, "[PlayTest] maze, frame %d: a life lost at %.1f, %.1f; goal %d, %d;",
                             session.frameCount() - firstFrame, controlled->x, controlled->y, route.goal.x,
                             route.goal.y);
                for (const char* kind : kMazeGhosts)
                    for (const Entity* body : entitiesOf(kind))
                        std::fprintf(stderr, " %s %.1f, %.1f", kind, body->x, body->y);
                std::fprintf(stderr, "\n");
            }
            livesLost += std::max(0, seenLives - int(now->lives));
            seenLives = int(now->lives);
        }
        if (controlled != nullptr && gatesOpened() != gates) {
            // A gate opened (or closed again with the board put back after a lost life).
            gates = gatesOpened();
            maze = readMaze(controlled);
        }
        const Component_PacmanMotion* motion = Component_PacmanMotion::of(controlled);
        if (controlled == nullptr || motion == nullptr || motion->paused) {
            session.frames(1);
            continue;
        }
        const std::array<int, 2> arrow = nextArrow(maze, controlled, route);
        if ((arrow[0] != 0 || arrow[1] != 0) && (arrow[0] != motion->nextDirX || arrow[1] != motion->nextDirY)) {
            pressArrow(session, arrow);
            ++arrows;
        } else {
            session.frames(1);
        }
        const size_t left = entitiesOf("Pellet").size() + entitiesOf("PelletBig").size();
        if (frame % 600 == 0)
            std::fprintf(stderr,
                         "[PlayTest] maze, frame %d: %zu pellets left, runner at %.1f, %.1f heading %d, %d, %d lives\n",
                         frame, left, controlled->x, controlled->y, motion->dirX, motion->dirY, seenLives);
        if (!halfway && left * 2 <= pellets) {
            halfway = true;
            picture("half-the-pellets-eaten");
        }
    }
    std::printf("[PlayTest] maze: %d frames in %.1f s, %d arrows, %d goals, %d of %d lives lost, %zu pellets left\n",
                session.frameCount() - firstFrame, (session.elapsedMs() - firstMs) / 1000.0, arrows, route.goals,
                livesLost, int(lives), entitiesOf("Pellet").size() + entitiesOf("PelletBig").size());
    EXPECT_TRUE(halfway);
    ASSERT_TRUE(campaignLevelEnded()) << (entitiesOf("Pellet").size() + entitiesOf("PelletBig").size())
                                      << " pellets left";
}

} // namespace playtest
