// The worker jobs that change the cells: the miner's tunnel, the driller's shaft and the
// builder's stairs, with their debris and dust.
#include <algorithm>
#include <cmath>

#include "components/body/Component_Physics.h"
#include "components/workers/Component_Lemming.h"
#include "elements/ElementSound.h"
#include "elements/InertBehaviours.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "foundation/Random.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"
#include "world/PointSprite.h"
#include "world/PointSpriteManager.h"

namespace {

using DigVec = qz::tools::Vector2<int32_t>;

const StringHash kDigBuilder("Builder");
const StringHash kDigWalk("Walk");
const StringHash kDigWood("Wood");
const StringHash kDigStair("LemmingStair");
const StringHash kDigVoid("Void");

// v rounded to the nearest whole number, halves away from zero.
int32_t nearestCell(float v)
{
    return static_cast<int32_t>(std::round(v));
}

// A value in [a, b] drawn with rand().
float drawBetween(float a, float b)
{
    // Dividing by 32767 maps a rand() result of 0 to a and one of 32767 to b, so the range 0.05 to
    // 0.1 with a result near 16384 gives about 0.075.
    return a + static_cast<float>(qz::tools::rand()) / 32767.0f * (b - a);
}

Particle* cellOf(ParticleGrid* grid, int32_t column, int32_t row)
{
    // The casts turn a negative column or row into a huge unsigned index, which is why digScan
    // skips negative cells before it calls this.
    return grid != nullptr ? grid->getParticle(static_cast<uint32_t>(column), static_cast<uint32_t>(row)) : nullptr;
}

bool elementHas(const Particle* particle, uint8_t property)
{
    return particle != nullptr && particle->descriptor != nullptr && particle->descriptor->hasProperty(property);
}

// Ground a worker can dig: a solid element, or a heaped powder that bodies stand on (soil, sand,
// stone, snow, mud...). The game's ground powders are not "Solid" (that would stop them from
// falling and sliding), so a rule that took "Solid" alone left the miner and the driller only
// ice to dig. The job powders are grains in the air, never ground.
bool isGround(const Particle* particle)
{
    // Solid settles the question alone. A powder must also collide with bodies and give no job, so
    // a job powder is neither dug nor counted as a dig exception by element.
    if (elementHas(particle, ElementProperty::Solid)) return true;
    return elementHas(particle, ElementProperty::Powder) && elementHas(particle, ElementProperty::PhysicsCollides) &&
           Component_Lemming::jobOfPowder(particle->getType()).text().empty();
}

} // namespace

// ---------------------------------------------------------------- the cell test

bool Component_Lemming::isDigException(const Particle* particle) const
{
    if (particle == nullptr || particle->descriptor == nullptr) return false;
    // These properties make a cell an exception whatever its element, even if it is not ground or
    // digExceptions is null. The list below only matters for ground that has none of them.
    if (elementHas(particle, ElementProperty::Indestructible) || elementHas(particle, ElementProperty::Immovable) ||
        elementHas(particle, ElementProperty::Sensor))
        return true;
    if (!isGround(particle) || digExceptions == nullptr) return false;
    return std::find(digExceptions->begin(), digExceptions->end(), particle->getType()) != digExceptions->end();
}

// Walks count positions outwards from the rounded owner position and tries the offsets at each, so
// the nearest diggable cell wins. With the owner at x 10, start.x 3 and step.x 1, a count of 2
// bases the tests on columns 13 and 14. The result depends on digExceptions, which must suit the
// direction being dug.
Particle* Component_Lemming::digScan(const std::vector<DigVec>& offsets, DigVec step, DigVec start, int32_t count,
                                     int32_t& exceptions) const
{
    // Reset on entry, so callers can pass the same variable to several scans. When a cell is
    // found, the count covers only the exceptions met before it.
    exceptions = 0;
    ParticleGrid* cells = board();
    if (owner == nullptr || cells == nullptr) return nullptr;
    DigVec base{static_cast<int32_t>(static_cast<float>(nearestCell(owner->x)) + static_cast<float>(start.x)),
                static_cast<int32_t>(static_cast<float>(nearestCell(owner->y)) + static_cast<float>(start.y))};
    for (int32_t n = 0; n < count; ++n) {
        for (const DigVec& offset : offsets) {
            const int32_t c = base.x + offset.x;
            const int32_t r = base.y + offset.y;
            if (c < 0 || r < 0) continue;
            Particle* particle = cellOf(cells, c, r);
            if (particle == nullptr || particle == cells->getOutside()) continue;
            if (isDigException(particle)) {
                // An exception does not end the scan: diggable ground behind or beside it is still
                // found. Only the count tells the caller that something undiggable lies in the
                // way.
                exceptions += 1;
            } else if (isGround(particle)) {
                return particle;
            }
        }
        base.x += step.x;
        base.y += step.y;
    }
    return nullptr;
}

bool Component_Lemming::minerFaceDiggable()
{
    if (owner == nullptr) return false;
    const DigVec start{walker.dir < 0 ? -1 : static_cast<int32_t>(owner->width), 0};
    // isDigException reads the member list, so the miner's list is put in for the scan and the old
    // pointer restored afterwards. An early return between the two would leave the current job
    // digging by the wrong list.
    const std::vector<StringHash>* saved = digExceptions;
    digExceptions = &digSideExceptions();
    int32_t exceptions = 0;
    const bool found = digScan(columnOffsets(), DigVec{walker.dir, 0}, start, 2, exceptions) != nullptr;
    digExceptions = saved;
    return found;
}

void Component_Lemming::digCell(Particle* particle, bool driller)
{
    ParticleGrid* cells = board();
    GameBoard* gameBoard = getBoard();
    if (particle == nullptr || cells == nullptr) return;
    // The debris is optional: without a board, sprites or a descriptor the cell is still removed.
    // It has to be built before the removal, because it reads the particle's position and palette.
    if (gameBoard != nullptr && gameBoard->getPointSprites() != nullptr && particle->descriptor != nullptr) {
        PointSpriteDescription debris;
        debris.x = particle->position.x;
        debris.y = particle->position.y;
        debris.lifetime = 1.0f + static_cast<float>(qz::tools::rand()) / 32767.0f;
        float angle = 0.0f;
        float speed = 0.0f;
        if (driller) {
            // About 80 to 100 degrees, so the driller's debris flies almost straight up out of the
            // shaft and the negative ay pulls it back down.
            angle = drawBetween(1.4041297f, 1.737463f);
            speed = drawBetween(drillDebrisSpeed.x, drillDebrisSpeed.y);
            debris.ay = -25.0f;
        } else {
            // Debris flies back past the miner: angles around pi (left) when it digs to the right,
            // around 0 (right) when it digs to the left.
            angle = walker.dir > 0 ? drawBetween(3.0165927f, 3.2665927f) : drawBetween(-0.125f, 0.125f);
            speed = drawBetween(mineDebrisSpeed.x, mineDebrisSpeed.y);
            debris.ay = -17.5f;
        }
        debris.vx = std::cos(angle) * speed;
        debris.vy = std::sin(angle) * speed;
        const std::vector<ParticleColor>& palette = particle->descriptor->palette;
        if (!palette.empty()) {
            const ParticleColor& colour = palette[static_cast<size_t>(qz::tools::rand()) % palette.size()];
            debris.startRed = debris.endRed = colour.r / 255.0f;
            debris.startGreen = debris.endGreen = colour.g / 255.0f;
            debris.startBlue = debris.endBlue = colour.b / 255.0f;
        }
        gameBoard->getPointSprites()->spawnSprite(debris, "particle");
    }
    cells->removeParticle(particle);
}

// ---------------------------------------------------------------- miner

void Component_Lemming::startMiner()
{
    setJob(StringHash("Miner"));
    digDir = DigVec{walker.dir, 0};
    // The column just outside the box on the digging side: -1 to the left, the width cut to a
    // whole number to the right. mine() adds it to the rounded x.
    digStartOffset = DigVec{walker.dir < 0 ? -1 : static_cast<int32_t>(owner->width), 0};
    digOffsets = &columnOffsets();
    digExceptions = &digSideExceptions();
    jobTimer = 0.0f;
    digSideState = 0;
    if (Component_Physics* p = body()) {
        p->velocity.set(0.0f, 0.0f);
        // While mining, mine() itself lifts the worker over steps. Both giveUpMining and the
        // normal end of the tunnel set the height back to 2, and any new way out of mine() must do
        // so too.
        p->slopeClimbHeight = 0;
    }
    playOnce("Miner");
}

void Component_Lemming::giveUpMining()
{
    // The turn comes first so that dir already points away from the obstacle when the walk starts.
    // A tunnel that simply ends calls startWalk without turning.
    walker.turn();
    if (Component_Physics* p = body()) p->slopeClimbHeight = 2;
    startWalk();
}

// Does one action per digParticleTime, chosen by digSideState. State 0 measures the undiggable
// step ahead, state 1 checks the headroom and props the roof, and state 2 removes one cell per
// tick until the face is clear, then moves one column on. After the move it returns to state 0 if
// there is more to dig, or else walks.
void Component_Lemming::mine(float dt)
{
    jobTimer += dt;
    if (!(jobTimer > digParticleTime)) return;
    // Subtracting keeps the surplus for the next tick: with a digParticleTime of 1.0, a timer of
    // 1.05 goes on from 0.05. However long dt is, only one action is done per call.
    jobTimer -= digParticleTime;
    ParticleGrid* cells = board();
    Component_Physics* p = body();
    if (cells == nullptr || p == nullptr || digOffsets == nullptr) return;
    const int32_t c =
        static_cast<int32_t>(static_cast<float>(nearestCell(owner->x)) + static_cast<float>(digStartOffset.x));
    if (digSideState == 0) {
        const int32_t r0 =
            static_cast<int32_t>(static_cast<float>(nearestCell(owner->y)) + static_cast<float>(digStartOffset.y));
        forwardSlopeHeight = 0;
        // Counts undiggable cells stacked up from foot level in the column ahead. Two of them give
        // 2, which the miner can still step over; three or more give 3, and it gives up.
        while (isDigException(cellOf(cells, c, r0 + forwardSlopeHeight))) {
            if (forwardSlopeHeight > 2) break;
            forwardSlopeHeight += 1;
        }
        if (forwardSlopeHeight < 3) {
            digSideState = 1;
        } else {
            giveUpMining();
        }
        return;
    }
    if (digSideState == 1) {
        // y0 is the row below the feet once they are raised by the step. With y 10, height 5 and a
        // step of 1, y0 is 10 and top is 20, so the loop checks rows 19 down to 11. One undiggable
        // cell there would block the tunnel, so mining ends before anything is dug.
        const int32_t y0 = static_cast<int32_t>(static_cast<float>(nearestCell(owner->y + forwardSlopeHeight)) - 1.0f);
        const int32_t top =
            static_cast<int32_t>(std::ceil(static_cast<float>(y0) + owner->height + 2.0f * forwardSlopeHeight + 3.0f));
        for (int32_t r = top - 1; r > y0; --r) {
            if (isDigException(cellOf(cells, c, r))) {
                giveUpMining();
                return;
            }
        }
        bool support = false;
        // Looks for material that could come down into the tunnel: a fluid or dynamic ground in
        // the four rows above top. Despite its name, support being true means that a roof is
        // needed.
        for (int32_t r = top + 1; r <= top + 4 && !support; ++r) {
            const Particle* above = cellOf(cells, c, r);
            support = elementHas(above, ElementProperty::Fluid) || (isGround(above) && above->descriptor->dynamic);
        }
        if (support && c >= 0 && top >= 0) {
            Particle* roof = cellOf(cells, c, top);
            if (roof == nullptr) {
                // An empty roof cell gets new wood and a loose one is turned into wood. Ground
                // that is not dynamic already holds and stays as it is, as does the outside
                // marker.
                cells->addParticle(static_cast<uint32_t>(c), static_cast<uint32_t>(top), kDigWood);
            } else if (roof != cells->getOutside() && !(isGround(roof) && !roof->descriptor->dynamic)) {
                cells->convertParticle(roof, kDigWood);
            }
        }
        digSideState = 2;
        return;
    }
    // Taking dir off moves the scan back by one, so its two columns are the front column of the
    // box and the one ahead of it. The start is raised by the step, which leaves the undiggable
    // cells below it alone.
    const DigVec start{digStartOffset.x - walker.dir, digStartOffset.y + forwardSlopeHeight};
    int32_t exceptions = 0;
    if (Particle* found = digScan(*digOffsets, digDir, start, 2, exceptions)) {
        digCell(found, false);
        return;
    }
    // Reached only when the normal face is clear. It adds one cell above the last offset for each
    // row of the step: a last offset of (0,4) and a step of 2 give (0,5) and (0,6). The
    // digSideState stays 2, so these too go one per tick.
    if (forwardSlopeHeight > 0 && !digOffsets->empty()) {
        std::vector<DigVec> raised;
        const DigVec last = digOffsets->back();
        for (int32_t i = 1; i <= forwardSlopeHeight; ++i) raised.push_back(DigVec{last.x, last.y + i});
        if (Particle* found = digScan(raised, digDir, start, 2, exceptions)) {
            digCell(found, false);
            return;
        }
    }
    const float d = static_cast<float>(walker.dir);
    bool moved = false;
    int32_t raisedBy = 0;
    // Each attempt either moves one column on or rises one row to try again. Over a step of two
    // rows, a worker at (10,5) rises to y 6 and y 7, then moves to (11,7) on the third attempt.
    for (int32_t attempt = 0; attempt < 3; ++attempt) {
        if (p->isBlocked(d, 0.0f)) {
            if (!p->isBlocked(0.0f, 1.0f)) {
                owner->setPosition(owner->x, owner->y + 1.0f);
                raisedBy += 1;
                continue;
            }
            // Blocked both ahead and above: the rows gained so far are given back, and moved stays
            // false, so the miner gives up.
            owner->setPosition(owner->x, owner->y - static_cast<float>(raisedBy));
            break;
        }
        owner->setPosition(owner->x + d, owner->y);
        moved = true;
        break;
    }
    if (!moved) {
        giveUpMining();
        return;
    }
    // Scans three columns from the front of the box at its new place, without the old step height.
    // Any diggable cell starts a new round at state 0, since the next column may have a different
    // step; otherwise the tunnel is through.
    if (digScan(*digOffsets, digDir, DigVec{digStartOffset.x - walker.dir, digStartOffset.y}, 3, exceptions) !=
        nullptr) {
        digSideState = 0;
    } else {
        p->slopeClimbHeight = 2;
        startWalk();
    }
}

// ---------------------------------------------------------------- driller

void Component_Lemming::startDriller()
{
    setJob(StringHash("Driller"));
    digDir = DigVec{0, -1};
    digStartOffset = DigVec{-1, 0};
    digOffsets = &rowOffsets();
    digExceptions = &digBelowExceptions();
    jobTimer = 0.0f;
    if (Component_Physics* p = body()) p->velocity.x = 0.0f;
    // The job now running must not stay at the front of the queue, or it would still be waiting
    // once this one ends.
    if (queuedJob() == StringHash("Driller")) queuedJobs.erase(queuedJobs.begin());
    vibrateIndex = 0;
    vibrateTime = drawBetween(vibrateTimeRange.x, vibrateTimeRange.y);
    if (ElementSound* sound = jobSound("Driller"); sound != nullptr && getBoard() != nullptr) {
        sound->setLooping(true);
        sound->play(getBoard()->getHost());
    }
    playLoop("Driller");
}

void Component_Lemming::vibrate(float dt)
{
    vibrateTimer += dt;
    if (!(vibrateTimer > vibrateTime)) return;
    vibrateTimer -= vibrateTime;
    const float d = drawBetween(vibrateTimeRange.x, vibrateTimeRange.y);
    // A long frame can leave more time over than the new interval. With 0.2 left and 0.07 drawn,
    // the interval becomes 0.2, so the backlog is used up by one shake instead of several in a
    // row.
    vibrateTime = std::max(vibrateTimer, d);
    vibrateIndex = (vibrateIndex + 1) % 2;
    // The index flips between 0 and 1, so shakes alternate between the two ranges; with the
    // default ranges the first after startDriller goes up by 1 to 2. Only the render offset
    // changes, so the cell scans, which use the owner's position, are not affected.
    const cocos2d::Vec2& range = vibrateIndex == 0 ? verticalVibrateDown : verticalVibrateUp;
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(StringHash("Render"))))
        render->offsetY = drawBetween(range.x, range.y);
}

void Component_Lemming::drill(float dt)
{
    jobTimer += dt;
    vibrate(dt);
    if (!(jobTimer > digParticleTime)) return;
    jobTimer -= digParticleTime;
    int32_t exceptions = 0;
    // Starts at the row of the rounded y and goes down: with y 10 it covers rows 10, 9 and 8. One
    // cell is removed per tick, the nearest row first.
    if (Particle* found = digScan(rowOffsets(), DigVec{0, -1}, digStartOffset, 3, exceptions)) {
        digCell(found, true);
        return;
    }
    // Nothing to dig and no exception met means open space below. If a fourth row (7 for y 10) has
    // ground, the driller keeps its job and tries again next tick. Any exception met in the three
    // rows ends the job at once.
    if (exceptions == 0) {
        int32_t further = 0;
        if (digScan(rowOffsets(), DigVec{0, -1}, digStartOffset, 4, further) != nullptr) return;
    }
    stopDrillSound();
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(StringHash("Render")))) {
        // Clears the last shake, which would otherwise leave the walking worker drawn off its
        // position.
        render->offsetX = 0.0f;
        render->offsetY = 0.0f;
    }
    startWalk();
}

// ---------------------------------------------------------------- builder

void Component_Lemming::startBuilder()
{
    setJob(kDigBuilder);
    if (Component_Physics* p = body()) p->velocity.x = 0.0f;
    buildLevel = 0;
    if (queuedJob() == kDigBuilder) queuedJobs.erase(queuedJobs.begin());
    // State 0 holds build() back while the animation plays, since its timer runs only in state 1.
    buildState = 0;
    buildAnimationCount = 0;
    playOnce("Builder");
}

void Component_Lemming::placeStairCell(int32_t column, int32_t row)
{
    ParticleGrid* cells = board();
    if (cells == nullptr || row < 0) return;
    Particle* there = cellOf(cells, column, row);
    // The outside marker is no real cell, so it must be neither removed nor replaced. The test
    // comes before the property checks for that reason.
    if (there == cells->getOutside()) return;
    if (there != nullptr) {
        // Other contents give way to the stair, but these elements stay and leave a gap in the
        // step.
        if (elementHas(there, ElementProperty::Indestructible) || elementHas(there, ElementProperty::Immovable) ||
            there->getType() == kDigVoid)
            return;
        cells->removeParticle(there);
    }
    Particle* stair = cells->addParticle(static_cast<uint32_t>(column), static_cast<uint32_t>(row), kDigStair);
    if (stair == nullptr) return;
    if (auto* behaviour = dynamic_cast<LemmingStairBehaviour*>(stair->getBehaviour()))
        behaviour->setDirection(-walker.dir, 0);
}

void Component_Lemming::layStepRow()
{
    ParticleGrid* cells = board();
    if (owner == nullptr || cells == nullptr) return;
    // c starts at the column touching the box, and the loop adds dir before placing. With x 10,
    // width 3 and dir 1 it starts at 13 and a length of 2 fills 14 and 15; to the left it starts
    // at 9 and fills 8 and 7.
    int32_t c = walker.dir <= 0 ? nearestCell(owner->x - 1.0f) : nearestCell(owner->x + owner->width);
    const int32_t r = nearestCell(owner->y);
    if (buildStepParticleLength == 0) return;
    for (int32_t n = 0; n < buildStepParticleLength; ++n) {
        c += walker.dir;
        if (c < 0 || c > static_cast<int32_t>(cells->getWidth()) - 1) {
            // At the edge of the grid the builder goes back to walking; cells of this row that are
            // already laid stay.
            startWalk();
            return;
        }
        placeStairCell(c, r);
    }
}

void Component_Lemming::build(float dt)
{
    if (buildState != 1) return;
    jobTimer += dt;
    if (!(jobTimer > buildStepTime)) return;
    jobTimer -= buildStepTime;
    Component_Physics* p = body();
    if (p == nullptr) return;
    // Up first, then forward by the length of a step, so that the worker climbs onto the row
    // instead of running into it.
    p->moveBy(0.0f, 1.0f);
    // The job is read again after each move, so a worker that stops being a builder during one is
    // neither pushed forward nor given another level.
    if (job == kDigBuilder) p->moveBy(static_cast<float>(buildStepParticleLength * walker.dir), 0.0f);
    if (job != kDigBuilder) return;
    buildLevel += 1;
    // With a buildLevelCount of 16, levels 1 to 16 each start another round and level 17 ends the
    // job.
    if (buildLevel < buildLevelCount + 1) {
        buildState = 0;
        buildAnimationCount = 0;
        playOnce("Builder");
        return;
    }
    // With no job waiting the worker pauses for 3 seconds before it walks; with one waiting it
    // walks on at once and the queue is left as it is.
    if (queuedJobs.empty()) {
        startWait(3.0f, kDigWalk);
    } else {
        startWalk();
    }
}

void Component_Lemming::builderCollision(const EventCollision& hit)
{
    // Contacts without a particle, such as those with other entities, do not stop the builder. Nor
    // does a cell underfoot or behind it: only a ceiling or a wall on the side it builds towards
    // does.
    if (hit.particle == nullptr) return;
    const bool ceiling = hit.side == EventCollision::Top;
    const bool wall =
        (hit.side == EventCollision::Left && walker.dir < 0) || (hit.side == EventCollision::Right && walker.dir > 0);
    if (ceiling || wall) startWalk();
}

void Component_Lemming::spawnBuilderDust()
{
    GameBoard* gameBoard = getBoard();
    if (owner == nullptr || gameBoard == nullptr || gameBoard->getPointSprites() == nullptr) return;
    // The same column as the first cell that layStepRow fills: x 10, width 3 and dir 1 give 14.
    const float c = walker.dir <= 0 ? owner->x - 1.0f : owner->x + owner->width;
    const float px = static_cast<float>(nearestCell(c + static_cast<float>(walker.dir)));
    const float py = static_cast<float>(nearestCell(owner->y));
    // Gives 8 to 16 grains, as the remainder is 0 to 8.
    const int32_t count = 8 + qz::tools::rand() % 9;
    std::vector<PointSpriteDescription> dust(static_cast<size_t>(count));
    for (PointSpriteDescription& grain : dust) {
        const float r = static_cast<float>(qz::tools::rand()) / 32767.0f;
        grain.x = px;
        grain.y = py;
        grain.lifetime = 0.25f + r;
        // Straight up, give or take 0.75 radians (about 43 degrees), so the dust fans out to both
        // sides before ay pulls it down.
        const float angle = 1.5707963f + (static_cast<float>(qz::tools::rand()) / 32767.0f * 1.5f - 0.75f);
        const float speed = 20.0f + static_cast<float>(qz::tools::rand()) / 32767.0f * 10.0f;
        grain.vx = std::cos(angle) * speed;
        grain.vy = std::sin(angle) * speed;
        grain.ay = -30.0f;
    }
    gameBoard->getPointSprites()->spawnSprites(dust.data(), dust.size(), "tinyParticle");
}
