#pragma once

#include "entities/Component.h"
#include "world/GridTypes.h"

struct OmniLight;

// Makes its entity a light source: one omni light in the list of the entity's board, moved to
// the entity every step. The light comes when the entity is announced on a board
// ("BoardReady") or the component is enabled, and goes when it is disabled or detached.
class Component_Light : public Component {
public:
    void onAttach() override;
    void update(float dt) override;
    void onDetach() override;
    void onEnabledChanged() override;
    void onEntityEvent(const EntityEvent& event) override;
    const FieldTable* fieldTable() const override;

    OmniLight* getLight() const { return light; }

    // Side of the lit square in cells, and the light's place as fractions of the entity box.
    float lightSize = 30.0f;
    float offsetX = 0.5f;
    float offsetY = 0.5f;

private:
    Vec2f lightCentre() const;
    // On the given board (the entity's own when it has one); nothing while a light exists.
    void addLight(GameBoard* board);
    void removeLight();

    OmniLight* light = nullptr;
    GameBoard* lightBoard = nullptr;
};
