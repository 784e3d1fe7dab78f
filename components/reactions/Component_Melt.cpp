/*
 * Wears entities down by the acid lying against them: an object or creature through the shared
 * damage mask, a plant by showing its growth frames in reverse. An update first takes acid off the
 * grid into a pool, then turns full portions of the pool into melt levels, then shows the level on
 * the entity's renders. A level with no picture left sets the molten flag, and from then on
 * updates only count down the stay until the entity is removed. Both components share the pool
 * arithmetic, the countdown and the adjustment of the portion setting.
 */
#include "components/reactions/Component_Melt.h"

#include <string>

#include "components/body/Component_Motion.h"
#include "components/reactions/DamageMask.h"
#include "components/reactions/Component_Burn.h"
#include "components/reactions/ReactionComponents.h"
#include "entities/Component_Defense.h"
#include "entities/Component_Render.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "foundation/Log.h"
#include "pictures/PFG.h"
#include "world/GameBoard.h"
#include "world/Particle.h"
#include "world/ParticleGrid.h"

namespace {

// What a "Virus" particle is worth to an organic melt.
constexpr int32_t kVirusAcidWorth = 5;
constexpr float kMeltLivesDamage = 99.0f;

// Whole levels out of the pool (a division, so a huge saved pool costs nothing).
void takeLevels(int32_t& pool, int32_t perLevel, int32_t& level)
{
    // The pool is divided by this number, so zero must not get through, even when the public field
    // was set directly. Example: a pool of 7 at 3 per level raises level -1 to 1 and leaves 1 in
    // the pool for later.
    if (perLevel < 1) perLevel = 1;
    if (pool < perLevel) return;
    level += pool / perLevel;
    pool %= perLevel;
}

// Counts down a molten entity's stay; true when it has left.
bool leaveWhenSpent(Entity* owner, float& persistence, float dt)
{
    // The stay ends only once the count drops below zero, so a persistence of 0 lasts until the
    // next update with a positive dt. The update that sets molten never removes the entity itself.
    persistence -= dt;
    if (persistence >= 0.0f || owner == nullptr) return false;
    owner->remove(removal_causes::died);
    return true;
}

ParticleGrid* gridOf(const Component& component)
{
    GameBoard* board = component.getBoard();
    return board != nullptr ? board->getGrid() : nullptr;
}

} // namespace

void keepAcidPerLevelUsable(int32_t& perLevel)
{
    if (perLevel >= 1) return;
    qz::tools::log("[Melt] \"acidPerLevel\" %d would never end a level; 1 used", perLevel);
    perLevel = 1;
}

// ---------------------------------------------------------------- objects and creatures

const FieldTable* Component_Melt::fieldTable() const
{
    using C = Component_Melt;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("acidPool", &C::acidPool, 0),
                          field::saved("acidPerLevel", &C::acidPerLevel).adjusted(keepAcidPerLevelUsable),
                          field::saved("meltLevel", &C::meltLevel, -1), field::saved("molten", &C::molten, false),
                          field::saved("atomic", &C::atomic, false), field::saved("organic", &C::organic, false),
                          field::saved("melting", &C::melting, false), field::saved("persistence", &C::persistence));
    return &table;
}

void Component_Melt::onAttach()
{
    Component::onAttach();
    if (owner != nullptr) DamageMask::attach(*owner, true);
    // These start over on attaching, so values for them have to be loaded or copied in afterwards.
    // acidPerLevel and persistence are left as they are.
    organic = atomic = melting = molten = false;
    acidPool = 0;
    meltLevel = -1;
}

// Needs an owner, which update has checked before calling. Each particle leaves the grid as it is
// counted, so none is paid for twice.
void Component_Melt::absorb()
{
    ParticleGrid* grid = gridOf(*this);
    if (grid == nullptr) return;
    const BurnCells box = BurnCells::contact(*owner).clippedTo(grid->getWidth(), grid->getHeight());
    // Both bounds are inclusive here, unlike the half-open boxes of the covered test and the
    // sensor.
    for (int64_t row = box.y0; row <= box.y1; ++row) {
        for (int64_t column = box.x0; column <= box.x1; ++column) {
            Particle* particle = grid->getParticle(uint32_t(column), uint32_t(row));
            if (particle == nullptr || !particle->hasType()) continue;
            const StringHash type = particle->getType();
            int32_t worth = 0;
            if (type == reaction_names::Acid || type == reaction_names::AcidSteam) worth = 1;
            if (organic && type == reaction_names::Virus) worth = kVirusAcidWorth;
            if (worth == 0) continue;
            grid->removeParticle(particle);
            acidPool += worth;
        }
    }
}

void Component_Melt::update(float dt)
{
    if (owner == nullptr) return;
    if (molten) {
        leaveWhenSpent(owner, persistence, dt);
        return;
    }
    // Absorbing comes before the tests below, so acid touched in this step already counts in it.
    absorb();
    if (acidPool > 0) {
        auto* defense = dynamic_cast<Component_Defense*>(owner->getComponent(reaction_names::Defense));
        if (defense != nullptr && defense->usesLivesSystem()) {
            // One heavy hit for every step that absorbed acid; such a creature never melts.
            acidPool = 0;
            defense->applyDamage(DamageInfo{kMeltLivesDamage, reaction_names::MeltDamage, nullptr}, false, true);
            return;
        }
    }
    // An atomic melt that has begun passes here without new acid; otherwise a full portion is
    // needed.
    if (!(acidPool >= acidPerLevel || (atomic && melting))) return;
    if (atomic && !melting) {
        melting = true;
        if (Component_Motion* motion = Component_Motion::get(owner)) motion->stop();
    }
    takeLevels(acidPool, acidPerLevel, meltLevel);
    // This level comes on top of those paid for with acid: at 1 per level, a first single particle
    // takes an atomic melt from -1 to 1 before the mask is consulted.
    if (atomic) ++meltLevel;
    for (Component* component : owner->getComponents(reaction_names::Render)) {
        auto* render = dynamic_cast<Component_Render*>(component);
        if (render == nullptr) continue;
        render->masked = true;
        // The level that catchUp returns is kept, so it carries over to the next render and the
        // next update. One render with nothing to show for it is enough to make the entity molten.
        meltLevel = DamageMask::catchUp(*render, meltLevel);
        if (!DamageMask::show(*render, meltLevel)) molten = true;
    }
}

// ---------------------------------------------------------------- plants

const FieldTable* Component_MeltOrganic::fieldTable() const
{
    using C = Component_MeltOrganic;
    static const FieldTable table =
        FieldTable::of<C>(field::saved("acidPool", &C::acidPool, 0),
                          field::saved("acidPerLevel", &C::acidPerLevel).adjusted(keepAcidPerLevelUsable),
                          field::saved("meltLevel", &C::meltLevel, -1), field::saved("molten", &C::molten, false),
                          field::saved("persistence", &C::persistence));
    return &table;
}

void Component_MeltOrganic::update(float dt)
{
    if (owner == nullptr) return;
    if (molten) {
        leaveWhenSpent(owner, persistence, dt);
        return;
    }
    ParticleGrid* grid = gridOf(*this);
    if (grid == nullptr) return;
    // Cells beyond the grid are "Outside", never acid: only the part inside is visited.
    const BurnCells box = BurnCells::contact(*owner).clippedTo(grid->getWidth(), grid->getHeight());
    for (int64_t row = box.y0; row <= box.y1; ++row) {
        for (int64_t column = box.x0; column <= box.x1; ++column) {
            Particle* particle = grid->getParticle(uint32_t(column), uint32_t(row));
            if (particle == nullptr || !particle->hasType() || particle->getType() != reaction_names::Acid) continue;
            grid->removeParticle(particle);
            ++acidPool;
        }
    }
    if (acidPool < acidPerLevel) return;
    // Several levels can be taken at once, in which case the frames between are skipped.
    takeLevels(acidPool, acidPerLevel, meltLevel);
    for (Component* component : owner->getComponents(reaction_names::Render)) {
        auto* render = dynamic_cast<Component_Render*>(component);
        if (render == nullptr) continue;
        // With "Grow4" as the last frame, level 0 shows "Grow3" and level 3 shows "Grow0"; level 4
        // asks for "Grow-1", and a render without that frame makes the plant molten.
        const int32_t last = render->getSheet() != nullptr ? render->getSheet()->lastFrameIndex("Grow") : -1;
        const std::string frame = "Grow" + std::to_string(last - meltLevel - 1);
        if (render->hasFrame(frame)) {
            render->setFrame(frame);
        } else {
            molten = true;
        }
    }
}
