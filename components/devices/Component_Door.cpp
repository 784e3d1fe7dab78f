/*
 * Opens a locked door for an entity that holds the key and keeps a wall of particles in step with
 * it. Events enter at onEntityEvent, pass through tryOpenBy, which checks and spends the key, and
 * end in open, which sets opened. The wall is not touched there: the next update compares opened
 * with invisibleWallPlaced and removes the cells. DoorWall and playOpenedIdleAfter work on a plain
 * entity and hold no state of their own.
 */
#include "components/devices/Component_Door.h"

#include <cmath>

#include "components/items/Component_Inventory.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityPropertyCodecs.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

const StringHash kDoorAnimation("Animation");
const StringHash kDoorRender("Render");
const StringHash kDoorInvisible("Invisible");
const StringHash kDoorOpen("Open");

// A cell coordinate from a box value, kept within a range no board reaches.
int64_t doorCell(double value)
{
    // The negated test also catches NaN, for which the cast to an integer would be undefined.
    if (!(value > -1.0e9)) return -1000000000;
    if (value > 1.0e9) return 1000000000;
    return static_cast<int64_t>(value);
}

// Visits the cells of the door's box that lie on the board. place and remove share it, so both
// reach the same cells as long as the door keeps its position and size. With x 3.4 and width 1.5,
// x0 is 4 and i takes 0 and 1, giving columns 4 and 5.
template <class Visit>
void forEachWallCell(const Entity& door, const Visit& visit)
{
    const GameBoard* board = door.getBoard();
    ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (grid == nullptr) return;
    const int64_t x0 = doorCell(std::ceil(static_cast<double>(door.getX())));
    const int64_t y0 = doorCell(std::ceil(static_cast<double>(door.getY())));
    for (int64_t i = 0; double(i) < door.getWidth(); ++i) {
        for (int64_t j = 0; double(j) < door.getHeight(); ++j) {
            const int64_t x = x0 + i;
            const int64_t y = y0 + j;
            // Negative values are dropped before the cast, which would turn -1 into 4294967295.
            if (x < 0 || y < 0 || !grid->isInside(uint32_t(x), uint32_t(y))) continue;
            visit(*grid, uint32_t(x), uint32_t(y));
        }
    }
}

void removeSolidWhenOpen(Component_Door& door)
{
    // A door loaded as open does not pass through open(), so SOLID is taken off here once the
    // field is read.
    if (door.opened && door.getOwner() != nullptr) door.getOwner()->removeCategories(categories::SOLID);
}

} // namespace

// ---------------------------------------------------------------- the wall

void DoorWall::place(Entity& door)
{
    forEachWallCell(door, [](ParticleGrid& grid, uint32_t x, uint32_t y) { grid.addParticle(x, y, kDoorInvisible); });
}

void DoorWall::remove(Entity& door)
{
    forEachWallCell(door, [](ParticleGrid& grid, uint32_t x, uint32_t y) {
        Particle* particle = grid.getParticle(x, y);
        if (particle != nullptr && particle->hasType() && particle->getType() == kDoorInvisible)
            grid.removeParticle(particle);
    });
}

// Acts only when both flags are equal: both false places the wall, both true removes it. Otherwise
// the wall already fits the door, so a call on each update changes nothing.
void DoorWall::follow(Entity& door, bool opened, bool& wallPlaced)
{
    if (!wallPlaced && !opened) {
        wallPlaced = true;
        place(door);
    } else if (opened && wallPlaced) {
        wallPlaced = false;
        remove(door);
    }
}

void playOpenedIdleAfter(Entity& door, const EntityEvent& event)
{
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    if (ended == nullptr || StringHash(ended->animID) != kDoorOpen) return;
    auto* animation = dynamic_cast<Component_Animation*>(door.getComponent(kDoorAnimation));
    auto* render = dynamic_cast<Component_Render*>(door.getComponent(kDoorRender));
    if (animation == nullptr || render == nullptr || !render->hasFrame("OpenedIdle0")) return;
    animation->play("OpenedIdle", animation->frameRate, true, false);
}

// ---------------------------------------------------------------- the key door

const FieldTable* Component_Door::fieldTable() const
{
    using C = Component_Door;
    // openers is read under the name "categories". invisibleWallPlaced is saved, so a door loaded
    // with it true does not place the wall again.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("opened", &C::opened, false).afterRead(removeSolidWhenOpen),
        field::saved("sensorID", &C::sensorID, StringHash("")), field::saved("keyItem", &C::keyItem, StringHash("Key")),
        field::saved("keyUsedEffect", &C::keyUsedEffect, StringHash("Effect_KeyUsed")),
        field::saved("useCollision", &C::useCollision, false),
        field::saved("invisibleWallPlaced", &C::invisibleWallPlaced, false).notCopied(),
        field::saved("categories", &C::openers, CategoryMask()).notWritten(),
        // A copy places its own wall.
        field::copiedBy<C>([](const C&, C& to) { to.invisibleWallPlaced = false; }));
    return &table;
}

void Component_Door::onAttach()
{
    Component::onAttach();
    // Repeats the defaults of the field table, so values read before the attach would be lost.
    openers = CategoryMask();
    sensorID = StringHash("");
    keyItem = StringHash("Key");
    keyUsedEffect = StringHash("Effect_KeyUsed");
    useCollision = false;
    opened = false;
    invisibleWallPlaced = false;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Sensed);
    owner->addListener(this, entity_events::Collision);
    owner->addListener(this, entity_events::AnimationEnded);
}

void Component_Door::update(float)
{
    if (owner != nullptr) DoorWall::follow(*owner, opened, invisibleWallPlaced);
}

void Component_Door::onDetach()
{
    Component::onDetach();
    // The cells live in the grid, not in the door, and would stay behind without this.
    if (owner != nullptr && invisibleWallPlaced) {
        invisibleWallPlaced = false;
        DoorWall::remove(*owner);
    }
}

void Component_Door::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    // Handled before the opened test, because open() has already set opened when the "Open"
    // animation ends.
    if (event.is(entity_events::AnimationEnded)) {
        playOpenedIdleAfter(*owner, event);
        return;
    }
    if (opened) return;
    // With useCollision set only touches count and sensor events are dropped; without it the
    // reverse holds.
    if (useCollision) {
        const auto* hit = dynamic_cast<const EventCollision*>(&event);
        if (hit != nullptr && hit->other != nullptr) tryOpenBy(hit->other);
        return;
    }
    const auto* sensed = dynamic_cast<const EventSensed*>(&event);
    if (sensed == nullptr || sensed->id != sensorID || sensed->entity == nullptr) return;
    if (sensed->entity->getType() == owner->getType()) return;
    tryOpenBy(sensed->entity);
}

void Component_Door::tryOpenBy(Entity* opener)
{
    if (!opener->hasAnyCategory(openers)) return;
    Component_Inventory* inventory = Component_Inventory::of(opener);
    // The key is taken only after these checks, and onEntityEvent stops at an opened door, so
    // further events spend no second key.
    if (inventory == nullptr || !inventory->hasItems(keyItem, 1)) return;
    inventory->removeItems(keyItem, 1);
    open(owner->getCenterX() > opener->getCenterX());
}

void Component_Door::open(bool openerIsLeft)
{
    if (opened || owner == nullptr) return;
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kDoorAnimation));
    auto* render = dynamic_cast<Component_Render*>(owner->getComponent(kDoorRender));
    if (animation != nullptr && render != nullptr) {
        if (render->hasFrame("Open0")) animation->play("Open", animation->frameRate, false, false);
        // The effect goes on the opener's side. With the door's centre at 10, an opener at 8 gives
        // x 8 and no flip, and one at 12 gives x 11 and a flip.
        const float x = openerIsLeft ? owner->getCenterX() - 2.0f : owner->getCenterX() + 1.0f;
        if (Entity* effect = createAnnouncedEntity(keyUsedEffect.text(), x, owner->getCenterY() + 1.0f)) {
            if (auto* look = dynamic_cast<Flippable*>(effect->getComponent(kDoorRender))) look->setFlipX(!openerIsLeft);
        }
    }
    playOpenSound();
    // Makes later calls return at the top and lets the next update take the wall down, while SOLID
    // goes at once.
    opened = true;
    owner->removeCategories(categories::SOLID);
}

void Component_Door::playOpenSound()
{
    if (owner == nullptr) return;
    openSound.setFile(owner->getSfx("on_open"));
    if (GameBoard* board = getBoard()) openSound.play(board->getHost());
}
