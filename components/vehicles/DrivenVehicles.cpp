/*
 * Gives drivable vehicles their on-screen buttons and their per-kind behaviour. When the
 * started_control notification names the owner, showButtons replaces the host's buttons with the
 * list the kind returns from buttons(), and a touch comes back through onButton to that list's
 * press or release action. The actions work on sibling components such as Motion, Launcher,
 * Immersion and Vehicle. The submarine also steers its depth mode in update, and the helicopter,
 * which has no button list, keeps its sound, animation and facing in step with its driver and
 * speed.
 */
#include "components/vehicles/DrivenVehicles.h"

#include "components/body/BodyComponents.h"
#include "components/body/Component_Motion.h"
#include "components/body/Component_Physics.h"
#include "components/combat/Component_Launcher.h"
#include "components/control/Component_Controllable.h"
#include "components/control/Component_TopDownPhysics.h"
#include "components/control/ControlHost.h"
#include "components/control/PlayerControl.h"
#include "components/creatures/CarrierControlsHost.h"
#include "components/movers/Component_ControlledMovementSticky.h"
#include "components/vehicles/Component_Immersion.h"
#include "components/vehicles/Component_Vehicle.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/audio/Sound.h"
#include "foundation/audio/SoundEngine.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

namespace {
const char* const kDrivenStartedControl = "started_control";
const StringHash kDrivenLauncher("Launcher");

// The key label, key code, lighting key and colour of the three keys the kinds use. The
// colour tints the button's white circle (and lights the key), so the white icon on it shows.
struct DrivenKey {
    const char* label;
    int32_t code;
    int32_t lighting;
    uint8_t red, green, blue;
};

DrivenKey drivenKey(char key)
{
    switch (key) {
    case 'J':
        return {"J", Component_VehicleButtons::KEY_J, 0x308, 56, 150, 80};
    case 'L':
        return {"L", Component_VehicleButtons::KEY_L, 0x30A, 56, 104, 200};
    default:
        return {"K", Component_VehicleButtons::KEY_K, 0x309, 210, 64, 56};
    }
}

Component_Launcher* drivenLauncher(Component* component)
{
    return dynamic_cast<Component_Launcher*>(component);
}
} // namespace

// ---------------------------------------------------------------- buttons

void Component_VehicleButtons::onAttach()
{
    Component::onAttach();
    // This is the notifier's event, heard by the button components of all attached vehicles; the
    // entity event control_events::startedControl is a separate one.
    notifier().addListener(this, kDrivenStartedControl);
}

void Component_VehicleButtons::onDetach()
{
    // The notifier holds this component as a listener, so it must be taken out before the
    // component goes away.
    notifier().removeListenerFromAllEvents(this);
    Component::onDetach();
}

void Component_VehicleButtons::onEvent(const std::string& name, const qz::tools::Any& data)
{
    if (name != kDrivenStartedControl) return;
    // The notification carries the entity that gained control. Other vehicles hear it as well, so
    // only the component on that entity shows its buttons; data of another type gives null and is
    // ignored.
    const auto* controlled = data.getIf<Entity*>();
    if (controlled == nullptr || *controlled != owner || owner == nullptr) return;
    if (CarrierControlsHost::get().isArcadeShowing()) showButtons();
}

void Component_VehicleButtons::showButtons()
{
    CarrierControlsHost& host = CarrierControlsHost::get();
    host.removeAllButtons();
    for (const Button& button : buttons()) {
        const DrivenKey key = drivenKey(button.key);
        CarrierButton shown;
        shown.name = button.name;
        shown.icon = button.icon;
        shown.label = key.label;
        shown.keyCode = key.code;
        shown.lightingKey = key.lighting;
        shown.red = key.red;
        shown.green = key.green;
        shown.blue = key.blue;
        // The callback keeps its own copy of the name, because the list from buttons() is gone
        // once the loop ends.
        const std::string name = button.name;
        shown.callback = [this, name](int32_t touchType) { onButton(name, touchType); };
        host.addButton(shown);
    }
}

void Component_VehicleButtons::onButton(const std::string& name, int32_t touchType)
{
    constexpr int32_t BEGAN = 0;
    constexpr int32_t ENDED = 2;
    if (touchType != BEGAN && touchType != ENDED) return;
    const StringHash id(name);
    // The list is built anew and searched by name for each touch. An empty action, like the
    // nullptr release of an eject button, is skipped.
    for (const Button& button : buttons()) {
        if (!(StringHash(button.name) == id)) continue;
        const auto& action = touchType == BEGAN ? button.press : button.release;
        if (action) action();
        return;
    }
}

Component* Component_VehicleButtons::sibling(const char* type) const
{
    return owner != nullptr ? owner->getComponent(StringHash(type)) : nullptr;
}

void Component_VehicleButtons::setShouldJump(bool jump)
{
    if (Component_Motion* motion = Component_Motion::get(owner)) motion->setShouldJump(jump);
}

void Component_VehicleButtons::startLauncher(bool on)
{
    if (Component_Launcher* launcher = drivenLauncher(sibling("Launcher"))) {
        if (on) {
            launcher->startShooting();
        } else {
            launcher->stopShooting();
        }
    }
}

void Component_VehicleButtons::ejectSequence(bool stopLauncher)
{
    // Jump, gravity and launcher are put back before the driver leaves, since a button still held
    // at that moment could otherwise leave the empty vehicle jumping or shooting. Stopping the
    // launcher is optional: the reap tire passes false.
    setShouldJump(false);
    if (auto* physics = dynamic_cast<Component_Physics*>(sibling("Physics"))) physics->setGravityEnabled(true);
    if (stopLauncher) startLauncher(false);
    if (Component_Vehicle* vehicle = Component_Vehicle::get(owner)) vehicle->ejectDriverAndIdle();
}

// Eject goes straight to the vehicle, without ejectSequence: Component_Immersion sets gravity in
// its own update, and there is no launcher or jump button here to let go of.
std::vector<Component_VehicleButtons::Button> Component_Bathysphere::buttons()
{
    return {
        {"buttonChangeDirection", "IconArcadeDirectionChange", 'K',
         [this] {
             if (Component_Immersion* immersion = Component_Immersion::get(owner)) immersion->changeDirection();
         },
         nullptr},
        {"buttonEject", "IconArcadeEject", 'L',
         [this] {
             if (Component_Vehicle* vehicle = Component_Vehicle::get(owner)) vehicle->ejectDriverAndIdle();
         },
         nullptr},
    };
}

// Fire and hover last as long as the button is held: press switches them on and release switches
// them off. Eject acts on press and has no release.
std::vector<Component_VehicleButtons::Button> Component_BattleMech::buttons()
{
    return {
        {"buttonFire", "IconArcadeFire", 'K', [this] { startLauncher(true); }, [this] { startLauncher(false); }},
        {"buttonJumpHover", "IconArcadeHover", 'J', [this] { setShouldJump(true); }, [this] { setShouldJump(false); }},
        {"buttonEject", "IconArcadeEject", 'L', [this] { ejectSequence(true); }, nullptr},
    };
}

// Same actions as the battle mech; only the jump button's name and icon differ.
std::vector<Component_VehicleButtons::Button> Component_Tank::buttons()
{
    return {
        {"buttonFire", "IconArcadeFire", 'K', [this] { startLauncher(true); }, [this] { startLauncher(false); }},
        {"buttonJump", "IconArcadeJump", 'J', [this] { setShouldJump(true); }, [this] { setShouldJump(false); }},
        {"buttonEject", "IconArcadeEject", 'L', [this] { ejectSequence(true); }, nullptr},
    };
}

std::vector<Component_VehicleButtons::Button> Component_ReapTire::buttons()
{
    return {
        {"buttonJump", "IconArcadeJump", 'J',
         [this] {
             // The jump goes to the sticky movement component instead of Motion's jump flag, and
             // needs no release.
             if (auto* sticky = dynamic_cast<Component_ControlledMovementSticky*>(sibling("ControlledMovementSticky")))
                 sticky->jump();
         },
         nullptr},
        {"buttonEject", "IconArcadeEject", 'L', [this] { ejectSequence(false); }, nullptr},
    };
}

// ---------------------------------------------------------------- submarine

void Component_Submarine::onAttach()
{
    // The base call registers with the notifier, without which the submarine would show no
    // buttons; the two entity events below drive the depth mode.
    Component_VehicleButtons::onAttach();
    if (owner == nullptr) return;
    owner->addListener(this, control_events::startedControl);
    owner->addListener(this, control_events::stopedControl);
}

void Component_Submarine::onEntityEvent(const EntityEvent& event)
{
    Component_Immersion* immersion = Component_Immersion::get(owner);
    if (immersion == nullptr) return;
    // Under control the submarine keeps its depth; once control stops it floats up.
    if (event.is(control_events::startedControl)) {
        immersion->setMode(Component_Immersion::HOLD);
    } else if (event.is(control_events::stopedControl)) {
        immersion->setMode(Component_Immersion::UP);
    }
}

std::vector<Component_VehicleButtons::Button> Component_Submarine::buttons()
{
    return {
        {"buttonMissileLaunch", "IconArcadeMissileLaunch", 'K', [this] { setMissileLaunchers(true); },
         [this] { setMissileLaunchers(false); }},
        {"buttonEject", "IconArcadeEject", 'L',
         [this] {
             // The launchers are stopped first, because a missile button still held could keep
             // them shooting after the driver has left.
             setMissileLaunchers(false);
             if (Component_Vehicle* vehicle = Component_Vehicle::get(owner)) vehicle->ejectDriverAndIdle();
         },
         nullptr},
    };
}

void Component_Submarine::setMissileLaunchers(bool on)
{
    if (owner == nullptr) return;
    const std::vector<Component*> launchers = owner->getComponents(kDrivenLauncher);
    // The missile button works the multi-shot launchers whose button number is 0: of three
    // numbered 0, 1 and 0, the first and third. If none qualifies, the entity's first launcher is
    // used, multi-shot or not.
    std::vector<Component_Launcher*> chosen;
    for (Component* component : launchers) {
        Component_Launcher* launcher = drivenLauncher(component);
        if (launcher != nullptr && launcher->multiShot && launcher->multiShotButtonNum == 0) chosen.push_back(launcher);
    }
    if (chosen.empty() && !launchers.empty()) {
        if (Component_Launcher* first = drivenLauncher(launchers.front())) chosen.push_back(first);
    }
    for (Component_Launcher* launcher : chosen) {
        if (on) {
            launcher->startShooting();
        } else {
            launcher->stopShooting();
        }
    }
}

void Component_Submarine::update(float)
{
    steerDepth();
}

void Component_Submarine::steerDepth()
{
    Component_Immersion* immersion = Component_Immersion::get(owner);
    if (immersion == nullptr) return;
    const Component_Vehicle* vehicle = Component_Vehicle::get(owner);
    // While driven, each step starts from HOLD and a pressed button overrides it, so the depth
    // changes only in steps where consumeButton reports one. UP is tested last and wins if both
    // are reported.
    if (vehicle != nullptr && vehicle->hasDriver()) immersion->setMode(Component_Immersion::HOLD);
    PlayerControl* control = ControlHost::get().getPlayerControl();
    if (control == nullptr) return;
    if (control->consumeButton(DOWN_MASK)) immersion->setMode(Component_Immersion::DOWN);
    if (control->consumeButton(UP_MASK)) immersion->setMode(Component_Immersion::UP);
}

// ---------------------------------------------------------------- helicopter

Component_Helicopter::~Component_Helicopter()
{
    // The sound is destroyed through the engine it came from. onDetach does the same and clears
    // the pointer, so it happens once.
    if (movementSound != nullptr) movementSound->getEngine()->destroySound(movementSound);
    movementSound = nullptr;
}

const FieldTable* Component_Helicopter::fieldTable() const
{
    using C = Component_Helicopter;
    // hasDriver is the state update last saw, kept apart from the Vehicle's own driver so that a
    // change can be noticed.
    static const FieldTable table = FieldTable::of<C>(field::saved("hasDriver", &C::hasDriver, false),
                                                      field::saved("direction", &C::direction, false));
    return &table;
}

void Component_Helicopter::onAttach()
{
    Component::onAttach();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::SwapedOut);
    owner->addListener(this, entity_events::StopControl);
}

void Component_Helicopter::onDetach()
{
    stopMovementSound();
    if (movementSound != nullptr) movementSound->getEngine()->destroySound(movementSound);
    movementSound = nullptr;
    Component::onDetach();
}

void Component_Helicopter::onEntityEvent(const EntityEvent& event)
{
    if (event.is(entity_events::SwapedOut) || event.is(entity_events::StopControl)) stopMovementSound();
}

void Component_Helicopter::stopMovementSound()
{
    if (movementSound != nullptr && movementSound->isLoaded()) movementSound->stop();
}

void Component_Helicopter::playMovementSound()
{
    // Called on every driven step, so the sound is created and loaded once and then reused. With
    // no on_movement path nothing is loaded, and the method ends at the isLoaded check.
    if (movementSound == nullptr) {
        GameBoard* board = getBoard();
        if (board == nullptr) return;
        movementSound = board->getHost().createSound();
        if (movementSound == nullptr) return;
        const std::string path = owner->getSfx("on_movement");
        if (!path.empty()) movementSound->load(path);
    }
    if (!movementSound->isLoaded()) return;
    movementSound->setGainFactor(0.5f);
    movementSound->setLooping(true);
    movementSound->play();
}

void Component_Helicopter::update(float)
{
    if (owner == nullptr) return;
    const Component_Vehicle* vehicle = Component_Vehicle::get(owner);
    if (vehicle != nullptr) {
        if (vehicle->hasDriver()) {
            playMovementSound();
        } else {
            stopMovementSound();
        }
    }
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(StringHash("Animation")));
    const bool driven = vehicle != nullptr && vehicle->hasDriver();
    if (animation != nullptr) {
        // The animation is chosen only when the driver state changes. hasDriver is updated even if
        // the vehicle lacks that animation, so it isn't looked up again on the next step.
        if (driven != hasDriver) {
            hasDriver = driven;
            const char* name = driven ? "Walk" : "IdleVehicle";
            if (animation->hasAnimation(name)) animation->play(name, animation->frameRate, true, false);
        }
        animation->resume();
    }
    const auto* topDown =
        dynamic_cast<const Component_TopDownPhysics*>(owner->getComponent(body_names::TopDownPhysics));
    const float vx = topDown != nullptr ? topDown->velocity.x : 0.0f;
    // Zero speed keeps the last facing. With direction false, a speed of -3 changes nothing, while
    // 2 sets it to true and turns the enabled launchers to the right.
    if (vx != 0.0f && (vx > 0.0f) != direction) {
        direction = vx > 0.0f;
        for (Component* component : owner->getComponents(kDrivenLauncher)) {
            Component_Launcher* launcher = drivenLauncher(component);
            if (launcher != nullptr && launcher->isEnabled()) launcher->facingRight = direction;
        }
    }
    // A true direction means right and an unflipped sprite; with the default false the helicopter
    // is drawn flipped until it first moves right.
    if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(body_names::Render)))
        render->setFlipX(!direction);
}
