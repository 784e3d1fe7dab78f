/*
 * Turns button names into masks and back, and carries out requests to open, close and steer the
 * arcade screen. The three open methods share beginOpen: it yields a new screen to configure and
 * show, or null when one is already on top or no gameplay scene runs. In the latter case the
 * request goes into static fields shared by every PlayerControl, so one request is kept at a time
 * and openPendingArcade replays it later. Screens are reached through the ArcadeHudHost in use.
 */
#include "components/control/PlayerControl.h"

#include <map>
#include <vector>

#include "entities/Entity.h"
#include "entities/EntityEvents.h"
#include "entities/EntityManager.h"
#include "foundation/JSONNode.h"

// ---------------------------------------------------------------- button names

namespace buttons {
namespace {

struct NameTable {
    std::map<std::string, uint32_t> byName;
    // Also holds the two combined masks, but maskToJSON looks up single bits, so MASK_DPAD_H is
    // written as "DPAD_LEFT", "DPAD_RIGHT".
    std::map<uint32_t, std::string> byValue;
};

// Built once, on first use, in both directions.
const NameTable& names()
{
    static const NameTable table = [] {
        NameTable t;
        const std::vector<std::pair<const char*, uint32_t>> rows = {
            {"ACTION_1", ACTION_1},       {"ACTION_2", ACTION_2},   {"ACTION_3", ACTION_3},
            {"ACTION_4", ACTION_4},       {"DPAD_LEFT", DPAD_LEFT}, {"DPAD_RIGHT", DPAD_RIGHT},
            {"DPAD_UP", DPAD_UP},         {"DPAD_DOWN", DPAD_DOWN}, {"MASK_DPAD_H", MASK_DPAD_H},
            {"MASK_DPAD_V", MASK_DPAD_V},
        };
        for (const auto& [name, value] : rows) {
            t.byName[name] = value;
            t.byValue[value] = name;
        }
        return t;
    }();
    return table;
}

} // namespace

uint32_t bitFromName(const std::string& name)
{
    const auto& table = names().byName;
    const auto found = table.find(name);
    // Zero adds no bits, so maskFromJSON can OR in an unknown name without effect.
    return found != table.end() ? found->second : 0;
}

uint32_t maskFromJSON(const qz::tools::JSONNode* node)
{
    if (node == nullptr || !node->isArray()) return 0;
    uint32_t mask = 0;
    for (const qz::tools::JSONNode* element : node->as_array())
        if (element != nullptr && element->isString()) mask |= bitFromName(element->as_string());
    return mask;
}

qz::tools::JSONNode* maskToJSON(uint32_t mask)
{
    qz::tools::JSONNode* array = qz::tools::JSONNode::newArray();
    // The signed comparison also catches masks with bit 31 set, which are negative here. The
    // caller still gets an array, never null.
    if (static_cast<int32_t>(mask) <= 1) return array;
    const auto& table = names().byValue;
    // For example, 0x600 passes bits 9 and 10 and gives "ACTION_1", "ACTION_2".
    for (uint32_t bit = 0; bit < 32; ++bit) {
        const uint32_t value = 1u << bit;
        if ((mask & value) == 0) continue;
        const auto found = table.find(value);
        array->addNodeToArray(qz::tools::JSONNode::newString(found != table.end() ? found->second : "NULL"));
    }
    return array;
}

} // namespace buttons

// ---------------------------------------------------------------- the arcade screen's host

namespace {
ArcadeHudHost defaultHudHost;
// Not owned: the host must outlive its installation, or be replaced through set first.
ArcadeHudHost* installedHudHost = nullptr;
} // namespace

ArcadeHudHost& ArcadeHudHost::get()
{
    return installedHudHost != nullptr ? *installedHudHost : defaultHudHost;
}

void ArcadeHudHost::set(ArcadeHudHost* host)
{
    installedHudHost = host;
}

// ---------------------------------------------------------------- player control

bool PlayerControl::pendingOpen = false;
const PlayerControl* PlayerControl::pendingOwner = nullptr;

PlayerControl::~PlayerControl()
{
    // The mode that asked is gone: a later mode's gameplay scene must not open its screen.
    if (pendingOwner != this) return;
    pendingOpen = false;
    pendingMask = 0;
    pendingOwner = nullptr;
}
uint32_t PlayerControl::pendingMask = 0;

bool PlayerControl::consumeButton(uint32_t mask)
{
    // Taps go first and leave the held bits alone. With tapped 0x600 and mask 0x200 the call
    // returns true and leaves 0x400; the next call with that mask depends on held.
    if ((tapped & mask) != 0) {
        tapped &= ~mask;
        return true;
    }
    return (held & mask) != 0;
}

void PlayerControl::setControlledEntity(Entity* entity)
{
    controlled = entity;
    if (entity != nullptr) controlledType = entity->getType();
}

void PlayerControl::stopControl()
{
    held = 0;
    // The source is an empty function until the mode sets one, and calling an empty std::function
    // throws; it may also return null.
    EntityManager* manager = entities ? entities() : nullptr;
    if (manager != nullptr) {
        const EntityEvent stop(entity_events::StopControl);
        for (Entity* entity : manager->getLiveEntities()) entity->dispatch(stop);
    }
    // Cleared after the dispatch, so while entities handle the event getControlledEntity still
    // returns the old one.
    controlled = nullptr;
}

void PlayerControl::closeArcade()
{
    ArcadeHudHost& host = ArcadeHudHost::get();
    if (host.isGameplayRunning() && host.getTopArcadeScreen() != nullptr) host.popArcadeScreen();
    // Runs even when there was no screen to pop.
    controlled = nullptr;
}

ArcadeHudScreen* PlayerControl::beginOpen(uint32_t recordedMask)
{
    ArcadeHudHost& host = ArcadeHudHost::get();
    if (!host.isGameplayRunning()) {
        // A later request overwrites an earlier one, including its owner. Only the mask is kept,
        // not icons, gestures or stick.
        pendingOpen = true;
        pendingMask = recordedMask;
        pendingOwner = this;
        return nullptr;
    }
    if (host.getTopArcadeScreen() != nullptr) return nullptr;
    return host.createArcadeScreen();
}

void PlayerControl::show(ArcadeHudScreen* screen)
{
    ArcadeHudHost::get().closeAllAndShow(screen);
}

void PlayerControl::openArcade(uint32_t visibleButtons)
{
    ArcadeHudScreen* screen = beginOpen(visibleButtons);
    if (screen == nullptr) return;
    screen->setControls(visibleButtons);
    show(screen);
}

void PlayerControl::openArcadeWithButtons(uint32_t visibleButtons, const std::array<std::string, 3>& icons,
                                          const std::array<cocos2d::Color4B, 3>& colours, bool useGestures,
                                          const std::string& gestureSet, bool useStick)
{
    ArcadeHudScreen* screen = beginOpen(visibleButtons);
    if (screen == nullptr) return;
    screen->setButtonIcons(icons, colours);
    // The screen is fully set up before show puts it up.
    screen->setControls(visibleButtons);
    if (useStick) screen->showStick(visibleButtons);
    if (useGestures) screen->showGestureLayer(gestureSet);
    show(screen);
}

void PlayerControl::openArcadeDynamic(bool useGestures, const std::string& gestureSet, bool useStick)
{
    ArcadeHudScreen* screen = beginOpen(0);
    if (screen == nullptr) return;
    if (useStick) {
        screen->setControls(0);
        screen->showStick(0);
    } else {
        screen->setControls(buttons::MASK_DPAD_H);
    }
    if (useGestures) screen->showGestureLayer(gestureSet);
    show(screen);
}

void PlayerControl::openPendingArcade()
{
    if (!pendingOpen) return;
    // Copied and cleared before opening, because openArcade records a new request if gameplay
    // still isn't running; clearing afterwards would wipe that one.
    const uint32_t mask = pendingMask;
    pendingOpen = false;
    pendingMask = 0;
    pendingOwner = nullptr;
    openArcade(mask);
}
