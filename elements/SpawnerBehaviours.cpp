/*
 * Duplicates entities with electric power. A spawner without a template copies the first clonable
 * entity that touches it and keeps that copy in original, off the board; from then on a powered
 * cell on one of its four sides makes it throw out a new entity on the opposite side. The template
 * can also come from a variant name, a save or another spawner. Each of these routes calls
 * forgetTemplate() first, so one template is held at a time.
 */
#include "elements/SpawnerBehaviours.h"

#include <string>

#include "elements/ElectroField.h"
#include "elements/ParticleBehaviourRegistry.h"
#include "entities/CategoryMask.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityEvents.h"
#include "entities/EntityManager.h"
#include "entities/EntityNodeDepot.h"
#include "entities/LifeInterfaces.h"
#include "fields/FieldTable.h"
#include "foundation/GameEvents.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

using qz::tools::JSONNode;

namespace {

// The pulse directions, in the order they are tested.
constexpr int32_t kPulseFrom[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};

// Whether the template is saved: while cloning one.
bool isSavingTemplate(const ESpawnerBehaviour& spawner)
{
    return spawner.isCloning() && spawner.getTemplate() != nullptr;
}

} // namespace

ESpawnerBehaviour::~ESpawnerBehaviour()
{
    forgetTemplate();
}

EntityManager* ESpawnerBehaviour::manager() const
{
    const GameBoard* board = getBoard();
    return board != nullptr ? board->getEntityManager() : nullptr;
}

void ESpawnerBehaviour::forgetTemplate()
{
    // The template goes back to the manager it names itself. Clearing the pointer makes repeated
    // calls harmless, as when onRemoved() is followed by the destructor.
    if (original != nullptr) {
        if (EntityManager* pool = original->getManager()) pool->releaseEntity(original);
        original = nullptr;
    }
    cloning = false;
}

void ESpawnerBehaviour::showLearned()
{
    setTexture(cloning ? 1 : 0);
}

bool ESpawnerBehaviour::isClonable(const Entity* entity)
{
    if (entity == nullptr || entity->hasAnyCategory(categories::CONTROLLED)) return false;
    const JSONNode* entry = EntityNodeDepot::getInstance().getTemplate(entity->getType());
    const JSONNode* properties = entry != nullptr && entry->isObject() ? entry->get("properties") : nullptr;
    if (properties == nullptr || !properties->isObject()) return false;
    // Types without an amountLimit can be cloned freely. A limited type needs a canClone number
    // above 0: a limit of 3 alone is refused, and with canClone 1 it is accepted.
    if (!properties->contains_node_at_key("amountLimit")) return true;
    const JSONNode* canClone = properties->get("canClone");
    return canClone != nullptr && canClone->isNumber() && canClone->as_double() > 0.0;
}

void ESpawnerBehaviour::setup()
{
    forgetTemplate();
    showLearned();
}

void ESpawnerBehaviour::configure(const StringHash& variant)
{
    forgetTemplate();
    // The variant's text is the entity type. If no entity can be had, original stays null and the
    // spawner goes on to learn by touch.
    if (EntityManager* entities = manager()) original = entities->obtainEntity(variant.text());
    cloning = original != nullptr;
    showLearned();
}

bool ESpawnerBehaviour::spawnFrom(int32_t dx, int32_t dy)
{
    EntityManager* entities = manager();
    if (entities == nullptr) return false;
    const float x = owner->position.x;
    const float y = owner->position.y;
    // Needs a non-null original, which update() checks. The entity is first made at the spawner's
    // position, because its width and height are needed to work out the final place.
    Entity* e = entities->createEntity(x, y, original->getType().text());
    if (e == nullptr) return false;
    const float w = e->getWidth();
    const float h = e->getHeight();
    // A pulse from the right sends the entity out to the left. With x 10 and w 2 that is 10 - 2 -
    // 1 = 7, leaving a gap of one unit before the spawner; a pulse from the left gives 12, and a
    // vertical one centres it at 9.5.
    const float ex = dx > 0 ? x - w - 1.0f : dx < 0 ? x + 2.0f : x + 0.5f - w * 0.5f;
    const float ey = dy > 0 ? y - h - 1.0f : dy < 0 ? y + 2.0f : y + 0.5f - h * 0.5f;
    postGameEvent(std::string("ESpawner_cloned_") + original->getType().c_str());

    static const StringHash physicsName("Physics");
    static const StringHash projectileName("Proyectile");
    static const StringHash renderName("Render");
    auto* velocity = findPart<VelocitySource>(e, physicsName);
    auto* physics = findPart<PhysicsControl>(e, physicsName);
    if (velocity != nullptr && physics != nullptr && e->hasComponent(projectileName)) {
        float vx = velocity->getVelocityX();
        float vy = velocity->getVelocityY();
        // A projectile at rest gets a direction to turn, taken as rightwards.
        if (vx == 0.0f && vy == 0.0f) vx = 1.0f;
        float angle = 0.0f;
        // The velocity is read as meant for leaving to the right, so a pulse from the left changes
        // nothing. For (3, 1), a pulse from the right gives (-3, -1), one from above (1, -3) and
        // one from below (-1, 3), the last two with the picture turned a quarter.
        if (dx > 0) {
            vx = -vx;
            vy = -vy;
        } else if (dy > 0) {
            const float turned = vy;
            vy = -vx;
            vx = turned;
            angle = -1.5707964f;
        } else if (dy < 0) {
            const float turned = -vy;
            vy = vx;
            vx = turned;
            angle = 1.5707964f;
        }
        physics->setVelocity(vx, vy);
        if (auto* render = dynamic_cast<Component_Render*>(e->getComponent(renderName))) {
            render->angle = angle;
            if (vx < 0.0f) render->setFlipX(true);
        }
    }
    // The entity is detached while its position changes and goes into the grid once the final
    // place is set. The ready event comes last, so its listeners see the entity where it will
    // start.
    entities->detachEntity(e);
    e->setPosition(ex, ey);
    if (ParticleGrid* grid = entities->getGrid()) grid->placeEntity(e);
    EventBoardReady ready(getBoard(), &board_ready_reasons::Created);
    e->dispatch(ready);
    return true;
}

void ESpawnerBehaviour::learnFromTouching()
{
    EntityManager* entities = manager();
    if (entities == nullptr) return;
    const float cx = owner->position.x + 0.5f;
    const float cy = owner->position.y + 0.5f;
    // A square of 4 by 4 around the centre of the spawner's cell: for a position of 10 it reaches
    // from 8.5 to 12.5.
    const std::vector<Entity*> touching = entities->getEntitiesInRect(cx - 2.0f, cy - 2.0f, 4.0f, 4.0f);
    for (Entity* entity : touching) {
        if (!isClonable(entity)) continue;
        original = entities->obtainCopy(entity);
        // A failed copy does not end the search; the next touching entity is tried.
        if (original == nullptr) continue;
        cloning = true;
        postGameEvent(std::string("ESpawner_cloning_") + entity->getType().c_str());
        showLearned();
        return;
    }
}

bool ESpawnerBehaviour::update()
{
    if (cloning && original != nullptr) {
        EntityManager* entities = manager();
        ElectroField* field = getElectroField();
        if (entities == nullptr || field == nullptr) return false;
        for (const auto& d : kPulseFrom) {
            // At cell 0 adding -1 wraps to 4294967295, which the width test then rejects, so no
            // separate check for the left or bottom edge is needed.
            const uint32_t nx = owner->cell.x + static_cast<uint32_t>(d[0]);
            const uint32_t ny = owner->cell.y + static_cast<uint32_t>(d[1]);
            if (nx >= field->getWidth() || ny >= field->getHeight() || !field->isPowered(nx, ny, true)) continue;
            if (!entities->canCreate(original->getType(), 0)) continue;
            spawnFrom(d[0], d[1]);
            // At most one entity per step, even with several sides powered; the order of
            // kPulseFrom decides which side goes first.
            return false;
        }
        return false;
    }
    if (original != nullptr) return false;
    learnFromTouching();
    return false;
}

void ESpawnerBehaviour::onRemoved()
{
    forgetTemplate();
}

const FieldTable* ESpawnerBehaviour::fieldTable() const
{
    using E = ESpawnerBehaviour;
    // The template entity is saved with its type and its own save; deserialize has the
    // manager make one for it, a copy takes a copy of the source's.
    static const FieldTable table = FieldTable::of<E>(
        field::written<E, bool>("cloning", isSavingTemplate),
        field::writtenNode<E>("originalType",
                              [](const E& spawner) -> JSONNode* {
                                  return isSavingTemplate(spawner)
                                             ? JSONNode::newString(spawner.original->getType().c_str())
                                             : nullptr;
                              }),
        field::writtenNode<E>("original",
                              [](const E& spawner) -> JSONNode* {
                                  return isSavingTemplate(spawner) ? spawner.original->serialize() : nullptr;
                              }),
        field::copiedBy<E>([](const E& from, E& to) {
            // Copying onto itself would release the template before it could be copied.
            if (&to == &from) return;
            to.forgetTemplate();
            // The target's own manager makes the copy, so the template belongs to the target's
            // board and not to the source's.
            EntityManager* entities = to.manager();
            if (from.original != nullptr && entities != nullptr) to.original = entities->obtainCopy(from.original);
            to.cloning = from.cloning && to.original != nullptr;
            to.showLearned();
        }));
    return &table;
}

bool ESpawnerBehaviour::deserialize(const JSONNode* node)
{
    ParticleBehaviour::deserialize(node);
    forgetTemplate();
    // A save without a template leaves the spawner empty and ready to learn.
    if (node == nullptr || !node->isObject() || !qz::tools::json::isNonZero(node->get("cloning"))) {
        showLearned();
        return true;
    }
    const std::string type = qz::tools::json::getStringOrDefault(node->get("originalType"), "");
    EntityManager* entities = manager();
    original = entities != nullptr && !type.empty() ? entities->obtainEntity(type) : nullptr;
    if (original == nullptr) {
        qz::tools::log("[ESpawnerBehaviour] cannot make a \"%s\" to copy: the spawner learns afresh", type.c_str());
    } else {
        const JSONNode* saved = node->get("original");
        // The saved state is laid over a fresh entity of the type; without it the fresh entity
        // serves as the template.
        if (saved != nullptr && saved->isObject()) original->deserialize(saved);
        cloning = true;
    }
    showLearned();
    return true;
}

void registerSpawnerBehaviours()
{
    ParticleBehaviourRegistry::getInstance()->registerFactory("E.Spawner", [] { return new ESpawnerBehaviour(); });
}
