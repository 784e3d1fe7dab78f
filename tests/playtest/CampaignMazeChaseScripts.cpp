// "17 - Maze Chase" played level by level from the menu's Play screen at a person's pace
// (PacedPlayer.h: the routes see the screen a reaction time late and press at most five keys a
// second), the runner steered with the arrow keys: the first level, the open maze, is won by
// eating every pellet while the four ghosts of the house hunt the runner, and lost once; the
// second, with two more ghosts along the long walls, is won so too, and the third, its right-hand
// part behind gates that the keys open.
//
// The runner is steered as a player at the keys steers it: the maze remembered as it was seen,
// the runner's place a reaction time ago carried on by what the player has pressed since, the
// ghosts' reach judged from where they were seen and which way they looked, and the arrow of the
// next turn held before the crossing it is for. The ghosts are kept fleeing from big pellet to big
// pellet, the last three kept for the last pellets, when the red ghost has grown fast.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <map>
#include <queue>
#include <string>
#include <tuple>
#include <vector>

#include "PacedPlayer.h"

namespace {

using namespace playtest::paced;
using playtest::playCampaignLevel;

const char* const kMazeChase = "17 - Maze Chase";

// ---------------------------------------------------------------- the maze as seen

// A place is a whole cell for the lower left corner of a 2 x 2 body (the runner and the ghosts);
// a step from a place is free when the strip of cells the body enters holds no wall.
const int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
constexpr int kFar = std::numeric_limits<int>::max() / 4;
constexpr int kBody = 2;
constexpr int kNone = -1;

bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The way a drawn body looks: the picture's name starts with it.
int headingOf(const std::string& frame)
{
    for (const auto& [name, d] : {std::pair{"Right", 0}, std::pair{"Left", 1}, std::pair{"Up", 2}, std::pair{"Down", 3},
                                  std::pair{"RespawnRight", 0}, std::pair{"RespawnLeft", 1}, std::pair{"RespawnUp", 2},
                                  std::pair{"RespawnDown", 3}})
        if (startsWith(frame, name)) return d;
    return kNone;
}

int whole(float v)
{
    return static_cast<int>(std::floor(v + 0.5f));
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
    bool canStep(const std::vector<uint8_t>& steps, int at, int d) const
    {
        return at >= 0 && (steps[size_t(at)] >> d & 1) != 0;
    }
    int next(int at, int d) const { return index(xOf(at) + kSteps[d][0], yOf(at) + kSteps[d][1]); }
    int placeAt(int x, int y) const { return inside(x, y) ? index(x, y) : -1; }
};

// What the player remembers of the board: its walls as last seen (cells never seen count as
// open: only the top rows lie out of the view, under the head-up display, and the board ends
// with the highest thing drawn), the ghost house, the closed gates, the pellets and keys left.
struct Memory {
    int width = 0;
    int height = 0;
    std::vector<int8_t> wall; // 1 wall, 0 open, -1 never seen
    Box house;
    bool hasHouse = false;
    std::vector<Box> closedGates;
    int gatesOpened = 0;
    std::map<std::pair<int, int>, bool> pellets; // whole cell -> big
    std::vector<std::pair<int, int>> keys;
    int keysPicked = 0;

    int at(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height ? wall[size_t(y * width + x)] : 1; }

    bool wallAt(int x, int y) const
    {
        if (at(x, y) == 1) return true;
        // With a key in hand a closed gate opens as the runner runs into it: a way like any other.
        if (keyInHand()) return false;
        for (const Box& gate : closedGates)
            if (gate.contains(float(x) + 0.5f, float(y) + 0.5f)) return true;
        return false;
    }

    // Takes in what the screen shows; true when the walls or the gates changed.
    bool see(const Screen& seen)
    {
        if (seen.cellsWidth <= 0) return false;
        bool changed = false;
        const int right = seen.cellsX + seen.cellsWidth;
        int top = seen.cellsY + seen.cellsHeight;
        for (const SeenEntity& e : seen.entities) top = std::max(top, int(std::ceil(e.box.top())));
        if (right > width || top > height) {
            std::vector<int8_t> grown(size_t(std::max(right, width) * std::max(top, height)), -1);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    grown[size_t(y * std::max(right, width) + x)] = wall[size_t(y * width + x)];
            width = std::max(right, width);
            height = std::max(top, height);
            wall.swap(grown);
            changed = true;
        }
        for (int y = seen.cellsY; y < seen.cellsY + seen.cellsHeight; ++y) {
            for (int x = seen.cellsX; x < right; ++x) {
                const int8_t now = seen.cell(x, y).empty() ? 0 : 1;
                int8_t& known = wall[size_t(y * width + x)];
                if (known != now) {
                    known = now;
                    changed = true;
                }
            }
        }
        if (const SeenEntity* h = seen.first("GhostHouse")) {
            house = h->box;
            hasHouse = true;
        }
        std::vector<Box> gates;
        int opened = 0;
        for (const SeenEntity* gate : seen.all("PacDoor")) {
            if (startsWith(gate->frame, "Closed"))
                gates.push_back(gate->box);
            else
                ++opened;
        }
        if (gates.size() != closedGates.size() || opened != gatesOpened) changed = true;
        closedGates = gates;
        gatesOpened = opened;

        // Pellets and keys: those in the view are as shown, those out of it as last seen.
        const auto inView = [&seen](int x, int y) {
            return Box{float(x), float(y), float(kBody), float(kBody)}.overlaps(seen.view);
        };
        for (auto it = pellets.begin(); it != pellets.end();)
            it = inView(it->first.first, it->first.second) ? pellets.erase(it) : std::next(it);
        for (const char* kind : {"Pellet", "PelletBig"})
            for (const SeenEntity* pellet : seen.all(kind))
                pellets[{whole(pellet->box.x), whole(pellet->box.y)}] = kind[6] == 'B';
        std::vector<std::pair<int, int>> keysNow;
        for (const SeenEntity* key : seen.all("PacKey")) keysNow.emplace_back(whole(key->box.x), whole(key->box.y));
        for (const auto& key : keys)
            if (inView(key.first, key.second) && std::find(keysNow.begin(), keysNow.end(), key) == keysNow.end()) {
                ++keysPicked;
                changed = true;
            }
        for (const auto& key : keys)
            if (!inView(key.first, key.second) && std::find(keysNow.begin(), keysNow.end(), key) == keysNow.end())
                keysNow.push_back(key);
        keys = keysNow;
        return changed;
    }

    bool keyInHand() const { return keysPicked > gatesOpened; }

    bool inHouse(int x, int y) const
    {
        // The picture reaches a little past the house's walls: a body that only grazes it is
        // outside.
        constexpr float kGraze = 0.6f;
        return hasHouse && float(x + kBody) > house.x + kGraze &&
               float(x)<house.right() - kGraze&& float(y + kBody)> house.y + kGraze && float(y) < house.top() - kGraze;
    }

    Maze maze() const
    {
        Maze maze;
        maze.width = width - kBody + 1;
        maze.height = height - kBody + 1;
        if (maze.width <= 0 || maze.height <= 0) return Maze{};
        maze.ghostSteps.assign(size_t(maze.width * maze.height), 0);
        maze.runnerSteps = maze.ghostSteps;
        // The ghosts walk in and out of their house, whatever lies under it.
        const auto blocksGhost = [&](int x, int y) {
            return wallAt(x, y) && !(hasHouse && house.contains(float(x) + 0.5f, float(y) + 0.5f));
        };
        for (int y = 0; y < maze.height; ++y)
            for (int x = 0; x < maze.width; ++x)
                for (int d = 0; d < 4; ++d) {
                    const int dx = kSteps[d][0];
                    const int dy = kSteps[d][1];
                    if (!maze.inside(x + dx, y + dy)) continue;
                    bool free = true;
                    bool ghostFree = true;
                    for (int i = 0; i < kBody; ++i) {
                        const int cx = dx != 0 ? (dx > 0 ? x + kBody : x - 1) : x + i;
                        const int cy = dx != 0 ? y + i : (dy > 0 ? y + kBody : y - 1);
                        if (wallAt(cx, cy)) free = false;
                        if (blocksGhost(cx, cy)) ghostFree = false;
                    }
                    const size_t at = size_t(maze.index(x, y));
                    if (ghostFree) maze.ghostSteps[at] |= uint8_t(1 << d);
                    if (free && !inHouse(x, y) && !inHouse(x + dx, y + dy)) maze.runnerSteps[at] |= uint8_t(1 << d);
                }
        return maze;
    }
};

// The cost of the cheapest way from the sources to every place (`toSources`: from every place to
// the sources) by free steps; entering a place costs 1 and its `extra`.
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

// ---------------------------------------------------------------- the runner as the player knows it

// Where the runner is now: seen a reaction time ago, carried on by the arrows pressed since (it
// runs on along its heading and takes the way last asked for at the first place where it is
// free, within a fifth of a cell of it; it turns back at once).
struct Runner {
    float x = 0.0f;
    float y = 0.0f;
    int heading = kNone;
    bool moving = false;
};

constexpr float kTurnMargin = 0.2f;
// The frames from a key's press to the first step of the runner that follows it.
constexpr int kKeyLag = 2;

void runOneFrame(const Maze& maze, Runner& runner, int asked, float speed)
{
    if (!runner.moving) return;
    const auto placeFree = [&](float px, float py, int d) {
        return maze.canStep(maze.runnerSteps, maze.placeAt(whole(px), whole(py)), d);
    };
    if (asked != kNone && asked != runner.heading) {
        if (runner.heading != kNone && asked == (runner.heading ^ 1)) {
            runner.heading = asked;
        } else {
            const bool vertical = kSteps[asked][1] != 0;
            const float across = vertical ? runner.x : runner.y;
            if (std::fabs(across - float(whole(across))) <= kTurnMargin && placeFree(runner.x, runner.y, asked)) {
                if (vertical)
                    runner.x = float(whole(runner.x));
                else
                    runner.y = float(whole(runner.y));
                runner.heading = asked;
            }
        }
    }
    if (runner.heading == kNone) return;
    const int dx = kSteps[runner.heading][0];
    const int dy = kSteps[runner.heading][1];
    float& along = dx != 0 ? runner.x : runner.y;
    const float sign = float(dx + dy);
    // The whole place it comes from and the next it comes to: no way from the first, it stands.
    const float from = sign > 0 ? std::floor(along + 0.001f) : std::ceil(along - 0.001f);
    const float to = from + sign;
    const auto placeOn = [&](float a) {
        return maze.placeAt(dx != 0 ? int(a) : whole(runner.x), dy != 0 ? int(a) : whole(runner.y));
    };
    if (!maze.canStep(maze.runnerSteps, placeOn(from), runner.heading)) return;
    const float moved = along + sign * speed;
    if ((moved - to) * sign >= 0.0f && !maze.canStep(maze.runnerSteps, placeOn(to), runner.heading)) {
        along = to;
        return;
    }
    along = moved;
}

// ---------------------------------------------------------------- the ghosts as seen

const char* const kMazeGhosts[] = {"BlinkyGhost", "PinkyGhost", "InkyGhost",  "ClydeGhost",
                                   "SueGhost",    "FunkyGhost", "PunkyGhost", "SpunkyGhost"};
constexpr int kDanger = 400;
// What turning back is worth in cells: the moment the player takes to see it done.
constexpr int kTurnBack = 4;
// The frames between two turns back.
constexpr int kTurnBackPause = 45;

// How far a ghost reaches: the whole maze; for the watcher that stands looking round until it
// sees the runner down a corridor, the straight lines from where it stands; for the sleeper, the
// few cells round it in which the runner wakes it.
enum class Reach { Everywhere, InLine, Near };

struct Ghost {
    std::string type;
    float x = 0.0f;
    float y = 0.0f;
    int heading = kNone;
    Reach reach = Reach::Everywhere;
    float speed = 0.1f;
};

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

// What the player has seen of the ghosts over the last screens: where each was, to tell how
// fast it goes and whether the watcher stands still.
struct GhostSightings {
    std::map<std::string, std::vector<std::tuple<int, float, float>>> track; // frame, x, y

    void see(const Screen& seen)
    {
        for (const char* kind : kMazeGhosts)
            if (const SeenEntity* ghost = seen.first(kind)) {
                auto& t = track[kind];
                if (!t.empty() && std::get<0>(t.back()) == seen.frame) continue;
                t.emplace_back(seen.frame, ghost->box.x, ghost->box.y);
                if (t.size() > 40) t.erase(t.begin());
            }
    }

    // Cells a frame over the last half second (0 when not seen moving), and whether it stood
    // still all that time.
    std::pair<float, bool> motion(const std::string& kind) const
    {
        const auto found = track.find(kind);
        if (found == track.end() || found->second.size() < 2) return {0.1f, false};
        const auto& t = found->second;
        float path = 0.0f;
        int frames = 0;
        for (size_t i = t.size() > 30 ? t.size() - 30 : 1; i < t.size(); ++i) {
            const float step = std::fabs(std::get<1>(t[i]) - std::get<1>(t[i - 1])) +
                               std::fabs(std::get<2>(t[i]) - std::get<2>(t[i - 1]));
            // A jump is a ghost put back at its start, not speed.
            if (step < 1.0f) path += step;
            frames += std::get<0>(t[i]) - std::get<0>(t[i - 1]);
        }
        return {frames > 0 ? path / float(frames) : 0.1f, path < 0.01f && t.size() >= 20};
    }
};

// The ghosts that still bite, as the player judges them now: seen a reaction time ago, carried on
// along the way each looked as far as it is free. A frightened ghost does not bite until it
// blinks; one going home (its eyes) does not.
std::vector<Ghost> bitingGhosts(const Screen& seen, const GhostSightings& sightings, const Maze& maze, int lateFrames,
                                const std::function<bool(int, int)>* inHouse = nullptr)
{
    std::vector<Ghost> ghosts;
    float fastestOutside = 0.1f;
    if (inHouse != nullptr)
        for (const char* kind : kMazeGhosts)
            for (const SeenEntity* body : seen.all(kind))
                if (!(*inHouse)(whole(body->box.x), whole(body->box.y)))
                    fastestOutside = std::max(fastestOutside, sightings.motion(kind).first);
    for (const char* kind : kMazeGhosts)
        for (const SeenEntity* body : seen.all(kind)) {
            if (startsWith(body->frame, "Respawn") || startsWith(body->frame, "Frightened")) continue;
            Ghost ghost;
            ghost.type = kind;
            ghost.x = body->box.x;
            ghost.y = body->box.y;
            ghost.heading = headingOf(body->frame);
            const auto [speed, still] = sightings.motion(kind);
            ghost.speed = std::max(speed, 0.08f);
            // A ghost bobbing in its house comes out at a ghost's full pace: it is judged by the
            // fastest ghost seen outside.
            if (inHouse != nullptr && (*inHouse)(whole(body->box.x), whole(body->box.y)))
                ghost.speed = std::max(ghost.speed, fastestOutside);
            if (ghost.type == "PunkyGhost" && still) ghost.reach = Reach::InLine;
            if (ghost.type == "SpunkyGhost" && startsWith(body->frame, "Sleeping")) ghost.reach = Reach::Near;
            if (ghost.reach == Reach::Everywhere && ghost.heading != kNone && !(ghost.type == "PunkyGhost" && still)) {
                const int dx = kSteps[ghost.heading][0];
                const int dy = kSteps[ghost.heading][1];
                for (int i = 0; i < lateFrames; ++i) {
                    const float nx = ghost.x + float(dx) * ghost.speed;
                    const float ny = ghost.y + float(dy) * ghost.speed;
                    const int place = maze.placeAt(whole(ghost.x), whole(ghost.y));
                    const bool onWhole = std::fabs(ghost.x - float(whole(ghost.x))) < 0.15f &&
                                         std::fabs(ghost.y - float(whole(ghost.y))) < 0.15f;
                    if (onWhole && !maze.canStep(maze.ghostSteps, place, ghost.heading)) break;
                    ghost.x = nx;
                    ghost.y = ny;
                }
            }
            ghosts.push_back(ghost);
        }
    return ghosts;
}

// The places a biting ghost gets to no later than the runner (with a margin for the touch of two
// bodies and for what the player did not see), as far as the next dozen cells of its way.
std::vector<int> dangerFor(const Maze& maze, const std::vector<Ghost>& ghosts, int start, float runnerSpeed,
                           int& nearestGhost, std::vector<int>& bitingAt)
{
    std::vector<int> danger(maze.runnerSteps.size(), 0);
    const std::vector<int> reach = costs(maze, maze.runnerSteps, {start}, false);
    for (const Ghost& ghost : ghosts) {
        const int at = maze.placeAt(whole(ghost.x), whole(ghost.y));
        if (at < 0) continue;
        bitingAt.push_back(at);
        const std::vector<int> ghostReach = costs(maze, maze.ghostSteps, {at}, false);
        const float ratio = ghost.speed / std::max(0.05f, runnerSpeed);
        if (ghost.reach == Reach::Everywhere) nearestGhost = std::min(nearestGhost, ghostReach[size_t(start)]);
        for (size_t i = 0; i < danger.size(); ++i) {
            if (ghostReach[i] > 16 || reach[i] >= kFar) continue;
            if (!withinReach(maze, ghost.reach, at, int(i), ghostReach[i])) continue;
            if (float(ghostReach[i]) <= float(reach[i]) * ratio + 5.0f) danger[i] = kDanger;
        }
    }
    return danger;
}

// The places the runner passes from the whole place it is on or comes to next, on along its
// heading to the first crossing (a place with a way to the side) or the corridor's end.
std::vector<int> runAhead(const Maze& maze, const Runner& runner, float& toStart)
{
    std::vector<int> run;
    toStart = 0.0f;
    const int heading = runner.heading;
    if (heading == kNone) {
        const int at = maze.placeAt(whole(runner.x), whole(runner.y));
        if (at >= 0) run.push_back(at);
        return run;
    }
    const int hx = kSteps[heading][0];
    const int hy = kSteps[heading][1];
    const float along = hx != 0 ? runner.x : runner.y;
    const float nearest = float(whole(along));
    int ahead = int(nearest);
    if (std::fabs(along - nearest) > kTurnMargin && (along - nearest) * float(hx + hy) > 0.0f) ahead += hx + hy;
    const int across = whole(hx != 0 ? runner.y : runner.x);
    int at = maze.placeAt(hx != 0 ? ahead : across, hx != 0 ? across : ahead);
    if (at < 0) return run;
    toStart = std::fabs(along - float(ahead));
    for (int step = 0; step < maze.width + maze.height; ++step) {
        run.push_back(at);
        bool turn = false;
        for (int d = 0; d < 4; ++d)
            if (kSteps[d][0] * hx + kSteps[d][1] * hy == 0 && maze.canStep(maze.runnerSteps, at, d)) turn = true;
        if (turn || !maze.canStep(maze.runnerSteps, at, heading)) break;
        at = maze.next(at, heading);
    }
    return run;
}

// The turn wanted at the next crossing ahead (or the way back at once, when that is the shorter
// way), for a runner heading on and taking a held turn at the first crossing where it is free.
// kNone: on along the heading. `toGoal`: the cost from each place to the goal.
int steer(const Maze& maze, const Runner& runner, const std::vector<int>& toGoal)
{
    const std::vector<uint8_t>& steps = maze.runnerSteps;
    const int heading = runner.heading;
    const auto bestTurn = [&](int at, int except) {
        int best = kNone;
        int bestCost = kFar;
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
    float toStart = 0.0f;
    const std::vector<int> run = runAhead(maze, runner, toStart);
    if (run.empty()) return kNone;
    if (heading == kNone) return bestTurn(run.front(), kNone);
    const int hx = kSteps[heading][0];
    const int hy = kSteps[heading][1];
    const float along = hx != 0 ? runner.x : runner.y;
    const int start = run.front();
    const int crossing = run.back();
    const int back = heading ^ 1;
    // On ahead: the run to the crossing, then its best way other than straight back (at a
    // corridor's end, the way back from there).
    float forward = float(kFar);
    for (int d = 0; d < 4; ++d)
        if (d != back && maze.canStep(steps, crossing, d) && toGoal[size_t(maze.next(crossing, d))] < kFar)
            forward = std::min(forward, float(toGoal[size_t(maze.next(crossing, d))] + 1));
    if (forward >= float(kFar) && toGoal[size_t(crossing)] < kFar) forward = float(toGoal[size_t(crossing)]);
    forward += toStart + float(run.size() - 1);
    for (size_t i = 0; i < run.size(); ++i)
        if (toGoal[size_t(run[i])] == 0) forward = std::min(forward, toStart + float(i));
    const int bx = maze.xOf(start) - hx;
    const int by = maze.yOf(start) - hy;
    float backward = float(kFar);
    if (maze.inside(bx, by) && maze.canStep(steps, start, back))
        backward = std::fabs(along - float(hx != 0 ? bx : by)) + float(toGoal[size_t(maze.index(bx, by))]);
    if (backward + float(kTurnBack) < forward) return back;
    const int d = bestTurn(crossing, back);
    // The corridor's end with no way to the side: back.
    if (d == kNone) return maze.canStep(steps, crossing, back) || crossing != start ? back : kNone;
    return d == heading ? kNone : d;
}

std::vector<int> mouthPlaces(const Maze& maze, int x, int y)
{
    // The runner's lower left cell collects: the places from which it lies on the cell.
    std::vector<int> places;
    for (int dy = 0; dy < kBody; ++dy)
        for (int dx = 0; dx < kBody; ++dx)
            if (maze.inside(x + dx, y + dy)) places.push_back(maze.index(x + dx, y + dy));
    return places;
}

// Where the runner goes to open a gate: with a key in hand, the places beside a closed gate;
// without one, the places where the keys lie.
std::vector<int> gatePlaces(const Maze& maze, const Memory& memory)
{
    std::vector<int> places;
    if (memory.keyInHand()) {
        for (const Box& gate : memory.closedGates) {
            const int x = whole(gate.x);
            const int y = whole(gate.y);
            for (int side : {x - 2, x + 2})
                if (maze.inside(side, y)) places.push_back(maze.index(side, y));
        }
        return places;
    }
    for (const auto& key : memory.keys)
        for (int at : mouthPlaces(maze, key.first, key.second)) places.push_back(at);
    return places;
}

struct Goal {
    bool has = false;
    int x = 0;
    int y = 0;
    int goals = 0;
};

// The turn wanted now: while the ghosts are seen fleeing, toward the nearest pellet by the way the
// runner can safely take (of two as near, the one with fewer pellets round it), the big pellets
// and the fleeing ghosts passed by; once none flees, toward the nearest big pellet; with every way
// shut, a gate opened or the place farthest from the ghosts.
int nextTurn(const Maze& maze, const Memory& memory, const Runner& runner, const std::vector<Ghost>& ghosts,
             const std::vector<int>& frightened, size_t endgameAt, float runnerSpeed, Goal& goal)
{
    const int start = maze.placeAt(whole(runner.x), whole(runner.y));
    if (start < 0 || memory.pellets.empty()) return kNone;
    int nearestGhost = kFar;
    std::vector<int> bitingAt;
    std::vector<int> danger = dangerFor(maze, ghosts, start, runnerSpeed, nearestGhost, bitingAt);
    // The pellets counted are those the runner can get to now (not those behind a closed gate).
    const std::vector<int> open = costs(maze, maze.runnerSteps, {start}, false);
    size_t smallLeft = 0;
    size_t bigLeft = 0;
    for (const auto& [where, big] : memory.pellets) {
        bool reachable = false;
        for (int at : mouthPlaces(maze, where.first, where.second)) reachable = reachable || open[size_t(at)] < kFar;
        if (reachable) (big ? bigLeft : smallLeft) += 1;
    }
    // The ghosts are kept fleeing: while none is seen fleeing (they blink before they hunt
    // again), the way is to the nearest big pellet; while they flee, the pellets are eaten and
    // no big one is wasted. The last three big pellets are kept for the last pellets, when the red
    // ghost has grown fast.
    const bool fleeing = !frightened.empty();
    const bool endgame = smallLeft <= endgameAt;
    const bool seekBig = !fleeing && bigLeft > 0 && (bigLeft > 3 || endgame);
    const bool spare = !fleeing && nearestGhost < 14 && (bigLeft > 3 || endgame);
    const bool keepBig = smallLeft > 0 && !seekBig && !spare;
    // The fleeing ghosts are not eaten either: one eaten comes back out of the house hunting.
    for (int at : frightened) {
        const std::vector<int> near = costs(maze, maze.ghostSteps, {at}, false);
        for (size_t i = 0; i < near.size(); ++i)
            if (near[i] <= 3) danger[i] += 40;
    }
    if (keepBig)
        for (const auto& [where, big] : memory.pellets)
            if (big)
                for (int at : mouthPlaces(maze, where.first, where.second))
                    if (at != start) danger[size_t(at)] += 150;
    const std::vector<int> fromRunner = costs(maze, maze.runnerSteps, {start}, false, &danger);
    // The way to a place as the runner can take it: on to the crossing ahead and from there, or
    // back at once (a turn back costs a moment of the player's: it is taken only when clearly
    // shorter).
    float toStart = 0.0f;
    const std::vector<int> run = runAhead(maze, runner, toStart);
    int runCost = 0;
    for (size_t i = 1; i < run.size(); ++i) runCost += 1 + danger[size_t(run[i])];
    const std::vector<int> fromCrossing =
        run.empty() ? fromRunner : costs(maze, maze.runnerSteps, {run.back()}, false, &danger);
    std::vector<int> fromBehind;
    if (runner.heading != kNone && !run.empty() && maze.canStep(maze.runnerSteps, run.front(), runner.heading ^ 1))
        fromBehind = costs(maze, maze.runnerSteps, {maze.next(run.front(), runner.heading ^ 1)}, false, &danger);
    const auto wayTo = [&](int at) {
        int way = std::min(fromRunner[size_t(at)], kFar);
        if (runner.heading == kNone || run.empty()) return way;
        way = fromCrossing[size_t(at)] < kFar ? runCost + fromCrossing[size_t(at)] : kFar;
        if (!fromBehind.empty() && fromBehind[size_t(at)] < kFar)
            way = std::min(way, kTurnBack + fromBehind[size_t(at)]);
        for (size_t i = 0; i < run.size(); ++i)
            if (run[i] == at) way = std::min(way, int(i));
        return way;
    };
    const auto costOf = [&](int x, int y) {
        int best = kFar;
        for (int at : mouthPlaces(maze, x, y)) best = std::min(best, wayTo(at));
        return best;
    };
    // The pellets on the runner's way to the crossing ahead are as good as eaten: the way is
    // chosen for those after them.
    const auto onTheWay = [&](int x, int y) {
        for (int at : mouthPlaces(maze, x, y))
            if (std::find(run.begin(), run.end(), at) != run.end()) return true;
        return false;
    };
    size_t eatenOnTheWay = 0;
    for (const auto& [where, big] : memory.pellets) eatenOnTheWay += onTheWay(where.first, where.second) ? 1 : 0;
    const bool lookPast = eatenOnTheWay < memory.pellets.size();
    int bestKey = kFar;
    std::pair<int, int> best{-1, -1};
    for (const auto& [where, big] : memory.pellets) {
        int cost = costOf(where.first, where.second);
        if (cost >= kFar || (big && keepBig) || (!big && seekBig)) continue;
        if (lookPast && onTheWay(where.first, where.second)) continue;
        if (big && spare) cost -= 30;
        int around = 0;
        for (const auto& [other, otherBig] : memory.pellets)
            around +=
                (other != where && std::abs(other.first - where.first) + std::abs(other.second - where.second) <= 4)
                    ? 1
                    : 0;
        const int key = cost * 8 + std::min(around, 7);
        if (key < bestKey) {
            bestKey = key;
            best = where;
        }
    }
    const auto toPlaces = [&](const std::vector<int>& places) {
        return steer(maze, runner, costs(maze, maze.runnerSteps, places, true, &danger));
    };
    if (best.first < 0) {
        // Every pellet left lies behind a gate: a key first, then the place in front of a gate.
        const std::vector<int> places = gatePlaces(maze, memory);
        return places.empty() ? kNone : toPlaces(places);
    }
    const auto goalPellet = memory.pellets.find({goal.x, goal.y});
    const bool goalLeft = goal.has && goalPellet != memory.pellets.end() && !(lookPast && onTheWay(goal.x, goal.y)) &&
                          !(goalPellet->second && keepBig) && !(!goalPellet->second && seekBig);
    if (!goalLeft || (costOf(goal.x, goal.y) >= kDanger && bestKey < kDanger * 8)) {
        goal.x = best.first;
        goal.y = best.second;
        goal.has = true;
        ++goal.goals;
    }
    if (costOf(goal.x, goal.y) >= kDanger && memory.keyInHand()) {
        // The ghosts close the way to the pellets: a key in hand opens a gate to those behind it.
        const std::vector<int> places = gatePlaces(maze, memory);
        int toGate = kFar;
        for (int at : places) toGate = std::min(toGate, fromRunner[size_t(at)]);
        if (toGate < kDanger) return toPlaces(places);
    }
    if (costOf(goal.x, goal.y) >= kDanger && !bitingAt.empty()) {
        // Every way to a pellet passes a ghost: away from them until one opens.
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
        if (refuge >= 0) return toPlaces({refuge});
    }
    return toPlaces(mouthPlaces(maze, goal.x, goal.y));
}

const Key kArrows[4] = {Key::Right, Key::Left, Key::Up, Key::Down};

// ---------------------------------------------------------------- the chase

struct ChaseResult {
    int livesLost = 0;
    int turns = 0;
    int goals = 0;
    size_t pelletsAtStart = 0;
    bool halfway = false;
};

// The runner steered until the level ends or `maxSeconds` have passed.
ChaseResult chaseEveryPellet(PacedPlayer& player, int maxSeconds)
{
    ChaseResult result;
    player.readOn();
    player.waitReadingOn([](const Screen& seen) { return seen.steered() != nullptr || seen.endScreen(); }, 60 * 5);
    Memory memory;
    GhostSightings sightings;
    memory.see(player.screen());
    Maze maze = memory.maze();
    result.pelletsAtStart = memory.pellets.size();
    EXPECT_GT(result.pelletsAtStart, 20u) << "the maze's pellets are seen";
    // The way asked for since each frame (the last arrow pressed; the runner sets off to the
    // right), to carry the seen runner on.
    // The arrows held, the first pressed first, and the frames of the last changes of the hands.
    std::vector<int> heldKeys;
    std::vector<int> changedAt;
    int queued = 0;
    std::vector<std::pair<int, int>> queuedSince{{0, queued}};
    const auto queuedAt = [&queuedSince](int frame) {
        int way = kNone;
        for (const auto& [since, key] : queuedSince)
            if (since <= frame) way = key;
        return way;
    };
    Goal goal;
    float lastX = -100.0f, lastY = -100.0f;
    float startX = 0.0f, startY = 0.0f;
    int lastChange = -100;
    int lastTurnBack = -100;
    int stillScreens = 0;
    int lastSeenFrame = -1;
    float runnerSpeed = 0.12f;
    const int until = player.now() + 60 * maxSeconds;
    while (player.now() < until) {
        const Screen& seen = player.screen();
        if (seen.endScreen()) break;
        if (seen.covered()) {
            if (!player.dismiss()) player.wait(1);
            continue;
        }
        if (memory.see(seen)) maze = memory.maze();
        sightings.see(seen);
        const SeenEntity* body = seen.steered();
        if (body == nullptr || maze.width <= 0) {
            player.wait(1);
            continue;
        }
        // The runner as seen, and how it moved since the screen before.
        Runner runner;
        runner.x = body->box.x;
        runner.y = body->box.y;
        runner.heading = headingOf(body->frame);
        if (lastSeenFrame < 0) {
            startX = runner.x;
            startY = runner.y;
        }
        const int gap = std::max(1, seen.frame - lastSeenFrame);
        const float moved = std::fabs(runner.x - lastX) + std::fabs(runner.y - lastY);
        const bool putBack = lastSeenFrame >= 0 && moved > 3.0f + 0.2f * float(gap) &&
                             std::fabs(runner.x - startX) + std::fabs(runner.y - startY) < 1.0f;
        if (putBack) {
            // Seen put back at its start: a life lost.
            ++result.livesLost;
            std::printf("[PlayTest] maze: a life lost at frame %d (%zu pellets left)\n", seen.frame,
                        memory.pellets.size());
        }
        stillScreens = moved > 0.01f ? 0 : stillScreens + 1;
        // A runner seen standing against a wall at a corridor's end runs again as soon as an
        // arrow asks for a free way: only one standing elsewhere (before the chase starts, after a
        // life lost) is taken to wait.
        const bool againstWall =
            runner.heading != kNone &&
            !maze.canStep(maze.runnerSteps, maze.placeAt(whole(runner.x), whole(runner.y)), runner.heading);
        runner.moving = lastSeenFrame >= 0 && (stillScreens < 3 || againstWall) && !putBack;
        // Pressed against the wall, its picture reaches a little into it: it stands on the whole place.
        if (againstWall && stillScreens > 0) {
            runner.x = float(whole(runner.x));
            runner.y = float(whole(runner.y));
        }
        // Its speed from a straight run between two screens one frame apart.
        if (runner.moving && gap == 1 && (runner.x == lastX || runner.y == lastY) && moved > 0.01f && moved < 0.3f)
            runnerSpeed = moved;
        lastX = body->box.x;
        lastY = body->box.y;
        lastSeenFrame = seen.frame;
        // Carried on by what the player has asked for since to a moment ahead of now: the moment a key
        // pressed now works on the runner.
        for (int frame = seen.frame + 1; frame <= player.now() + kKeyLag; ++frame)
            runOneFrame(maze, runner, queuedAt(frame - kKeyLag - 1), runnerSpeed);
        if (memory.pellets.empty()) {
            player.wait(1);
            continue;
        }
        const std::function<bool(int, int)> inHouse = [&memory](int x, int y) { return memory.inHouse(x, y); };
        const std::vector<Ghost> ghosts = bitingGhosts(seen, sightings, maze, player.now() - seen.frame, &inHouse);
        std::vector<int> frightened;
        for (const char* kind : kMazeGhosts)
            for (const SeenEntity* body : seen.all(kind))
                if (startsWith(body->frame, "Frightened")) {
                    const int at = maze.placeAt(whole(body->box.x), whole(body->box.y));
                    if (at >= 0) frightened.push_back(at);
                }
        int want = nextTurn(maze, memory, runner, ghosts, frightened, result.pelletsAtStart / 5, runnerSpeed, goal);
        // The way asked for stays until another arrow is pressed (letting a key go asks for
        // nothing, unless one other is held: that one): on along the heading is the heading's own
        // arrow. A way asked for that the runner is seen not to take yet (a turn back a moment
        // ago) is left as it is.
        int asked = want;
        if (want == kNone) {
            const bool across = queued != kNone && runner.heading != kNone && queued != runner.heading &&
                                queued != (runner.heading ^ 1);
            asked = across ? runner.heading : kNone;
        }
        while (!changedAt.empty() && changedAt.front() <= player.now() - PacedPlayer::kChangeWindow)
            changedAt.erase(changedAt.begin());
        const auto change = [&](bool down, int key) {
            if (down)
                player.press(kArrows[key]);
            else
                player.release(kArrows[key]);
            changedAt.push_back(player.now());
        };
        const auto again = std::find(heldKeys.begin(), heldKeys.end(), asked);
        // Two arrows held, the way asked for the first: letting the other go asks for it again.
        const bool letGo =
            again != heldKeys.end() && heldKeys.size() == 2 && heldKeys.back() == queued && heldKeys.front() == asked;
        const int needed = letGo ? 1 : again != heldKeys.end() ? 2 : 1;
        // The hands are never made to wait: a turn they have no time for is asked for again on
        // the next frame. A turn back follows another only after a moment.
        const bool turnBack = asked != kNone && runner.heading != kNone && asked == (runner.heading ^ 1);
        const bool handsFree = int(changedAt.size()) + needed <= PacedPlayer::kChangesPerSecond;
        if (asked != kNone && asked != queued && player.now() - lastChange >= kKeyLag + 1 && handsFree &&
            !(turnBack && player.now() - lastTurnBack < kTurnBackPause)) {
            if (turnBack) lastTurnBack = player.now();
            // The turn is pressed at once; the keys held before it are let go when the hands
            // have time, the oldest first (the last one pressed stays the way).
            if (letGo) {
                change(false, queued);
                heldKeys.pop_back();
            } else {
                if (again != heldKeys.end()) {
                    heldKeys.erase(again);
                    change(false, asked);
                }
                change(true, asked);
                heldKeys.push_back(asked);
            }
            queued = asked;
            lastChange = player.now();
            ++result.turns;
            queuedSince.emplace_back(player.now(), queued);
            if (queuedSince.size() > 64) queuedSince.erase(queuedSince.begin());
        } else if (!heldKeys.empty() && int(changedAt.size()) <= PacedPlayer::kChangesPerSecond - 3 &&
                   player.now() - lastChange >= kKeyLag + 1) {
            change(false, heldKeys.front());
            heldKeys.erase(heldKeys.begin());
        }
        if (!result.halfway && memory.pellets.size() * 2 <= result.pelletsAtStart) {
            result.halfway = true;
            player.picture("play");
        }
        player.wait(1);
    }
    for (int key : heldKeys) player.release(kArrows[key]);
    result.goals = goal.goals;
    std::printf("[PlayTest] maze: %d frames, %d turns, %d changes, %d goals, %d lives lost, %zu pellets left\n",
                player.now(), result.turns, player.changes(), result.goals, result.livesLost, memory.pellets.size());
    return result;
}

} // namespace

// The route of a maze level, shared with the whole-game walk: every pellet eaten, at most
// `maxSeconds` of play; the picture "play" is taken when half of them are.
namespace mazechase {

void eatEveryPellet(PacedPlayer& player, int maxSeconds)
{
    const ChaseResult result = chaseEveryPellet(player, maxSeconds);
    EXPECT_TRUE(result.halfway) << "half the pellets eaten";
    EXPECT_TRUE(player.screen().endScreen()) << "the chase did not end in " << maxSeconds << " s";
}

} // namespace mazechase

namespace {

using mazechase::eatEveryPellet;

TEST(CampaignMazeChase, Level1IsWonByEatingEveryPellet)
{
    playCampaignLevel(kMazeChase, 1, [](PacedPlayer& player) { eatEveryPellet(player, 150); });
}

TEST(CampaignMazeChase, Level2IsWonPastTheGhostsOfTheLongWalls)
{
    playCampaignLevel(kMazeChase, 2, [](PacedPlayer& player) { eatEveryPellet(player, 180); });
}

// Both keys are picked up on the way; the runner opens a gate when the house ghosts close the way
// to the pellets left on this side, and eats those behind the gates past the watching ghost and
// the sleeper.
TEST(CampaignMazeChase, Level3IsWonWithTheKeysThroughTheGates)
{
    playCampaignLevel(kMazeChase, 3, [](PacedPlayer& player) { eatEveryPellet(player, 200); });
}

// No arrow pressed: the runner runs on along its corridor until the ghosts have caught it five
// times, all its lives (each time but the last it is seen put back at its start).
TEST(CampaignMazeChase, Level1IsLostWhenTheGhostsCatchTheRunnerFiveTimes)
{
    playCampaignLevel(
        kMazeChase, 1,
        [](PacedPlayer& player) {
            player.readOn();
            ASSERT_TRUE(player.waitUntil([](const Screen& seen) { return seen.steered() != nullptr; }, 60 * 5))
                << "the level does not hand the runner over";
            int caught = 0;
            float lastX = player.screen().steered()->box.x;
            float lastY = player.screen().steered()->box.y;
            ASSERT_TRUE(player.waitReadingOn(
                [&](const Screen& seen) {
                    if (seen.endScreen()) return true;
                    if (const SeenEntity* runner = seen.steered()) {
                        if (std::fabs(runner->box.x - lastX) + std::fabs(runner->box.y - lastY) > 3.0f) {
                            if (++caught == 1) player.picture("play");
                        }
                        lastX = runner->box.x;
                        lastY = runner->box.y;
                    }
                    return false;
                },
                60 * 120))
                << "the ghosts did not end the chase";
            EXPECT_GE(caught, 4) << "the runner was seen put back at its start after the first four catches";
        },
        LevelEnd::Defeat);
}

} // namespace
