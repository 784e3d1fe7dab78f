/*
 * Works out where laser rays end on elbows, mirrors, walls and lenses, and which rays leave from
 * there. The geometric test is acceptsRay; onRayHit then stores the end point, and interact reads
 * that point to send rays on. When the end of an incoming ray moves, the elbow, mirror and lens
 * drop what it fed and interact again. A turn changes the direction, recomputes ports or segment,
 * and only then calls refresh and shows the new frame. Several checks compare coordinates exactly,
 * so they depend on end points having been stored from the same expressions.
 */
#include "components/laser/LaserInteractors.h"

#include <algorithm>
#include <cmath>

#include "components/laser/LaserGeometry.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"

namespace {

const StringHash kLaserPieceRender("Render");
// Two positions along a segment are the same within this.
constexpr float kLensNear = 0.01f;
// Two positions computed from the same point agree within this.
constexpr float kLensSame = 0.001f;
constexpr float kWallCap = 0.66f;
constexpr float kElbowStartCap = 0.2f;

void checkPieceDir(int32_t& value)
{
    // An index outside 0-7 becomes 0, so the modulo and table code below can rely on the loaded
    // direction.
    value = laser_dir::checked(value, "Laser piece");
}

Component_Render* laserPieceRender(const Entity* owner)
{
    // The cast gives null when the component found under that name has another type, so callers
    // must test the result.
    return owner != nullptr ? dynamic_cast<Component_Render*>(owner->getComponent(kLaserPieceRender)) : nullptr;
}

// The line through the ray's start along its step crosses the box shrunk by half a cell.
bool crossesInnerBox(const LaserRay& ray, const Entity* entity)
{
    if (entity == nullptr) return false;
    // An entity at (10, 10) of size 4 by 4 is tested as the box from 10.5 to 13.5 on both axes, so
    // a beam grazing its outer half cell passes by. The line is infinite: this does not tell
    // whether the entity lies ahead of the ray.
    return laser_geom::lineCrossesBox(ray.start[0], ray.start[1], float(ray.dir[0]), float(ray.dir[1]),
                                      entity->getX() + 0.5f, entity->getY() + 0.5f, entity->getWidth() - 1.0f,
                                      entity->getHeight() - 1.0f);
}

// Where the ray's line enters the entity's box, else the entity's centre.
laser_geom::Point boxEntry(const LaserRay& ray, const Entity& entity)
{
    laser_geom::Point at{entity.getCenterX(), entity.getCenterY()};
    // The result can be ignored because a miss leaves the preset centre in place. A ray from (0,
    // 12) going Right meets a 4 by 4 box at (10, 10) in the point (10, 12).
    laser_geom::lineEntersBox(ray.start[0], ray.start[1], float(ray.dir[0]), float(ray.dir[1]), entity.getX(),
                              entity.getY(), entity.getWidth(), entity.getHeight(), at);
    return at;
}

} // namespace

const char* laserSegmentFrame(int32_t direction)
{
    static const char* const frames[4] = {"Up", "UpRight", "Right", "DownRight"};
    // Opposite directions share a frame: 6 gives 2, "Right". Adding 4 before the second modulo
    // keeps a negative direction inside the array, so -1 gives 3.
    return frames[((direction % 4) + 4) % 4];
}

// ---------------------------------------------------------------- segment

void LaserSegment::update(const Entity& entity, int32_t direction)
{
    if (direction < 0 || direction >= laser_dir::COUNT) return;
    // Truncating the half size and adding 0.5 puts the middle on a cell centre for whole-numbered
    // positions: at x = 10, widths 4 and 5 both give 12.5.
    const float cx = std::trunc(entity.getWidth() / 2.0f) + entity.getX() + 0.5f;
    const float cy = std::trunc(entity.getHeight() / 2.0f) + entity.getY() + 0.5f;
    // The step is perpendicular to the direction, and the start lies two steps before the middle.
    // Position 2 is therefore the middle and position 4 the far end, also on diagonals, where one
    // step is √2 cells long.
    switch (direction % 4) {
    case 0:
        step[0] = 1.0f, step[1] = 0.0f, start[0] = cx - 2.0f, start[1] = cy;
        break;
    case 1:
        step[0] = 1.0f, step[1] = -1.0f, start[0] = cx - 2.0f, start[1] = cy + 2.0f;
        break;
    case 2:
        step[0] = 0.0f, step[1] = -1.0f, start[0] = cx, start[1] = cy + 2.0f;
        break;
    default:
        step[0] = 1.0f, step[1] = 1.0f, start[0] = cx - 2.0f, start[1] = cy - 2.0f;
        break;
    }
}

bool LaserSegment::accepts(const LaserRay& ray, float parallelReach) const
{
    float t = 0.0f, u = 0.0f;
    if (laser_geom::intersectLines(start[0], start[1], step[0], step[1], ray.start[0], ray.start[1], float(ray.dir[0]),
                                   float(ray.dir[1]), t, u)) {
        // Here t is the position on the segment and u the distance along the ray in its own steps;
        // a negative u means that the segment lies behind the ray.
        return t >= 0.0f && t <= 4.0f && u >= 0.0f;
    }
    const laser_geom::Point foot =
        laser_geom::projectOnLine(start[0], start[1], step[0], step[1], ray.start[0], ray.start[1]);
    // Parallel lines have no single crossing, so the distance from the ray's start to the
    // segment's line decides. The exact comparison is needed for a reach of 0, because the strict
    // test below would reject even a distance of 0.
    if (parallelReach <= 0.0f) return foot.x == ray.start[0] && foot.y == ray.start[1];
    const float ex = foot.x - ray.start[0];
    const float ey = foot.y - ray.start[1];
    return ex * ex + ey * ey < parallelReach * parallelReach;
}

void LaserSegment::hitPoint(const LaserRay& ray, float& x, float& y) const
{
    float t = 0.0f, u = 0.0f;
    if (!laser_geom::intersectLines(start[0], start[1], step[0], step[1], ray.start[0], ray.start[1], float(ray.dir[0]),
                                    float(ray.dir[1]), t, u)) {
        const int32_t d = ray.dirIndex;
        // Picks the end that a parallel ray coming from outside reaches first. A vertical segment
        // starts at its top, so a ray going Up (0) ends at position 4, the bottom, and one going
        // Down (4) at position 0.
        t = (d == 0 || d >= 5) ? 4.0f : 0.0f;
    }
    x = pointX(t);
    y = pointY(t);
}

float LaserSegment::positionOf(float x, float y) const
{
    // Dividing by the step length turns a distance into a position: 2√2 cells along a diagonal is
    // position 2. The result has no sign, so a point before the start also reads as positive. A
    // segment not yet computed has step length 0 and yields 0.
    const float length = std::hypot(step[0], step[1]);
    if (length <= 0.0f) return 0.0f;
    return std::hypot(x - start[0], y - start[1]) / length;
}

// ---------------------------------------------------------------- turnable pieces

const FieldTable* Component_LaserTurnable::fieldTable() const
{
    using C = Component_LaserTurnable;
    static const FieldTable table = FieldTable::of<C>(field::saved("dir", &C::dir, 0).adjusted(checkPieceDir));
    return &table;
}

void Component_LaserTurnable::onAttach()
{
    Component_LaserInteractor::onAttach();
    render = laserPieceRender(owner);
    if (owner != nullptr) {
        owner->addListener(this, entity_events::LongTouch);
        owner->addListener(this, entity_events::Tap);
        owner->addListener(this, entity_events::BoardReady);
    }
    // Attaching resets the direction and lets the next "BoardReady" compute the geometry, so a
    // direction set before this call is lost.
    initialised = false;
    dir = 0;
}

void Component_LaserTurnable::onEntityEvent(const EntityEvent& event)
{
    // The base class handles the event first. A turn recomputes the geometry itself but leaves the
    // flag alone, so a tap before "BoardReady" does not suppress the first computation.
    Component_LaserInteractor::onEntityEvent(event);
    if (event.is(entity_events::Tap) || event.is(entity_events::LongTouch)) {
        rotate();
    } else if (event.is(entity_events::BoardReady) && !initialised) {
        updateGeometry();
        initialised = true;
    }
}

void Component_LaserTurnable::showFrame(const char* name)
{
    // Looks the component up again if it was not found at attach time; without one the frame
    // change is skipped.
    if (render == nullptr) render = laserPieceRender(owner);
    if (render != nullptr) render->setFrame(name);
}

void Component_LaserSegmentPiece::updateGeometry()
{
    if (owner != nullptr) segment.update(*owner, dir);
}

void Component_LaserSegmentPiece::onRayHit(LaserRay& ray)
{
    float x = 0.0f, y = 0.0f;
    segment.hitPoint(ray, x, y);
    // Compares with the previous end before overwriting it. A ray that is not yet incoming only
    // gets its end point here. For one that is, the old outgoing rays must go first, or interact
    // could find and reuse beams starting at the old point.
    const bool moved = x != ray.end[0] || y != ray.end[1];
    ray.setEnd(x, y);
    if (moved && isIncoming(&ray)) {
        removeOutgoingFor(&ray);
        interact(ray);
    }
}

// ---------------------------------------------------------------- elbow

const FieldTable* Component_LaserElbow::fieldTable() const
{
    using C = Component_LaserElbow;
    static const FieldTable table =
        FieldTable::extending<C>(Component_LaserTurnable::fieldTable(), field::saved("acute", &C::acute, false));
    return &table;
}

void Component_LaserElbow::onAttach()
{
    Component_LaserTurnable::onAttach();
    // These are the values updatePorts gives for direction 0 without "acute", so ports and
    // direction agree before the first computation.
    portB = 3;
    entryA = 4;
    entryB = 7;
    acute = false;
}

void Component_LaserElbow::updatePorts()
{
    // The first port is dir itself, and a beam entering a port travels opposite to it. With dir 6
    // and no "acute", portB is 1, entryA 2 and entryB 5: a beam going Right (2) leaves UpRight
    // (1). With "acute", portB is 7, and the same beam leaves UpLeft.
    portB = (dir + (acute ? 1 : 3)) % laser_dir::COUNT;
    entryA = (dir + 4) % laser_dir::COUNT;
    entryB = (portB + 4) % laser_dir::COUNT;
}

void Component_LaserElbow::rotate()
{
    dir = (dir + 1) % laser_dir::COUNT;
    // The ports must follow the new direction before refresh, since interact picks the way out
    // from them.
    updatePorts();
    refresh();
    showFrame(laser_dir::name(dir));
}

bool Component_LaserElbow::acceptsRay(const LaserRay& ray) const
{
    // The ray's direction plays no part here, so a beam that fits neither port still hits the
    // elbow and stops at its box.
    return crossesInnerBox(ray, owner);
}

void Component_LaserElbow::onRayHit(LaserRay& ray)
{
    if (owner == nullptr) return;
    const float cx = owner->getCenterX();
    const float cy = owner->getCenterY();
    const laser_geom::Point foot =
        laser_geom::projectOnLine(ray.start[0], ray.start[1], float(ray.dir[0]), float(ray.dir[1]), cx, cy);
    const float off2 = (foot.x - cx) * (foot.x - cx) + (foot.y - cy) * (foot.y - cy);
    laser_geom::Point at{cx, cy};
    // A beam is pulled to the exact centre when it passes within half a cell of it (0.25 is the
    // square of 0.5) and travels in an entry direction. Otherwise it ends at the edge of the box.
    if (!(off2 <= 0.25f && (ray.dirIndex == entryA || ray.dirIndex == entryB))) at = boxEntry(ray, *owner);
    const bool moved = at.x != ray.end[0] || at.y != ray.end[1];
    ray.setEnd(at.x, at.y);
    if (moved && isIncoming(&ray)) {
        removeOutgoingFor(&ray);
        interact(ray);
    }
}

void Component_LaserElbow::interact(LaserRay& ray)
{
    const bool atCentre = owner != nullptr && ray.end[0] == owner->getCenterX() && ray.end[1] == owner->getCenterY();
    // The centre test is exact and works because onRayHit stored these same centre values. Depth
    // bounds the chain of beams, so a ray at 0 is not passed on, which also stops loops between
    // pieces.
    if (ray.depth <= 0 || !atCentre || (ray.dirIndex != entryA && ray.dirIndex != entryB)) {
        ray.setEndCap(LaserRay::DEFAULT_CAP);
        return;
    }
    // A beam that came in by one port leaves by the other.
    const int32_t out = ray.dirIndex == entryA ? portB : dir;
    processEndedRays();
    // When a beam already leaves the centre in this direction, the second one just ends here with
    // a cap.
    if (findOutgoing(ray.end[0], ray.end[1], out) != nullptr) {
        ray.setEndCap(LaserRay::DEFAULT_CAP);
        return;
    }
    LaserRay* sent = sendOn(ray, ray.end[0], ray.end[1], out);
    sent->setStartCap(kElbowStartCap);
}

// ---------------------------------------------------------------- mirror

const FieldTable* Component_LaserMirror::fieldTable() const
{
    using C = Component_LaserMirror;
    static const FieldTable table =
        FieldTable::extending<C>(Component_LaserTurnable::fieldTable(), field::saved("refract", &C::refract, false));
    return &table;
}

void Component_LaserMirror::onAttach()
{
    Component_LaserTurnable::onAttach();
    refract = false;
}

void Component_LaserMirror::rotate()
{
    dir = (dir + 1) % laser_dir::COUNT;
    // The segment repeats after four turns, while dir runs through all eight values.
    updateSegment();
    refresh();
    showFrame(laserSegmentFrame(dir));
}

// Where a direction is reflected, the result is (4 + 2 * (mirrorDir % 4) - incomingDir) modulo 8.
// Mirror 0 lies horizontally and turns UpRight (1) into DownRight (3). Directions of the same
// parity as the mirror's run along it or meet it head-on and give -1.
int32_t Component_LaserMirror::reflect(int32_t mirrorDir, int32_t incomingDir)
{
    // Per mirror direction mod 4, the outgoing direction of each incoming one (-1: none).
    static const int32_t table[4][8] = {
        {-1, 3, -1, 1, -1, 7, -1, 5},
        {6, -1, 4, -1, 2, -1, 0, -1},
        {-1, 7, -1, 5, -1, 3, -1, 1},
        {2, -1, 0, -1, 6, -1, 4, -1},
    };
    if (mirrorDir < 0 || incomingDir < 0 || incomingDir >= laser_dir::COUNT) return -1;
    return table[mirrorDir % 4][incomingDir];
}

bool Component_LaserMirror::acceptsRay(const LaserRay& ray) const
{
    // A parallel ray less than 0.2 cells off the mirror's line still counts as a hit; hitPoint
    // puts its end on a tip, where interact stops it.
    return segment.accepts(ray, 0.2f);
}

void Component_LaserMirror::interact(LaserRay& ray)
{
    if (ray.depth <= 0) return;
    // Only the inside of the mirror reflects or lets through; a beam ending exactly on position 0
    // or 4 stops there.
    const bool atTip = (ray.end[0] == segment.start[0] && ray.end[1] == segment.start[1]) ||
                       (ray.end[0] == segment.pointX(4.0f) && ray.end[1] == segment.pointY(4.0f));
    if (atTip) {
        ray.setEndCap(LaserRay::DEFAULT_CAP);
        return;
    }
    processEndedRays();
    const float x = ray.end[0];
    const float y = ray.end[1];
    // The straight beam is handled before the reflection, so it goes on even when the direction
    // has no reflection. With "refract", mirror 0 answers a beam in direction 1 with beams in
    // directions 1 and 3.
    if (refract) {
        if (LaserRay* through = findOutgoing(x, y, ray.dirIndex)) {
            // A beam already leaving this point the same way gets one more link to its feeder
            // instead of a duplicate on top of it.
            links.push_back(Link{&ray, through, ray.rootId, ray.depth});
        } else {
            sendOn(ray, x, y, ray.dirIndex);
        }
    }
    const int32_t reflected = reflect(dir, ray.dirIndex);
    if (reflected < 0) {
        ray.setEndCap(LaserRay::DEFAULT_CAP);
        return;
    }
    if (LaserRay* existing = findOutgoing(x, y, reflected)) {
        links.push_back(Link{&ray, existing, ray.rootId, ray.depth});
        ray.setEndCap(LaserRay::DEFAULT_CAP);
        return;
    }
    LaserRay* sent = sendOn(ray, x, y, reflected);
    sent->setStartCap(LaserRay::DEFAULT_CAP);
}

// ---------------------------------------------------------------- wall

bool Component_LaserWall::acceptsRay(const LaserRay& ray) const
{
    return crossesInnerBox(ray, owner);
}

void Component_LaserWall::onRayHit(LaserRay& ray)
{
    if (owner == nullptr) return;
    // Acceptance uses the shrunken box but the end point the full one, so the beam stops at the
    // wall's outer edge. Nothing is sent on, hence there is no check for a moved end.
    const laser_geom::Point at = boxEntry(ray, *owner);
    ray.setEnd(at.x, at.y);
    ray.setEndCap(kWallCap);
}

// ---------------------------------------------------------------- lens

const FieldTable* Component_LaserLens::fieldTable() const
{
    using C = Component_LaserLens;
    static const FieldTable table = FieldTable::extending<C>(Component_LaserTurnable::fieldTable(),
                                                             field::saved("magnifier", &C::magnifier, false));
    return &table;
}

void Component_LaserLens::onAttach()
{
    Component_LaserTurnable::onAttach();
    magnifier = false;
}

void Component_LaserLens::rotate()
{
    dir = (dir + 1) % laser_dir::COUNT;
    updateSegment();
    // A plain lens drops its beams on a turn because focus prunes only the direction it is given.
    // After a turn from 2 to 3 it is called for 3 and 7, and would leave beams in directions 2 and
    // 6 standing.
    if (!magnifier) clearRays();
    refresh();
    showFrame(laserSegmentFrame(dir));
}

bool Component_LaserLens::acceptsRay(const LaserRay& ray) const
{
    // With a reach of 0, a parallel ray hits only when it starts exactly on the lens's line;
    // interact then just caps it.
    return segment.accepts(ray, 0.0f);
}

void Component_LaserLens::interact(LaserRay& ray)
{
    if (ray.depth <= 0) return;
    // Beams pass along the lens's axis both ways: with dir 2, directions 2 and 6 go through and
    // others stop.
    if (ray.dirIndex == dir || ray.dirIndex == (dir + 4) % laser_dir::COUNT) {
        processEndedRays();
        if (magnifier) {
            magnify(ray);
        } else {
            focus(ray.dirIndex);
        }
    } else {
        ray.setEndCap(LaserRay::DEFAULT_CAP);
    }
}

void Component_LaserLens::onInteractionEnded(LaserRay&)
{
    if (magnifier) return;
    // Losing one feeder can change where the remaining ones merge, so both directions of the axis
    // are recomputed.
    focus(dir);
    focus((dir + 4) % laser_dir::COUNT);
}

// Works from the whole set of feeders instead of one ray, because a beam's way out depends on its
// neighbours one cell away. A beam without such a neighbour gets no output.
void Component_LaserLens::focus(int32_t direction)
{
    std::vector<std::pair<LaserRay*, float>> feeding;
    for (LaserRay* ray : incoming) {
        if (ray->dirIndex == direction && ray->depth > 0)
            feeding.emplace_back(ray, segment.positionOf(ray->end[0], ray->end[1]));
    }
    const auto hasAt = [&](float position) {
        return std::any_of(feeding.begin(), feeding.end(),
                           [position](const auto& entry) { return std::fabs(entry.second - position) <= kLensNear; });
    };
    std::vector<LaserRay*> wanted;
    for (const auto& [ray, p] : feeding) {
        const bool below = hasAt(p - 1.0f);
        const bool above = hasAt(p + 1.0f);
        bool output = true;
        float q = p;
        // Of two beams at half positions only the lower one produces the output, midway between
        // them: 1.5 and 2.5 give one beam at 2, sent for 1.5.
        if (std::fabs(p - (std::floor(p) + 0.5f)) <= kLensNear) {
            output = above;
            q = p + 0.5f;
        } else if (below && above) {
            q = p;
        } else if (below) {
            // The upper beam of a group moves down if it lies past the middle or the group has a
            // third beam, else it stays and the lower one comes to it. Beams at 2 and 3 merge at
            // 2, beams at 0 and 1 at 1, and beams at 0, 1 and 2 also at 1.
            q = (p > 2.0f || hasAt(p - 2.0f)) ? p - 1.0f : p;
        } else if (above) {
            q = (p < 2.0f || hasAt(p + 2.0f)) ? p + 1.0f : p;
        } else {
            output = false;
        }
        if (!output) {
            ray->setEndCap(LaserRay::DEFAULT_CAP);
            continue;
        }
        bool found = false;
        for (const auto& own : rays) {
            if (own->dirIndex != direction) continue;
            // An own beam already starting at q is kept, so a recomputation with the same result
            // does not restart it. The tolerance absorbs rounding from turning a position into a
            // point and back.
            if (std::fabs(segment.positionOf(own->start[0], own->start[1]) - q) <= kLensSame) {
                wanted.push_back(own.get());
                found = true;
            }
        }
        if (!found) {
            // The new beam gets one less depth than its feeder, and feeders at depth 0 were left
            // out above, so chains of lenses come to an end.
            LaserRay* sent = addRay(segment.pointX(q), segment.pointY(q), direction, ray->depth - 1, ray);
            sent->setOn(true);
            wanted.push_back(sent);
        }
        // A feeder whose output starts elsewhere visibly ends at the lens and needs a cap; one
        // that runs straight on does not.
        if (q != p) ray->setEndCap(LaserRay::DEFAULT_CAP);
    }
    // Collected first, so that rays is not being walked while beams are removed. Without feeders
    // nothing is wanted and the direction is emptied.
    std::vector<LaserRay*> unwanted;
    for (const auto& own : rays) {
        if (own->dirIndex == direction && std::find(wanted.begin(), wanted.end(), own.get()) == wanted.end())
            unwanted.push_back(own.get());
    }
    for (LaserRay* ray : unwanted) removeOutgoingRay(ray);
}

void Component_LaserLens::magnify(LaserRay& ray)
{
    const float p = segment.positionOf(ray.end[0], ray.end[1]);
    const float k = std::floor(p);
    const bool half = std::fabs(p - (k + 0.5f)) <= kLensNear;
    std::vector<float> positions;
    // A beam at 1.5 has none going straight on, so it is capped and continues as beams at 1 and 2.
    // A beam at 2 continues as 1, 2 and 3, and one at the end position 4 as 3 and 4.
    if (half) {
        ray.setEndCap(LaserRay::DEFAULT_CAP);
        if (k > 0.0f) positions.push_back(k);
        if (k < 4.0f) positions.push_back(k + 1.0f);
    } else {
        if (k > 0.0f) positions.push_back(k - 1.0f);
        positions.push_back(k);
        if (k < 4.0f) positions.push_back(k + 1.0f);
    }
    for (float q : positions) {
        const float x = segment.pointX(q);
        const float y = segment.pointY(q);
        LaserRay* reused = nullptr;
        for (const Link& link : links) {
            // The exact comparison holds because the same q on an unchanged segment gives the same
            // coordinates. Neighbouring inputs share outputs: beams at 1 and 2 both want position
            // 2, which then gets a second link and no second beam.
            if (link.out->dirIndex == ray.dirIndex && link.out->start[0] == x && link.out->start[1] == y) {
                reused = link.out;
                break;
            }
        }
        if (reused != nullptr) {
            links.push_back(Link{&ray, reused, ray.rootId, ray.depth});
        } else {
            sendOn(ray, x, y, ray.dirIndex);
        }
    }
}
