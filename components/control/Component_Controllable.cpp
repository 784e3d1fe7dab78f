/*
 * Lets the player drive one entity: it starts and ends control, passes button input to the
 * handlers, weapons and motion, and keeps camera and arcade screen in step. A request only sets
 * pendingControl; the next update performs the start and returns, so input is first read one
 * update later. Each following update looks the weapons up anew, reads the buttons, moves the
 * entity and then refreshes the shown buttons. Control ends through stopControlling, or through
 * onDetach when the component goes away while controlling. The saved form is described by a field
 * table, but the handlers are read back in deserialize.
 */
#include "components/control/Component_Controllable.h"

#include <algorithm>
#include <cmath>

#include "components/combat/ControlledWeapons.h"
#include "components/control/ControlHost.h"
#include "components/control/ControlSeams.h"
#include "components/control/PlayerControl.h"
#include "components/items/Component_Inventory.h"
#include "components/items/Component_ItemMagnet.h"
#include "components/laser/Component_LaserEmitter.h"
#include "components/pathfinding/AttackSeam.h"
#include "components/pathfinding/PlatfinderCartographer.h"
#include "entities/CategoryMask.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Sensor.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/LifeInterfaces.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/Any.h"
#include "foundation/GameEvents.h"
#include "foundation/GlobalNotifier.h"
#include "foundation/JSONNode.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

using qz::tools::JSONNode;

namespace control_events {
// The two hashes are dispatched to the controlled entity itself, while the event strings go out
// through the global notifier. Listeners must match the spelling exactly, stopedControl with its
// single p included.
const StringHash startedControl("startedControl");
const StringHash stopedControl("stopedControl");
const char* const STARTED_CONTROL = "started_control";
const char* const STOPPED_CONTROL = "stopped_control";
const char* const CHANGED_CONTROL = "changed_control";
const char* const PLATFORMER_SCRIPT = "GeneralScripts/Platformer.script";
} // namespace control_events

namespace {

const StringHash CONTROLLABLE("Controllable");
const StringHash MOTION("Motion");
const StringHash DEFENSE("Defense");
const StringHash COLLECT("Collect");
const StringHash ITEM_MAGNET("ItemMagnet");
const char* const INVENTORY_UPDATED = "inventory_updated";
// The editor's mode kind (the board host's answer).
constexpr int32_t CREATE_MODE = 2;

// Position i in these tables and in the bit tables below belongs to button i + 1, so all of them
// must keep the same order. The strings are keys of the saved form; renaming one loses that value
// from existing saves.
const char* const ICON_KEYS[4] = {"action1Icon", "action2Icon", "action3Icon", "action4Icon"};
const char* const COLOR_KEYS[4] = {"action1Color", "action2Color", "action3Color", "action4Color"};
const char* const ACTION_KEYS[4] = {"buttonAction1", "buttonAction2", "buttonAction3", "buttonAction4"};
const char* const DISPLACE_KEYS[4] = {"displaceButton1", "displaceButton2", "displaceButton3", "displaceButton4"};
const char* const HIDE_KEYS[4] = {"hideEmpty1", "hideEmpty2", "hideEmpty3", "hideEmpty4"};
const char* const HANDLER_KEYS[2] = {"buttonHandler1", "buttonHandler2"};
constexpr uint32_t ACTION_BITS[4] = {buttons::ACTION_1, buttons::ACTION_2, buttons::ACTION_3, buttons::ACTION_4};
constexpr uint32_t DISPLACE_BITS[4] = {buttons::DISPLACE_1, buttons::DISPLACE_2, buttons::DISPLACE_3,
                                       buttons::DISPLACE_4};

void postNamed(const char* name, const qz::tools::Any& payload)
{
    qz::tools::GlobalNotifier::getInstance().postEvent(name, payload);
}

// A handler's saved form; null for no handler.
JSONNode* handlerSave(const ControllableButtonHandler* handler)
{
    return handler != nullptr ? handler->toJSON() : nullptr;
}

// Without a board the answer is 0, which differs from CREATE_MODE, so the editor's steps are
// skipped.
int32_t modeKindOf(const GameBoard* board)
{
    return board != nullptr ? board->getHost().getModeKind() : 0;
}

} // namespace

Component_Controllable::Component_Controllable() = default;

Component_Controllable::~Component_Controllable()
{
    controlSound.release();
}

// Null for a null entity, for one without this component, and for a component of another class
// under the same name.
Component_Controllable* Component_Controllable::get(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Controllable*>(entity->getComponent(CONTROLLABLE)) : nullptr;
}

// Takes ownership and destroys the handler that was there. The index counts from 1 here, unlike in
// driveHandler: 1 is button 1, any other value button 2. The new handler is not attached by this
// call; openHud does that when control starts.
void Component_Controllable::setHandler(int index, std::unique_ptr<ControllableButtonHandler> handler)
{
    handlers[index == 1 ? 0 : 1] = std::move(handler);
}

// ---------------------------------------------------------------- life cycle

void Component_Controllable::onAttach()
{
    Component::onAttach();
    // Attaching puts the settings back to these defaults and drops both handlers, so anything set
    // or loaded beforehand is lost.
    hideEmpty = {false, false, false, false};
    buttonAction = {true, true, true, false};
    handlers[0].reset();
    handlers[1].reset();
    displaceButton = {false, false, false, false};
    actionIcon = {"IconArcadeAttackB", "IconArcadeJump", "", ""};
    actionColor.fill(cocos2d::Color4B{0, 0, 0, 0});
    useAnalogStick = false;
    useDynamicButtons = false;
    // With mask 0 the stick directions and the two handler buttons never count as down, until a
    // mask is loaded. ACTION_3 and ACTION_4 are not filtered by this mask.
    activeButtonMask = 0;
    visibleArea = 72.0f;
    startControlSFX = false;
    controlSFXDuration = 0.0f;
    autoMove = false;
    followOffset = cocos2d::Vec2(0.0f, 0.0f);
    currentOffsetX = 0.0f;
    fixedFollowX = false;
    cameraSpeed = 5.0f;
    cameraOffsetSpeed = 0.5f;
    useGestureRecogniser = false;
    gestureSet.clear();
    gaugeBarTime = 7.5f;
    gaugeBarSpeedMod = 2.0f;
    gaugeBarMagnetAttraction = 400.0f;
    controlling = false;
    button1Held = button2Held = weaponActive = gaugeFull = false;
    controlSound.release();
    controlSound.setFile(owner != nullptr ? owner->getSfx("on_control") : std::string());
    pendingControl = false;
    pendingSave = true;
    // A component enabled from the start hears long touches as well: the events it listens to
    // follow its enabled flag.
    listenWhileEnabled(enabled);
}

void Component_Controllable::listenWhileEnabled(bool on)
{
    if (owner == nullptr) return;
    // onEntityEvent answers these same four events, so a new one has to be added in both places.
    const StringHash* events[] = {&entity_events::LongTouch, &entity_events::StopControl, &entity_events::Sensed,
                                  &entity_events::ControlWithNoSave};
    for (const StringHash* name : events) {
        if (on) {
            owner->addListener(this, *name);
        } else {
            owner->removeListenerForEvent(this, *name);
        }
    }
}

void Component_Controllable::onEnabledChanged()
{
    listenWhileEnabled(enabled);
    if (owner == nullptr) return;
    if (enabled) {
        owner->addCategories(categories::CONTROLLED);
    } else {
        owner->removeCategories(categories::CONTROLLED);
    }
}

void Component_Controllable::onDetach()
{
    controlSound.release();
    // This path replaces stopControlling for an entity that goes away while controlled. It posts
    // the deadControlling events instead of the stop events, closes the arcade screen itself, and
    // dispatches nothing to the owner. A type text of "bird" gives "deadControlling_bird".
    if (controlling) {
        ControlHost& host = ControlHost::get();
        host.cameraStopMotion();
        if (PlayerControl* control = host.getPlayerControl()) control->closeArcade();
        host.lock("Draw_Input");
        if (owner != nullptr) {
            postGameEvent(StringHash("deadControlling"));
            postGameEvent(StringHash("deadControlling_" + owner->getType().text()));
        }
        controlling = false;
        if (EntityManager* entities = getManager()) Component_LaserEmitter::setLasersCharged(*entities, false);
    }
    // The handlers were given the owner in openHud, so they are dropped before the base detaches.
    handlers[0].reset();
    handlers[1].reset();
    Component::onDetach();
}

// ---------------------------------------------------------------- requests and starts

void Component_Controllable::requestControl()
{
    // Only notes the wish; update carries it out. If several requests arrive before that update,
    // the last one decides about saving: one with save followed by one without starts control
    // without saving.
    ControlHost& host = ControlHost::get();
    if (host.isPaused()) host.unpause();
    pendingControl = true;
    pendingSave = true;
    if (modeKindOf(getBoard()) == CREATE_MODE) host.refreshControlledMusic();
}

void Component_Controllable::requestControlWithoutSave()
{
    // Leads to startControlling(false), which stores neither an undo state nor the camera view.
    ControlHost& host = ControlHost::get();
    if (host.isPaused()) host.unpause();
    pendingControl = true;
    pendingSave = false;
}

// Used at the start and by refreshCameraFollow. It applies the full followOffset at once; during
// control moveCameraOffset then replaces the horizontal part with currentOffsetX.
void Component_Controllable::setupCamera()
{
    ControlHost& host = ControlHost::get();
    host.cameraFollow(owner, followOffset.x, followOffset.y, fixedFollowX);
    host.cameraSetSpeed(cameraSpeed);
    host.cameraZoomToWidth(visibleArea, 1.0f);
}

uint32_t Component_Controllable::visibleButtons() const
{
    // With the defaults of onAttach this gives the horizontal pad and ACTION_1 to ACTION_3.
    // Ammunition plays no part here; showHudButtons takes it into account during updates.
    uint32_t mask = autoMove ? 0 : buttons::MASK_DPAD_H;
    for (int i = 0; i < 4; ++i) {
        if (buttonAction[i]) mask |= ACTION_BITS[i];
        if (displaceButton[i]) mask |= DISPLACE_BITS[i];
    }
    return mask;
}

void Component_Controllable::openHud(PlayerControl* control)
{
    // The dynamic screen gets no button mask, icons or colours, and this branch ends before the
    // handlers are attached.
    if (useDynamicButtons) {
        if (control != nullptr) control->openArcadeDynamic(useGestureRecogniser, gestureSet, useAnalogStick);
        return;
    }
    if (control != nullptr) {
        control->openArcadeWithButtons(visibleButtons(), {actionIcon[0], actionIcon[1], actionIcon[2]},
                                       {actionColor[0], actionColor[1], actionColor[2]}, useGestureRecogniser,
                                       gestureSet, useAnalogStick);
    }
    // Handlers look up their components in attach, so repeating it at each start picks up
    // components the entity has gained since. It does not depend on a player control being
    // present.
    for (auto& handler : handlers)
        if (handler != nullptr) handler->attach(owner);
}

// Called by update for a pending request and directly by changeControl. It does not ask whether
// control is already running, so a request made during control goes through the whole start again.
// Without a player control the screen stays unopened, but camera, lasers and events are still
// handled.
void Component_Controllable::startControlling(bool save)
{
    if (owner == nullptr) return;
    ControlHost& host = ControlHost::get();
    GameBoard* board = getBoard();
    const bool editing = modeKindOf(board) == CREATE_MODE;
    if (editing) {
        host.resetPlayTime();
        auto* cartographer = board != nullptr ? dynamic_cast<PlatfinderCartographer*>(
                                                    board->getGlobalBehaviour(StringHash(PlatfinderCartographer::NAME)))
                                              : nullptr;
        if (cartographer != nullptr) cartographer->buildNow();
    }
    // Must come before setupCamera: afterwards the stored view would be the one following the
    // entity, not the one the user had.
    if (save) {
        host.saveUndoState();
        host.storeCameraView();
    }
    setupCamera();
    PlayerControl* control = host.getPlayerControl();
    openHud(control);
    if (control != nullptr) control->setControlledEntity(owner);
    controlling = true;
    // The lasers of the board fire while the player controls an entity.
    if (EntityManager* entities = getManager()) Component_LaserEmitter::setLasersCharged(*entities, true);
    // The arcade screen shows the controlled entity's items from the start.
    if (const Component_Inventory* inventory = Component_Inventory::of(owner))
        postNamed(INVENTORY_UPDATED, qz::tools::Any(inventory->getItems()));
    const std::string& typeText = owner->getType().text();
    postGameEvent(StringHash("startControlling_" + typeText));
    if (editing) {
        host.startScript(control_events::PLATFORMER_SCRIPT);
        // unlockAll has to come first, since it would otherwise undo the three locks that follow.
        host.unlockAll();
        host.lock("Eraser");
        host.lock("Undo");
        host.lock("CountdownTimer");
    }
    // Sent last, so listeners find the camera, the screen, the lasers and the controlling flag
    // already set. The notifier's listeners hear of it before the entity's own.
    postNamed(control_events::STARTED_CONTROL, qz::tools::Any(owner));
    owner->dispatch(EntityEvent(control_events::startedControl));
}

void Component_Controllable::stopControlling()
{
    // The flag is cleared before any event goes out, so a listener that calls this again returns
    // here at once. The arcade screen is not closed by this method; changeControl does that
    // itself.
    if (!controlling) return;
    controlling = false;
    ControlHost& host = ControlHost::get();
    host.cameraStopMotion();
    if (owner == nullptr) return;
    postGameEvent(StringHash("stopControlling"));
    postGameEvent(StringHash("stopControlling_" + owner->getType().text()));
    postNamed(control_events::STOPPED_CONTROL, qz::tools::Any(owner));
    owner->dispatch(EntityEvent(control_events::stopedControl));
    if (EntityManager* entities = getManager()) Component_LaserEmitter::setLasersCharged(*entities, false);
    if (modeKindOf(getBoard()) == CREATE_MODE) host.unlockAll();
}

void Component_Controllable::changeControl(Entity* from, Entity* to)
{
    Component_Controllable* source = get(from);
    Component_Controllable* target = get(to);
    // Both entities must be controllable, or nothing changes. The old one has to stop before the
    // new one starts: the other way round, stopControlling would halt the new camera motion and
    // discharge the lasers just charged. Passing false keeps the undo state and camera view stored
    // by an earlier start.
    if (source == nullptr || target == nullptr) return;
    source->stopControlling();
    if (PlayerControl* control = ControlHost::get().getPlayerControl()) control->closeArcade();
    target->startControlling(false);
    // The payload is the component, whereas the started and stopped notifications carry the
    // entity; listeners must unpack it accordingly.
    postNamed(control_events::CHANGED_CONTROL, qz::tools::Any(target));
}

void Component_Controllable::refreshCameraFollow()
{
    // The check keeps an entity that is not being controlled from taking over the camera.
    if (controlling) setupCamera();
}

cocos2d::Vec2 Component_Controllable::getStickInput(PlayerControl& control) const
{
    // consumeButton stands left of the mask test so that it is called for masked directions too.
    // Opposite directions cancel out: left and right together give x = 0.
    cocos2d::Vec2 stick(0.0f, 0.0f);
    if (control.consumeButton(buttons::GROUP_LEFT) && (activeButtonMask & buttons::GROUP_LEFT) != 0) stick.x -= 1.0f;
    if (control.consumeButton(buttons::GROUP_RIGHT) && (activeButtonMask & buttons::GROUP_RIGHT) != 0) stick.x += 1.0f;
    if (control.consumeButton(buttons::GROUP_DOWN) && (activeButtonMask & buttons::GROUP_DOWN) != 0) stick.y -= 1.0f;
    if (control.consumeButton(buttons::GROUP_UP) && (activeButtonMask & buttons::GROUP_UP) != 0) stick.y += 1.0f;
    return stick;
}

// ---------------------------------------------------------------- the update

bool Component_Controllable::driveHandler(PlayerControl& control, int index, uint32_t bit, bool& heldFlag)
{
    // Finds the edges by comparing the button with heldFlag, which the caller keeps between
    // updates. For down, down, up the handler gets press and whilePressed, then whilePressed
    // alone, then release and whileReleased. A missing handler leaves heldFlag untouched, but the
    // button state is still returned.
    ControllableButtonHandler* handler = handlers[index].get();
    const bool down = control.consumeButton(bit) && (activeButtonMask & bit) != 0;
    if (handler == nullptr) return down;
    if (down) {
        if (!heldFlag) {
            heldFlag = true;
            handler->press();
        }
        handler->whilePressed();
    } else {
        if (heldFlag) {
            heldFlag = false;
            handler->release();
        }
        handler->whileReleased();
    }
    return down;
}

void Component_Controllable::runGauge()
{
    ArcadeHudScreen* hud = ArcadeHudHost::get().getTopArcadeScreen();
    if (hud == nullptr) {
        // Clearing the flag here lets a gauge that is already full on the next screen set off the
        // boosts.
        gaugeFull = false;
        return;
    }
    hud->setRunnerMode(gestureSet == "runner");
    hud->setMazeMode(gestureSet == "pacman");
    const float gauge = hud->getGaugeValue();
    // gaugeFull makes the boosts start once per filling. For gauge values 98, 100, 100, 60, 100
    // they start at the second and the fifth; falling below 100 is what arms them again. Magnet,
    // speed and invulnerability each get gaugeBarTime, the same time the drain gets, so changing
    // it moves all of them together.
    if (gauge >= 100.0f && !gaugeFull) {
        gaugeFull = true;
        hud->drainGauge(gaugeBarTime);
        if (auto* magnet = dynamic_cast<Component_ItemMagnet*>(owner->getComponent(ITEM_MAGNET)))
            magnet->activate(gaugeBarTime, gaugeBarMagnetAttraction);
        if (MotionDrive* motion = MotionDrive::of(owner)) motion->setSpeedBoost(gaugeBarSpeedMod, gaugeBarTime);
        if (auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(DEFENSE)))
            defense->setInvulnerable(gaugeBarTime, true);
    } else if (gauge < 100.0f) {
        gaugeFull = false;
    }
}

void Component_Controllable::moveCameraOffset()
{
    const auto* facing = dynamic_cast<const FacingSource*>(owner->getComponent(MOTION));
    if (facing == nullptr) return;
    // The camera offset slides towards the side the entity faces, by cameraOffsetSpeed per update
    // whatever dt is. With a reach of 2 and a step of 0.5, turning from right to left takes eight
    // updates to go from 2 to -2.
    const float reach = followOffset.x;
    if (facing->isFacingRight()) {
        if (reach > currentOffsetX) currentOffsetX += cameraOffsetSpeed;
    } else if (currentOffsetX > -reach) {
        currentOffsetX -= cameraOffsetSpeed;
    }
    // Cuts off a last step that goes too far: with reach 1.2 and step 0.5, 1.5 becomes 1.2.
    // std::clamp needs its lower bound first, and followOffset.x may be negative, hence the min
    // and max.
    currentOffsetX = std::clamp(currentOffsetX, std::min(-reach, reach), std::max(-reach, reach));
    ControlHost::get().cameraSetFollowOffset(currentOffsetX, followOffset.y);
}

void Component_Controllable::showHudButtons(bool launcherLoaded)
{
    ArcadeHudScreen* hud = ArcadeHudHost::get().getTopArcadeScreen();
    if (hud == nullptr) return;
    uint32_t mask = autoMove ? 0 : buttons::MASK_DPAD_H;
    // A launcher without ammunition hides button 1.
    for (int i = 0; i < 4; ++i)
        if (buttonAction[i] && (i != 0 || launcherLoaded)) mask |= ACTION_BITS[i];
    // The analog stick takes the place of the horizontal pad, so the pad's bits are removed even
    // when autoMove is off.
    if (useAnalogStick) mask &= ~buttons::MASK_DPAD_H;
    hud->refreshControls(mask);
}

void Component_Controllable::update(float dt)
{
    if (owner == nullptr) return;
    if (pendingControl) {
        startControlling(pendingSave);
        // Cleared after the start, so a request that a listener makes on this component during the
        // start is dropped instead of starting control a second time.
        pendingControl = false;
        pendingSave = true;
        if (startControlSFX) {
            // The delay is the saved controlSFXDuration, not a length read from the sound, so a
            // new sound file may need a new value.
            if (ArcadeHudScreen* hud = ArcadeHudHost::get().getTopArcadeScreen())
                hud->setStartDelay(controlSFXDuration);
            if (GameBoard* board = getBoard()) controlSound.play(board->getHost());
        }
        return;
    }

    // Immersion belongs to a family still to come; the weapons and the guard are the combat
    // family's.
    ControlledWeapons weapons(owner);
    // Stays zero without control and while guarding; the motion below is still called then, with
    // no direction.
    cocos2d::Vec2 stick(0.0f, 0.0f);
    PlayerControl* control = ControlHost::get().getPlayerControl();
    if (controlling && control != nullptr) {
        const bool guarding = weapons.isGuarding();
        if (!guarding) stick = getStickInput(*control);
        // Listeners get the held bits without activeButtonMask applied, and the stick before
        // button 2 and the scaling below have changed it.
        owner->dispatch(EventControlUpdate(static_cast<int32_t>(control->held), stick.x, stick.y));
        // Letting go of the guard uses up this update: handlers, firing and weapon switching wait
        // for the next one. weaponActive is left set, so if the button is still up then, the
        // release branch runs with wasActive true.
        if (guarding && !control->consumeButton(buttons::ACTION_3)) {
            weapons.lowerGuard();
        } else {
            // Button 1 must be handled before button 3. A launcher handler stops its launcher on
            // each update its button is up, and the fire button's pressFire or holdFire, coming
            // later, has the last word.
            driveHandler(*control, 0, buttons::ACTION_1, button1Held);
            // The result steers the stick as well: held adds 1 to y, released takes 1 away. With
            // only left and button 2 held the stick is (-1, 1), later scaled to about (-0.707,
            // 0.707).
            const bool jumpDown = driveHandler(*control, 1, buttons::ACTION_2, button2Held);
            // Button 2 also steers up and down (after the event: only the motion sees it).
            if (handlers[1] != nullptr && !useGestureRecogniser) stick.y += jumpDown ? 1.0f : -1.0f;
            // Button 3 fires, guards or shoots; button 4 takes the next loaded weapon.
            if (control->consumeButton(buttons::ACTION_3)) {
                if (!weaponActive) {
                    weaponActive = true;
                    weapons.pressFire();
                } else {
                    weapons.holdFire();
                }
            } else {
                const bool wasActive = weaponActive;
                weaponActive = false;
                weapons.releaseFire(wasActive);
                // In the one update a vehicle's fire button goes up, everything below is skipped:
                // weapon switching, gauge, camera offset, motion and the button refresh.
                // weaponActive is already false, so the next update runs through to the end.
                if (wasActive && owner->hasAnyCategory(categories::VEHICLE)) {
                    if (VehicleIdle* vehicle = VehicleIdle::of(owner)) vehicle->goIdle();
                    return;
                }
            }
            const bool switchDown = control->consumeButton(buttons::ACTION_4) && buttonAction[3];
            // weaponSwitchHeld allows one switch per press: down, down, up, down switches twice,
            // not three times.
            if (switchDown && !weaponSwitchHeld) weapons.switchWeapon();
            weaponSwitchHeld = switchDown;
        }
        runGauge();
        moveCameraOffset();
    }

    // A dash swing carries the entity by itself: the stick does not steer it meanwhile.
    const auto* attack = findPart<MeleeAttack>(owner, attack_names::Attack);
    if (!controlling) weapons.stopWhileUncontrolled();
    weapons.faceBody();
    MotionDrive* motion = attack != nullptr && attack->isDashing() ? nullptr : MotionDrive::of(owner);
    if (motion != nullptr) {
        const float length = std::sqrt(stick.x * stick.x + stick.y * stick.y);
        // Scales each direction to length 1, so a diagonal (1, 1) becomes about (0.707, 0.707) and
        // is no stronger than a straight one. The length test avoids dividing by zero when the
        // stick is at rest.
        if (length > 0.0f) stick = cocos2d::Vec2(stick.x / length, stick.y / length);
        motion->move(stick.x, stick.y, dt);
    }
    showHudButtons(weapons.launcherCanFire());
}

// ---------------------------------------------------------------- events

void Component_Controllable::collect(const EntityEvent& event)
{
    const auto* sensed = dynamic_cast<const EventSensed*>(&event);
    // Of all sensor events only those with the id "Collect" count, and a disabled entity is not
    // picked up.
    if (sensed == nullptr || sensed->id != COLLECT || sensed->entity == nullptr || !sensed->entity->isEnabled()) return;
    Entity* item = sensed->entity;
    // The item learns who grabbed it before it is removed, so its listeners can still act on the
    // collector.
    item->dispatch(EventGrabbedBy(owner));
    item->remove(removal_causes::grabbed);
}

void Component_Controllable::onEntityEvent(const EntityEvent& event)
{
    // Starts are only noted for the next update, while a stop takes effect at once. A long touch
    // saves the undo state and camera view; ControlWithNoSave does not.
    if (event.is(entity_events::LongTouch)) {
        requestControl();
    } else if (event.is(entity_events::StopControl)) {
        stopControlling();
    } else if (event.is(entity_events::ControlWithNoSave)) {
        requestControlWithoutSave();
    } else if (event.is(entity_events::Sensed)) {
        collect(event);
    }
}

// ---------------------------------------------------------------- saved form

const FieldTable* Component_Controllable::fieldTable() const
{
    using C = Component_Controllable;
    // The handlers are read by deserialize (their saved kind picks their class).
    static const FieldTable table = FieldTable::of<C>(
        field::savedEach(ACTION_KEYS, &C::buttonAction), field::savedEach(DISPLACE_KEYS, &C::displaceButton),
        field::savedEach(HIDE_KEYS, &C::hideEmpty), field::savedEach(ICON_KEYS, &C::actionIcon),
        field::writtenNode<C>(HANDLER_KEYS[0], [](const C& c) { return handlerSave(c.handlers[0].get()); }),
        field::writtenNode<C>(HANDLER_KEYS[1], [](const C& c) { return handlerSave(c.handlers[1].get()); }),
        field::saved("useAnalogStick", &C::useAnalogStick, false),
        field::saved("useDynamicButtons", &C::useDynamicButtons, false),
        // Saved as a signed number.
        field::savedVia<C, int32_t>(
            "activeButtonMask", [](const C& c) { return static_cast<int32_t>(c.activeButtonMask); },
            [](C& c, const int32_t& mask) { c.activeButtonMask = static_cast<uint32_t>(mask); },
            static_cast<int32_t>(DEFAULT_ACTIVE_BUTTONS)),
        field::saved("startControlSFX", &C::startControlSFX),
        field::saved("controlSFXDuration", &C::controlSFXDuration), field::saved("autoMove", &C::autoMove),
        field::saved("followOffset", &C::followOffset), field::saved("cameraSpeed", &C::cameraSpeed),
        field::saved("cameraOffsetSpeed", &C::cameraOffsetSpeed), field::saved("currentOffsetX", &C::currentOffsetX),
        field::saved("fixedFollowX", &C::fixedFollowX),
        // Every controlled entity is seen across the same width, whatever was saved.
        field::saved("visibleArea", &C::visibleArea).adjusted([](float& area) { area = FORCED_VISIBLE_AREA; }),
        field::saved("useGestureRecogniser", &C::useGestureRecogniser), field::saved("gestureSet", &C::gestureSet),
        field::saved("gaugeBarTime", &C::gaugeBarTime), field::saved("gaugeBarSpeedMod", &C::gaugeBarSpeedMod),
        field::saved("gaugeBarMagnetAttraction", &C::gaugeBarMagnetAttraction),
        field::savedEach(COLOR_KEYS, &C::actionColor, cocos2d::Color4B(255, 255, 255, 255)),
        field::copied(&C::button1Held), field::copied(&C::button2Held), field::copied(&C::weaponActive),
        field::copied(&C::gaugeFull), field::copiedBy<C>([](const C& from, C& to) {
            // A copy is not under control even when its source is. Each component owns its
            // handlers alone, so they are cloned rather than shared.
            to.controlling = false;
            for (int i = 0; i < 2; ++i)
                to.handlers[i] = from.handlers[i] != nullptr ? from.handlers[i]->clone() : nullptr;
            // Only the file name is passed on, and a source without a file leaves the copy's own
            // in place.
            if (from.controlSound.hasFile()) to.controlSound.setFile(from.controlSound.getFile());
        }));
    return &table;
}

bool Component_Controllable::deserialize(const JSONNode* json)
{
    // The fields come first, because the button flags below depend on useGestureRecogniser.
    if (!Component::deserialize(json)) return false;
    for (int i = 0; i < 2; ++i) {
        const JSONNode* handlerJson = readProperty<JSONNode*>(HANDLER_KEYS[i], nullptr, json, templateNode);
        // Where no handler is found under the key, the slot keeps what it had.
        if (handlerJson != nullptr) handlers[i] = ControllableButtonHandler::createFromJSON(handlerJson);
    }
    // Buttons 1 and 2 are the handlers' buttons, whatever was saved.
    buttonAction[0] = !useGestureRecogniser && handlers[0] != nullptr;
    // Needs the handlers already loaded. A save with buttonAction2 true but no second handler ends
    // up with false here, and gesture control turns both buttons off even when handlers exist.
    buttonAction[1] = !useGestureRecogniser && handlers[1] != nullptr;
    return true;
}
