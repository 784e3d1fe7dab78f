/*
 * Each update samples the electricity along the door's top and bottom rows, turns it into a
 * countdown in charge, and opens or closes the door from that countdown. setOpen switches the
 * animation, the sound and the SOLID category, and DoorWall is then given the resulting state.
 * Closing finishes later: the end of the "Close" animation arrives as an event, which starts the
 * closed idle loop and calls crush.
 */
#include "components/devices/Component_EDoor.h"

#include <cmath>

#include "components/devices/Component_Door.h"
#include "elements/ElectroField.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"

namespace {

const StringHash kEDoorAnimation("Animation");
const StringHash kEDoorRender("Render");
const StringHash kEDoorDefense("Defense");
const StringHash kEDoorClose("Close");
const StringHash kEDoorPhysical("Physical");
// Steps a powered door holds open: the charge set while powered.
constexpr int32_t kEDoorFullCharge = 14;

// Truncates toward zero, so -0.5 gives 0, and limits the result to plus or minus 1e9 so that the
// cast stays in range.
int64_t eDoorCell(double value)
{
    // The negated comparison also sends NaN here; casting NaN to an integer would be undefined.
    if (!(value > -1.0e9)) return -1000000000;
    if (value > 1.0e9) return 1000000000;
    return static_cast<int64_t>(std::trunc(value));
}

// The animation when the entity has an Animation, a Render and the animation's first frame.
Component_Animation* eDoorAnimationWith(Entity& door, const char* firstFrame)
{
    auto* animation = dynamic_cast<Component_Animation*>(door.getComponent(kEDoorAnimation));
    auto* render = dynamic_cast<Component_Render*>(door.getComponent(kEDoorRender));
    if (animation == nullptr || render == nullptr || !render->hasFrame(firstFrame)) return nullptr;
    return animation;
}

} // namespace

const FieldTable* Component_EDoor::fieldTable() const
{
    using C = Component_EDoor;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("opened", &C::opened, false).afterRead([](C& door) {
            // setOpen returns early when the state already matches, so a door read as open has to
            // lose SOLID here.
            if (door.opened && door.getOwner() != nullptr) door.getOwner()->removeCategories(categories::SOLID);
        }),
        field::saved("useCollision", &C::useCollision, false).notCopied(),
        field::saved("invisibleWallPlaced", &C::invisibleWallPlaced, false), field::saved("charge", &C::charge, 0));
    return &table;
}

void Component_EDoor::onAttach()
{
    Component::onAttach();
    useCollision = false;
    opened = false;
    invisibleWallPlaced = false;
    charge = 0;
    if (owner != nullptr) owner->addListener(this, entity_events::AnimationEnded);
}

void Component_EDoor::update(float)
{
    if (owner == nullptr) return;
    const GameBoard* board = getBoard();
    const ElectroField* electricity = board != nullptr ? board->getElectroField() : nullptr;
    if (electricity != nullptr) {
        const int64_t c0 = eDoorCell(owner->getX());
        // The last cell is inclusive: a door at x = 10 with width 3 covers columns 10 to 12.
        const int64_t c1 = eDoorCell(double(owner->getX()) + owner->getWidth() - 1.0);
        const int64_t r0 = eDoorCell(owner->getY());
        const int64_t r1 = eDoorCell(double(owner->getY()) + owner->getHeight() - 1.0);
        for (int64_t c = c0; c <= c1; ++c) {
            // Columns beside the field are skipped, and the rows are tested for negatives below,
            // because a negative value cast to uint32_t would wrap to a huge index.
            if (c < 0 || c >= int64_t(electricity->getWidth())) continue;
            const bool low = r0 >= 0 && electricity->isPoweredAdjacent(uint32_t(c), uint32_t(r0), true);
            const bool high = r1 >= 0 && electricity->isPoweredAdjacent(uint32_t(c), uint32_t(r1), true);
            if (low || high) charge = kEDoorFullCharge;
        }
    }
    if (charge > 0) {
        // On a powered step charge goes from 14 to 13. Without power it then counts down, and the
        // 13th such step finds before == 1 and closes the door. At charge 0 setOpen is not called,
        // so the door keeps the state it has.
        const int32_t before = charge;
        --charge;
        setOpen(before != 1);
    }
    // Comes after setOpen so that the wall is matched to this step's state, not the previous one.
    DoorWall::follow(*owner, opened, invisibleWallPlaced);
}

void Component_EDoor::onDetach()
{
    Component::onDetach();
    // Cells are removed only if the flag says they were placed; clearing it keeps a second detach
    // from removing them again.
    if (owner != nullptr && invisibleWallPlaced) {
        invisibleWallPlaced = false;
        DoorWall::remove(*owner);
    }
}

// Acts only on a change, so update can call it every step without restarting the animation or the
// sound. The state and SOLID change even when the sheet lacks the frames.
void Component_EDoor::setOpen(bool open)
{
    if (owner == nullptr || open == opened) return;
    if (open) {
        if (Component_Animation* animation = eDoorAnimationWith(*owner, "Open0"))
            animation->play("Open", animation->frameRate, false, false);
        if (owner->isInView()) playOpenSound();
        opened = true;
        owner->removeCategories(categories::SOLID);
    } else {
        if (Component_Animation* animation = eDoorAnimationWith(*owner, "Close0"))
            animation->play("Close", animation->frameRate, false, false);
        if (owner->isInView()) playCloseSound();
        opened = false;
        // The door is solid at once, while "Close" is still playing; crush waits for that
        // animation to end.
        owner->addCategories(categories::SOLID);
    }
}

void Component_EDoor::playOpenSound()
{
    openSound.setFile(owner->getSfx("on_open"));
    if (GameBoard* board = getBoard()) openSound.play(board->getHost());
}

void Component_EDoor::playCloseSound()
{
    closeSound.setFile(owner->getSfx("on_close"));
    if (GameBoard* board = getBoard()) closeSound.play(board->getHost());
}

void Component_EDoor::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    if (ended == nullptr) return;
    if (StringHash(ended->animID) != kEDoorClose) {
        playOpenedIdleAfter(*owner, event);
        return;
    }
    // Without an Animation or a Render nothing is crushed, whereas a missing "ClosedIdle0" frame
    // only skips the idle loop.
    if (owner->getComponent(kEDoorAnimation) == nullptr || owner->getComponent(kEDoorRender) == nullptr) return;
    if (Component_Animation* animation = eDoorAnimationWith(*owner, "ClosedIdle0"))
        animation->play("ClosedIdle", animation->frameRate, true, false);
    crush();
}

void Component_EDoor::crush()
{
    EntityManager* manager = owner != nullptr ? owner->getManager() : nullptr;
    if (manager == nullptr) return;
    // The margin is a tenth of the box on each side: at x = 10 with width 2 the query runs from
    // 10.2 to 11.8, leaving out entities that merely touch the edge.
    const float w = owner->getWidth();
    const float h = owner->getHeight();
    // The query's list is the manager's scratch list: take a copy before hurting anyone.
    const std::vector<Entity*> caught =
        manager->getEntitiesInRect(owner->getX() + 0.1f * w, owner->getY() + 0.1f * h, 0.8f * w, 0.8f * h);
    for (Entity* entity : caught) {
        // The door lies inside its own query box and must not damage itself.
        if (entity == owner) continue;
        if (auto* defense = dynamic_cast<Component_Defense*>(entity->getComponent(kEDoorDefense)))
            defense->applyDamage(DamageInfo{1.0f, kEDoorPhysical, owner}, false, false);
    }
}
