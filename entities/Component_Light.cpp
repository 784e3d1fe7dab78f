/*
 * Keeps one omni light on a board in step with an entity: creating, moving and removing it all go
 * through the light pointer held here. light and lightBoard are set and cleared together, and a
 * set light makes a further request to add one do nothing, so enabling and the board announcement
 * may come in either order.
 */
#include "entities/Component_Light.h"

#include "entities/Entity.h"
#include "entities/OmniLight.h"
#include "fields/FieldTable.h"
#include "world/GameBoard.h"

const FieldTable* Component_Light::fieldTable() const
{
    static const FieldTable table = FieldTable::of<Component_Light>(
        field::saved("lightSize", &Component_Light::lightSize), field::saved("offsetX", &Component_Light::offsetX),
        field::saved("offsetY", &Component_Light::offsetY));
    return &table;
}

void Component_Light::onAttach()
{
    // Settings made before attaching are overwritten here, so they have to be set afterwards.
    Component::onAttach();
    lightSize = OmniLight::STANDARD_SIZE;
    offsetX = 0.5f;
    offsetY = 0.5f;
    light = nullptr;
    lightBoard = nullptr;
    if (owner != nullptr) owner->addListener(this, entity_events::BoardReady);
}

Vec2f Component_Light::lightCentre() const
{
    if (owner == nullptr) return Vec2f{};
    // An entity at x 10 that is 4 cells wide has its light at x 12 with offsetX 0.5.
    return Vec2f{owner->x + owner->width * offsetX, owner->y + owner->height * offsetY};
}

void Component_Light::addLight(GameBoard* board)
{
    if (light != nullptr || board == nullptr) return;
    light = OmniLight::create(*board, true, lightSize, lightCentre(), OmniLight::STANDARD_COLOUR);
    lightBoard = board;
}

void Component_Light::removeLight()
{
    // The light leaves the board it was added to, not whichever board getBoard() gives now.
    if (light != nullptr && lightBoard != nullptr) lightBoard->removeLight(light);
    light = nullptr;
    lightBoard = nullptr;
}

void Component_Light::update(float)
{
    if (light == nullptr) return;
    // The square keeps the size the light was made with.
    light->placeAt(lightCentre());
    light->active = true;
}

void Component_Light::onDetach()
{
    removeLight();
    Component::onDetach();
}

void Component_Light::onEnabledChanged()
{
    if (enabled) {
        addLight(getBoard());
    } else {
        removeLight();
    }
}

void Component_Light::onEntityEvent(const EntityEvent& event)
{
    // A disabled component lets the announcement pass; onEnabledChanged adds the light later.
    if (!event.is(entity_events::BoardReady) || !enabled) return;
    // The entity's own board; the announced one only for an entity that belongs to none.
    GameBoard* board = getBoard();
    if (board == nullptr) {
        if (const auto* ready = dynamic_cast<const EventBoardReady*>(&event)) board = ready->board;
    }
    addLight(board);
}
