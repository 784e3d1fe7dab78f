/*
 * Switches the tint of the entity's Render component between a dimmed value and plain white. Two
 * sources drive it: the BoardReady event picks the starting state from the board's mode, and named
 * global events flip it afterwards. Both end in hide() or show(), which look the Render component
 * up anew and do nothing when it is missing. No flag records which state is current, so the last
 * call decides.
 */
#include "components/devices/Component_HideOnControl.h"

#include <algorithm>
#include <cmath>

#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

namespace {

const StringHash HIDE_RENDER("Render");

// The named events that start and end control, posted by the controllable component, the laser
// emitter and the arcade screen.
constexpr const char* kHidingEvents[] = {"arcadescreen_pushed", "started_control", "started_control_laser"};
constexpr const char* kShowingEvents[] = {"arcadescreen_poped", "stopped_control", "stopped_control_laser"};

// The game modes that play a world rather than edit it: story, platformer and puzzle.
bool hidesInMode(int32_t kind)
{
    return kind == 1 || kind == 3 || kind == 4;
}

} // namespace

const FieldTable* Component_HideOnControl::fieldTable() const
{
    static const FieldTable table =
        FieldTable::of<Component_HideOnControl>(field::saved("opacity", &Component_HideOnControl::opacity, 0.0f));
    return &table;
}

void Component_HideOnControl::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) owner->addListener(this, entity_events::BoardReady);
    // Attaching resets the value, so a stored opacity lasts only if the fields are loaded after
    // this call.
    opacity = 0.0f;
    qz::tools::GlobalNotifier& events = notifier();
    for (const char* name : kHidingEvents) events.addListener(this, name);
    for (const char* name : kShowingEvents) events.addListener(this, name);
}

void Component_HideOnControl::onDetach()
{
    notifier().removeListenerFromAllEvents(this);
    Component::onDetach();
}

void Component_HideOnControl::hide()
{
    auto* render = owner != nullptr ? dynamic_cast<Component_Render*>(owner->getComponent(HIDE_RENDER)) : nullptr;
    if (render == nullptr) return;
    // The NaN test comes first because std::clamp passes NaN through, and converting that to an
    // integer is undefined.
    const float clamped = std::isnan(opacity) ? 0.0f : std::clamp(opacity, 0.0f, 1.0f);
    // Truncated, not rounded: an opacity of 0.5 gives 127.5 and so 127.
    const auto v = static_cast<uint8_t>(std::trunc(clamped * 255.0f));
    render->color = cocos2d::Color4B(v, v, v, v);
}

void Component_HideOnControl::show()
{
    auto* render = owner != nullptr ? dynamic_cast<Component_Render*>(owner->getComponent(HIDE_RENDER)) : nullptr;
    if (render != nullptr) render->color = cocos2d::Color4B(255, 255, 255, 255);
}

void Component_HideOnControl::onEntityEvent(const EntityEvent& event)
{
    if (!event.is(entity_events::BoardReady)) return;
    const GameBoard* board = static_cast<const EventBoardReady&>(event).board;
    if (board != nullptr && hidesInMode(board->getHost().getModeKind())) {
        hide();
    } else {
        show();
    }
}

void Component_HideOnControl::onEvent(const std::string& name, const qz::tools::Any&)
{
    // Starts and stops are not counted: after two hiding events a single showing event brings the
    // entity back.
    for (const char* hiding : kHidingEvents)
        if (name == hiding) hide();
    for (const char* showing : kShowingEvents)
        if (name == showing) show();
}
