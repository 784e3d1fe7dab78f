/*
 * Gives an entity a dynamic Box2D body and lets that body drive the entity's position, angle and
 * facing. Fixtures wait in pendingFixtures, filled by deserialize or by copying from another
 * component, until the first update creates the body in the board's physics world. From then on
 * each update carries the body's state over to the entity and its renders. Detaching destroys the
 * body if its world is still the board's. An entity that gets no body is removed.
 */
#include "components/movers/Component_Box2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "components/body/BodyComponents.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "pictures/PFG.h"
#include "world/BoardPhysicsWorld.h"
#include "world/GameBoard.h"

using qz::tools::JSONNode;

namespace {

// A missing key and a value that is not a number both give the fallback, so a wrongly typed entry
// does not stop the load.
float numberOr(const JSONNode* object, const char* key, float fallback)
{
    const JSONNode* node = object->get(key);
    return node != nullptr && node->isNumber() ? static_cast<float>(node->as_double()) : fallback;
}

const char* ownerName(const Entity* owner)
{
    return owner != nullptr ? owner->getType().c_str() : "an entity";
}

// A shape is copied through its concrete type, as copying through the b2Shape base would lose the
// circle or polygon data. Other shape types give nullptr, which callers must check.
std::unique_ptr<b2Shape> cloneShape(const b2Shape* shape)
{
    if (shape->GetType() == b2Shape::e_circle) {
        return std::make_unique<b2CircleShape>(*static_cast<const b2CircleShape*>(shape));
    }
    if (shape->GetType() == b2Shape::e_polygon) {
        return std::make_unique<b2PolygonShape>(*static_cast<const b2PolygonShape*>(shape));
    }
    return nullptr;
}

// The distance of the render's anchor from the entity's box corner, flip and scale applied.
void anchorOffsetOf(const Component_Render& render, float& dx, float& dy)
{
    dx = dy = 0.0f;
    const PFGFrame* frame = render.getFrame();
    if (frame == nullptr) return;
    // A flipped frame is measured from its other edge: with a width of 16 and an offsetX of 5 the
    // anchor is at 5 unflipped and 11 flipped, and at 22 when flipped at scale 2.
    const float ax =
        render.flipX ? static_cast<float>(frame->width - frame->offsetX) : static_cast<float>(frame->offsetX);
    dx = ax * render.scale;
    dy = static_cast<float>(frame->offsetY) * render.scale;
}

std::vector<Component_Render*> rendersOf(const Entity& entity)
{
    std::vector<Component_Render*> renders;
    for (Component* c : entity.getComponents(body_names::Render)) {
        if (auto* render = dynamic_cast<Component_Render*>(c)) renders.push_back(render);
    }
    return renders;
}

// The fixtures of the body as they are.
JSONNode* shapesOf(const Component_Box2D& component)
{
    const b2Body* body = component.getBody();
    if (body == nullptr) return nullptr;
    JSONNode* shapes = JSONNode::newArray();
    // Box2D puts a new fixture at the head of its list, so the fixtures are written in the reverse
    // of the order they were created in.
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        JSONNode* entry = JSONNode::newObject();
        entry->addNodeToObject("density", JSONNode::newNumber(f->GetDensity()));
        entry->addNodeToObject("restitution", JSONNode::newNumber(f->GetRestitution()));
        entry->addNodeToObject("friction", JSONNode::newNumber(f->GetFriction()));
        const b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            entry->addNodeToObject("type", JSONNode::newString("circle"));
            entry->addNodeToObject("radius", JSONNode::newNumber(shape->m_radius));
        } else if (shape->GetType() == b2Shape::e_polygon) {
            // A reloaded box takes the entity's size.
            entry->addNodeToObject("type", JSONNode::newString("box"));
        }
        shapes->addNodeToArray(entry);
    }
    return shapes;
}

Component_Box2D::PendingFixture copyOf(const b2Shape* shape, float density, float friction, float restitution)
{
    Component_Box2D::PendingFixture copy;
    copy.shape = cloneShape(shape);
    copy.density = density;
    copy.friction = friction;
    copy.restitution = restitution;
    return copy;
}

} // namespace

Component_Box2D::Component_Box2D() = default;

Component_Box2D::~Component_Box2D() = default;

const FieldTable* Component_Box2D::fieldTable() const
{
    // The fixtures are read by deserialize: a saved "fixedRotation" is a JSON true.
    static const FieldTable table = FieldTable::of<Component_Box2D>(
        field::writtenNode<Component_Box2D>(
            "fixedRotation",
            [](const Component_Box2D& c) -> JSONNode* { return c.fixedRotation ? JSONNode::newBool(true) : nullptr; }),
        field::writtenNode<Component_Box2D>("shapes", shapesOf),
        // The target gets the fixtures (of the body, or still pending) and builds its own body
        // at its next update.
        field::copiedBy<Component_Box2D>([](const Component_Box2D& from, Component_Box2D& to) {
            // A source with neither a body nor pending fixtures leaves the target as it is, its
            // fixedRotation included.
            if (from.body == nullptr && from.pendingFixtures.empty()) return;
            to.fixedRotation = from.fixedRotation;
            // The live body comes first because createBody empties the pending list. The target
            // receives copies of the shapes and shares nothing with the source.
            if (from.body != nullptr) {
                for (const b2Fixture* f = from.body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
                    PendingFixture copy = copyOf(f->GetShape(), f->GetDensity(), f->GetFriction(), f->GetRestitution());
                    if (copy.shape) to.pendingFixtures.push_back(std::move(copy));
                }
                return;
            }
            for (const PendingFixture& pending : from.pendingFixtures)
                to.pendingFixtures.push_back(
                    copyOf(pending.shape.get(), pending.density, pending.friction, pending.restitution));
        }));
    return &table;
}

// Fixtures that are still pending do not count: the component is saved only once its body exists.
bool Component_Box2D::isSaved() const
{
    return body != nullptr;
}

// Forgets the body and world without destroying anything; that is the work of onDetach.
// pendingFixtures is left alone, so fixtures read or copied before the attach still reach
// createBody.
void Component_Box2D::onAttach()
{
    Component::onAttach();
    bodyCreated = false;
    body = nullptr;
    world = nullptr;
    faceVelocity = true;
}

bool Component_Box2D::deserialize(const JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    if (json == nullptr || !json->isObject()) return false;
    // Under the template property rule, like every saved key: a key the template fixes is
    // not saved and is read from the template.
    const JSONNode* rotation = findProperty("fixedRotation", json, templateNode, false).node;
    fixedRotation = rotation != nullptr && rotation->as_bool();
    // Reading a second time replaces the fixtures instead of adding to them. Without a "shapes"
    // array the component still loads, with none pending.
    pendingFixtures.clear();
    const JSONNode* shapes = findProperty("shapes", json, templateNode, false).node;
    if (shapes == nullptr || !shapes->isArray()) return true;
    for (const JSONNode* entry : shapes->as_array()) {
        if (entry == nullptr || !entry->isObject()) continue;
        const JSONNode* typeNode = entry->get("type");
        const std::string kind = typeNode != nullptr && typeNode->isString() ? typeNode->as_string() : "";
        PendingFixture fixture;
        if (kind == "circle") {
            const float radius = numberOr(entry, "radius", 0.0f);
            // Written as a negation so that a NaN radius is left out as well as zero and negative
            // ones.
            if (!(radius > 0.0f)) {
                qz::tools::log("[Component_Box2D] %s: a circle of radius %g has no body; left out", ownerName(owner),
                               radius);
                continue;
            }
            auto circle = std::make_unique<b2CircleShape>();
            circle->m_radius = radius;
            fixture.shape = std::move(circle);
        } else if (kind == "box") {
            // Without a size of its own a box takes the owner's, which is what shapesOf relies on
            // when it writes a box without width and height.
            const float w = numberOr(entry, "width", owner != nullptr ? owner->getWidth() : 0.0f);
            const float h = numberOr(entry, "height", owner != nullptr ? owner->getHeight() : 0.0f);
            if (!(w > 0.0f) || !(h > 0.0f)) {
                qz::tools::log("[Component_Box2D] %s: a box of %g x %g has no body; left out", ownerName(owner), w, h);
                continue;
            }
            auto box = std::make_unique<b2PolygonShape>();
            // SetAsBox takes half extents: a box of 2 x 1 is passed as 1 and 0.5, centred on the
            // body's position.
            box->SetAsBox(w * 0.5f, h * 0.5f);
            fixture.shape = std::move(box);
        } else {
            continue;
        }
        fixture.density = numberOr(entry, "density", 0.0f);
        fixture.friction = numberOr(entry, "friction", 0.2f);
        fixture.restitution = numberOr(entry, "restitution", 0.0f);
        pendingFixtures.push_back(std::move(fixture));
    }
    return true;
}

void Component_Box2D::update(float)
{
    if (owner == nullptr) return;
    if (!bodyCreated) createBody();
    if (body != nullptr) {
        followBody();
        return;
    }
    // No world to live in: the entity cannot be what it is.
    pendingFixtures.clear();
    // Kept as the last step, since the removal concerns the very entity that owns this component.
    if (EntityManager* manager = owner->getManager()) manager->removeEntity(owner);
}

void Component_Box2D::createBody()
{
    // Set before anything can fail, so the creation is tried once per attach and a failure leads
    // update to remove the entity.
    bodyCreated = true;
    GameBoard* board = getBoard();
    b2World* target = board != nullptr ? BoardPhysicsWorld::obtain(*board) : nullptr;
    if (target == nullptr) return;

    // The body's position is the sprite's anchor: made there, the entity stays where it was.
    float ax = 0.0f, ay = 0.0f;
    const std::vector<Component_Render*> renders = rendersOf(*owner);
    if (!renders.empty()) anchorOffsetOf(*renders.front(), ax, ay);
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    // The first render's offset is added here and taken off again in followBody: an entity at x =
    // 10 with an offset of 0.5 gets a body at 10.5 and is placed back at 10.
    definition.position.Set(owner->x + ax, owner->y + ay);
    definition.angle = 0.0f;
    body = target->CreateBody(&definition);
    if (body == nullptr) return;
    world = target;
    for (PendingFixture& pending : pendingFixtures) {
        b2FixtureDef fixture;
        // The definition only borrows the shape, so the pending fixture has to stay alive until
        // CreateFixture has returned.
        fixture.shape = pending.shape.get();
        fixture.density = pending.density;
        fixture.friction = pending.friction;
        fixture.restitution = pending.restitution;
        body->CreateFixture(&fixture);
    }
    body->SetFixedRotation(fixedRotation);
    // The world keeps its own copies of the shapes.
    pendingFixtures.clear();
}

void Component_Box2D::followBody()
{
    const std::vector<Component_Render*> renders = rendersOf(*owner);
    const float angle = body->GetAngle();
    for (Component_Render* render : renders) render->angle = angle;
    const float vx = body->GetLinearVelocity().x;
    // A body without sideways speed keeps its last facing; otherwise one that stops or falls
    // straight down would snap back to the unflipped side.
    if (faceVelocity && vx != 0.0f) {
        for (Component_Render* render : renders) render->setFlipX(vx < 0.0f);
    }
    // Placed last: a flip re-anchors the box, the body's position is the anchor as it is now.
    const b2Vec2& position = body->GetPosition();
    float ax = 0.0f, ay = 0.0f;
    if (!renders.empty()) anchorOffsetOf(*renders.front(), ax, ay);
    // With the body at x = 20 and an anchor offset that a flip changes from 5 to 11, the entity
    // moves from 15 to 9 while the drawn anchor stays at 20.
    owner->setPosition(position.x - ax, position.y - ay);
}

void Component_Box2D::onDetach()
{
    if (body != nullptr) {
        // Only into the world it was made in, while the board still has it.
        GameBoard* board = getBoard();
        if (world != nullptr && board != nullptr && BoardPhysicsWorld::of(*board) == world) world->DestroyBody(body);
        // Cleared even when DestroyBody was not called: a b2World frees its bodies when it is
        // destroyed, so the pointer must not be used after that.
        body = nullptr;
    }
    world = nullptr;
    Component::onDetach();
}
