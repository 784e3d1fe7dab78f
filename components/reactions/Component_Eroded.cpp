/*
 * Adds up the erosion handed in through erode and shows it as a mask frame, then counts down to
 * removal once the limit is passed. erode does its work in a fixed order: mask switched on, total
 * raised, frame refreshed, eroded flag set. update stays idle until that flag is set.
 */
#include "components/reactions/Component_Eroded.h"

#include <cmath>

#include "components/reactions/DamageMask.h"
#include "components/reactions/ReactionComponents.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "pictures/PFG.h"
#include "world/GameBoard.h"

namespace {

// Below this the entity counts as untouched: the first erosion switches its mask on.
constexpr float kFirstErosion = 0.01f;

const StringHash kErodedType("Eroded");

} // namespace

const FieldTable* Component_Eroded::fieldTable() const
{
    using C = Component_Eroded;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("erosion", &C::erosion, 0.0f), field::saved("getErodedErosion", &C::getErodedErosion, 1.0f),
        field::saved("eroded", &C::eroded, false), field::saved("persistence", &C::persistence, 1.0f));
    return &table;
}

void Component_Eroded::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) DamageMask::attach(*owner, true);
}

void Component_Eroded::update(float dt)
{
    if (!eroded || owner == nullptr) return;
    persistence -= dt;
    if (persistence < 0.0f) owner->remove(removal_causes::died);
}

void Component_Eroded::erode(float amount)
{
    // Tested before the amount is added, so the call that starts from an untouched entity is the
    // one that switches the mask on.
    if (erosion < kFirstErosion && owner != nullptr) {
        if (auto* render = dynamic_cast<Component_Render*>(owner->getComponent(reaction_names::Render)))
            render->masked = true;
    }
    erosion += amount;
    refreshMask();
    // The comparison is strict: with a limit of 1, an erosion of exactly 1 counts as fully reached
    // for the mask but does not yet start the countdown.
    eroded = erosion > getErodedErosion;
}

void Component_Eroded::erodeByStep()
{
    const GameBoard* board = getBoard();
    // Without a board the amount is 0, which leaves the total alone but still refreshes the mask.
    erode(board != nullptr ? board->getStepTime() : 0.0f);
}

void Component_Eroded::refreshMask()
{
    if (owner == nullptr) return;
    // The share of the limit reached, at most 1 (a limit of 0 or less counts as reached).
    float reached = getErodedErosion > 0.0f ? erosion / getErodedErosion : 1.0f;
    // Both limits are written as negated tests, so NaN fails the first one and counts as fully
    // reached.
    if (!(reached < 1.0f)) reached = 1.0f;
    if (!(reached > 0.0f)) reached = 0.0f;
    for (Component* component : owner->getComponents(reaction_names::Render)) {
        auto* render = dynamic_cast<Component_Render*>(component);
        if (render == nullptr || render->getMaskSheet() == nullptr) continue;
        const float frames = float(render->getMaskSheet()->getFrames().size());
        // The share picks a frame by rounding to the nearest: a sheet of 10 frames at 0.25 gives
        // 2.5, which lround takes to 3.
        const int32_t n = DamageMask::catchUp(*render, int32_t(std::lround(frames * reached)));
        // A frame the sheet lacks leaves the mask as it is.
        DamageMask::show(*render, n);
    }
}

Component_Eroded* Component_Eroded::getFrom(const Entity* entity)
{
    return entity != nullptr ? dynamic_cast<Component_Eroded*>(entity->getComponent(kErodedType)) : nullptr;
}
