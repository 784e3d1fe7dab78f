/*
 * Implements what the controlled entity's action buttons do, from playing an animation with a
 * sound to jumping or switching a component. A handler is created by its type name through the
 * registry, filled from its field table and attached to an entity, where it looks up and keeps the
 * components it works on; press(), release() and entity events then act on those. Attaching
 * therefore has to come before a press. Handlers that hold the entity still call block() at the
 * start and unblock() at the end, which may come later, with an AnimationEnded event or a second
 * press.
 */
#include "components/control/ControllableButtonHandler.h"

#include <algorithm>
#include <cctype>

#include "components/control/ButtonHandlerRegistry.h"
#include "components/control/Component_Controllable.h"
#include "components/control/ControlSeams.h"
#include "components/control/PlayerControl.h"
#include "components/movers/Component_ControlledMovementSticky.h"
#include "components/presentation/Component_RandSoundLoop.h"
#include "entities/Component.h"
#include "entities/Component_Animation.h"
#include "entities/Component_ParticleSpawner.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/LifeInterfaces.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"

using qz::tools::JSONNode;

namespace {

const StringHash MOTION("Motion");
const StringHash ANIMATION("Animation");
const StringHash RENDER("Render");
const StringHash PARTICLE_SPAWNER("ParticleSpawner");
const StringHash RAND_SOUND_LOOP("RandSoundLoop");
const StringHash MUSIC_OVERRIDE("MusicOverride");
const StringHash CONTROLLABLE("Controllable");

const StringHash JUMP("Jump");
const StringHash EMOTE("Emote");
const StringHash FART("Fart");
const StringHash ZOMBIE_PESTILENCE("ZombiePestilence");
const StringHash ENABLE_MUSIC_OVERRIDE("EnableMusicOverride");
const StringHash TOGGLE_COMPONENT("ToggleComponent");

// The blocked buttons as they are saved: a list of button names (buttons::maskToJSON).
struct BlockedButtons {
    // A type of its own, not a bare uint32_t, lets the mask have its own PropertyCodec and so be
    // saved as names.
    uint32_t bits = 0;
    bool operator==(const BlockedButtons& other) const { return bits == other.bits; }
};

// The spawner and the sound loop run while they are enabled; a missing one is skipped.
void switchComponent(Component* component, bool on)
{
    if (component != nullptr) component->setEnabled(on);
}

} // namespace

// A list of button names; anything but a list reads as no button.
template <>
struct PropertyCodec<BlockedButtons> {
    static constexpr bool fallsBackToPerEntityKey = false;
    static BlockedButtons zero() { return BlockedButtons(); }
    // The fallback argument is ignored; the result comes from the node alone.
    static BlockedButtons readOr(const JSONNode* node, const BlockedButtons&)
    {
        return BlockedButtons{buttons::maskFromJSON(node)};
    }
    static JSONNode* write(const BlockedButtons& value) { return buttons::maskToJSON(value.bits); }
    // Another action button blocked as well (or, with every one blocked, none).
    static BlockedButtons another(const BlockedButtons& value)
    {
        // The result always differs from the input: with ACTION_1 blocked it adds ACTION_2, and
        // with all four blocked it returns an empty mask.
        for (uint32_t bit : {buttons::ACTION_1, buttons::ACTION_2, buttons::ACTION_3, buttons::ACTION_4})
            if ((value.bits & bit) == 0) return BlockedButtons{value.bits | bit};
        return BlockedButtons();
    }
};

// ---------------------------------------------------------------- base

JSONNode* ControllableButtonHandler::toJSON() const
{
    // The "type" entry is what createFromJSON() reads to choose the class, so a handler saved
    // without it could not be created again.
    JSONNode* json = JSONNode::newObject();
    json->addNodeToObject("type", JSONNode::newString(type.text()));
    fieldTable()->save(*this, json, nullptr);
    return json;
}

bool ControllableButtonHandler::fromJSON(const JSONNode* json)
{
    // The result is true whatever the node held, so it tells nothing about missing fields.
    fieldTable()->loadPlain(*this, json);
    return true;
}

bool ControllableButtonHandler::copyTo(Copyable* target)
{
    // Copying onto null or onto itself is refused with false.
    return target != nullptr && target != this && fieldTable()->copy(*this, *target);
}

const FieldTable* ControllableButtonHandler::fieldTable() const
{
    using C = ControllableButtonHandler;
    // Written only when something is blocked; a save without it blocks nothing.
    static const FieldTable table =
        FieldTable::of<C>(field::savedVia<C, BlockedButtons>(
                              "blockButtonMask", [](const C& c) { return BlockedButtons{c.blockButtonMask}; },
                              [](C& c, const BlockedButtons& value) { c.blockButtonMask = value.bits; })
                              .writtenWhen([](const C& c) { return c.blockButtonMask != 0; }));
    return &table;
}

Component* ControllableButtonHandler::componentOfEntity(const StringHash& componentType) const
{
    // Gives null before an entity is set, so block() and unblock() then do nothing.
    return entity != nullptr ? entity->getComponent(componentType) : nullptr;
}

// Stops the motion and clears the mask's bits from the active buttons: active 0b0110 with mask
// 0b0011 leaves 0b0100. The two halves are independent, so an entity with just one of the
// components still gets that half.
void ControllableButtonHandler::block()
{
    if (auto* motion = dynamic_cast<MotionControl*>(componentOfEntity(MOTION))) motion->stop();
    if (auto* controllable = dynamic_cast<Component_Controllable*>(componentOfEntity(CONTROLLABLE)))
        controllable->disableButtons(blockButtonMask);
}

// Sets every bit of the mask again, whatever its state before block(). The bits are not counted,
// so one call brings the buttons back after several blocks.
void ControllableButtonHandler::unblock()
{
    if (auto* motion = dynamic_cast<MotionControl*>(componentOfEntity(MOTION))) motion->resume();
    if (auto* controllable = dynamic_cast<Component_Controllable*>(componentOfEntity(CONTROLLABLE)))
        controllable->enableButtons(blockButtonMask);
}

// Builds a fresh handler of the same type and copies the fields its table lists. The looked-up
// components are not among them, so the copy needs its own attach(). Null when the type cannot be
// created.
std::unique_ptr<ControllableButtonHandler> ControllableButtonHandler::clone() const
{
    std::unique_ptr<ControllableButtonHandler> copy = create(type.text());
    if (copy != nullptr) fieldTable()->copy(*this, *copy);
    return copy;
}

std::unique_ptr<ControllableButtonHandler> ControllableButtonHandler::create(const std::string& kind)
{
    // The registry hands over a raw pointer, and the unique_ptr takes ownership of it here.
    return std::unique_ptr<ControllableButtonHandler>(ButtonHandlerRegistry::getInstance().create(StringHash(kind)));
}

std::unique_ptr<ControllableButtonHandler> ControllableButtonHandler::createFromJSON(const JSONNode* json)
{
    // Null, a node that is no object and a missing or non-text "type" all end in a null handler,
    // before the registry is asked.
    const JSONNode* kind = json != nullptr && json->isObject() ? json->get("type") : nullptr;
    if (kind == nullptr || !kind->isString()) return nullptr;
    std::unique_ptr<ControllableButtonHandler> handler = create(kind->as_string());
    if (handler != nullptr) handler->fromJSON(json);
    return handler;
}

// ---------------------------------------------------------------- action handlers

BaseActionButtonHandler::~BaseActionButtonHandler()
{
    // The entity would otherwise go on sending AnimationEnded to a destroyed handler.
    if (entity != nullptr) entity->removeListenerForEvent(this, entity_events::AnimationEnded);
    actionSound.release();
}

const FieldTable* BaseActionButtonHandler::fieldTable() const
{
    using C = BaseActionButtonHandler;
    // Extends the base table instead of replacing it, so blockButtonMask is saved and copied for
    // these handlers too.
    static const FieldTable table =
        FieldTable::extending<C>(ControllableButtonHandler::fieldTable(), field::saved("preAnimId", &C::preAnimId),
                                 field::saved("actionAnimId", &C::actionAnimId));
    return &table;
}

void BaseActionButtonHandler::attach(Entity* owner)
{
    // Moving to another entity ends the listening on the old one first, or its animations would
    // still drive this handler.
    if (entity != nullptr && entity != owner) entity->removeListenerForEvent(this, entity_events::AnimationEnded);
    setEntity(owner);
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::AnimationEnded);
    animation = dynamic_cast<Component_Animation*>(owner->getComponent(ANIMATION));
    // A sound already set is kept. Otherwise the entity is asked for one under a key made from the
    // action animation: "Wave" becomes "on_wave". The lambda takes unsigned char because tolower
    // is undefined for negative values.
    if (!actionSound.hasFile() && !actionAnimId.empty()) {
        std::string key = "on_" + actionAnimId;
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::string path = owner->getSfx(key);
        if (!path.empty()) actionSound.setFile(path);
    }
}

void BaseActionButtonHandler::playOnce(const std::string& name)
{
    if (animation != nullptr) animation->play(name, animation->frameRate, false, false);
}

// With a preAnimId the action waits: press() only blocks and plays, and onEntityEvent() goes on
// when that animation ends. Without one the action runs at once.
void BaseActionButtonHandler::press()
{
    block();
    if (!preAnimId.empty()) {
        playOnce(preAnimId);
        return;
    }
    actionStep();
}

// Runs the action, then leaves unblocking to the end of the action animation. With no such
// animation there is no end to wait for, so it unblocks right away.
void BaseActionButtonHandler::actionStep()
{
    action();
    if (!actionAnimId.empty()) {
        playOnce(actionAnimId);
    } else {
        unblock();
    }
    if (actionSound.hasFile() && entity != nullptr && entity->getBoard() != nullptr) {
        // Stopping first makes a repeated action start its sound from the beginning.
        actionSound.stop();
        actionSound.play(entity->getBoard()->getHost());
    }
}

// Moves the sequence on. With preAnimId "A" and actionAnimId "B", press() blocks and plays A; the
// end of A runs the action and plays B; the end of B unblocks. The end of another animation
// changes nothing.
void BaseActionButtonHandler::onEntityEvent(const EntityEvent& event)
{
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    if (ended == nullptr) return;
    if (!preAnimId.empty() && ended->animID == preAnimId) {
        actionStep();
    } else if (!actionAnimId.empty() && ended->animID == actionAnimId) {
        unblock();
    }
}

EmoteButtonHandler::EmoteButtonHandler() : BaseActionButtonHandler(EMOTE) {}

FartButtonHandler::FartButtonHandler() : BaseActionButtonHandler(FART) {}

void FartButtonHandler::action()
{
    auto* spawner = dynamic_cast<Component_ParticleSpawner*>(componentOfEntity(PARTICLE_SPAWNER));
    if (spawner == nullptr) return;
    spawner->setEnabled(true);
    // Direction 1 means facing right. Without a Render the spawner keeps the facing it had.
    if (const auto* render = dynamic_cast<const Component_Render*>(componentOfEntity(RENDER)))
        spawner->setFacingRight(render->getDirection() == 1);
}

// ---------------------------------------------------------------- zombie pestilence

ZombiePestilenceButtonHandler::ZombiePestilenceButtonHandler() : ControllableButtonHandler(ZOMBIE_PESTILENCE) {}

ZombiePestilenceButtonHandler::~ZombiePestilenceButtonHandler()
{
    // Ends the listening so that the entity does not call a destroyed handler when control stops.
    if (entity != nullptr) entity->removeListenerForEvent(this, control_events::stopedControl);
}

void ZombiePestilenceButtonHandler::attach(Entity* owner)
{
    if (entity != nullptr && entity != owner) entity->removeListenerForEvent(this, control_events::stopedControl);
    // setEntity() has to come before the lookups, which search the entity it sets. A null owner
    // makes both of them null.
    setEntity(owner);
    spawner = componentOfEntity(PARTICLE_SPAWNER);
    soundLoop = componentOfEntity(RAND_SOUND_LOOP);
    if (owner != nullptr) owner->addListener(this, control_events::stopedControl);
}

void ZombiePestilenceButtonHandler::press()
{
    switchComponent(spawner, true);
    // A real RandSoundLoop is started through its own resume(); another component found under that
    // name is just enabled, and a missing one is skipped.
    if (auto* loop = dynamic_cast<Component_RandSoundLoop*>(soundLoop)) {
        loop->resume();
    } else {
        switchComponent(soundLoop, true);
    }
}

// Shared by release() and the end of control, so the spawner and the loop also stop when control
// ends while the button is still down.
void ZombiePestilenceButtonHandler::switchOff()
{
    switchComponent(spawner, false);
    if (auto* loop = dynamic_cast<Component_RandSoundLoop*>(soundLoop)) {
        loop->stopAndDisable();
    } else {
        switchComponent(soundLoop, false);
    }
}

void ZombiePestilenceButtonHandler::release()
{
    switchOff();
}

void ZombiePestilenceButtonHandler::onEntityEvent(const EntityEvent& event)
{
    if (event.is(control_events::stopedControl)) switchOff();
}

// ---------------------------------------------------------------- music override

EnableMusicOverrideButtonHandler::EnableMusicOverrideButtonHandler() : ControllableButtonHandler(ENABLE_MUSIC_OVERRIDE)
{
}

void EnableMusicOverrideButtonHandler::attach(Entity* owner)
{
    setEntity(owner);
    musicOverride = componentOfEntity(MUSIC_OVERRIDE);
    controllable = componentOfEntity(CONTROLLABLE);
}

void EnableMusicOverrideButtonHandler::press()
{
    if (musicOverride == nullptr) return;
    // The state is read from the component before it is flipped, so a change made elsewhere is
    // respected by the next press. Switching on blocks and loops "Dance"; switching off shows
    // frame 0 of "Idle" and unblocks.
    const bool wasOn = musicOverride->isEnabled();
    musicOverride->setEnabled(!wasOn);
    if (wasOn) {
        Component_Animation::showFrameOn(entity, "Idle", 0);
        unblock();
    } else {
        block();
        Component_Animation::playLoopOn(entity, "Dance");
    }
}

// ---------------------------------------------------------------- toggle component

ToggleComponentButtonHandler::ToggleComponentButtonHandler() : ControllableButtonHandler(TOGGLE_COMPONENT) {}

const FieldTable* ToggleComponentButtonHandler::fieldTable() const
{
    using C = ToggleComponentButtonHandler;
    static const FieldTable table = FieldTable::extending<C>(ControllableButtonHandler::fieldTable(),
                                                             field::saved("component", &C::component, StringHash("")));
    return &table;
}

void ToggleComponentButtonHandler::attach(Entity* owner)
{
    setEntity(owner);
    // The name is resolved here once, so changing component later takes effect only after another
    // attach(). An empty name leaves no target, and press() does nothing.
    target = component.text().empty() ? nullptr : componentOfEntity(component);
}

void ToggleComponentButtonHandler::press()
{
    if (target != nullptr) target->setEnabled(!target->isEnabled());
}

// ---------------------------------------------------------------- jump

JumpButtonHandler::JumpButtonHandler() : ControllableButtonHandler(JUMP) {}

void JumpButtonHandler::attach(Entity* owner)
{
    setEntity(owner);
    // Null when the entity has no "Motion" or its motion does not implement MotionDrive; press()
    // and release() then do nothing.
    motion = MotionDrive::of(owner);
}

// Raises the jump request, which this handler leaves standing until release() clears it.
void JumpButtonHandler::press()
{
    if (motion != nullptr) motion->setShouldJump(true);
}

void JumpButtonHandler::release()
{
    if (motion != nullptr) motion->setShouldJump(false);
}
