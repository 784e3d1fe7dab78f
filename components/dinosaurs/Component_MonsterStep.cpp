/*
 * Waits for the animation to show the frame of the current footprint, places that print beside the
 * entity, and carries out the step if the ground below is solid. The print list is a fixed cycle,
 * and current is a copy of footprints[stepIndex], so index and copy must change together. The
 * sibling components and the board arrive with the BoardReady event; until then update() does
 * nothing. Attaching clears the predicate and detaching drops both sound and predicate, so
 * canKnockback has to be filled after onAttach().
 */
#include "components/dinosaurs/Component_MonsterStep.h"

#include <algorithm>
#include <cmath>

#include "entities/Component_Animation.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "entities/EntityManager.h"
#include "entities/EntityPredicates.h"
#include "fields/EnginePropertyCodecs.h"
#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"
#include "foundation/Log.h"
#include "world/GameBoard.h"
#include "world/GridTypes.h"
#include "world/Particle.h"
#include "world/ParticleDescriptor.h"
#include "world/ParticleGrid.h"

const StringHash Component_MonsterStep::TYPE_NAME("MonsterStep");

namespace {
const StringHash kStepDefense("Defense");
const StringHash kStepPhysical("Physical");

std::vector<Component_MonsterStep::Footprint> walkCycleStep()
{
    // Frame 7 comes first, so a fresh cycle ignores frame 0 until frame 7 has been seen. Both
    // prints start 8 in from the box's side and are 10 wide and 6 high.
    return {{7, 8.0f, 0.0f, 10.0f, 6.0f}, {0, 8.0f, 0.0f, 10.0f, 6.0f}};
}
} // namespace

// current copies from footprints, which works because the header declares footprints first and
// members are initialised in declaration order.
Component_MonsterStep::Component_MonsterStep() : footprints(walkCycleStep()), current(footprints.front()) {}

// Defined here because the header only forward-declares EntityPredicate, and the unique_ptr needs
// the complete type to delete it.
Component_MonsterStep::~Component_MonsterStep() = default;

const FieldTable* Component_MonsterStep::fieldTable() const
{
    using C = Component_MonsterStep;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("stepIndex", &C::stepIndex, 0), field::saved("damage", &C::damage, 0.0f),
        field::saved("knockback", &C::knockback, cocos2d::Vec2(1.0f, 1.0f)),
        field::writtenNode<C>("canKnockback",
                              [](const C& c) -> qz::tools::JSONNode* {
                                  // A null predicate writes no node; reading back without one
                                  // leaves it null, which means nobody is hurt.
                                  return c.canKnockback != nullptr ? c.canKnockback->serialize() : nullptr;
                              }),
        field::saved("stepEffect", &C::stepEffect, StringHash("")), field::copiedBy<C>([](const C& from, C& to) {
            // The prints are not saved fields, so a copy has to take them here along with current.
            // The predicate has a single owner and is therefore cloned, not shared.
            to.footprints = from.footprints;
            to.current = from.current;
            to.canKnockback.reset(from.canKnockback != nullptr ? from.canKnockback->clone() : nullptr);
        }));
    return &table;
}

bool Component_MonsterStep::deserialize(const qz::tools::JSONNode* json)
{
    if (!Component::deserialize(json)) return false;
    footprints = walkCycleStep();
    // A saved index that names no footprint starts the cycle again.
    if (stepIndex < 0 || stepIndex >= static_cast<int32_t>(footprints.size())) stepIndex = 0;
    // Must follow the index check above, which keeps this access inside the list.
    current = footprints[static_cast<std::size_t>(stepIndex)];
    const PropertySource source = findProperty("canKnockback", json, templateNode, false);
    canKnockback.reset(source.node != nullptr && source.node->isObject() ? EntityPredicate::create(source.node)
                                                                         : nullptr);
    // A missing property is accepted silently; only one that is present but yields no predicate is
    // reported. The static flag limits the message to once per run for all entities together.
    if (source.node != nullptr && canKnockback == nullptr) {
        static bool logged = false;
        if (!logged)
            qz::tools::log("[MonsterStep] %s: \"canKnockback\" is no known predicate; its steps push nobody",
                           owner != nullptr ? owner->getType().c_str() : "?");
        logged = true;
    }
    return true;
}

void Component_MonsterStep::onAttach()
{
    Component::onAttach();
    animation = nullptr;
    render = nullptr;
    board = nullptr;
    // Drops any predicate read or copied before attaching.
    canKnockback.reset();
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    const std::string path = owner->getSfx("on_step");
    if (!path.empty()) stepSound.setFile(path);
}

void Component_MonsterStep::onDetach()
{
    Component::onDetach();
    stepSound.release();
    canKnockback.reset();
}

void Component_MonsterStep::onEntityEvent(const EntityEvent& event)
{
    const auto* ready = dynamic_cast<const EventBoardReady*>(&event);
    if (ready == nullptr || owner == nullptr) return;
    // Either lookup may give null. Without an animation update() never steps; without a render
    // component the entity counts as facing +1.
    animation = dynamic_cast<Component_Animation*>(owner->getComponent(StringHash("Animation")));
    render = dynamic_cast<Component_Render*>(owner->getComponent(StringHash("Render")));
    board = ready->board;
}

void Component_MonsterStep::placeFootprint(const Footprint& print, float ex, float ey, float ew, int direction,
                                           float out[4])
{
    // Mirrors the print about the middle of the box. With ex = 100, ew = 30, x = 8 and w = 10,
    // facing 1 gives 108 to 118, and the other way gives 100 + 30 - 8 - 10 = 112, so 112 to 122.
    out[0] = direction == 1 ? ex + print.x : ex + ew - print.x - print.w;
    out[1] = ey + print.y;
    out[2] = print.w;
    out[3] = print.h;
}

bool Component_MonsterStep::isSolidGround(const ParticleGrid* grid, float x, float y, float w)
{
    if (grid == nullptr) return false;
    const auto top = static_cast<int32_t>(std::ceil(y));
    const auto c0 = static_cast<int32_t>(std::trunc(std::max(x, 0.0f)));
    // The end column is exclusive and stops at the grid's width. For x = 20.6 and w = 10, c0 is 20
    // and c1 is 30, so columns 20 to 29 are tested; a print starting beyond the right edge tests
    // none and counts as not solid.
    const auto c1 =
        static_cast<int32_t>(std::trunc(std::min(static_cast<float>(grid->getWidth()), static_cast<float>(c0) + w)));
    for (int32_t row : {top, top - 1})
        for (int32_t c = c0; c < c1; ++c) {
            const Particle* p = grid->getParticle(static_cast<uint32_t>(c), static_cast<uint32_t>(row));
            const ParticleDescriptor* element = p != nullptr ? p->getDescriptor() : nullptr;
            if (element != nullptr && element->hasProperty(ElementProperty::Solid)) return true;
        }
    return false;
}

float Component_MonsterStep::gainInView(const CellRect& view, float cx, float cy)
{
    const float vw = static_cast<float>(view.x1 - view.x0);
    const float vh = static_cast<float>(view.y1 - view.y0);
    const float vx = static_cast<float>(view.x0) + vw * 0.5f;
    const float vy = static_cast<float>(view.y0) + vh * 0.5f;
    // Squared half diagonal of the view, so r below is 1 at a corner. In an 80 by 60 view reach is
    // 1600 + 900 = 2500; a creature 30 cells from the centre has r = 900 / 2500 = 0.36 and gain
    // 0.64.
    const float reach = (vw * 0.5f) * (vw * 0.5f) + (vh * 0.5f) * (vh * 0.5f);
    // An empty view would otherwise divide by zero.
    if (!(reach > 0.0f)) return 0.0f;
    const float r = std::clamp(((cx - vx) * (cx - vx) + (cy - vy) * (cy - vy)) / reach, 0.0f, 1.0f);
    return r < 0.95f ? 1.0f - r : 0.0f;
}

void Component_MonsterStep::update(float)
{
    if (owner == nullptr || animation == nullptr || footprints.empty()) return;
    if (animation->frame != current.frame) return;
    const int direction = render != nullptr ? render->getDirection() : 1;
    float rect[4];
    placeFootprint(current, owner->getX(), owner->getY(), owner->getWidth(), direction, rect);
    const ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    if (isSolidGround(grid, rect[0], rect[1], rect[2])) performStep(rect, direction);
    // Advances even when the foot met no solid ground. Since the next print waits for a different
    // frame, a frame that lasts several updates gives one step at most. This must come after
    // performStep(), which still reads current.
    stepIndex = (stepIndex + 1) % static_cast<int32_t>(footprints.size());
    current = footprints[static_cast<std::size_t>(stepIndex)];
}

void Component_MonsterStep::performStep(const float rect[4], int direction)
{
    EntityManager* manager = getManager();
    // The predicate gates the damage as well as the push, so without it the step still sounds and
    // leaves its effect but hurts nobody.
    if (manager != nullptr && canKnockback != nullptr) {
        const std::vector<Entity*> inside = manager->getEntitiesInRect(rect[0], rect[1], rect[2], rect[3]);
        for (Entity* e : inside) {
            if (e == owner || !EntityIsAlive::strict().test(e) || !canKnockback->test(e)) continue;
            auto* defense = dynamic_cast<Component_Defense*>(e->getComponent(kStepDefense));
            if (defense == nullptr) continue;
            DamageInfo info;
            info.amount = damage;
            info.type = kStepPhysical;
            info.source = owner;
            // Only the horizontal push follows the facing: a knockback of (1, 1) becomes (-1, 1)
            // when direction is -1.
            defense->hurt(info, knockback.x * static_cast<float>(direction), knockback.y, false, false, true);
        }
    }
    const ParticleGrid* grid = board != nullptr ? board->getGrid() : nullptr;
    const CellRect* view = grid != nullptr ? grid->getCameraRect() : nullptr;
    if (stepSound.hasFile() && view != nullptr && board != nullptr) {
        const float gain = gainInView(*view, owner->getCenterX(), owner->getCenterY());
        if (gain > 0.0f) {
            stepSound.setGainFactor(gain);
            stepSound.stop();
            stepSound.play(board->getHost());
        }
    }
    if (!stepEffect.text().empty()) {
        // Created at the middle of the foot and then moved left by half its own width, which can
        // be asked only once the effect exists. A foot at 108 that is 10 wide gives 113, and an
        // effect 6 wide ends up at x = 110.
        Entity* effect = createAnnouncedEntity(stepEffect.text(), rect[0] + current.w * 0.5f, std::max(rect[1], 0.0f));
        if (effect != nullptr) effect->setPosition(effect->getX() - effect->getWidth() * 0.5f, effect->getY());
    }
}
