#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "elements/ElementSound.h"
#include "entities/Component.h"
#include "math/Vec2.h"

class Component_Animation;
class Component_Render;
class EntityPredicate;
class ParticleGrid;
struct CellRect;

// The heavy footsteps of a large creature ("MonsterStep"). At the walk's frames 7 and then 0
// it places a footprint beside the entity (mirrored when it faces the other way); when the
// footprint rests on solid cells it hurts and pushes the accepted entities inside it, plays
// the step sound louder the nearer the view's centre, and leaves a step effect under the foot.
class Component_MonsterStep : public Component {
public:
    static const StringHash TYPE_NAME;

    struct Footprint {
        int32_t frame = 0;
        float x = 0.0f;
        float y = 0.0f;
        float w = 0.0f;
        float h = 0.0f;
    };

    Component_MonsterStep();
    ~Component_MonsterStep() override;

    const FieldTable* fieldTable() const override;
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void onDetach() override;
    void update(float dt) override;
    void onEntityEvent(const EntityEvent& event) override;

    // The footprint's rectangle (x, y, w, h) beside a box, facing +1 (default) or -1.
    static void placeFootprint(const Footprint& print, float ex, float ey, float ew, int direction, float out[4]);
    // Whether a cell of the rows under the footprint holds a "Solid" element.
    static bool isSolidGround(const ParticleGrid* grid, float x, float y, float w);
    // The step's loudness for a creature centred at (cx, cy) in the view; 0 when silent.
    static float gainInView(const CellRect& view, float cx, float cy);

    std::vector<Footprint> footprints;
    Footprint current;
    int32_t stepIndex = 0;
    float damage = 0.0f;
    cocos2d::Vec2 knockback{1.0f, 1.0f};
    std::unique_ptr<EntityPredicate> canKnockback;
    StringHash stepEffect{""};

private:
    void performStep(const float rect[4], int direction);

    Component_Animation* animation = nullptr;
    Component_Render* render = nullptr;
    GameBoard* board = nullptr;
    ElementSound stepSound;
};
