#pragma once
// The mines: an entity that lies in wait until a living entity stands centred over its
// "MineTrigger" sensor, then plays "Explode" and applies its effect once. The explosive mine
// hurts and throws the one that set it off; the antidote mine damages every living zombie in
// an area around it.

#include <string>

#include "entities/Component.h"
#include "math/Geometry.h"
#include "math/Vec2.h"

class Component_Mine : public Component {
public:
    static constexpr const char* TRIGGER_ID = "MineTrigger";

    const FieldTable* fieldTable() const override;
    void onAttach() override;
    void onEntityEvent(const EntityEvent& event) override;

    virtual void explode(Entity* victim) = 0;
    const cocos2d::Rect& getArea() const { return area; }

protected:
    // The area in cells from the mine's lower-left corner.
    cocos2d::Rect area{0.0f, 0.0f, 1.0f, 1.0f};
    std::string explodeSound;
};

class Component_ExplosiveMine : public Component_Mine {
public:
    const FieldTable* fieldTable() const override;
    void explode(Entity* victim) override;

private:
    float damage = 0.0f;
    cocos2d::Vec2 explodeForce{1.0f, 4.0f};
};

class Component_AntidoteMine : public Component_Mine {
public:
    static constexpr float ANTIDOTE_DAMAGE = 10.0f;

    void explode(Entity* victim) override;
};
