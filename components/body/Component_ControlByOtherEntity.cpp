/*
 * Keeps one controller reference and a countdown, and tells derived classes through startControlBy
 * and stopControlBy when a hold begins and ends. A hold starts in beginControl and ends in
 * release, which the removal of the controller also calls, or in update when the time is up. Only
 * the timed ending sends the controller an event. The base versions of the hooks do nothing, and
 * canBeControlled accepts everyone.
 */
#include "components/body/Component_ControlByOtherEntity.h"

#include "entities/Entity.h"
#include "fields/FieldTable.h"

const StringHash Component_ControlByOtherEntity::TYPE_NAME("ControlByOther");
const StringHash Component_ControlByOtherEntity::CONTROLLED_GOT_FREE("ControlledGotFree");

EventControlledGotFree::EventControlledGotFree(Entity* entity)
    : EntityEvent(Component_ControlByOtherEntity::CONTROLLED_GOT_FREE), freed(entity)
{
}

const FieldTable* Component_ControlByOtherEntity::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_ControlByOtherEntity>(
        field::saved("timer", &Component_ControlByOtherEntity::timer, 0.0f),
        field::saved("timeUnderControl", &Component_ControlByOtherEntity::timeUnderControl, -1.0f),
        // The controller is not saved, only that there was one (read by deserialize).
        field::written<Component_ControlByOtherEntity, bool>(
            "hadController",
            [](const Component_ControlByOtherEntity& held) { return held.controller.get() != nullptr; }),
        // An open-ended hold of a copy ends one second after copying.
        field::copiedBy<Component_ControlByOtherEntity>(
            [](const Component_ControlByOtherEntity& from, Component_ControlByOtherEntity& to) {
                // A timed hold is left as copied. For an open-ended one the copy has no
                // controller, so when its second is over stopControlBy receives null and no event
                // is sent.
                if (from.controller.get() == nullptr || from.timeUnderControl >= 0.0f) return;
                to.controller.reset();
                to.timeUnderControl = 1.0f;
                to.timer = 0.0f;
            }));
    return &table;
}

bool Component_ControlByOtherEntity::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    // The controller is not saved: an open-ended hold ends one second after loading.
    if (readProperty<bool>("hadController", false, json, templateNode) && timeUnderControl < 0.0f) {
        // Timed holds skip this and go on from the saved timer: 3 seconds with 1.25 elapsed leaves
        // 1.75.
        timer = 0.0f;
        timeUnderControl = 1.0f;
    }
    return true;
}

void Component_ControlByOtherEntity::onAttach()
{
    Component::onAttach();
    // A removed controller must be let go at once, or an open-ended hold would have nobody left to
    // end it.
    controller.setOnRemoved([this](Entity* gone) { release(gone); });
}

bool Component_ControlByOtherEntity::canBeControlled(Entity*)
{
    return true;
}

void Component_ControlByOtherEntity::startControlBy(Entity*) {}

void Component_ControlByOtherEntity::stopControlBy(Entity*) {}

bool Component_ControlByOtherEntity::canAccept(Entity* by)
{
    return controller.get() == nullptr && canBeControlled(by);
}

void Component_ControlByOtherEntity::beginControl(Entity* by, float duration)
{
    // canAccept is not consulted here, so a caller that must respect an existing hold asks it
    // first. The state is complete before startControlBy runs, so an override already sees the new
    // controller and duration.
    timer = 0.0f;
    timeUnderControl = duration;
    controller.set(by);
    startControlBy(by);
}

void Component_ControlByOtherEntity::release(Entity* by)
{
    controller.reset();
    stopControlBy(by);
}

void Component_ControlByOtherEntity::update(float dt)
{
    // Zero and negative durations never run out; they last until release.
    if (!(timeUnderControl > 0.0f)) return;
    timer += dt;
    // The time must be exceeded, not just reached: a hold of 1 second with steps of 0.25 ends on
    // the fifth step.
    if (!(timer > timeUnderControl)) return;
    // Taken before the reset because both the hook and the event still need it. All state is
    // cleared before either is called, so a new hold begun from within them is not wiped out here.
    Entity* was = controller.get();
    timeUnderControl = -1.0f;
    timer = 0.0f;
    controller.reset();
    stopControlBy(was);
    if (was != nullptr && owner != nullptr) was->dispatch(EventControlledGotFree(owner));
}
