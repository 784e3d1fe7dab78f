/*
 * Alternates an entity between walking and bouts of crying, and posts one game event when it
 * begins to die or is removed. The component's own enabled flag holds the state: update() counts
 * the walking time while it is on, and startCrying() turns it off. From then on the ended "Cry"
 * animations drive the bout, each using up one count, until stopCrying() draws a new cryTime and
 * turns the flag on again.
 */
#include "components/siege/Component_Princess.h"

#include "components/body/BodyComponents.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "entities/Component_Animation.h"
#include "entities/Entity.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/Random.h"

const StringHash Component_Princess::VICTORY_DEATH("victoryDeath");

const FieldTable* Component_Princess::fieldTable() const
{
    using C = Component_Princess;
    // cryTime falls back to the shortest walk, so it is read after its range.
    static const FieldTable table = FieldTable::of<C>(
        field::saved("timer", &C::timer, 0.0f),
        field::saved("minMaxCryTime", &C::minMaxCryTime, cocos2d::Vec2(4.0f, 32.0f)),
        field::saved("cryTime", &C::cryTime).defaultFrom([](const C& c) { return c.minMaxCryTime.x; }),
        field::saved("cryCount", &C::cryCount, 0),
        field::saved("minMaxCryCount", &C::minMaxCryCount, qz::tools::Vector2<int32_t>(2, 8)));
    return &table;
}

void Component_Princess::onAttach()
{
    Component::onAttach();
    // Not part of the field table, so each attach starts with the event still to be posted.
    reported = false;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::AnimationEnded);
    owner->addListener(this, entity_events::BeginDie);
    owner->addListener(this, entity_events::Removed);
}

void Component_Princess::update(float dt)
{
    timer += dt;
    if (timer > cryTime) startCrying(dt);
}

void Component_Princess::startCrying(float dt)
{
    if (owner == nullptr) return;
    // With the default range of 2 to 8 the modulus is 7, so the draw adds 0 to 6 and gives 2 to 8
    // cries.
    const int32_t low = minMaxCryCount.x, high = minMaxCryCount.y;
    // A range whose top lies below its bottom gives the bottom count.
    cryCount = high >= low ? low + qz::tools::rand() % (high - low + 1) : low;
    setEnabled(false);
    owner->setComponentEnabled(body_names::MovementH, false);
    Component_Animation::playOnceOn(owner, "Cry");
    if (auto* physics = dynamic_cast<Component_Physics*>(owner->getComponent(body_names::Physics)))
        physics->setVelocityX(0.0f);
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->move(0.0f, 0.0f, dt);
}

void Component_Princess::stopCrying()
{
    if (owner == nullptr) return;
    // Still holds the time that set off this bout; left alone, it could exceed the new cryTime at
    // the next update and start the crying again.
    timer = 0.0f;
    // With a range of 4 to 32, a quotient of 0.5 gives 0.5 * 28 + 4 = 18 seconds of walking.
    cryTime = static_cast<float>(qz::tools::rand()) / 32767.0f * (minMaxCryTime.y - minMaxCryTime.x) + minMaxCryTime.x;
    setEnabled(true);
    owner->setComponentEnabled(body_names::MovementH, true);
    Component_Animation::playLoopOn(owner, "Walk");
}

void Component_Princess::report()
{
    if (reported) return;
    reported = true;
    postGameEvent(VICTORY_DEATH);
}

void Component_Princess::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        // Read back in the middle of her crying (the component saved as disabled): she cries
        // on from the start of a "Cry", standing still.
        if (!enabled && cryCount > 0) {
            // A cryCount above 0 tells an interrupted bout from a component disabled for another
            // reason.
            owner->setComponentEnabled(body_names::MovementH, false);
            Component_Animation::playOnceOn(owner, "Cry");
        }
    } else if (const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event)) {
        if (ended->animID != "Cry") return;
        // A cryCount of 3 plays "Cry" three times: once from startCrying(), then again here at 2
        // and at 1; at 0 she walks on.
        cryCount -= 1;
        if (cryCount <= 0) {
            stopCrying();
        } else {
            Component_Animation::playOnceOn(owner, "Cry");
        }
    } else if (event.is(entity_events::BeginDie)) {
        report();
    } else if (const auto* removed = dynamic_cast<const EventRemoved*>(&event)) {
        // An owner that began to die has reported already, so its later removal posts nothing
        // more.
        if (removed->entity == owner && removed->cause != removal_causes::erased) report();
    }
}
