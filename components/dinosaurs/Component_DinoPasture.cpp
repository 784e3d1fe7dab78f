/*
 * Lets an entity wander and graze over a range of columns. While searching, update looks for mud
 * under the entity, and the range it finds, or one given by a sensed entity, leads to a walk to a
 * random column in it. On arrival a few grazing animations play, and their end events, not update,
 * count down to the next walk. The range in from and to is shared by all these steps: sensing
 * widens it and a blocked walk cuts it. The parts looked up when the board is ready are needed
 * before any of this can move.
 */
#include "components/dinosaurs/Component_DinoPasture.h"

#include <algorithm>
#include <cmath>

#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

const StringHash Component_DinoPasture::TYPE_NAME("DinoPasture");

namespace {
const StringHash kPastureAnimal("Animal");
const StringHash kPastureMud("Mud");
const StringHash kPastureDetectVegetal("DetectVegetal");

Component_Animation* animationOfPasture(const Entity* e)
{
    return e != nullptr ? dynamic_cast<Component_Animation*>(e->getComponent(StringHash("Animation"))) : nullptr;
}
Component_Render* renderOfPasture(const Entity* e)
{
    return e != nullptr ? dynamic_cast<Component_Render*>(e->getComponent(StringHash("Render"))) : nullptr;
}
float signOfPasture(float v)
{
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}
} // namespace

const FieldTable* Component_DinoPasture::fieldTable() const
{
    using C = Component_DinoPasture;
    using Range = qz::tools::Vector2<int32_t>;
    // A state outside 0 to 2 falls back to 0, Searching. Both ends of the range are saved as one
    // pair whose default, 1000000 to -1, is empty on purpose: startWalk refuses it, and the first
    // sensed entity replaces both ends through min and max.
    static const FieldTable table =
        FieldTable::of<C>(field::saved("state", &C::state, 0).adjusted([](int32_t& s) {
            if (s < 0 || s > 2) s = 0;
        }),
                          field::savedVia<C, Range>(
                              "pastureFromTo", [](const C& c) { return Range(c.from, c.to); },
                              [](C& c, const Range& r) {
                                  c.from = r.x;
                                  c.to = r.y;
                              },
                              Range(1000000, -1)),
                          field::saved("pastureXDestination", &C::pastureXDestination, -1.0f),
                          field::saved("pastureAnimCount", &C::pastureAnimCount, -1),
                          field::saved("playSoundChance", &C::playSoundChance, 1.0f));
    return &table;
}

Component_DinoPasture* Component_DinoPasture::get(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_DinoPasture*>(entity->getComponent(TYPE_NAME)) : nullptr;
}

void Component_DinoPasture::onAttach()
{
    Component::onAttach();
    motion = nullptr;
    animal = nullptr;
    grid = nullptr;
    boardWidth = 1;
    if (owner == nullptr) return;
    for (const StringHash& name :
         {entity_events::BoardReady, entity_events::AnimationEnded, entity_events::Collision, entity_events::Sensed})
        owner->addListener(this, name);
    const std::string path = owner->getSfx("on_pasture");
    if (!path.empty()) pastureSound.setFile(path);
}

void Component_DinoPasture::onDetach()
{
    Component::onDetach();
    pastureSound.release();
}

// Runs at BoardReady. Until then grid is null, so findGround finds nothing and the entity stays
// where it is.
void Component_DinoPasture::lookUp()
{
    motion = Component_Motion::get(owner);
    animal = owner->getComponent(kPastureAnimal);
    GameBoard* board = getBoard();
    grid = board != nullptr ? board->getGrid() : nullptr;
    boardWidth = grid != nullptr ? static_cast<int32_t>(grid->getWidth()) : 1;
    Component_Animation* animation = animationOfPasture(owner);
    // Grazing uses "Pasture" if the entity has it, otherwise "Idle". The chosen name is also what
    // the end event is compared with, so both have to come from this one field.
    pastureAnimation = animation != nullptr && animation->hasAnimation("Pasture") ? "Pasture"
                       : animation != nullptr && animation->hasAnimation("Idle")  ? "Idle"
                                                                                  : "";
}

// Switching on gives control back after something else, such as Component_DinoCharge, has stopped
// the motion and turned "Animal" off. It begins with a new search whatever the state was before,
// while the vegetal sensor follows the enabled flag both ways.
void Component_DinoPasture::onEnabledChanged()
{
    if (owner == nullptr) return;
    if (enabled) {
        if (owner->hasComponent(kPastureAnimal)) owner->setComponentEnabled(kPastureAnimal, true);
        if (motion != nullptr) {
            motion->setShouldAnimate(true);
            motion->resume();
        }
        state = Searching;
    }
    if (Component_Sensor* detect = Component_Sensor::findById(owner, kPastureDetectVegetal))
        detect->setEnabled(enabled);
}

// A missing grid, an empty cell and a particle without a type all count as not mud.
bool Component_DinoPasture::isMud(int32_t column, int32_t row) const
{
    if (grid == nullptr) return false;
    const Particle* p = grid->getParticle(static_cast<uint32_t>(column), static_cast<uint32_t>(row));
    return p != nullptr && p->hasType() && p->getType() == kPastureMud;
}

// Looks for mud in two rows beneath the entity and, from the first cell found, follows it both
// ways to set from and to. When it returns false the old range is untouched.
bool Component_DinoPasture::findGround()
{
    if (owner == nullptr || grid == nullptr) return false;
    // For y 5.0 the first row is 4, and for y 5.3 it is 5; the row below that is tried next. With
    // x 10.6 and width 4 the columns tried are 10 to 13.
    const int32_t row0 = std::max(static_cast<int32_t>(std::ceil(owner->getY())) - 1, 0);
    const int32_t c0 = std::max(static_cast<int32_t>(std::floor(owner->getX())), 0);
    const int32_t c1 = std::min(boardWidth, c0 + static_cast<int32_t>(owner->getWidth()));
    for (int32_t r = row0; r >= std::max(row0 - 1, 0) && r >= 0; --r) {
        for (int32_t a = c0; a < c1; ++a) {
            if (!isMud(a, r)) continue;
            // Follow the mud to the left (up to three rows higher) and to the right (two).
            int32_t left = std::max(a - 1, 0);
            int32_t row = r;
            while (left > 0) {
                bool found = false;
                // Rows are tried from the top down, so the highest mud within reach wins: from row
                // 5 these are 8, 7, 6, 5 and 4. The row found becomes the start for the next
                // column, which lets the range follow a slope over any total height.
                for (int32_t y = row + 3; y >= std::max(row - 1, 0); --y)
                    if (isMud(left, y)) {
                        row = y;
                        found = true;
                        break;
                    }
                --left;
                if (!found) break;
            }
            int32_t right = std::min(boardWidth - 1, a + 1);
            // The walk to the right starts again from the cell first found, not from the height
            // reached on the left.
            row = r;
            while (right < boardWidth) {
                bool found = false;
                for (int32_t y = row + 2; y >= std::max(row - 1, 0); --y)
                    if (isMud(right, y)) {
                        row = y;
                        found = true;
                        break;
                    }
                ++right;
                if (!found) break;
            }
            from = left;
            to = right;
            return true;
        }
        if (r == 0) break;
    }
    return false;
}

void Component_DinoPasture::startWalk()
{
    if (owner == nullptr) return;
    // An empty range has no column to walk to: the grazer keeps searching.
    if (to < from) {
        state = Searching;
        return;
    }
    // The search leaves "Animal" on; from the first walk on it is off, and this class moves the
    // entity itself.
    if (owner->hasComponent(kPastureAnimal)) owner->setComponentEnabled(kPastureAnimal, false);
    if (motion != nullptr) motion->setShouldAnimate(false);
    // Both ends can be drawn, and the half aims at the middle of a column: a range of 10 to 14
    // gives 10.5 to 14.5.
    pastureXDestination = static_cast<float>(from + qz::tools::rand() % (to - from + 1)) + 0.5f;
    if (Component_Animation* animation = animationOfPasture(owner);
        animation != nullptr && animation->hasAnimation("Walk"))
        Component_Animation::playLoopOn(owner, "Walk");
    if (Component_Render* render = renderOfPasture(owner))
        render->faceDirection(pastureXDestination - owner->getCenterX());
    state = Walking;
}

void Component_DinoPasture::arrive()
{
    if (motion != nullptr) {
        motion->setShouldAnimate(false);
        motion->move(0.0f, 0.0f, 0.0f);
        motion->stop();
    }
    // Clears the speed left over from the walk, so the entity does not slide on while it grazes.
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(StringHash("Physics"))))
        physics->setVelocity(0.0f, 0.0f);
    grazeOnce();
    // The count of 1 to 3 includes the animation just started by grazeOnce. With 3, the first two
    // end events each start another and the third starts the next walk.
    pastureAnimCount = qz::tools::rand() % 3 + 1;
    state = Grazing;
}

void Component_DinoPasture::grazeOnce()
{
    if (owner == nullptr) return;
    if (!pastureAnimation.empty()) Component_Animation::playOnceOn(owner, pastureAnimation);
    GameBoard* board = getBoard();
    // The random fraction runs from 0 to 1, so a chance of 0 never plays the sound, 0.25 plays it
    // about one time in four and 1 nearly always. Nothing is played out of view.
    if (board != nullptr && pastureSound.hasFile() && owner->isInView() &&
        playSoundChance > static_cast<float>(qz::tools::rand()) / static_cast<float>(qz::tools::RAND_MAX_VALUE))
        pastureSound.play(board->getHost());
}

// Grazing has no branch here because the animation end events drive it.
void Component_DinoPasture::update(float dt)
{
    if (owner == nullptr) return;
    if (state == Searching) {
        if (findGround()) startWalk();
    } else if (state == Walking) {
        const float d = pastureXDestination - owner->getCenterX();
        if (motion == nullptr) return;
        // Arrival is a distance shorter than the top ground speed, as an exact hit on the
        // destination can't be expected. With speed 0.5, a distance of 0.3 arrives and one of 0.7
        // keeps walking.
        if (motion->groundMaxSpeed > std::fabs(d))
            arrive();
        else
            motion->move(signOfPasture(d), 0.0f, dt);
    }
}

void Component_DinoPasture::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        lookUp();
        return;
    }
    if (const auto* sensed = dynamic_cast<const EventSensed*>(&event)) {
        if (sensed->id != kPastureDetectVegetal || sensed->entity == nullptr) return;
        const float c = sensed->entity->getCenterX();
        const float w = owner->getWidth();
        // The range can only grow here, by the entity's own width on both sides of what was
        // sensed, and stays within the board. With centre 30, width 4 and an empty range it
        // becomes 26 to 34. A walk already under way keeps its destination.
        from = std::max(0, static_cast<int32_t>(std::trunc(std::min(c - w, static_cast<float>(from)))));
        to = std::min(boardWidth, static_cast<int32_t>(std::trunc(std::max(c + w, static_cast<float>(to)))));
        if (state == Searching) startWalk();
        return;
    }
    if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) {
        if (state != Walking || hit->particle == nullptr) return;
        const float d = signOfPasture(pastureXDestination - owner->getCenterX());
        // Only a block on the side of the destination matters, so touching the ground doesn't turn
        // the walker round.
        if (d == 0.0f || !hit->isBlocked(static_cast<int>(d))) return;
        // The range is cut at the obstacle so that later walks don't aim past it: blocked at
        // centre 20.4, a walk to the right sets to to 20 and one to the left sets from to 21.
        if (d > 0.0f)
            to = static_cast<int32_t>(std::floor(owner->getCenterX()));
        else
            from = static_cast<int32_t>(std::ceil(owner->getCenterX()));
        // The new destination comes from what is left of the range, which lies behind the walker;
        // that is why it is then turned the other way.
        if (to >= from) pastureXDestination = static_cast<float>(from + qz::tools::rand() % (to - from + 1));
        if (Component_Render* render = renderOfPasture(owner)) render->faceDirection(-d);
        return;
    }
    if (const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event)) {
        // "Idle" may also be played outside grazing, so an end event counts only while grazing
        // animations are still due.
        if (pastureAnimation.empty() || ended->animID != pastureAnimation || pastureAnimCount <= 0) return;
        if (--pastureAnimCount == 0) {
            // Needed because arrive stopped the motion; the next walk relies on it running again.
            if (motion != nullptr) motion->resume();
            startWalk();
        } else {
            grazeOnce();
        }
    }
}
