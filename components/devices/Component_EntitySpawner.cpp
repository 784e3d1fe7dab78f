/*
 * A timer runs up to a randomly drawn interval, after which the spawner either creates an entity
 * directly or plays "PreSpawn" and creates it when that animation ends. Both routes meet in
 * spawnAndCount, which counts the birth, announces it, refreshes the labels and disables the
 * component at the limit. The BoardReady event sets the enabled state, finds out which route
 * applies and shows the labels for the first time.
 */
#include "components/devices/Component_EntitySpawner.h"

#include "components/devices/DeviceComponents.h"
#include "components/presentation/Component_Counter.h"
#include "components/presentation/Component_Tooltip.h"
#include "entities/Component_Animation.h"
#include "entities/Entity.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Random.h"
#include "world/GameBoard.h"

const StringHash Component_EntitySpawner::SPAWN_EVENT("EntitySpawner");

namespace {

// min + f (max - min) with f = rand() / 32767.
float spawnerDraw(float minimum, float maximum)
{
    const float f = float(qz::tools::rand()) / 32767.0f;
    return minimum + f * (maximum - minimum);
}

} // namespace

const FieldTable* Component_EntitySpawner::fieldTable() const
{
    using S = Component_EntitySpawner;
    static const FieldTable table = FieldTable::of<S>(
        field::saved("timer", &S::timer, 0.0f), field::saved("spawnTime", &S::spawnTime, 1.0f),
        field::saved("minSpawnTime", &S::minSpawnTime, 1.0f), field::saved("maxSpawnTime", &S::maxSpawnTime, 1.0f),
        field::saved("entityToSpawn", &S::entityToSpawn, std::string("Lemming")),
        field::saved("toSpawnCount", &S::toSpawnCount, 10), field::saved("spawnedCount", &S::spawnedCount, 0),
        field::saved("areaMin", &S::areaMin, cocos2d::Vec2(0.0f, 0.0f)),
        field::saved("areaMax", &S::areaMax, cocos2d::Vec2(1.0f, 1.0f)));
    return &table;
}

bool Component_EntitySpawner::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // The saved interval is only where the last one stood: every load draws a new one.
    drawSpawnTime();
    return true;
}

void Component_EntitySpawner::onAttach()
{
    Component::onAttach();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::AnimationEnded);
    spawnSound.setFile(owner->getSfx("on_spawn"));
}

void Component_EntitySpawner::onDetach()
{
    spawnSound.release();
    Component::onDetach();
}

Component_EntitySpawner* Component_EntitySpawner::getSpawner(const Entity* entity)
{
    return deviceComponentOf<Component_EntitySpawner>(entity, device_names::EntitySpawner);
}

float Component_EntitySpawner::getSpawnProgress() const
{
    // The last test also keeps a zero interval out of the division. A timer of 1.5 in an interval
    // of 2 gives 0.75.
    if (!enabled || spawnedCount == toSpawnCount || !(spawnTime > 0.0f)) return 0.0f;
    return timer / spawnTime;
}

void Component_EntitySpawner::setSpawnTimeRange(float minimum, float maximum)
{
    minSpawnTime = minimum;
    maxSpawnTime = maximum;
    drawSpawnTime();
}

void Component_EntitySpawner::drawSpawnTime()
{
    // Bounds of 2 and 6 with a draw halfway through the range give about 4; equal bounds give a
    // fixed interval.
    spawnTime = spawnerDraw(minSpawnTime, maxSpawnTime);
}

void Component_EntitySpawner::update(float dt)
{
    timer += dt;
    if (!(timer > spawnTime)) return;
    // Checked before a birth starts, since setToSpawnCount may have lowered the limit after the
    // previous one.
    if (spawnedCount >= toSpawnCount) {
        setEnabled(false);
        return;
    }
    if (hasPreSpawn) {
        // Nothing is counted yet: the birth follows in onEntityEvent when the animation ends.
        Component_Animation::playOnceOn(owner, "PreSpawn");
    } else {
        spawnAndCount();
    }
    GameBoard* board = getBoard();
    // On the "PreSpawn" route the sound accompanies the start of the animation, not the birth
    // itself.
    if (board != nullptr && owner != nullptr && owner->isInView() && spawnSound.hasFile())
        spawnSound.play(board->getHost());
    // Subtracting keeps the overshoot: a timer of 1.25 with an interval of 1 continues from 0.25.
    // It must come before the new draw, or the wrong interval would be taken off.
    timer -= spawnTime;
    drawSpawnTime();
}

bool Component_EntitySpawner::spawnEntity()
{
    if (owner == nullptr) return false;
    // The first random number goes to y and the second to x, so swapping these lines changes the
    // positions a given random sequence produces.
    const float fy = float(qz::tools::rand()) / 32767.0f;
    const float fx = float(qz::tools::rand()) / 32767.0f;
    float y = owner->y + (areaMin.y + fy * (areaMax.y - areaMin.y)) * owner->height;
    // For an owner at x = 10 with width 4 and an area from 0.25 to 0.75, a draw of 0.5 gives 10 +
    // 0.5 * 4 = 12.
    float x = owner->x + (areaMin.x + fx * (areaMax.x - areaMin.x)) * owner->width;
    // An area that reaches below coordinate 0 is cut off there.
    if (y < 0.0f) y = 0.0f;
    if (x < 0.0f) x = 0.0f;
    return createAnnouncedEntity(entityToSpawn, x, y) != nullptr;
}

void Component_EntitySpawner::spawnAndCount()
{
    if (spawnEntity()) {
        // A failed creation is not counted, so a later interval tries again. The count rises
        // before the event goes out, so a listener that asks the spawner sees the new number.
        spawnedCount += 1;
        if (owner != nullptr) owner->dispatch(EntityEvent(SPAWN_EVENT));
        showLabels(false);
    }
    if (spawnedCount >= toSpawnCount) setEnabled(false);
}

void Component_EntitySpawner::showLabels(bool ready)
{
    const int32_t remaining = getRemainingCount();
    if (Component_Counter* counter = Component_Counter::getFrom(owner)) {
        if (remaining <= 0) {
            // After the last birth the counter is hidden; on a board that starts with nothing left
            // to spawn it is left untouched.
            if (!ready) counter->hide();
        } else if (ready) {
            counter->show(remaining);
        } else {
            counter->setCount(remaining);
        }
    }
    if (Component_Tooltip* tooltip = Component_Tooltip::getFrom(owner)) {
        if (remaining <= 0) {
            tooltip->hide();
        } else if (ready) {
            tooltip->show(TOOLTIP_TEXT);
        }
    }
}

void Component_EntitySpawner::showIdle()
{
    Component_Animation::showFrameOn(owner, "Idle", 0);
}

void Component_EntitySpawner::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        // The enabled state follows from the counts: a spawner loaded with 10 of 10 births done
        // starts disabled.
        setEnabled(spawnedCount < toSpawnCount);
        auto* animation = deviceComponentOf<Component_Animation>(owner, device_names::Animation);
        // Looked up once here and reused by update; until then it is false and births happen
        // without the animation.
        hasPreSpawn = animation != nullptr && animation->hasAnimation("PreSpawn");
        showLabels(true);
        return;
    }
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    if (ended == nullptr) return;
    if (ended->animID == "PreSpawn") {
        // The entity appears before "PostSpawn" starts, so that animation plays with it already on
        // the board.
        spawnAndCount();
        auto* animation = deviceComponentOf<Component_Animation>(owner, device_names::Animation);
        if (animation != nullptr && animation->hasAnimation("PostSpawn")) {
            animation->play("PostSpawn", animation->frameRate, false, false);
        } else {
            showIdle();
        }
    } else if (ended->animID == "PostSpawn") {
        showIdle();
    }
}
