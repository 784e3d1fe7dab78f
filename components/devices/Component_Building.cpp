/*
 * Two events of the owner drive the building: a particle collision may start it, and the end of
 * the "Build" animation completes it. The flags building and built carry the state between those
 * events and move from neither, to building, to built, until an attach clears them. A second
 * component switches parts of the entity off and on by name while something else controls it.
 */
#include "components/devices/Component_Building.h"

#include "components/devices/DeviceComponents.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"

namespace {

const StringHash kBuildingSelf("Building");
const StringHash kBuildingGravity("Gravity");
const StringHash kBuildingResponse("CollisionResponse");

} // namespace

const FieldTable* Component_Building::fieldTable() const
{
    using B = Component_Building;
    static const FieldTable table =
        FieldTable::of<B>(field::saved("building", &B::building, false), field::saved("built", &B::built, false));
    return &table;
}

bool Component_Building::deserialize(const qz::tools::JSONNode* json)
{
    // built is tested after the base call, so that a loaded value counts. finishBuilding does not
    // run for a building loaded as built, so its frame is set here.
    if (!Component::deserialize(json)) return false;
    if (built) showIdle();
    return true;
}

void Component_Building::onAttach()
{
    Component::onAttach();
    // Clears both flags, so saved values last only if they are read after the attach.
    building = false;
    built = false;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::Collision);
    owner->addListener(this, entity_events::AnimationEnded);
}

void Component_Building::showIdle()
{
    if (owner == nullptr) return;
    for (Component* component : owner->getComponents(device_names::Render)) {
        auto* render = dynamic_cast<Component_Render*>(component);
        if (render != nullptr && render->hasFrame("Idle")) render->setFrame("Idle");
    }
}

void Component_Building::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (const auto* hit = dynamic_cast<const EventCollision*>(&event)) {
        // While it builds, further particle hits are ignored, so the animation and the sound are
        // not started again.
        if (!building && hit->particle != nullptr) onLanding(*hit);
        return;
    }
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    if (ended != nullptr && ended->animID == "Build") finishBuilding();
}

void Component_Building::onLanding(const EventCollision& hit)
{
    const ParticleDescriptor* descriptor = hit.particle->getDescriptor();
    // Tested before built and the side, so a finished building dies too, whichever side touches.
    if (descriptor != nullptr && descriptor->type == device_names::Void) {
        owner->kill();
        return;
    }
    // A particle without a descriptor counts as not fluid, so landing on one starts the build.
    const bool fluid = descriptor != nullptr && descriptor->hasProperty(ElementProperty::Fluid);
    if (!built && hit.side == EventCollision::Bottom && !fluid) startBuilding();
}

void Component_Building::startBuilding()
{
    // Played without looping, since the end of the animation is what leads to finishBuilding.
    for (Component* component : owner->getComponents(device_names::Animation)) {
        if (auto* animation = dynamic_cast<Component_Animation*>(component))
            animation->play("Build", 0.25f, false, false);
    }
    building = true;
    buildSound.setFile(owner->getSfx("on_start_building"));
    GameBoard* board = getBoard();
    if (board != nullptr && buildSound.hasFile()) buildSound.play(board->getHost());
}

void Component_Building::finishBuilding()
{
    showIdle();
    building = false;
    built = true;
    buildSound.stop();
    buildSound.release();
}

void Component_BuildingControlByOther::startControlBy(Entity*)
{
    if (owner == nullptr) return;
    // stopControlBy lists the same four names; one switched off here but left out there would stay
    // off.
    for (const StringHash* name : {&kBuildingSelf, &device_names::Physics, &kBuildingGravity, &kBuildingResponse})
        owner->setComponentEnabled(*name, false);
}

void Component_BuildingControlByOther::stopControlBy(Entity*)
{
    if (owner == nullptr) return;
    for (const StringHash* name : {&kBuildingSelf, &device_names::Physics, &kBuildingGravity, &kBuildingResponse})
        owner->setComponentEnabled(*name, true);
    if (auto* render = deviceComponentOf<Component_Render>(owner, device_names::Render)) render->angle = 0.0f;
}
