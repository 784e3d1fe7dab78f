/*
 * Burns a fuse in update and, once it has run out, sets off an explosion whose animation end
 * removes the bomb. Two paths work side by side: update counts delay toward targetDelay and calls
 * explode, while onEntityEvent chains the animations by the name of the one that ended. The sounds
 * lie outside the bombs in one static pool, which preloadExplosionSounds must fill before an
 * explosion can play one.
 */
#include "components/dinosaurs/Component_DinoBomb.h"

#include "components/reactions/Component_TransmuteArea.h"
#include "entities/Component_Animation.h"
#include "entities/Component_Render.h"
#include "entities/Component_Removal.h"
#include "entities/Entity.h"
#include "fields/FieldTable.h"
#include "world/BoardHost.h"
#include "world/GameBoard.h"

const StringHash Component_DinoBomb::TYPE_NAME("DinoBomb");

namespace {
const StringHash kBombAnimation("Animation");
const StringHash kBombRender("Render");
const StringHash kBombAttackOnEnter("AttackOnEnter");
const StringHash kBombSensor("Sensor");
const StringHash kBombTransmute("TransmuteArea");

// One list for every bomb of the program: the boss fills it, every exploding bomb plays one
// sound that is not playing yet, so a row of bombs is heard at most twice at once.
std::vector<std::unique_ptr<ElementSound>>& explosionSoundPoolBomb()
{
    // Built on first use, so callers need not care about static initialisation order.
    static std::vector<std::unique_ptr<ElementSound>> pool;
    return pool;
}
} // namespace

const FieldTable* Component_DinoBomb::fieldTable() const
{
    using C = Component_DinoBomb;
    static const FieldTable table = FieldTable::of<C>(
        field::saved("delay", &C::delay, 0.0f), field::saved("targetDelay", &C::targetDelay, 1.0f),
        field::savedVia<C, uint32_t>(
            "loopPlayTargetCount", [](const C& c) { return static_cast<uint32_t>(c.loopPlayTargetCount); },
            [](C& c, const uint32_t& v) { c.loopPlayTargetCount = static_cast<int32_t>(v); }, 2u),
        field::savedVia<C, uint32_t>(
            "loopPlayedCount", [](const C& c) { return static_cast<uint32_t>(c.loopPlayedCount); },
            [](C& c, const uint32_t& v) { c.loopPlayedCount = static_cast<int32_t>(v); }, 0u));
    return &table;
}

void Component_DinoBomb::onAttach()
{
    Component::onAttach();
    // Attaching starts the fuse from zero and forgets the cached area, which must not outlive a
    // change of owner.
    delay = 0.0f;
    loopPlayedCount = 0;
    cachedArea = nullptr;
    cached = false;
    if (owner == nullptr) return;
    owner->addListener(this, entity_events::BoardReady);
    owner->addListener(this, entity_events::AnimationEnded);
}

Component_TransmuteArea* Component_DinoBomb::area()
{
    // Only a found area is cached; a miss is looked up again on the next call, so an area added
    // later is still picked up.
    if (!cached && owner != nullptr) {
        cachedArea = dynamic_cast<Component_TransmuteArea*>(owner->getComponent(kBombTransmute));
        cached = cachedArea != nullptr;
    }
    return cachedArea;
}

void Component_DinoBomb::update(float dt)
{
    // The fuse runs until it has passed its length; a fuse that has just reached it exactly
    // runs one update more, so every bomb explodes once.
    if (!(delay > targetDelay)) {
        // With targetDelay 1.0, a delay of 0.9 and a step of 0.2 give 1.1 and explode at once; the
        // following updates skip this block and go on transmuting.
        delay += dt;
        if (delay > targetDelay) explode();
        return;
    }
    if (Component_TransmuteArea* transmuter = area()) transmuter->transmute();
}

void Component_DinoBomb::explode()
{
    if (owner == nullptr) return;
    if (auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kBombAnimation)))
        animation->play("Explosion", 0.1f, false, false);
    if (Component* attack = owner->getComponent(kBombAttackOnEnter)) attack->setEnabled(true);
    if (Component* sensor = owner->getComponent(kBombSensor)) sensor->setEnabled(true);
    if (Component_TransmuteArea* transmuter = area()) transmuter->transmute();
    // Without a board there is no host to play through, so the explosion stays silent.
    if (GameBoard* board = getBoard()) playPooledExplosion(board->getHost());
}

void Component_DinoBomb::spawnSmoke()
{
    if (owner == nullptr) return;
    Entity* smoke = createAnnouncedEntity(SMOKE_TYPE, owner->getX(), owner->getY());
    if (smoke == nullptr) return;
    auto* mine = dynamic_cast<Component_Render*>(owner->getComponent(kBombRender));
    if (auto* render = dynamic_cast<Component_Render*>(smoke->getComponent(kBombRender)); render != nullptr && mine)
        render->setFlipX(mine->getFlipX());
}

void Component_DinoBomb::onEntityEvent(const EntityEvent& event)
{
    if (owner == nullptr) return;
    if (event.is(entity_events::BoardReady)) {
        cachedArea = dynamic_cast<Component_TransmuteArea*>(owner->getComponent(kBombTransmute));
        cached = cachedArea != nullptr;
        return;
    }
    const auto* ended = dynamic_cast<const EventAnimationEnded*>(&event);
    if (ended == nullptr) return;
    auto* animation = dynamic_cast<Component_Animation*>(owner->getComponent(kBombAnimation));
    // The loop restarts itself at its current frame rate whenever it ends; the fuse in update, not
    // a number of loops, brings on the explosion.
    if (ended->animID == "Loop") {
        if (animation != nullptr) animation->play("Loop", animation->frameRate, false, false);
    } else if (ended->animID == "Appear") {
        loopPlayedCount = 0;
        Component_Animation::playOnceOn(owner, "Loop");
    } else if (ended->animID == "Explosion") {
        // The smoke comes before the removal because it takes its position and flip from the
        // owner.
        spawnSmoke();
        owner->remove(removal_causes::died);
    }
}

// ---------------------------------------------------------------- the pool

void Component_DinoBomb::preloadExplosionSounds(const std::string& path, int n)
{
    auto& pool = explosionSoundPoolBomb();
    // A filled pool is left as it is, so a second call with another path or count changes nothing
    // until clearExplosionSounds has run.
    if (!pool.empty()) return;
    for (int i = 0; i < n; ++i) {
        auto sound = std::make_unique<ElementSound>();
        sound->setFile(path);
        pool.push_back(std::move(sound));
    }
}

void Component_DinoBomb::clearExplosionSounds()
{
    explosionSoundPoolBomb().clear();
}

std::size_t Component_DinoBomb::explosionSoundCount()
{
    return explosionSoundPoolBomb().size();
}

bool Component_DinoBomb::playPooledExplosion(BoardHost& host)
{
    // With two sounds in the pool, a third bomb going off while both play gets false and no sound.
    for (auto& sound : explosionSoundPoolBomb())
        if (!sound->isPlaying()) {
            sound->play(host);
            return true;
        }
    return false;
}
