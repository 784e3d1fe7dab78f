#pragma once

#include <memory>
#include <vector>

#include "entities/Component.h"

class b2Body;
class b2Shape;
class b2World;
class Component_Render;

// Gives its entity a rigid body in its board's rigid-body world. The fixtures are described
// in the component's JSON ("shapes": circles and boxes with density, friction and
// restitution); the body is made on the first update, and from then on the entity sits
// where the body is (the body's position is the sprite's anchor), its sprites turn with the
// body and face the body's horizontal motion. The board steps the world; this only follows.
// An entity whose board can have no world is removed on its first update.
class Component_Box2D : public Component {
public:
    // A fixture waiting for the body: Box2D's defaults except shape, density, friction and
    // restitution.
    struct PendingFixture {
        std::unique_ptr<b2Shape> shape;
        float density = 0.0f;
        float friction = 0.2f;
        float restitution = 0.0f;
    };

    Component_Box2D();
    ~Component_Box2D() override;

    // Saves "fixedRotation" (when set) and the fixtures of the body as they are; a copy takes
    // the fixtures (of the body, or still pending) and builds its own body at its next update.
    const FieldTable* fieldTable() const override;
    // Nothing at all while the body has not been made: the entity's template entry then
    // rebuilds it.
    bool isSaved() const override;
    // Reads "fixedRotation" and the fixtures waiting for the body (under the template
    // property rule: what the template fixes comes from the template).
    bool deserialize(const qz::tools::JSONNode* json) override;
    void onAttach() override;
    void update(float dt) override;
    // Destroys the body in its world.
    void onDetach() override;

    b2Body* getBody() const { return body; }
    bool isBodyCreated() const { return bodyCreated; }
    const std::vector<PendingFixture>& getPendingFixtures() const { return pendingFixtures; }

    bool fixedRotation = false;
    // The sprites follow the body's horizontal velocity.
    bool faceVelocity = true;

private:
    void createBody();
    // Puts the entity where the body is and turns and flips its sprites.
    void followBody();

    bool bodyCreated = false;
    b2Body* body = nullptr;
    // The world the body lives in (the owner's board's).
    b2World* world = nullptr;
    std::vector<PendingFixture> pendingFixtures;
};
